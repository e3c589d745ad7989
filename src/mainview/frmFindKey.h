#pragma once

#include "ui/SystemWindow.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace store {
struct FoundKey;
}
namespace ui {
class WindowKeys;
}

// Find Key or User: finds a key of the open system by its Key ID, its cuts
// or its description and brings the main window back with the key selected;
// lists the units held by a key user or by a department. The searches are
// one store call each (store/Search.h); the main window is reached through
// the navigator.
class frmFindKey : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmFindKey();


    // Loading: opens the shared views again and fills the three lists.
    // False (after showing the store's text) when the system cannot be read.
    bool formLoad();

    // The three key searches, as their Go buttons run them.
    void findByLabel();
    void findByCuts();
    void findByDescription();

    QLabel* lblKeyLabel;
    QLineEdit* txtLabel;
    QPushButton* cmdFindLable;
    QLabel* lblKeyCuts;
    QLineEdit* txtCuts;
    QPushButton* cmdFindCuts;
    QLabel* lblDescription;
    QListWidget* lstDescriptions;
    QPushButton* Command1; // Go of the description search
    QFrame* Line1;
    QLabel* lblKeyUser;
    QListWidget* lstUserList;
    QLabel* lblDepartment;
    QListWidget* lstDepartment;
    QLabel* lblListLabel;
    QListWidget* lstKeys;
    QPushButton* Command3; // Help
    QPushButton* cmdExit;

    // The button Enter presses now: the one with the focus, else the Go of
    // the search whose field has the focus; nullptr where Enter does nothing.
    QPushButton* enterButton() const;

    int boundSystem() const override { return system; }
    // A Key ID or cuts typed in a search box.
    bool holdsTypedText() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFound(const store::FoundKey& key);
    void listKeysOfUser();
    void listKeysOfDepartment();
    // Lists the keys of the entry chosen in a list, through the store call
    // that reads them; `kind` tells a user's entry from a department's.
    void listKeysOf(const QListWidget* list, const QString& kind,
                    QStringList (*keysOf)(int systemNumber, const QString& entry));
    void setListLabel(const QString& text);
    // Another window changed the keys, departments or users: the three
    // lists, and the keys listed for a user or department, follow the store.
    void followStore();

    // The system the window was opened on; it searches only that one.
    const int system;

    // Whether the open system has patterns: in one without, a search that
    // finds nothing says nothing.
    bool hasPatterns = false;
    // Set once a key was found: the window goes without showing the main
    // window a second time.
    bool leavingWithKey = false;
    ui::WindowKeys* keys;
    // What lstKeys lists now ("user" or "department" and the entry), so that
    // a click on the entry listed already reads nothing again.
    QString listedFor;
};
