#pragma once

#include "store/Accounts.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The program accounts: add, change and delete them, and switch the
// inactivity log-off. Passwords are never shown: the boxes start empty, and
// saving an account with both boxes empty keeps its password.
class frmPermissions : public QWidget {
    Q_OBJECT
public:
    frmPermissions();

    static constexpr int administratorId = store::administratorId;

    QLabel* lblUser;
    QComboBox* cmbUser;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QLabel* lblConfirmPassword;
    QLineEdit* txtConfirmPassword;
    QCheckBox* ckCS;
    QCheckBox* ckRP;
    QCheckBox* ckIK;
    QCheckBox* ckAEPU;
    QCheckBox* ckAEKU;
    QCheckBox* ckAK;
    QCheckBox* ckRR;
    QPushButton* cmdAutoLog;
    QLabel* lblAutoLog;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QPushButton* cmdHelp;
    QPushButton* cmdExit;
    QLineEdit* txtUserID;

    int highestUserId() const { return highestId; }

    void LoadProgramUserList();

private:
    QList<QCheckBox*> rightBoxes() const;
    // Refills the name list, raising the highest number to every account's;
    // false (after saying why) when the store fails.
    bool fillUserList();
    void chooseUser(int index);
    // Shows an account's number and rights, and keeps it as shown.
    void showAccount(const store::Account& account);
    // After a refusal: the account as stored now, chosen in the list.
    void showStoredAccount(int id);
    void uncheckRights();
    void add();
    void save();
    void deleteUser();
    void autoLog();
    void exitWindow();
    void showAutoLog();

    int highestId = 1;
    // Add was pressed: Save writes a new account whatever number the window
    // showed, since another program may have taken that number meanwhile.
    bool adding = false;
    // The account as the window showed it: Save and Delete are refused when
    // the store holds it otherwise by then.
    std::optional<store::Account> shownAccount;
};
