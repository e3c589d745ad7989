/*
 * Shows the inactivity count-down window. Timer1 ticks every 980 ms and counts a clock kept as
 * minutes, tens of seconds and seconds down from 2:00. When minutes passes zero to -1 while auto
 * log-off is enabled, the program ends. Cancel closes the window at once. Mouse movement over the
 * window or any child stops the clock, shows a notice, and after cancelPause resets
 * InactivityCount and closes. The cancelling flag keeps repeated movement events to a single
 * cancel.
 */
#include "access/frmLogoff.h"

#include "store/RunState.h"
#include "store/TextRules.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowKeys.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmLogoff::frmLogoff() : Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmLogoff"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("System Inactivity Detected"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed dialog frame with only a close box, kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = ui::label(this, QStringLiteral("Label1"),
                       QStringLiteral("Cylindra has detected no activity for over Seven Minutes, You will be "
                                      "automatically Loged off and the program closed when the timer reaches 0:00."));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setPointSize(12);
    big.setBold(true);
    Label1->setFont(big);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Highlight));
    Label1->setPalette(pal);

    lblTimeout = ui::label(this, QStringLiteral("lblTimeout"), QStringLiteral("2: 0 0"));
    lblTimeout->setAlignment(Qt::AlignCenter);
    QFont timeFont = lblTimeout->font();
    timeFont.setPointSize(18);
    timeFont.setBold(true);
    lblTimeout->setFont(timeFont);
    QPalette red = lblTimeout->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblTimeout->setPalette(red);

    CancelButton = ui::button(this, QStringLiteral("CancelButton"), QStringLiteral("&Cancel"));
    ui::keyboardButtons(this, CancelButton, CancelButton);
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(12);
    layout->addWidget(Label1);
    layout->addWidget(lblTimeout);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(CancelButton);
    row->addStretch();
    layout->addLayout(row);
    // Fixed size in twips, so the window cannot be resized.
    setFixedSize(ui::twips(4600), ui::twips(2100));

    // Any movement over the window, its labels included, cancels.
    setMouseTracking(true);
    // Only children that already exist are covered; all of them are created above.
    for (QWidget* w : findChildren<QWidget*>())
        w->setMouseTracking(true);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(countDownInterval);
    connect(Timer1, &QTimer::timeout, this, &frmLogoff::Timer1_Timer);

    ui::placeWindow(this, 2);
    // Started last, so the first tick comes after the window is built and placed.
    Timer1->start();
}

void frmLogoff::open() { ui::navigator().open(ui::Window::frmLogoff); }

QString frmLogoff::timeText(int minutes, int tens, int seconds)
{
    // Each digit goes through numberText separately: 59 seconds is tens 5 and seconds 9.
    return store::numberText(minutes) + QStringLiteral(":") + store::numberText(tens) + store::numberText(seconds);
}

void frmLogoff::Timer1_Timer()
{
    // Shows the value before this tick's step. On the first tick this is 2:00, and by the end of
    // the tick the label shows 1:59.
    lblTimeout->setText(timeText(minutes, tens, seconds));
    seconds -= 1;
    if (seconds < 0) {
        seconds = 9;
        tens -= 1;
    }
    // Trace from 0:00: seconds goes to -1 and becomes 9, tens goes to -1 and becomes 5, and
    // minutes becomes -1. That is the 121st tick, about 118.6 s after the start.
    if (tens < 0) {
        tens = 5;
        minutes -= 1;
    }
    // Switched off while counting down: the clock runs on past zero, harmlessly.
    if (!store::runState().AutoLogoffEnabled)
        return;
    // Reached only while auto log-off is enabled.
    if (minutes == -1) {
        Timer1->stop();
        ui::endProgram();
        return;
    }
    lblTimeout->setText(timeText(minutes, tens, seconds));
}

void frmLogoff::mouseMoveEvent(QMouseEvent* event)
{
    movementDetected();
    event->accept();
}

void frmLogoff::movementDetected()
{
    // Later movement events while the notice is up do nothing, so only one closing is ever
    // scheduled.
    if (cancelling)
        return;
    cancelling = true;
    // Stopped so that the count cannot end the program during the pause.
    Timer1->stop();
    Label1->setText(QStringLiteral(" Mouse Movement detected,  canceling Logoff"));
    // A short pause so the text can be read; the window keeps answering meanwhile.
    QTimer::singleShot(cancelPause, this, &frmLogoff::finishCancel);
}

void frmLogoff::finishCancel()
{
    // Reset before closing; closing by Cancel leaves the count as it is.
    store::runState().InactivityCount = 0;
    close();
}
