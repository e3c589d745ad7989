#pragma once

#include "store/ShownRecords.h"
#include "ui/SystemWindow.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class WindowKeys;
}
namespace store {
struct DoorLists;
}

// The doors of the open system (label, location, description) and the Key
// ID that opens each. Every change is one store call; the lists are read
// again after each.
class frmDoors : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmDoors();

    QLabel* lblDoorLabel;
    QComboBox* cmbDoorLabel;
    QLabel* lblDoorLocation;
    QLineEdit* txtDoorLocation;
    QLabel* lblDoorDescription;
    QLineEdit* txtDoorDescription;
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QLabel* lblInstructions;
    QLabel* lblKeyIDs;
    QListWidget* lstKeyIDs;
    QLabel* lblAllDoors;
    QListWidget* lstAllDoors;
    QLabel* lblKeyedDoors;
    QListWidget* lstKeyedDoors;
    QPushButton* cmdAssignTo;
    QPushButton* cmdRemoveFrom;
    QPushButton* cmdHelp;
    QPushButton* cmdDone;

    // Refills the label box and the lists of Key IDs and doors from the
    // store (the Key ID chosen before stays chosen, with its doors).
    void RefreshDoorLists();
    // Lists the doors of the chosen Key ID.
    void ShowAssignedDoors();
    // Saves the door of the label box: updates the door of that label, or
    // adds one.
    void SaveDoor();

    ui::WindowKeys* keys() const { return formKeys; }

    int boundSystem() const override { return system; }
    // A location or description typed, or a label typed that is no door yet.
    bool holdsTypedText() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showLists(const store::DoorLists& lists);
    void chooseLabel(int index);
    void save();
    void deleteDoor();
    void assign();
    void remove();
    QString doorLabel() const;
    // Another window changed the Key IDs or doors: the lists follow the
    // store, the boxes keep what they hold.
    void followStore();

    // The system the window was opened on: it keeps acting on it, and on
    // the lists it shows, while another system is opened meanwhile.
    const int system;
    // The record a save or delete is compared with (see shownDoor), nullopt
    // for a listed door whose details were never shown.
    std::optional<store::RecordTexts> shownRecord(const QString& label) const;
    // After a refusal: the boxes show the door as stored, what was typed
    // stays on their Undo.
    void showStoredDoor(const QString& label);
    // The location or description was typed since the boxes were last filled.
    bool boxesTyped = false;
    // The door whose details the boxes were filled with, as they were.
    QString shownLabel;
    store::RecordTexts shownDetails;
    // The labels listed when this window last refreshed its lists itself: a
    // label not among them was typed as a new door.
    QStringList listedLabels;
    ui::WindowKeys* formKeys;
};
