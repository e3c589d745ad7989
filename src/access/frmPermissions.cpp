/*
 * Builds the program-accounts window: a name list with two password boxes, one check box per
 * right, and Add, Delete, Save and Auto Logoff commands. The rightBoxList table pairs each
 * store::Rights member with its check box, so loading, saving and clearing rights all walk one
 * list in one order. Choosing a name loads that account's number into the hidden txtUserID and its
 * rights into the boxes. Add clears the form and sets `adding`, so Save creates an account instead
 * of looking one up. Save and Delete read txtUserID inside ui::storeWrite and, once the write
 * succeeds, clear the form and reload the list through LoadProgramUserList.
 */
#include "access/frmPermissions.h"

#include "access/AccountRules.h"
#include "store/Accounts.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each right and the box that edits it, in the order of the boxes.
struct RightBox {
    // A pointer to member, so one entry can read or write that right in any Rights value.
    bool store::Rights::*right;
    // Read as this->*box, so one static table serves every window instance.
    QCheckBox* frmPermissions::*box;
};
// Adding a right means one entry here; the constructor's layout, chooseUser, save and
// uncheckRights all follow this table.
const RightBox rightBoxList[] = {
    {&store::Rights::CreateSystem, &frmPermissions::ckCS},
    {&store::Rights::ReadPrintPinning, &frmPermissions::ckRP},
    {&store::Rights::IssueKeys, &frmPermissions::ckIK},
    {&store::Rights::AddEditProgramUsers, &frmPermissions::ckAEPU},
    {&store::Rights::AddEditKeyUsers, &frmPermissions::ckAEKU},
    {&store::Rights::AlterKeyInformation, &frmPermissions::ckAK},
    {&store::Rights::RunReports, &frmPermissions::ckRR},
};

// Add, Save and Delete return without a word unless the run state grants AddEditProgramUsers.
// Choosing a name and Auto Logoff do not check this right.
bool allowed() { return store::runState().AddEditProgramUsers; }

} // namespace

// Builds and wires the widgets before showAutoLog and LoadProgramUserList, since both write into
// them.
frmPermissions::frmPermissions()
{
    setObjectName(QStringLiteral("frmPermissions"));
    inactivity::watchWindow(this);
    setWindowTitle(QStringLiteral("Cylindra - Permissions"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblUser = ui::label(this, QStringLiteral("lblUser"), QStringLiteral("Program Users Name"));
    cmbUser = ui::comboBox(this, QStringLiteral("cmbUser"), true, true);
    // A new name is kept as typed, not completed into an existing one.
    cmbUser->setCompleter(nullptr);
    ui::labelFor(lblUser, cmbUser);
    lblPassword = ui::label(this, QStringLiteral("lblPassword"), QStringLiteral("Password"));
    txtPassword = ui::passwordBox(this, QStringLiteral("txtPassword"), 50);
    ui::labelFor(lblPassword, txtPassword);
    lblConfirmPassword = ui::label(this, QStringLiteral("lblConfirmPassword"), QStringLiteral("Confirm Password"));
    txtConfirmPassword = ui::passwordBox(this, QStringLiteral("txtConfirmPassword"), 50);
    ui::labelFor(lblConfirmPassword, txtConfirmPassword);

    ckCS = ui::checkBox(this, QStringLiteral("ckCS"), QStringLiteral("Create and Delete Key Systems"));
    ckRP = ui::checkBox(this, QStringLiteral("ckRP"), QStringLiteral("Read and Print Key Cuts"));
    ckIK = ui::checkBox(this, QStringLiteral("ckIK"), QStringLiteral("Alter Door Assignment Information"));
    ckAEPU = ui::checkBox(this, QStringLiteral("ckAEPU"), QStringLiteral("Set Program User Permissions"));
    ckAEKU = ui::checkBox(this, QStringLiteral("ckAEKU"), QStringLiteral("Alter Key Users Assignments"));
    ckAK = ui::checkBox(this, QStringLiteral("ckAK"), QStringLiteral("Alter Key Design Information"));
    ckRR = ui::checkBox(this, QStringLiteral("ckRR"), QStringLiteral("Run Reports"));
    // Whoever may alter key design must be able to read the cuts.
    connect(ckAK, &QCheckBox::stateChanged, this, [this](int state) {
        // Only checking reacts; unchecking Alter Key Design leaves Read and Print as it is.
        if (state == Qt::Checked)
            ckRP->setCheckState(Qt::Checked);
    });

    cmdAutoLog = ui::button(this, QStringLiteral("cmdAutoLog"), QStringLiteral("Auto &Logoff"));
    lblAutoLog = ui::label(this, QStringLiteral("lblAutoLog"), QString());
    QFont bold = lblAutoLog->font();
    bold.setPointSize(12);
    bold.setBold(true);
    lblAutoLog->setFont(bold);
    lblAutoLog->setAlignment(Qt::AlignCenter);
    lblAutoLog->setMinimumWidth(ui::twips(600));

    cmdAdd = ui::button(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdDelete = ui::button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdSave = ui::button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdExit = ui::button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));

    // Holds the shown account's number as text; Save and Delete look the account up again from it.
    txtUserID = ui::textBox(this, QStringLiteral("txtUserID"), 32767, QStringLiteral("Text1"));
    txtUserID->hide();

    // activated fires only on a choice by the user, so the list's own clearing and refilling never
    // loads an account.
    connect(cmbUser, &QComboBox::activated, this, &frmPermissions::chooseUser);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPermissions::add);
    connect(cmdSave, &QPushButton::clicked, this, &frmPermissions::save);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPermissions::deleteUser);
    connect(cmdAutoLog, &QPushButton::clicked, this, &frmPermissions::autoLog);
    // The window has no topic number: the help opens at its own section.
    connect(cmdHelp, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::Permissions); });
    connect(cmdExit, &QPushButton::clicked, this, &frmPermissions::exitWindow);

    // Account on the left, its rights on the right, commands along the bottom.
    auto* account = new QVBoxLayout;
    account->setSpacing(3);
    account->addWidget(lblUser);
    account->addWidget(cmbUser);
    account->addSpacing(8);
    account->addWidget(lblPassword);
    account->addWidget(txtPassword);
    account->addSpacing(8);
    account->addWidget(lblConfirmPassword);
    account->addWidget(txtConfirmPassword);
    account->addSpacing(14);
    auto* autoLogRow = new QHBoxLayout;
    autoLogRow->addWidget(cmdAutoLog);
    autoLogRow->addWidget(lblAutoLog);
    autoLogRow->addStretch();
    account->addLayout(autoLogRow);
    account->addStretch();

    auto* rights = new QGroupBox(this);
    rights->setObjectName(QStringLiteral("fraRights"));
    auto* rightsLayout = new QVBoxLayout(rights);
    // The boxes stand in rightBoxList order.
    for (QCheckBox* box : rightBoxes())
        rightsLayout->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdExit);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addLayout(account, 1);
    top->addWidget(rights, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    cmbUser->setMinimumWidth(ui::twips(2600));
    // The window is fixed at the natural size of its layout, measured after the name list's
    // minimum width is set.
    setFixedSize(sizeHint());
    ui::keyboardButtons(this, cmdSave, cmdExit);

    ui::placeWindow(this, 4);
    showAutoLog();
    LoadProgramUserList();
}

QList<QCheckBox*> frmPermissions::rightBoxes() const
{
    QList<QCheckBox*> boxes;
    for (const auto& r : rightBoxList)
        boxes << this->*r.box;
    return boxes;
}

void frmPermissions::showAutoLog()
{
    // Shows the run state's current flag; autoLog calls this again after each toggle.
    lblAutoLog->setText(store::runState().AutoLogoffEnabled ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

// Resets highestId before the refill, so it follows the accounts now stored. Accounts numbered 1,
// 4 and 7 leave it at 7.
void frmPermissions::LoadProgramUserList()
{
    ui::BusyPointer busy;
    highestId = 1;
    if (!fillUserList())
        return;
    // Leaves no account chosen and no name typed, so the form names no account after a load.
    cmbUser->setCurrentIndex(-1);
    cmbUser->setEditText(QString());
}

void frmPermissions::uncheckRights()
{
    for (QCheckBox* box : rightBoxes()) {
        box->setCheckState(Qt::Unchecked);
        // Also undoes the greyed state that chooseUser sets for the administration account.
        box->setTristate(false);
    }
}

// The passwords and rights are cleared first, so a failed lookup or an unknown name leaves an
// empty form. In those cases `adding` keeps its earlier value.
void frmPermissions::chooseUser(int index)
{
    const QString name = cmbUser->itemText(index);
    txtPassword->clear();
    txtConfirmPassword->clear();
    uncheckRights();
    std::optional<store::Account> account;
    try {
        account = store::accountNamed(name);
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return;
    }
    if (!account)
        return;
    // A stored account is shown now, so Save and Delete look up txtUserID instead of treating it
    // as new.
    adding = false;
    txtUserID->setText(QString::number(account->id));
    for (const auto& r : rightBoxList)
        if (account->rights.*r.right)
            (this->*r.box)->setCheckState(Qt::Checked);
    // The administration account's rights are never changed.
    for (QCheckBox* box : rightBoxes()) {
        // The administration account's boxes end greyed and disabled whatever it holds; save reads
        // greyed as false.
        if (account->id == administratorId)
            box->setCheckState(Qt::PartiallyChecked);
        box->setEnabled(account->id != administratorId);
    }
}

void frmPermissions::add()
{
    if (!allowed())
        return;
    // Re-enables boxes that chooseUser disabled for the administration account.
    for (QCheckBox* box : rightBoxes())
        box->setEnabled(true);
    uncheckRights();
    // The list is refilled, but the highest number only ever rises here.
    if (!fillUserList())
        return;
    cmbUser->setCurrentIndex(-1);
    cmbUser->setEditText(accounts::newUserPlaceholder);
    txtPassword->clear();
    txtConfirmPassword->clear();
    // The number shown is a forecast; Save takes the next free one.
    txtUserID->setText(QString::number(highestId + 1));
    adding = true;
    ui::message(QStringLiteral("Enter Unique User Name and Set Permissions then click Save"));
    cmbUser->setFocus();
    cmbUser->lineEdit()->selectAll();
}

// The rights are read from the boxes before the write, so a retried write uses the same values.
void frmPermissions::save()
{
    if (!allowed())
        return;
    const QString typedName = cmbUser->currentText();
    const QString password = txtPassword->text();
    // Checked is true; unchecked or greyed is false.
    store::Rights rights;
    for (const auto& r : rightBoxList)
        rights.*r.right = (this->*r.box)->checkState() == Qt::Checked;
    // Stays false when the checks refuse the account, so the form is not cleared and the user can
    // correct it.
    bool saved = false;
    // Made again as a whole after a lost connection: the account is looked
    // up again on the new one.
    const bool made = ui::storeWrite([&] {
        // A number shown after Add is a forecast, no account's.
        const auto account = adding ? std::nullopt : store::accountNumbered(txtUserID->text());
        // The first argument tells the checks whether the account is new.
        const auto fault = accounts::checkAccountSave(!account, typedName, password, txtConfirmPassword->text());
        if (fault != accounts::AccountFault::None) {
            ui::message(accounts::faultText(fault, typedName));
            if (fault == accounts::AccountFault::NoName)
                cmbUser->setFocus();
            else if (fault == accounts::AccountFault::ShortPassword)
                txtPassword->setFocus();
            return;
        }
        const QString name = accounts::storedAccountName(typedName);
        // Both boxes empty keeps an account's password as it is.
        if (account) {
            store::saveAccount(account->id, name, password, rights);
        } else {
            // The number is chosen inside the store's writing transaction.
            txtUserID->setText(QString::number(store::addAccount(name, password, rights)));
            adding = false;
        }
        saved = true;
    });
    // made is false when the write failed; either way the typed name and passwords stay for
    // another try.
    if (!made || !saved)
        return;
    txtPassword->clear();
    txtConfirmPassword->clear();
    uncheckRights();
    LoadProgramUserList();
}

void frmPermissions::deleteUser()
{
    if (!allowed())
        return;
    // The combo's text as it stands; it is used only in the question.
    const QString name = cmbUser->currentText();
    if (ui::message(QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("?"),
                    ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // The delete goes ahead only when the two password boxes agree.
    if (txtPassword->text() != txtConfirmPassword->text()) {
        ui::message(accounts::faultText(accounts::AccountFault::Mismatch, name));
        return;
    }
    bool refused = false;
    const bool made = ui::storeWrite([&] {
        // A number shown after Add is no account of this window's.
        const auto account = adding ? std::nullopt : store::accountNumbered(txtUserID->text());
        // With no account found, or after Add, nothing is deleted, but the form is still cleared
        // and the list reloaded.
        if (account) {
            if (account->id == administratorId) {
                ui::message(QStringLiteral("You Cannot Delete this Account or Change it's Permissions"));
                refused = true;
                return;
            }
            store::deleteAccount(account->id);
        }
    });
    if (!made || refused)
        return;
    // The form no longer shows a forecast number, so a later Save looks up txtUserID again.
    adding = false;
    cmbUser->setEditText(QString());
    txtPassword->clear();
    txtConfirmPassword->clear();
    uncheckRights();
    LoadProgramUserList();
}

// Only flips the run-state flag; nothing is written to the store here.
void frmPermissions::autoLog()
{
    auto& rs = store::runState();
    rs.AutoLogoffEnabled = !rs.AutoLogoffEnabled;
    showAutoLog();
}

void frmPermissions::exitWindow()
{
    // Hidden, not closed: opened again it shows what was left in it.
    hide();
    // The main window is opened after this one hides.
    ui::navigator().open(ui::Window::frmMain);
}

// highestId only rises here. The list is cleared only after the accounts are read, so a failed
// read keeps the names already shown.
bool frmPermissions::fillUserList()
{
    try {
        const QList<store::Account> all = store::accounts();
        cmbUser->clear();
        QStringList names;
        for (const store::Account& a : all) {
            highestId = std::max(highestId, a.id);
            names << a.name;
        }
        ui::addItems(cmbUser, names, true);
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return false;
    }
    return true;
}
