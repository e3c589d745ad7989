#include "assign/frmDoors.h"

#include "assign/Lists.h"
#include "assign/Placement.h"
#include "store/Doors.h"
#include "store/FollowChanges.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "ui/Busy.h"
#include "ui/Controls.h"
#include "ui/Inactivity.h"
#include "ui/Navigator.h"
#include "ui/Services.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowKeys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ui::selectedText;

// A blank at the end of a label cannot be seen in any list and is no part
// of the door's label column: "A1 " is the door A1.
QString doorLabelOf(QString label)
{
    while (label.endsWith(QLatin1Char(' ')))
        label.chop(1);
    return label;
}

void selectText(QListWidget* list, const QString& text)
{
    if (text.isEmpty())
        return;
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
}

} // namespace

frmDoors::frmDoors() : system(store::runState().CurrentSystemNumber)
{
    setObjectName(QStringLiteral("frmDoors"));
    inactivity::watchWindow(this);
    setWindowTitle(ui::systemCaption(QStringLiteral("Cylindra - Doors"), system));
    setAttribute(Qt::WA_DeleteOnClose);

    lblDoorLabel = ui::label(this, QStringLiteral("lblDoorLabel"), QStringLiteral("Door Label"));
    // The store gives the labels in the order the sorted box shows them, as it
    // gives every list of this window.
    cmbDoorLabel = ui::comboBox(this, QStringLiteral("cmbDoorLabel"), true, false);
    assign::keepQuick(cmbDoorLabel, 12);
    // Labels differ by letter case (a1 and A1 are two doors): typing is
    // never completed into another label.
    cmbDoorLabel->setCompleter(nullptr);
    ui::labelFor(lblDoorLabel, cmbDoorLabel);
    lblDoorLocation = ui::label(this, QStringLiteral("lblDoorLocation"), QStringLiteral("Door Location"));
    txtDoorLocation = ui::textBox(this, QStringLiteral("txtDoorLocation"), store::DoorLocationWidth);
    ui::labelFor(lblDoorLocation, txtDoorLocation);
    lblDoorDescription =
        ui::label(this, QStringLiteral("lblDoorDescription"), QStringLiteral("Door Description"));
    txtDoorDescription = ui::textBox(this, QStringLiteral("txtDoorDescription"), store::DoorDescriptionWidth);
    ui::labelFor(lblDoorDescription, txtDoorDescription);
    cmdDelete = ui::button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdSave = ui::button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));

    lblInstructions = ui::label(this, QStringLiteral("lblInstructions"),
                                QStringLiteral("Assign Doors to Key IDs by Selecting a Key ID, a Door ID and "
                                               "then Clicking the Add To >> button."));
    lblInstructions->setWordWrap(true);

    // Entries begin with a label column of 12 characters: a fixed-pitch face
    // keeps the descriptions in line.
    const QFont fixed = ui::fixedPitchFont(this);
    lblKeyIDs = ui::label(this, QStringLiteral("lblKeyIDs"), QStringLiteral("All keyable Key ID's"));
    lstKeyIDs = ui::listBox(this, QStringLiteral("lstKeyIDs"), false);
    assign::keepQuick(lstKeyIDs);
    ui::labelFor(lblKeyIDs, lstKeyIDs);
    lblAllDoors = ui::label(this, QStringLiteral("lblAllDoors"), QStringLiteral("All Doors"));
    lstAllDoors = ui::listBox(this, QStringLiteral("lstAllDoors"), false);
    assign::keepQuick(lstAllDoors);
    ui::labelFor(lblAllDoors, lstAllDoors);
    lblKeyedDoors = ui::label(this, QStringLiteral("lblKeyedDoors"), QStringLiteral("Assigned Doors"));
    lstKeyedDoors = ui::listBox(this, QStringLiteral("lstKeyedDoors"), false);
    assign::keepQuick(lstKeyedDoors);
    ui::labelFor(lblKeyedDoors, lstKeyedDoors);
    for (QListWidget* list : {lstKeyIDs, lstAllDoors, lstKeyedDoors}) {
        list->setFont(fixed);
        list->setMinimumWidth(ui::twips(2200));
    }

    cmdAssignTo = ui::button(this, QStringLiteral("cmdAssignTo"), QStringLiteral("Add &To >>"));
    cmdRemoveFrom = ui::button(this, QStringLiteral("cmdRemoveFrom"), QStringLiteral("<< &Remove"));
    cmdHelp = ui::helpButton(this, QStringLiteral("cmdHelp"));
    cmdDone = ui::button(this, QStringLiteral("cmdDone"), QStringLiteral("&Done"));

    connect(cmbDoorLabel, &QComboBox::activated, this, &frmDoors::chooseLabel);
    for (QLineEdit* box : {txtDoorLocation, txtDoorDescription})
        connect(box, &QLineEdit::textEdited, this, [this] { boxesTyped = true; });
    connect(cmdSave, &QPushButton::clicked, this, &frmDoors::save);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDoors::deleteDoor);
    // The chosen entry is read once the choice is complete (selected, not only current).
    connect(lstKeyIDs, &QListWidget::itemSelectionChanged, this, &frmDoors::ShowAssignedDoors);
    // The buttons need both rights (they are enabled only with IssueKeys);
    // the double-clicks need IssueKeys alone.
    connect(cmdAssignTo, &QPushButton::clicked, this, [this] {
        if (store::runState().AddEditKeyUsers)
            assign();
    });
    connect(lstAllDoors, &QListWidget::itemDoubleClicked, this, [this] {
        if (store::runState().IssueKeys)
            assign();
    });
    connect(cmdRemoveFrom, &QPushButton::clicked, this, [this] {
        if (store::runState().AddEditKeyUsers)
            remove();
    });
    connect(lstKeyedDoors, &QListWidget::itemDoubleClicked, this, [this] {
        if (store::runState().IssueKeys)
            remove();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        // Not recorded on the main window's Help button, unlike helpCall.
        ui::showHelp(ui::HelpCommand::ForceFile, ui::helpTopicNumber(ui::HelpTopic::Doors));
    });
    connect(cmdDone, &QPushButton::clicked, this, &QWidget::close);

    // The door's boxes along the top, the three lists below with the
    // assignment buttons between the doors and the assigned doors.
    auto* door = new QGridLayout;
    door->setHorizontalSpacing(10);
    door->setVerticalSpacing(3);
    door->addWidget(lblDoorLabel, 0, 0);
    door->addWidget(cmbDoorLabel, 1, 0);
    door->addWidget(lblDoorLocation, 0, 1);
    door->addWidget(txtDoorLocation, 1, 1);
    door->addWidget(lblDoorDescription, 0, 2);
    door->addWidget(txtDoorDescription, 1, 2);
    door->addWidget(cmdSave, 1, 3);
    door->addWidget(cmdDelete, 1, 4);
    door->setColumnStretch(0, 2);
    door->setColumnStretch(1, 3);
    door->setColumnStretch(2, 4);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(cmdAssignTo);
    middle->addWidget(cmdRemoveFrom);
    middle->addStretch(2);
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(10);
    lists->setVerticalSpacing(3);
    lists->addWidget(lblKeyIDs, 0, 0);
    lists->addWidget(lstKeyIDs, 1, 0);
    lists->addWidget(lblAllDoors, 0, 1);
    lists->addWidget(lstAllDoors, 1, 1);
    lists->addLayout(middle, 1, 2);
    lists->addWidget(lblKeyedDoors, 0, 3);
    lists->addWidget(lstKeyedDoors, 1, 3);
    for (int column : {0, 1, 3})
        lists->setColumnStretch(column, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdDone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addLayout(door);
    layout->addSpacing(4);
    layout->addWidget(lblInstructions);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(ui::twips(7400), ui::twips(4000));

    QWidget::setTabOrder(cmbDoorLabel, txtDoorLocation);
    QWidget::setTabOrder(txtDoorLocation, txtDoorDescription);
    QWidget::setTabOrder(txtDoorDescription, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdDelete);
    QWidget::setTabOrder(cmdDelete, lstKeyIDs);
    QWidget::setTabOrder(lstKeyIDs, lstAllDoors);
    QWidget::setTabOrder(lstAllDoors, cmdAssignTo);
    QWidget::setTabOrder(cmdAssignTo, cmdRemoveFrom);
    QWidget::setTabOrder(cmdRemoveFrom, lstKeyedDoors);
    QWidget::setTabOrder(lstKeyedDoors, cmdHelp);
    QWidget::setTabOrder(cmdHelp, cmdDone);

    formKeys = new ui::WindowKeys(this, nullptr);
    for (QWidget* field : {static_cast<QWidget*>(cmbDoorLabel), static_cast<QWidget*>(txtDoorLocation),
                           static_cast<QWidget*>(txtDoorDescription)})
        formKeys->setButtonFor(field, cmdSave);
    formKeys->setButtonFor(lstKeyIDs, nullptr);
    formKeys->setButtonFor(lstAllDoors, cmdAssignTo);
    formKeys->setButtonFor(lstKeyedDoors, cmdRemoveFrom);

    assign::placeAtQuarter(this);
    ui::storeCall([&] {
        ui::BusyPointer busy;
        showLists(store::loadDoors(system));
    });
    cmbDoorLabel->setFocus();
    store::followChanges(this, system, store::RecordKinds(store::RecordKind::Keys) | store::RecordKind::Doors,
                         [this] { followStore(); });
}

bool frmDoors::holdsTypedText() const
{
    const QString label = doorLabel();
    return boxesTyped
           || (!label.isEmpty() && cmbDoorLabel->findText(label, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0);
}

void frmDoors::followStore()
{
    // Another program's write: the boxes and what they were compared with
    // stay as the user saw them.
    const QStringList listed = listedLabels;
    const QString shownAs = shownLabel;
    const store::RecordTexts shownAsDetails = shownDetails;
    const QString label = cmbDoorLabel->currentText();
    const QString location = txtDoorLocation->text();
    const QString description = txtDoorDescription->text();
    const bool typed = boxesTyped;
    const QString door = selectedText(lstAllDoors);
    RefreshDoorLists();
    cmbDoorLabel->setEditText(label);
    txtDoorLocation->setText(location);
    txtDoorDescription->setText(description);
    boxesTyped = typed;
    selectText(lstAllDoors, door);
    listedLabels = listed;
    shownLabel = shownAs;
    shownDetails = shownAsDetails;
}

QString frmDoors::doorLabel() const
{
    return doorLabelOf(cmbDoorLabel->currentText());
}

void frmDoors::showLists(const store::DoorLists& lists)
{
    const QString chosenKey = selectedText(lstKeyIDs);
    {
        const QSignalBlocker blockKeys(lstKeyIDs);
        cmbDoorLabel->clear();
        lstAllDoors->clear();
        lstKeyIDs->clear();
        txtDoorLocation->clear();
        boxesTyped = false;
        txtDoorDescription->clear();
        shownLabel.clear();
        shownDetails.reset();
        listedLabels = lists.doorLabels;
        if (lists.hasPatterns) {
            const bool may = store::runState().IssueKeys;
            for (QPushButton* b : {cmdAssignTo, cmdRemoveFrom, cmdDelete, cmdSave})
                b->setEnabled(may);
            lstKeyIDs->addItems(lists.keyIds);
        }
        cmbDoorLabel->addItems(lists.doorLabels);
        cmbDoorLabel->setCurrentIndex(-1);
        lstAllDoors->addItems(lists.doors);
        selectText(lstKeyIDs, chosenKey);
    }
    ShowAssignedDoors();
}

void frmDoors::RefreshDoorLists()
{
    ui::storeCall([&] {
        ui::BusyPointer busy;
        showLists(store::doorLists(system));
    });
}

void frmDoors::ShowAssignedDoors()
{
    store::AssignedDoors assigned;
    if (!ui::storeCall([&] { assigned = store::assignedDoors(system, selectedText(lstKeyIDs)); }))
        return;
    lstKeyedDoors->clear();
    lstKeyedDoors->addItems(assigned.entries);
    // Delete follows the doors there are, for those who may delete.
    cmdDelete->setEnabled(assigned.anyDoors && store::runState().IssueKeys);
}

void frmDoors::chooseLabel(int index)
{
    if (index < 0)
        return;
    // The box also takes a typed label that matches a listed one when it is
    // left; that shows the door too, unless the user has typed a location
    // or description meanwhile, which Save is about to store.
    if (!cmbDoorLabel->hasFocus() && boxesTyped)
        return;
    try {
        if (const auto details = store::doorDetails(system, cmbDoorLabel->itemText(index))) {
            txtDoorDescription->setText(details->description);
            txtDoorLocation->setText(details->location);
            boxesTyped = false;
            shownLabel = cmbDoorLabel->itemText(index);
            shownDetails = store::shownDoor(details);
        }
    } catch (const store::StoreError&) {
        ui::message(QStringLiteral("An Error has occured in trying to save a door record"));
    }
}

std::optional<store::RecordTexts> frmDoors::shownRecord(const QString& label) const
{
    if (!shownLabel.isEmpty() && label == doorLabelOf(shownLabel))
        return shownDetails;
    // A label that was not listed was typed as a new door: a door of that
    // label stored meanwhile is another program's.
    for (const QString& listed : listedLabels)
        if (label == doorLabelOf(listed))
            return std::nullopt;
    return store::RecordTexts();
}

void frmDoors::showStoredDoor(const QString& label)
{
    std::optional<store::DoorDetails> details;
    if (!ui::storeCall([&] { details = store::doorDetails(system, label); }))
        return;
    // The lists follow the store; the label stays, and the boxes take the
    // stored door over what was typed.
    followStore();
    ui::replaceUndoably(txtDoorLocation, details ? details->location : QString());
    ui::replaceUndoably(txtDoorDescription, details ? details->description : QString());
    boxesTyped = false;
    shownLabel = label;
    shownDetails = store::shownDoor(details);
    if (details)
        listedLabels << label;
}

void frmDoors::SaveDoor()
{
    store::SavedDoor saved;
    const QString label = doorLabel();
    const QString location = txtDoorLocation->text();
    const QString description = txtDoorDescription->text();
    if (!ui::writeShown(
            [&] {
                ui::BusyPointer busy;
                saved = store::SaveDoor(system, label, location, description, shownRecord(label));
            },
            {{QStringLiteral("Door Location"), location}, {QStringLiteral("Door Description"), description}},
            [&] { showStoredDoor(label); }))
        return;
    // A refused label stays in the boxes, with everything typed, and is
    // chosen in its box to be mended.
    if (!saved.refusal.isEmpty()) {
        ui::message(saved.refusal);
        cmbDoorLabel->setFocus();
        cmbDoorLabel->lineEdit()->selectAll();
        return;
    }
    RefreshDoorLists();
}

void frmDoors::save()
{
    if (!store::runState().IssueKeys)
        return;
    cmdDelete->setEnabled(true);
    SaveDoor();
    cmbDoorLabel->setFocus();
}

void frmDoors::deleteDoor()
{
    if (!store::runState().IssueKeys)
        return;
    const QString label = doorLabel();
    try {
        if (!store::doorDetails(system, label)) {
            ui::message(label.isEmpty() ? QStringLiteral("Choose the Door Label of the door to delete.")
                                        : QStringLiteral("There is no door labelled ") + label + QStringLiteral("."));
            return;
        }
    } catch (const store::StoreError& e) {
        ui::message(e.description());
        return;
    }
    if (ui::message(QStringLiteral("Are you sure you want to delete ") + cmbDoorLabel->currentText() +
                        QStringLiteral("?"),
                    ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    if (!ui::writeShown([&] { store::deleteDoor(system, label, shownRecord(label)); }, {},
                        [&] { showStoredDoor(label); }))
        return;
    RefreshDoorLists();
}

void frmDoors::assign()
{
    // Without a chosen Key ID nothing is assigned: the door keeps the Key ID
    // it has (Remove takes a door away).
    const QString keyEntry = selectedText(lstKeyIDs);
    const QString doorEntry = selectedText(lstAllDoors);
    if (keyEntry.isEmpty() || doorEntry.isEmpty())
        return;
    if (!ui::storeWrite([&] { store::assignDoor(system, doorEntry, keyEntry); }))
        return;
    ShowAssignedDoors();
}

void frmDoors::remove()
{
    const QString doorEntry = selectedText(lstKeyedDoors);
    if (doorEntry.isEmpty())
        return;
    if (!ui::storeWrite([&] {
            // The assigned list shows the doors of the chosen Key ID: only its door loses the key.
            store::removeDoor(system, doorEntry, selectedText(lstKeyIDs));
        }))
        return;
    ShowAssignedDoors();
}

void frmDoors::closeEvent(QCloseEvent* event)
{
    ui::closeToMainWindow(event);
}
