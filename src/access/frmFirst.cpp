/*
 * Builds the welcome window of the first run: a boxed title and a boxed text. The text points to
 * the company information step and to the delivered Administrator account. The account's password
 * is put into the text from CYL_ADMIN_PASSWORD, which the build must define or compilation stops.
 * OK and a frame close both open the company information window in first-run mode. handedOver
 * makes sure that window is asked for only once.
 */
#include "access/frmFirst.h"

#include "ui/Controls.h"
#include "ui/Navigator.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef CYL_ADMIN_PASSWORD
#error "CYL_ADMIN_PASSWORD must name the delivered account's password"
#endif

frmFirst::frmFirst()
{
    setObjectName(QStringLiteral("frmFirst"));
    setWindowTitle(QStringLiteral("Running Cylindra for the First Time"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblWelcome = ui::label(this, QStringLiteral("lblWelcome"), QStringLiteral("Welcome to Cylindra"));
    lblWelcome->setAlignment(Qt::AlignCenter);
    lblWelcome->setFrameShape(QFrame::Box);
    lblWelcome->setAutoFillBackground(true);
    lblWelcome->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 8px; }"));
    QFont big = lblWelcome->font();
    big.setPointSizeF(13.5);
    lblWelcome->setFont(big);

    // %1 is replaced by the compiled-in CYL_ADMIN_PASSWORD text, so the welcome text always shows
    // the password this build delivers.
    lblText = ui::label(
        this, QStringLiteral("lblText"),
        QStringLiteral("Next you will be asked for your company's information, which is printed on the "
                       "reports. Filling it in is optional, and you can change it later from the main "
                       "program (Edit, Company Info).\n\n"
                       "Then you log on. Use the default administration account \"Administrator\" with "
                       "the password \"%1\", and change that password at once from Edit, Permissions.")
            .arg(QStringLiteral(CYL_ADMIN_PASSWORD)));
    lblText->setWordWrap(true);
    lblText->setFrameShape(QFrame::Box);
    lblText->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 10px; }"));

    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    // OK is the only way on: Escape too, rather than leaving the run
    // without a window.
    ui::keyboardButtons(this, cmdOK, cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &frmFirst::ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWelcome);
    layout->addWidget(lblText);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdOK);
    row->addStretch();
    layout->addLayout(row);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width is fixed first, and then the height is frozen at the layout's size hint, so the
    // window cannot be resized in either direction.
    setFixedWidth(ui::twips(3800));
    setFixedHeight(sizeHint().height());
    ui::placeWindow(this, 2);
}

void frmFirst::ok()
{
    // Set before close() so that closeEvent does not open the company information window a second
    // time.
    handedOver = true;
    ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::FirstRun);
    close();
}

void frmFirst::closeEvent(QCloseEvent* event)
{
    // Closed by its frame: the set-up goes on as with OK, so the run is never
    // left without a window.
    if (!handedOver) {
        // Reached only by a frame close; OK has already set the flag.
        handedOver = true;
        ui::navigator().openCompanyInfo(ui::CompanyInfoFrom::FirstRun);
    }
    event->accept();
}
