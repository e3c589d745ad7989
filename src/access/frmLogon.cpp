#include "access/frmLogon.h"

#include "access/LogOnRules.h"
#include "access/Pictures.h"
#include "store/Accounts.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/Systems.h"
#include "ui/Activation.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLogon::frmLogon()
{
    setObjectName(QStringLiteral("frmLogon"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra   Log On"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblPrompt = ui::label(this, QStringLiteral("lblPrompt"), QStringLiteral("Enter your Log On Name and Password"));
    QFont bold = lblPrompt->font();
    bold.setBold(true);
    lblPrompt->setFont(bold);
    lblPrompt->setAlignment(Qt::AlignCenter);

    picLogon = ui::label(this, QStringLiteral("picLogon"), QString());
    picLogon->setPixmap(keyPicture(QSize(ui::twips(1500), ui::twips(700))));
    picLogon->setAlignment(Qt::AlignCenter);
    picLogon->setAccessibleName(QStringLiteral("Key"));

    lblUserName = ui::label(this, QStringLiteral("lblUserName"), QStringLiteral("User Name"));
    txtUserName = ui::textBox(this, QStringLiteral("txtUserName"), 50, QStringLiteral("Administrator"));
    ui::labelFor(lblUserName, txtUserName);
    lblPassword = ui::label(this, QStringLiteral("lblPassword"), QStringLiteral("Password"));
    // Starts empty: a password written into the window would be there for anyone to read.
    txtPassword = ui::passwordBox(this, QStringLiteral("txtPassword"), 50);
    ui::labelFor(lblPassword, txtPassword);

    cmdLogon = ui::button(this, QStringLiteral("cmdLogon"), QStringLiteral("&Log On"));
    cmdExit = ui::button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    connect(cmdLogon, &QPushButton::clicked, this, &frmLogon::logOn);
    connect(cmdExit, &QPushButton::clicked, this, &frmLogon::exitProgram);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    grid->addWidget(lblPrompt, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(picLogon, 2, 0, 4, 1, Qt::AlignCenter);
    grid->addWidget(lblUserName, 2, 1);
    grid->addWidget(txtUserName, 3, 1);
    grid->addWidget(lblPassword, 4, 1);
    grid->addWidget(txtPassword, 5, 1);
    grid->setRowMinimumHeight(6, 10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdLogon);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 7, 0, 1, 2);
    grid->setColumnMinimumWidth(1, ui::twips(2600));
    setFixedSize(sizeHint());
    // Enter logs on from either box; Escape is Exit.
    ui::keyboardButtons(this, cmdLogon, cmdExit);
    ui::followFocusWindows();

    ui::placeWindow(this, 2);
}

void frmLogon::showEvent(QShowEvent* event)
{
    txtUserName->setFocus();
    QWidget::showEvent(event);
}

void frmLogon::changeEvent(QEvent* event)
{
    // Each time the user comes to the window from another of the program's
    // windows; coming back from a failure's message the focus stays in the
    // password box.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ui::activatedFromProgramWindow(this))
        txtUserName->setFocus(Qt::ActiveWindowFocusReason);
    QWidget::changeEvent(event);
}

void frmLogon::logOn()
{
    auto& rs = store::runState();
    rs.AutoLogoffEnabled = true;
    bool found = false;
    bool hasSystems = false;
    int accountId = 0;
    if (!ui::storeCall([&] {
            ui::BusyPointer busy;
            // The first account whose name matches without regard to case and
            // whose stored hash accepts the password; none clears every right.
            const std::optional<store::Account> account =
                store::logOnAccount(txtUserName->text(), txtPassword->text());
            found = account.has_value();
            if (found)
                accountId = account->id;
            store::copyRights(found ? account->rights : store::Rights{}, rs);
            if (found)
                hasSystems = store::hasSystems();
        }))
        return;

    if (found) {
        // The delivered password is the same in every installation: a new
        // one is chosen before anything else.
        const bool delivered = logon::isDeliveredPassword(txtPassword->text());
        // The window stays loaded for the rest of the run; the password need not.
        txtPassword->clear();
        hide();
        if (delivered)
            ui::navigator().openChangePassword(accountId);
        else
            ui::navigator().open(logon::firstWorkingWindow(hasSystems));
        return;
    }

    ++failureCount;
    if (failureCount >= allowedFailures) {
        ui::message(QStringLiteral("Multiple Invalid Entries - Exiting Program"), ui::Buttons::OK,
                    ui::Icon::Information);
        ending = true;
        ui::endProgram();
        return;
    }
    ui::message(QStringLiteral("Invalid Entry, please check User Name and Password"), ui::Buttons::OK,
                ui::Icon::Information);
    // Selected, so that the next try replaces it.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogon::exitProgram()
{
    ending = true;
    close();
    ui::endProgram();
}

void frmLogon::closeEvent(QCloseEvent* event)
{
    // Closed by its frame: nobody has logged on, so the run ends as with Exit.
    if (!ending && !ui::programHasEnded()) {
        ending = true;
        ui::endProgram();
    }
    event->accept();
}
