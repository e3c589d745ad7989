#pragma once

#include "ui/SystemWindow.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class WindowKeys;
}

// The key users of the open system, the units issued for each Key ID and
// who holds which unit. Every change is one store call and needs the right
// to edit key users.
class frmKeyUsers : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmKeyUsers();

    QLabel* lblLastName;
    QLineEdit* txtLastName;
    QLabel* lblFirstName;
    QLineEdit* txtFirstName;
    QLabel* lblDepartment;
    QComboBox* cmbDepartment;
    QPushButton* cmdAddUser;
    QLabel* lblKeyIDs;
    QListWidget* lstKeyIDs;
    QLabel* lblUnitID;
    QLineEdit* txtUnitID;
    QPushButton* cmdIssueKey;
    QLabel* lblUnits;
    QLabel* lblKeyUnit;
    QLabel* lblKeyHolders;
    QListWidget* lstKeyHolders;
    QListWidget* lstUnitID;
    QLabel* lblKeyUsers;
    QListWidget* lstKeyUsers;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdAssign;
    QPushButton* cmdDeleteUnit;
    QPushButton* cmdRemove;
    QPushButton* cmdHelp;
    QPushButton* cmdDone;
    // The selected unit's ledger: back, lost (through the Report Lost
    // window), found; and what Assign User records with the issue.
    QPushButton* cmdReturnUnit;
    QPushButton* cmdReportLost;
    QPushButton* cmdUnitFound;
    QLabel* lblDueDate;
    QLineEdit* txtDueDate;
    QLabel* lblIssueNote;
    QLineEdit* txtIssueNote;
    // The receipt for the unit and holder chosen in the Key Users list (the
    // entry Assign User has just chosen).
    QPushButton* cmdReceipt;

    // The Key ID whose units the window shows (empty: none chosen).
    QString keyCaption() const;

    // The lists, each read from the store; false (after showing the store's
    // text) when it cannot be read.
    bool FillKeyIDList();
    bool FillUserDepartments();
    bool ShowKeyHolders();
    bool ShowKeyUnits();
    bool ShowUnitUsers();

    ui::WindowKeys* keys() const { return formKeys; }

    int boundSystem() const override { return system; }
    // A name, department or unit ID typed and not yet added or issued.
    bool holdsTypedText() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseKey();
    void addUser();
    void deleteUser();
    void issueUnit();
    void deleteUnit();
    void assignUser();
    void removeUser();
    void returnUnit();
    void reportLost();
    void unitFound();
    void printReceipt();
    // The selected unit, or empty after saying that one is to be selected.
    QString chosenUnit();
    void departmentLeft();
    // Another window changed the keys, departments or users: every list
    // follows the store with its choice kept, the boxes keep what they hold.
    void followStore();

    // The system the window was opened on: it keeps acting on it, and on
    // the lists it shows, while another system is opened meanwhile.
    const int system;
    ui::WindowKeys* formKeys;
};
