/*
 * Asks for a new password after a log-on with the delivered one. ok() checks the two boxes with
 * logon::checkNewPassword and looks up the account given by setAccount. It stores the new password
 * on that account, keeping its name and rights, and then opens the first working window, which
 * depends on whether any system is stored. handedOver tells that close apart from Cancel, Escape
 * or the frame. Those reach closeEvent without it and end the run.
 */
#include "access/frmChangePassword.h"

#include "access/LogOnRules.h"
#include "store/Accounts.h"
#include "store/Store.h"
#include "store/Systems.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

frmChangePassword::frmChangePassword()
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Cylindra - Change Password"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblPrompt = ui::label(this, QStringLiteral("lblPrompt"),
                          QStringLiteral("You logged on with the password every Cylindra is delivered with. "
                                         "Choose a new password before you go on."));
    lblPrompt->setWordWrap(true);
    lblNewPassword = ui::label(this, QStringLiteral("lblNewPassword"), QStringLiteral("New Password"));
    txtNewPassword = ui::passwordBox(this, QStringLiteral("txtNewPassword"), 50);
    ui::labelFor(lblNewPassword, txtNewPassword);
    lblConfirmPassword = ui::label(this, QStringLiteral("lblConfirmPassword"), QStringLiteral("Confirm Password"));
    txtConfirmPassword = ui::passwordBox(this, QStringLiteral("txtConfirmPassword"), 50);
    ui::labelFor(lblConfirmPassword, txtConfirmPassword);

    cmdOK = ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = ui::button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    connect(cmdOK, &QPushButton::clicked, this, &frmChangePassword::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangePassword::cancel);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::ChangePassword); });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(4);
    grid->addWidget(lblPrompt, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(lblNewPassword, 2, 0);
    grid->addWidget(txtNewPassword, 2, 1);
    grid->addWidget(lblConfirmPassword, 3, 0);
    grid->addWidget(txtConfirmPassword, 3, 1);
    grid->setRowMinimumHeight(4, 10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK, cmdCancel, cmdHelp})
        buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnMinimumWidth(1, ui::twips(2600));
    // The window is at least twips(4200) wide. Its height comes from heightForWidth where the
    // layout supports it, because the word-wrapped prompt needs more lines at a smaller width.
    const int w = std::max(sizeHint().width(), ui::twips(4200));
    setFixedSize(w, grid->hasHeightForWidth() ? grid->totalHeightForWidth(w) : sizeHint().height());
    // The tab order is set explicitly: new password, confirm, OK, Cancel, Help.
    setTabOrder(txtNewPassword, txtConfirmPassword);
    setTabOrder(txtConfirmPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdHelp);
    // Enter presses OK from either box; Escape is Cancel.
    ui::keyboardButtons(this, cmdOK, cmdCancel);
    ui::placeWindow(this, 2);
}

void frmChangePassword::showEvent(QShowEvent* event)
{
    txtNewPassword->setFocus();
    QWidget::showEvent(event);
}

void frmChangePassword::ok()
{
    const logon::NewPasswordFault fault =
        logon::checkNewPassword(txtNewPassword->text(), txtConfirmPassword->text());
    if (fault != logon::NewPasswordFault::None) {
        ui::message(logon::faultText(fault), ui::Buttons::OK, ui::Icon::Exclamation);
        // What was typed stays, selected, in the box to correct.
        QLineEdit* box = fault == logon::NewPasswordFault::Mismatch ? txtConfirmPassword : txtNewPassword;
        box->setFocus();
        box->selectAll();
        return;
    }
    bool hasSystems = false;
    // If the store call fails, the function returns here: nothing is handed over and the window
    // stays open for another try.
    if (!ui::storeCall([&] {
            ui::BusyPointer busy;
            // The account is looked up again by its number, so a deleted account is reported
            // instead of saved.
            const auto stored = store::accountNumbered(QString::number(account));
            if (!stored)
                throw store::StoreError(QStringLiteral("The account that logged on is no longer stored."));
            // Only the password changes; the stored name and rights are written back as they were.
            store::saveAccount(stored->id, stored->name, txtNewPassword->text(), stored->rights);
            hasSystems = store::hasSystems();
        }))
        return;
    // The flag is set before close(), so closeEvent does not take this close for a cancelled
    // log-on and end the run.
    handedOver = true;
    close();
    ui::navigator().open(logon::firstWorkingWindow(hasSystems));
}

void frmChangePassword::cancel()
{
    close();
}

void frmChangePassword::closeEvent(QCloseEvent* event)
{
    // Without a new password nobody has logged on: the run ends as with the
    // log-on window's Exit.
    if (!handedOver && !ui::programHasEnded())
        ui::endProgram();
    event->accept();
}
