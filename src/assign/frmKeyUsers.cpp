/*
 * The Key Users window of one system: people (last name, first name, department), the system's Key
 * IDs, the units issued under the chosen Key ID and who holds each unit. The constructor builds
 * the controls, layout, tab order and Enter-key buttons, loads every list in one store call, then
 * follows store changes to keys, departments and key users. Choosing a Key ID writes its caption
 * into lblKeyUnit, and every unit call reads the key back from that caption through keyCaption().
 * Each edit is checked against the AddEditKeyUsers right, is one store call, and is followed by
 * refilling the lists it touches with refill, which keeps the earlier choice by its text.
 */
#include "assign/frmKeyUsers.h"

#include "assign/Lists.h"
#include "assign/Placement.h"
#include "assign/PrintOut.h"
#include "reports/KeyReceipt.h"
#include "store/Departments.h"
#include "store/FollowChanges.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/TextRules.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The right is read from the run state at each call, so every handler checks it again even though
// the buttons were enabled from it once.
bool mayEdit()
{
    return store::runState().AddEditKeyUsers;
}

using ui::selectedText;

// Matches whole, case-sensitive text; the first match becomes current, and with no match the
// list's choice is left as it was.
void selectText(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
}

// Refills a list, keeping the entry chosen before chosen when it is still there.
void refill(QListWidget* list, const QStringList& entries)
{
    // The choice is read before signals are blocked and the list cleared, since clearing drops it.
    const QString chosen = selectedText(list);
    // Blocking keeps clear and addItems from raising itemSelectionChanged; on lstKeyIDs that would
    // run chooseKey and empty the unit lists. If "K12" was chosen and is still listed, it is
    // chosen again without chooseKey running.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    if (!chosen.isEmpty())
        selectText(list, chosen);
}

} // namespace

// The system is fixed when the window opens; every store call below passes it, whatever system is
// opened later.
frmKeyUsers::frmKeyUsers() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmKeyUsers"));
    inactivity::watchWindow(this);
    setWindowTitle(ui::systemCaption(QStringLiteral("Cylindra - Key Users"), system));
    setAttribute(Qt::WA_DeleteOnClose);

    lblLastName = ui::label(this, QStringLiteral("lblLastName"), QStringLiteral("Last Name"));
    txtLastName = ui::textBox(this, QStringLiteral("txtLastName"), store::NameWidth);
    ui::labelFor(lblLastName, txtLastName);
    lblFirstName = ui::label(this, QStringLiteral("lblFirstName"), QStringLiteral("First Name"));
    txtFirstName = ui::textBox(this, QStringLiteral("txtFirstName"), store::NameWidth);
    ui::labelFor(lblFirstName, txtFirstName);
    lblDepartment = ui::label(this, QStringLiteral("lblDepartment"), QStringLiteral("Department"));
    // The store gives the names in the order the sorted box shows them.
    cmbDepartment = ui::comboBox(this, QStringLiteral("cmbDepartment"), true, false);
    assign::keepQuick(cmbDepartment, 20);
    ui::labelFor(lblDepartment, cmbDepartment);
    cmdAddUser = ui::button(this, QStringLiteral("cmdAddUser"), QStringLiteral("&Add User"));

    const QFont fixed = ui::fixedPitchFont(this);
    lblKeyIDs = ui::label(this, QStringLiteral("lblKeyIDs"), QStringLiteral("Key ID's"));
    lstKeyIDs = ui::listBox(this, QStringLiteral("lstKeyIDs"), false);
    assign::keepQuick(lstKeyIDs);
    ui::labelFor(lblKeyIDs, lstKeyIDs);
    lstKeyIDs->setFont(fixed);
    lblUnitID = ui::label(this, QStringLiteral("lblUnitID"), QStringLiteral("Unit ID"));
    txtUnitID = ui::textBox(this, QStringLiteral("txtUnitID"), store::UnitIdWidth);
    ui::labelFor(lblUnitID, txtUnitID);
    cmdIssueKey = ui::button(this, QStringLiteral("cmdIssueKey"), QStringLiteral("&Issue Unit"));

    // The bordered key caption says whose units the list below it holds.
    lblUnits = ui::label(this, QStringLiteral("lblUnits"), QStringLiteral("Units of Key ID"));
    // The caption the unit lists are looked up by; it is cleared once the lists load and set only
    // from a chosen Key ID.
    lblKeyUnit = ui::valueLabel(this, QStringLiteral("lblKeyUnit"), QStringLiteral("Units of Key ID"));
    lblKeyUnit->setFrameShape(QFrame::Box);
    lblKeyUnit->setFont(fixed);
    lblKeyHolders = ui::label(this, QStringLiteral("lblKeyHolders"), QStringLiteral("All Users"));
    lstKeyHolders = ui::listBox(this, QStringLiteral("lstKeyHolders"), false);
    assign::keepQuick(lstKeyHolders);
    ui::labelFor(lblKeyHolders, lstKeyHolders);
    lstUnitID = ui::listBox(this, QStringLiteral("lstUnitID"), false);
    assign::keepQuick(lstUnitID);
    lstUnitID->setAccessibleName(QStringLiteral("Units"));
    lstUnitID->setFont(fixed);
    lblKeyUsers = ui::label(this, QStringLiteral("lblKeyUsers"), QStringLiteral("Key Users"));
    lstKeyUsers = ui::listBox(this, QStringLiteral("lstKeyUsers"), false);
    assign::keepQuick(lstKeyUsers);
    ui::labelFor(lblKeyUsers, lstKeyUsers);

    cmdDeleteUser = ui::button(this, QStringLiteral("cmdDeleteUser"), QStringLiteral("&Delete User"));
    cmdAssign = ui::button(this, QStringLiteral("cmdAssign"), QStringLiteral("A&ssign User >"));
    cmdDeleteUnit = ui::button(this, QStringLiteral("cmdDeleteUnit"), QStringLiteral("Delete &Unit"));
    cmdRemove = ui::button(this, QStringLiteral("cmdRemove"), QStringLiteral("<&Remove User"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdDone = ui::button(this, QStringLiteral("cmdDone"), QStringLiteral("&Done"));
    cmdReturnUnit = ui::button(this, QStringLiteral("cmdReturnUnit"), QStringLiteral("Re&turn Unit"));
    cmdReportLost = ui::button(this, QStringLiteral("cmdReportLost"), QStringLiteral("Report &Lost"));
    cmdUnitFound = ui::button(this, QStringLiteral("cmdUnitFound"), QStringLiteral("Unit &Found"));
    lblDueDate = ui::label(this, QStringLiteral("lblDueDate"), QStringLiteral("Due Date"));
    // Ten characters fit a date written as the placeholder shows, YYYY-MM-DD.
    txtDueDate = ui::textBox(this, QStringLiteral("txtDueDate"), 10);
    txtDueDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    ui::labelFor(lblDueDate, txtDueDate);
    lblIssueNote = ui::label(this, QStringLiteral("lblIssueNote"), QStringLiteral("Issue Note"));
    txtIssueNote = ui::textBox(this, QStringLiteral("txtIssueNote"), 200);
    ui::labelFor(lblIssueNote, txtIssueNote);
    cmdReceipt = ui::button(this, QStringLiteral("cmdReceipt"), QStringLiteral("Print Re&ceipt"));

    // The chosen entry is read once the choice is complete (selected, not only current).
    connect(lstKeyIDs, &QListWidget::itemSelectionChanged, this, &frmKeyUsers::chooseKey);
    connect(cmdAddUser, &QPushButton::clicked, this, &frmKeyUsers::addUser);
    connect(cmdDeleteUser, &QPushButton::clicked, this, &frmKeyUsers::deleteUser);
    connect(cmdIssueKey, &QPushButton::clicked, this, &frmKeyUsers::issueUnit);
    connect(cmdDeleteUnit, &QPushButton::clicked, this, &frmKeyUsers::deleteUnit);
    connect(cmdAssign, &QPushButton::clicked, this, &frmKeyUsers::assignUser);
    connect(lstUnitID, &QListWidget::itemDoubleClicked, this, &frmKeyUsers::assignUser);
    connect(cmdRemove, &QPushButton::clicked, this, &frmKeyUsers::removeUser);
    connect(lstKeyUsers, &QListWidget::itemDoubleClicked, this, &frmKeyUsers::removeUser);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        // Not recorded on the main window's Help button, unlike helpCall.
        ui::showHelp(ui::HelpCommand::ForceFile, ui::helpTopicNumber(ui::HelpTopic::KeyUsers));
    });
    connect(cmdDone, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdReturnUnit, &QPushButton::clicked, this, &frmKeyUsers::returnUnit);
    connect(cmdReportLost, &QPushButton::clicked, this, &frmKeyUsers::reportLost);
    connect(cmdUnitFound, &QPushButton::clicked, this, &frmKeyUsers::unitFound);
    connect(cmdReceipt, &QPushButton::clicked, this, &frmKeyUsers::printReceipt);
    // Leaving the department box is caught here so departmentLeft can put its text in stored form.
    cmbDepartment->installEventFilter(this);

    // Left: the person's boxes, then the Key IDs with the unit box. Right:
    // the people, the units of the chosen key and who holds them.
    auto* person = new QGridLayout;
    person->setHorizontalSpacing(10);
    person->setVerticalSpacing(3);
    person->addWidget(lblLastName, 0, 0);
    person->addWidget(txtLastName, 1, 0);
    person->addWidget(lblFirstName, 0, 1);
    person->addWidget(txtFirstName, 1, 1);
    person->addWidget(lblDepartment, 2, 0, 1, 2);
    person->addWidget(cmbDepartment, 3, 0, 1, 2);
    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    addRow->addWidget(cmdAddUser);
    person->addLayout(addRow, 4, 0, 1, 2);

    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(lblUnitID);
    unitRow->addWidget(txtUnitID);
    unitRow->addWidget(cmdIssueKey);
    txtUnitID->setMaximumWidth(ui::twips(1300));

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    left->addLayout(person);
    left->addSpacing(6);
    left->addWidget(lblKeyIDs);
    left->addWidget(lstKeyIDs, 1);
    left->addLayout(unitRow);

    auto* units = new QVBoxLayout;
    units->setSpacing(3);
    units->addWidget(lblUnits);
    units->addWidget(lblKeyUnit);
    units->addWidget(lstUnitID, 1);
    units->addWidget(cmdDeleteUnit);
    units->addWidget(cmdReturnUnit);
    units->addWidget(cmdReportLost);
    units->addWidget(cmdUnitFound);
    auto* holders = new QVBoxLayout;
    holders->setSpacing(3);
    holders->addWidget(lblKeyHolders);
    holders->addWidget(lstKeyHolders, 1);
    holders->addWidget(cmdDeleteUser);
    auto* keyUsers = new QVBoxLayout;
    keyUsers->setSpacing(3);
    keyUsers->addWidget(lblKeyUsers);
    keyUsers->addWidget(lstKeyUsers, 1);
    keyUsers->addWidget(cmdReceipt);
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmdAssign);
    middle->addWidget(cmdRemove);
    middle->addStretch(2);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(10);
    right->setVerticalSpacing(8);
    right->addLayout(holders, 0, 0);
    right->addLayout(units, 0, 1);
    right->addLayout(middle, 0, 2);
    right->addLayout(keyUsers, 0, 3);
    auto* issueRow = new QHBoxLayout;
    issueRow->addWidget(lblDueDate);
    issueRow->addWidget(txtDueDate);
    issueRow->addWidget(lblIssueNote);
    issueRow->addWidget(txtIssueNote, 1);
    txtDueDate->setMaximumWidth(ui::twips(1500));
    right->addLayout(issueRow, 1, 0, 1, 4);
    right->setColumnStretch(0, 3);
    right->setColumnStretch(1, 1);
    right->setColumnStretch(3, 4);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addLayout(left, 3);
    body->addLayout(right, 7);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdDone);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    lstKeyIDs->setMinimumWidth(ui::twips(2300));
    lstKeyHolders->setMinimumWidth(ui::twips(1800));
    lstUnitID->setMinimumWidth(ui::twips(900));
    lstKeyUsers->setMinimumWidth(ui::twips(2100));
    resize(ui::twips(7600), ui::twips(4200));

    const QList<QWidget*> order{txtLastName,   txtFirstName,  cmbDepartment, cmdAddUser,    lstKeyIDs,
                                txtUnitID,     cmdIssueKey,   lstKeyHolders, cmdDeleteUser, lstUnitID,
                                cmdDeleteUnit, cmdReturnUnit, cmdReportLost, cmdUnitFound,  cmdAssign,
                                cmdRemove,     lstKeyUsers,   cmdReceipt,    txtDueDate,    txtIssueNote,
                                cmdHelp,       cmdDone};
    // Each widget is chained to the one after it, so Tab walks the list in the order written.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Enter in the name and department boxes presses Add User, in the unit box Issue Unit; the Key
    // ID list gets no button.
    formKeys = new ui::WindowKeys(this, nullptr);
    for (QWidget* field : {static_cast<QWidget*>(txtLastName), static_cast<QWidget*>(txtFirstName),
                           static_cast<QWidget*>(cmbDepartment)})
        formKeys->setButtonFor(field, cmdAddUser);
    formKeys->setButtonFor(txtUnitID, cmdIssueKey);
    formKeys->setButtonFor(lstKeyIDs, nullptr);
    formKeys->setButtonFor(lstKeyHolders, cmdAssign);
    formKeys->setButtonFor(lstUnitID, cmdAssign);
    formKeys->setButtonFor(lstKeyUsers, cmdRemove);
    // The issue's due date and note go with the next Assign User.
    formKeys->setButtonFor(txtDueDate, cmdAssign);
    formKeys->setButtonFor(txtIssueNote, cmdAssign);

    assign::placeAtQuarter(this);
    // Print Receipt is left out, so it stays enabled without the edit right; it only reads the
    // store.
    for (QPushButton* b : {cmdAddUser, cmdAssign, cmdDeleteUser, cmdDeleteUnit, cmdRemove, cmdIssueKey,
                           cmdReturnUnit, cmdReportLost, cmdUnitFound})
        b->setEnabled(mayEdit());
    store::KeyUsersLists lists;
    // When the load fails the lists stay empty and the window still opens.
    const bool loaded = ui::storeCall([&] {
        ui::BusyPointer busy;
        lists = store::loadKeyUsers(system);
    });
    lblKeyUnit->clear();
    if (loaded) {
        lstKeyIDs->addItems(lists.keyIds);
        ui::addItems(cmbDepartment, lists.departments, false);
        // No department is preselected: the box starts empty rather than showing the first listed
        // name.
        cmbDepartment->setCurrentIndex(-1);
        lstKeyHolders->addItems(lists.holders);
        lstKeyUsers->addItems(lists.unitUsers);
    }
    txtLastName->setFocus();
    txtLastName->setCursorPosition(0);
    // Changes by other windows or programs to these three record kinds run followStore.
    store::followChanges(this, system,
                         store::RecordKinds(store::RecordKind::Keys) | store::RecordKind::Departments
                             | store::RecordKind::KeyUsers,
                         [this] { followStore(); });
}

// Text of blanks only does not count as typed.
bool frmKeyUsers::holdsTypedText() const
{
    for (const QString& text : {txtLastName->text(), txtFirstName->text(), cmbDepartment->currentText(),
                                txtUnitID->text(), txtDueDate->text(), txtIssueNote->text()})
        if (!text.trimmed().isEmpty())
            return true;
    return false;
}

// refill blocks selection signals, so chooseKey does not run here and the caption is set by hand
// when the Key ID choice changes.
void frmKeyUsers::followStore()
{
    // The Key ID list keeps its choice by its text; a key whose ID changed
    // is no longer chosen, and its units are no longer shown.
    const QString key = selectedText(lstKeyIDs);
    // If the Key IDs cannot be read, the other lists keep what they show rather than following a
    // caption that may be stale.
    if (!FillKeyIDList())
        return;
    // Clearing the unit lists before they are refilled means refill finds no earlier choice, so no
    // unit of the old key stays chosen under the new caption.
    if (selectedText(lstKeyIDs) != key) {
        lblKeyUnit->setText(store::keyCaption(selectedText(lstKeyIDs)));
        lstUnitID->clear();
        lstKeyUsers->clear();
    }
    FillUserDepartments();
    ShowKeyHolders();
    ShowKeyUnits();
    ShowUnitUsers();
}

QString frmKeyUsers::keyCaption() const
{
    // The caption, not the list's current choice, is the key every unit call acts on.
    return lblKeyUnit->text();
}

bool frmKeyUsers::FillKeyIDList()
{
    return ui::storeCall([this] { refill(lstKeyIDs, store::keyIdEntries(system)); });
}

bool frmKeyUsers::FillUserDepartments()
{
    return ui::storeCall([this] {
        const QStringList names = store::departmentEntries(system);
        // The typed text is saved and put back after the refill, since clear() would drop what the
        // user is typing.
        const QString typed = cmbDepartment->currentText();
        cmbDepartment->clear();
        ui::addItems(cmbDepartment, names, false);
        cmbDepartment->setCurrentIndex(-1);
        cmbDepartment->setEditText(typed);
    });
}

bool frmKeyUsers::ShowKeyHolders()
{
    return ui::storeCall([this] { refill(lstKeyHolders, store::holderEntries(system)); });
}

bool frmKeyUsers::ShowKeyUnits()
{
    return ui::storeCall([this] { refill(lstUnitID, store::unitEntries(system, keyCaption())); });
}

bool frmKeyUsers::ShowUnitUsers()
{
    return ui::storeCall([this] { refill(lstKeyUsers, store::unitUserEntries(system, keyCaption())); });
}

void frmKeyUsers::chooseKey()
{
    // Runs on every selection change, including one that leaves nothing chosen; the caption is
    // then derived from an empty entry.
    lblKeyUnit->setText(store::keyCaption(selectedText(lstKeyIDs)));
    // The units and holders of another key: nothing of the last key stays chosen.
    lstUnitID->clear();
    lstKeyUsers->clear();
    ShowKeyUnits();
    ShowUnitUsers();
}

bool frmKeyUsers::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched, never consumed: it goes on to the base filter.
    if (watched == cmbDepartment && event->type() == QEvent::FocusOut)
        departmentLeft();
    return QWidget::eventFilter(watched, event);
}

void frmKeyUsers::departmentLeft()
{
    const QString text = cmbDepartment->currentText();
    // Departments are stored upper case and cut to DepartmentWidth: "sales east" becomes "SALES
    // EAST", longer text loses its tail. The box is rewritten only when the text differs.
    const QString stored = text.toUpper().left(store::DepartmentWidth);
    if (stored != text)
        cmbDepartment->setEditText(stored);
}

void frmKeyUsers::addUser()
{
    if (!mayEdit())
        return;
    // Enter in the department box presses Add User without the box losing focus, so the stored
    // form is applied here too.
    departmentLeft();
    store::AddedUser added;
    const bool ok = ui::storeWrite([&] {
        added = store::addKeyUser(system, txtLastName->text(), txtFirstName->text(),
                                  cmbDepartment->currentText());
    });
    if (!ok)
        return;
    // Built before the boxes are cleared, from the names cut to NameWidth and the department the
    // store kept, so it matches the entry the refilled list shows.
    const QString holder = store::holderText(txtLastName->text().left(store::NameWidth),
                                             txtFirstName->text().left(store::NameWidth), added.department);
    txtLastName->clear();
    txtFirstName->clear();
    cmbDepartment->setEditText(QString());
    // The department list is read again so the box shows what the store holds after the add.
    FillUserDepartments();
    ShowKeyHolders();
    // The person just added is the one a unit is given to next.
    selectText(lstKeyHolders, holder);
    txtLastName->setFocus();
}

void frmKeyUsers::deleteUser()
{
    if (!mayEdit())
        return;
    const QString holder = selectedText(lstKeyHolders);
    if (holder.isEmpty())
        return;
    if (ui::message(QStringLiteral("Are you sure you want to delete ") + holder + QStringLiteral("?"),
                    ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    int deleted = 0;
    if (!ui::storeWrite([&] { deleted = store::deleteKeyUser(system, holder); }))
        return;
    // Zero rows means the holder was gone already, likely deleted elsewhere; the list is refilled
    // either way.
    if (deleted == 0)
        ui::message(holder.trimmed() + QStringLiteral(" is no longer a key user; nothing was deleted."));
    ShowKeyHolders();
}

void frmKeyUsers::issueUnit()
{
    if (!mayEdit())
        return;
    // Both are needed: a chosen Key ID and the caption units are issued under.
    if (selectedText(lstKeyIDs).isEmpty() || keyCaption().isEmpty()) {
        ui::message(QStringLiteral("You Must Select a Key ID First!"));
        return;
    }
    store::IssuedUnit issued;
    if (!ui::storeWrite([&] { issued = store::issueUnit(system, keyCaption(), txtUnitID->text()); }))
        return;
    // A blank Unit ID is said so; an outcome other than these two shows no message here.
    if (issued.outcome == store::IssueOutcome::BlankUnitId)
        ui::message(QStringLiteral("Type a Unit ID first: a unit is issued under its Unit ID."));
    if (issued.outcome == store::IssueOutcome::Issued) {
        ShowKeyUnits();
        // The typed ID is cut to UnitIdWidth, the form it is stored and listed in, so the new unit
        // is found and chosen.
        selectText(lstUnitID, txtUnitID->text().left(store::UnitIdWidth));
    }
    // Issued, or already issued for this key, or no unit ID typed (said
    // above): the unit box is ready for the next one.
    txtUnitID->setFocus();
    txtUnitID->selectAll();
}

void frmKeyUsers::deleteUnit()
{
    if (!mayEdit())
        return;
    const QString unit = selectedText(lstUnitID);
    if (unit.isEmpty() || keyCaption().isEmpty())
        return;
    if (ui::message(QStringLiteral("Are you sure you want to delete Unit # ") + unit + QStringLiteral("?"),
                    ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // A unit deleted elsewhere meanwhile is said so, and the lists show the
    // store's units.
    const auto showUnits = [this] {
        ShowKeyUnits();
        ShowUnitUsers();
    };
    if (ui::writeShown([&] { store::deleteUnit(system, keyCaption(), unit, true); }, {}, showUnits))
        showUnits();
}

void frmKeyUsers::assignUser()
{
    if (!mayEdit())
        return;
    const QString unit = selectedText(lstUnitID);
    const QString holder = selectedText(lstKeyHolders);
    // Starts as Incomplete so a path that assigns nothing does not refresh the Key Users list.
    store::AssignOutcome outcome = store::AssignOutcome::Incomplete;
    const QString due = txtDueDate->text().trimmed();
    const QString note = txtIssueNote->text().trimmed();
    // A due date or note takes the ledger's issue call; without them the plain assign is used,
    // whose refusal refreshes the units and holders.
    if (!due.isEmpty() || !note.isEmpty()) {
        // An issue with a due date or note: the ledger's issue, which says
        // why it refuses; the boxes keep what was typed until it is done.
        if (unit.isEmpty() || holder.isEmpty() || keyCaption().isEmpty())
            return;
        if (!ui::storeWrite([&] { store::issueUnitTo(system, keyCaption(), unit, holder, due, note); }))
            return;
        txtDueDate->clear();
        txtIssueNote->clear();
        outcome = store::AssignOutcome::Assigned;
    } else if (!ui::writeShown([&] { outcome = store::assignUser(system, keyCaption(), unit, holder, true); }, {},
                               [this] {
                                   ShowKeyUnits();
                                   ShowKeyHolders();
                               })) {
        return;
    }
    if (outcome == store::AssignOutcome::Assigned) {
        ShowUnitUsers();
        // The entry is rebuilt from the unit and the holder in stored form, so the new pairing is
        // chosen in the refilled list.
        selectText(lstKeyUsers, store::unitUserEntry(unit, store::storedHolderText(holder)));
    }
}

void frmKeyUsers::removeUser()
{
    if (!mayEdit())
        return;
    const QString entry = selectedText(lstKeyUsers);
    if (entry.isEmpty())
        return;
    // The Key Users list is read again whether the store removed the entry or refused.
    if (ui::writeShown([&] { store::removeUser(system, keyCaption(), entry, true); }, {}, [this] { ShowUnitUsers(); }))
        ShowUnitUsers();
}

QString frmKeyUsers::chosenUnit()
{
    const QString unit = selectedText(lstUnitID);
    // The message appears when either is missing, but only a missing caption empties the result;
    // an empty unit is returned as it is, and callers stop on empty.
    if (unit.isEmpty() || keyCaption().isEmpty())
        ui::message(QStringLiteral("Select a unit of the Key ID first."));
    return keyCaption().isEmpty() ? QString() : unit;
}

void frmKeyUsers::returnUnit()
{
    if (!mayEdit())
        return;
    const QString unit = chosenUnit();
    if (!unit.isEmpty() && ui::storeWrite([&] { store::returnUnit(system, keyCaption(), unit); }))
        ShowUnitUsers();
}

void frmKeyUsers::reportLost()
{
    if (!mayEdit())
        return;
    // The Report Lost window shows what the loss puts at risk and records it.
    const QString unit = chosenUnit();
    if (!unit.isEmpty())
        ui::navigator().openReportLost(system, keyCaption(), unit);
}

void frmKeyUsers::unitFound()
{
    if (!mayEdit())
        return;
    const QString unit = chosenUnit();
    if (!unit.isEmpty())
        ui::storeWrite([&] { store::reportUnitFound(system, keyCaption(), unit); });
}

void frmKeyUsers::printReceipt()
{
    // A Key Users entry is UnitID, " - ", the holder text.
    const QString entry = selectedText(lstKeyUsers);
    // The first " - " splits the entry: "U7 - JONES, ANN" gives cut 2, unit "U7" and holder
    // "JONES, ANN" from position 5, three characters past the cut.
    const qsizetype cut = entry.indexOf(QStringLiteral(" - "));
    if (cut < 0 || keyCaption().isEmpty()) {
        ui::message(QStringLiteral("Select a unit and its holder in the Key Users list first."));
        return;
    }
    const QString unit = entry.left(cut);
    const QString holder = entry.mid(cut + 3);
    reports::KeyReceiptInput in;
    // The receipt's data is read from the store now, dated with the services clock's current date.
    if (!ui::storeCall([&] {
            in = reports::keyReceiptInput(system, keyCaption(), unit, holder, ui::services().clock->now().date());
        }))
        return;
    // The print closure holds its own copy of the input, so it does not depend on this function's
    // locals.
    assign::printOut({QStringLiteral("Key Receipt"), assign::PrintTo::Printer,
                      [in](reports::ReportPrinter& p) { reports::printKeyReceipt(p, in); }},
                     this);
}

void frmKeyUsers::closeEvent(QCloseEvent* event)
{
    // Closing is handed to closeToMainWindow with the event.
    ui::closeToMainWindow(event);
}
