/*
 * Builds the exit confirmation window: a splash picture, a large "Now Exiting" label, and Cancel
 * and OK buttons. OK ends the program, and Cancel reopens the main window through the navigator.
 * Both buttons set answered before closing, so closeEvent can tell their close from a frame close.
 * A frame close is treated as Cancel unless the program has already ended.
 */
#include "access/frmExit.h"

#include "access/Pictures.h"
#include "store/RunState.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmExit::frmExit()
{
    setObjectName(QStringLiteral("frmExit"));
    setWindowTitle(store::runState().ProgramTitle);
    // Every close, by a button or by the frame, destroys the window.
    setAttribute(Qt::WA_DeleteOnClose);

    picExit = ui::label(this, QStringLiteral("picExit"), QString());
    picExit->setPixmap(splashFrame(0, QSize(ui::twips(5400), ui::twips(2400)), devicePixelRatioF()));
    picExit->setAlignment(Qt::AlignCenter);
    lblExiting = ui::label(this, QStringLiteral("lblExiting"), QStringLiteral("Now Exiting Cylindra"));
    lblExiting->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(27.75);
    f.setBold(true);
    lblExiting->setFont(f);
    QPalette pal = lblExiting->palette();
    // The text takes the palette's highlight colour.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    lblExiting->setPalette(pal);

    cmdCancel = ui::button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    connect(cmdOK, &QPushButton::clicked, this, &frmExit::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExit::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picExit);
    layout->addWidget(lblExiting);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdCancel);
    row->addWidget(cmdOK);
    row->addStretch();
    layout->addLayout(row);
    adjustSize();
    // Enter presses OK and Escape presses Cancel.
    ui::keyboardButtons(this, cmdOK, cmdCancel);
    ui::placeWindow(this, 4);
}

void frmExit::ok()
{
    // Set before close() so that closeEvent does not also reopen the main window.
    answered = true;
    ui::normalPointer();
    close();
    // The window closes before the run ends; closeEvent sees answered already set.
    ui::endProgram();
}

void frmExit::cancel()
{
    answered = true;
    ui::navigator().open(ui::Window::frmMain);
    close();
}

void frmExit::closeEvent(QCloseEvent* event)
{
    // Closed by its frame: taken as Cancel, back to the work.
    if (!answered && !ui::programHasEnded()) {
        answered = true;
        ui::navigator().open(ui::Window::frmMain);
    }
    event->accept();
}
