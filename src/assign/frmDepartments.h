#pragma once

#include "ui/SystemWindow.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class MainWindowLink;
class WindowKeys;
}

// The departments of the open system: a list mode (the list, Rename, Delete)
// and a rename mode (the rename box and Save in their place). Renaming and
// deleting rewrite every copy of the name in one store call; the main
// window is told, so that its page cache and department box follow.
class frmDepartments : public QWidget, public ui::SystemWindow {
    Q_OBJECT
public:
    frmDepartments();


    QLabel* Picture1; // the departments picture
    QListWidget* lstDepartment;
    QLineEdit* txtRename;
    QPushButton* cmdRename;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;
    QPushButton* cmdHelp;
    QPushButton* cmdExit;

    // Fills the list from the store; false (after showing the store's text)
    // when it cannot be read.
    bool FillDepartmentList();
    bool inRenameMode() const;

    int boundSystem() const override { return system; }
    // A name typed in rename mode other than the one being renamed.
    bool holdsTypedText() const override;

    ui::WindowKeys* keys() const { return formKeys; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void enterRenameMode();
    void leaveRenameMode();
    void rename();
    void deleteDepartment();
    QString selectedName() const;
    void selectName(const QString& name);

    ui::MainWindowLink* mainWindowOfThisSystem() const;

    // The list entry rename mode was entered on.
    QString renaming;
    // The system the window was opened on: it keeps acting on it while
    // another system is opened meanwhile.
    const int system;
    ui::WindowKeys* formKeys;
};
