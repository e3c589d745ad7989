/*
 * A window for finding a key by Key ID, cuts or description, and for listing the keys of a key
 * user or department. The constructor builds and wires the widgets; formLoad must follow to size
 * and place the window, apply the right to read cuts, fill the lists and start following store
 * changes through followStore. Each search runs in ui::storeCall under a busy pointer and hands a
 * key it finds to showFound, which points the run state and the main window at it and closes.
 * listedFor records which user or department the key list shows and is shared by listKeysOf and
 * followStore. closeEvent brings the main window back unless a key was found.
 */
#include "mainview/frmFindKey.h"

#include "store/FollowChanges.h"
#include "store/RunState.h"
#include "store/Search.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// keysIssuedToUser is the key list's caption before any entry is chosen; keysAssignedTo takes the
// chosen entry's text after it.
const QString keysIssuedToUser = QStringLiteral("Keys Issued to User");
const QString keysAssignedTo = QStringLiteral("Keys Assigned to ");

QPushButton* goButton(QWidget* parent, const QString& name, const QString& tip)
{
    QPushButton* b = ui::button(parent, name, QStringLiteral("Go"));
    b->setToolTip(tip);
    // Three buttons say "Go": the description tells a screen reader which search each runs.
    b->setAccessibleDescription(tip);
    return b;
}

// A caption over the control it names; the control takes it as its accessible name.
QLabel* captionFor(QWidget* parent, const QString& name, const QString& caption, QWidget* control)
{
    QLabel* l = ui::label(parent, name, caption);
    ui::labelFor(l, control);
    return l;
}

} // namespace

// The system number is taken once here; every later search and reload uses it.
frmFindKey::frmFindKey() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmFindKey"));
    inactivity::watchWindow(this);
    setWindowTitle(ui::systemCaption(QStringLiteral("Cylindra - Find Key or User"), system));
    setAttribute(Qt::WA_DeleteOnClose);

    txtLabel = ui::textBox(this, QStringLiteral("txtLabel"), 20);
    cmdFindLable =
        goButton(this, QStringLiteral("cmdFindLable"), QStringLiteral("Find the key with this Key ID"));
    lblKeyLabel = captionFor(this, QStringLiteral("lblKeyLabel"), QStringLiteral("Key &Label"), txtLabel);

    txtCuts = ui::textBox(this, QStringLiteral("txtCuts"), 7);
    cmdFindCuts =
        goButton(this, QStringLiteral("cmdFindCuts"), QStringLiteral("Find the key with these cuts"));
    lblKeyCuts = captionFor(this, QStringLiteral("lblKeyCuts"), QStringLiteral("Key &Cuts"), txtCuts);

    lstDescriptions = ui::listBox(this, QStringLiteral("lstDescriptions"), false);
    Command1 = goButton(this, QStringLiteral("Command1"),
                        QStringLiteral("Find the key with the chosen description"));
    lblDescription =
        captionFor(this, QStringLiteral("lblDescription"), QStringLiteral("&Description"), lstDescriptions);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    lstUserList = ui::listBox(this, QStringLiteral("lstUserList"), false);
    lblKeyUser = captionFor(this, QStringLiteral("lblKeyUser"), QStringLiteral("Key &User"), lstUserList);
    lstDepartment = ui::listBox(this, QStringLiteral("lstDepartment"), false);
    lblDepartment =
        captionFor(this, QStringLiteral("lblDepartment"), QStringLiteral("De&partment"), lstDepartment);
    lstKeys = ui::listBox(this, QStringLiteral("lstKeys"), false);
    // Its text is set by setListLabel, which keeps the list's accessible name the same.
    lblListLabel = ui::label(this, QStringLiteral("lblListLabel"), QString());
    lblListLabel->setBuddy(lstKeys);
    setListLabel(keysIssuedToUser);

    Command3 = ui::helpButton(this, QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Get Help on finding keys and key users"));
    cmdExit = ui::button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"));
    cmdExit->setToolTip(QStringLiteral("Return to the main window"));
    // The tooltip doubles as the accessible description, as it does for the Go buttons.
    for (QPushButton* b : {Command3, cmdExit})
        b->setAccessibleDescription(b->toolTip());

    // The three key searches, each a field with its Go beside it.
    auto* searches = new QGridLayout;
    // Column 0 holds each caption and its field, column 1 the Go beside the field; rows 2 and 5
    // are empty spacers at least 8 pixels high.
    searches->setHorizontalSpacing(10);
    searches->setVerticalSpacing(2);
    searches->addWidget(lblKeyLabel, 0, 0);
    searches->addWidget(txtLabel, 1, 0);
    searches->addWidget(cmdFindLable, 1, 1);
    searches->setRowMinimumHeight(2, 8);
    searches->addWidget(lblKeyCuts, 3, 0);
    searches->addWidget(txtCuts, 4, 0, Qt::AlignLeft);
    searches->addWidget(cmdFindCuts, 4, 1);
    searches->setRowMinimumHeight(5, 8);
    searches->addWidget(lblDescription, 6, 0);
    searches->addWidget(lstDescriptions, 7, 0);
    searches->addWidget(Command1, 7, 1, Qt::AlignTop);
    searches->setColumnStretch(0, 1);

    // Below the line: key users and departments side by side, the keys found under them.
    auto* people = new QGridLayout;
    people->setHorizontalSpacing(12);
    people->setVerticalSpacing(2);
    people->addWidget(lblKeyUser, 0, 0);
    people->addWidget(lstUserList, 1, 0);
    people->addWidget(lblDepartment, 0, 1);
    people->addWidget(lstDepartment, 1, 1);
    // The user list takes three parts of the width to the department list's two.
    people->setColumnStretch(0, 3);
    people->setColumnStretch(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addLayout(searches);
    layout->addSpacing(4);
    layout->addWidget(Line1);
    layout->addSpacing(4);
    layout->addLayout(people);
    layout->addSpacing(4);
    layout->addWidget(lblListLabel);
    // The key list alone takes stretch, so it grows with the window.
    layout->addWidget(lstKeys, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    txtCuts->setFixedWidth(ui::twips(1100));
    for (QPushButton* b : {cmdFindLable, cmdFindCuts, Command1, Command3, cmdExit})
        b->setMinimumWidth(ui::twips(700));
    lstDescriptions->setFixedHeight(ui::twips(800));
    lstUserList->setFixedHeight(ui::twips(1000));
    lstDepartment->setFixedHeight(ui::twips(1000));
    lstKeys->setMinimumHeight(ui::twips(900));
    setMinimumWidth(ui::twips(4300));

    // Thousands of entries: one line each, so that showing a list need not
    // measure every entry.
    for (QListWidget* list : {lstDescriptions, lstUserList, lstDepartment, lstKeys})
        list->setUniformItemSizes(true);

    // Reading order.
    const QList<QWidget*> order{txtLabel,    cmdFindLable,  txtCuts, cmdFindCuts, lstDescriptions, Command1,
                                lstUserList, lstDepartment, lstKeys, Command3,    cmdExit};
    // Each pair links one widget to the next, so Tab walks the list in order.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(cmdFindLable, &QPushButton::clicked, this, &frmFindKey::findByLabel);
    connect(cmdFindCuts, &QPushButton::clicked, this, &frmFindKey::findByCuts);
    connect(Command1, &QPushButton::clicked, this, &frmFindKey::findByDescription);
    // A double-click runs the same search as its Go.
    connect(lstDescriptions, &QListWidget::itemDoubleClicked, this, &frmFindKey::findByDescription);
    // A choice by mouse or by the arrow keys lists the keys; a click on the
    // entry chosen before lists them again after the other list was used.
    connect(lstUserList, &QListWidget::currentItemChanged, this, &frmFindKey::listKeysOfUser);
    // Repeated signals for one entry cost nothing, since listKeysOf returns early for the entry
    // already listed.
    connect(lstUserList, &QListWidget::itemClicked, this, &frmFindKey::listKeysOfUser);
    connect(lstDepartment, &QListWidget::currentItemChanged, this, &frmFindKey::listKeysOfDepartment);
    connect(lstDepartment, &QListWidget::itemClicked, this, &frmFindKey::listKeysOfDepartment);
    connect(Command3, &QPushButton::clicked, this, [] { ui::helpCall(ui::HelpTopic::FindKey); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // Enter presses the Go of the search whose field has the focus; Escape closes.
    keys = new ui::WindowKeys(this, nullptr);
    keys->setButtonFor(txtLabel, cmdFindLable);
    keys->setButtonFor(txtCuts, cmdFindCuts);
    keys->setButtonFor(lstDescriptions, Command1);

    txtLabel->setFocus();
}

// Returns false when the lists cannot be read from the store; the window is then left unfilled.
bool frmFindKey::formLoad()
{
    auto& rs = store::runState();
    // Style and layout are settled first, so that minimumSizeHint is the final one before the
    // resize.
    ensurePolished();
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    ui::placeWindow(this, 2, 4);

    // Searching by cuts needs the right to read them.
    cmdFindCuts->setEnabled(true);
    if (!rs.ReadPrintPinning) {
        cmdFindCuts->setEnabled(false);
        txtCuts->setEnabled(false);
        const QString why = QStringLiteral("Finding a key by its cuts needs the right to read key cuts");
        cmdFindCuts->setToolTip(why);
        cmdFindCuts->setAccessibleDescription(why);
    }

    store::FindKeyLists lists;
    // The busy pointer lives inside the call, so it is gone once the read returns or fails.
    if (!ui::storeCall(
            [&] {
                ui::BusyPointer busy;
                lists = store::loadFindKey(system);
            },
            ui::Icon::Critical))
        return false;
    hasPatterns = lists.hasPatterns;
    lstUserList->addItems(lists.users);
    lstDepartment->addItems(lists.departments);
    lstDescriptions->addItems(lists.descriptions);
    keys->markDefault();
    // Any change to keys, departments or key users in this system reloads the lists through
    // followStore.
    store::followChanges(this, system,
                         store::RecordKinds(store::RecordKind::Keys) | store::RecordKind::Departments
                             | store::RecordKind::KeyUsers,
                         [this] { followStore(); });
    return true;
}

bool frmFindKey::holdsTypedText() const
{
    // Blanks alone count as nothing typed.
    return !txtLabel->text().trimmed().isEmpty() || !txtCuts->text().trimmed().isEmpty();
}

// Rereads the lists after a store change, keeps each list's chosen entry where it still exists,
// and keeps the key list in step with it.
void frmFindKey::followStore()
{
    store::FindKeyLists lists;
    // On a failed read the lists stay as they were.
    if (!ui::storeCall([&] { lists = store::loadFindKey(system); }, ui::Icon::Critical))
        return;
    hasPatterns = lists.hasPatterns;
    const auto refill = [](QListWidget* list, const QStringList& entries) {
        const QListWidgetItem* item = list->currentItem();
        const QString chosen = item ? item->text() : QString();
        // Signals are blocked so that clearing and refilling fire no currentItemChanged, which
        // would list keys before listedFor is settled.
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(entries);
        // The choice is matched by exact text; an entry that is gone leaves the list with nothing
        // chosen.
        if (const QList<QListWidgetItem*> found = list->findItems(chosen, Qt::MatchExactly);
            !chosen.isEmpty() && !found.isEmpty())
            list->setCurrentItem(found.first());
    };
    refill(lstUserList, lists.users);
    refill(lstDepartment, lists.departments);
    refill(lstDescriptions, lists.descriptions);
    // The keys listed are read again for the entry still chosen; an entry
    // gone takes its keys with it.
    const QString listed = listedFor;
    // Cleared so that listKeysOf does not skip the reread as the entry already listed; e.g.
    // "department Front Desk" is read again if Front Desk is still chosen, otherwise the key list
    // empties.
    listedFor.clear();
    if (listed.startsWith(QStringLiteral("user ")) && lstUserList->currentItem())
        listKeysOfUser();
    else if (listed.startsWith(QStringLiteral("department ")) && lstDepartment->currentItem())
        listKeysOfDepartment();
    else if (!listed.isEmpty())
        lstKeys->clear();
}

// ---------------------------------------------------------------- finding a key

void frmFindKey::findByLabel()
{
    // The main window is hidden while searching; if nothing is found it stays hidden until this
    // window closes and closeEvent brings it back.
    ui::navigator().hide(ui::Window::frmMain);
    store::FoundKey key;
    if (!ui::storeCall(
            [&] {
                ui::BusyPointer busy;
                key = store::findByKeyId(system, txtLabel->text());
            },
            ui::Icon::Critical))
        return;
    // When the system has no patterns, a miss passes silently.
    if (key.found)
        showFound(key);
    else if (hasPatterns)
        ui::message(QStringLiteral("That Key ID does not exist in this system."));
}

void frmFindKey::findByCuts()
{
    auto& rs = store::runState();
    // The right is checked here as well, besides the disabled field and button.
    if (!rs.ReadPrintPinning)
        return;
    ui::navigator().hide(ui::Window::frmMain);
    store::FoundKey key;
    if (!ui::storeCall(
            [&] {
                ui::BusyPointer busy;
                key = store::findByCuts(system, rs.PinCount, txtCuts->text());
            },
            ui::Icon::Critical))
        return;
    if (key.found)
        showFound(key);
    else if (hasPatterns)
        ui::message(QStringLiteral("Those cuts do not exist in this system."));
}

void frmFindKey::findByDescription()
{
    const QListWidgetItem* item = lstDescriptions->currentItem();
    // An item that is current but not selected runs no search.
    if (!item || !item->isSelected())
        return;
    store::FoundKey key;
    if (!ui::storeCall(
            [&] {
                ui::BusyPointer busy;
                const auto& rs = store::runState();
                // From the key shown now, so that Go again moves on to the next key of that description.
                store::FoundKey shown;
                // A page of 0 marks that no key is shown.
                shown.found = rs.CurrentPage > 0;
                shown.page = rs.CurrentPage;
                shown.position = rs.CurrentPosition;
                key = store::findByDescription(system, item->text(), shown);
            },
            ui::Icon::Critical))
        return;
    if (key.found)
        showFound(key);
}

void frmFindKey::showFound(const store::FoundKey& key)
{
    // The run state is pointed at the key before the main window is asked to show it.
    auto& rs = store::runState();
    rs.CurrentPosition = key.position;
    rs.CurrentPage = key.page;
    if (key.onNumerousPages)
        ui::message(QStringLiteral("This Key can be found on numerous pages!"));
    // The search is over: the window goes, and the main window comes back
    // on the key's page with its cell selected.
    leavingWithKey = true;
    hide();
    // With no main window open, only the run state records the key.
    if (ui::MainWindowLink* main = ui::navigator().mainWindow())
        main->showKey(key.page, key.position);
    close();
}

// ---------------------------------------------------------------- users and departments

void frmFindKey::setListLabel(const QString& text)
{
    lblListLabel->setText(text);
    // The list is named by what it lists.
    lstKeys->setAccessibleName(text);
}

void frmFindKey::listKeysOfUser()
{
    listKeysOf(lstUserList, QStringLiteral("user "), store::keysOfUser);
}

void frmFindKey::listKeysOfDepartment()
{
    listKeysOf(lstDepartment, QStringLiteral("department "), store::keysOfDepartment);
}

// Lists the keys of the chosen entry of a user or department list; keysOf reads them from the
// store.
void frmFindKey::listKeysOf(const QListWidget* list, const QString& kind,
                            QStringList (*keysOf)(int systemNumber, const QString& entry))
{
    // With nothing chosen, nothing is listed and the list shown stays.
    const QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    const QString entry = item->text();
    // A click on the entry already listed reads nothing again.
    if (listedFor == kind + entry)
        return;
    QStringList keys;
    if (!ui::storeCall(
            [&] {
                ui::BusyPointer busy;
                keys = keysOf(system, entry);
            },
            ui::Icon::Critical))
        return;
    // The caption, the list and listedFor change only after a read that succeeds; a failed read
    // leaves the previous list shown.
    setListLabel(keysAssignedTo + entry);
    lstKeys->clear();
    lstKeys->addItems(keys);
    listedFor = kind + entry;
}

// ---------------------------------------------------------------- keyboard and closing

QPushButton* frmFindKey::enterButton() const
{
    // Delegates to the WindowKeys set up in the constructor.
    return keys->enterButton();
}

void frmFindKey::closeEvent(QCloseEvent* event)
{
    // Leaving without a key brings back the main window as it was; a key
    // found has brought it back already.
    if (!leavingWithKey)
        ui::reopenMainWindow();
    // Accepted in every case; only the reopening depends on how the window is left.
    event->accept();
}
