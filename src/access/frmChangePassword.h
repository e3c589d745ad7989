#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// Follows a log-on with the delivered password: the account chooses a new
// password before the run goes on. Cancel, Escape and the frame end the
// log-on as Exit does.
class frmChangePassword : public QWidget {
    Q_OBJECT
public:
    frmChangePassword();

    // The account whose password is changed (set by the navigator).
    void setAccount(int accountId) { account = accountId; }

    QLabel* lblPrompt;
    QLabel* lblNewPassword;
    QLineEdit* txtNewPassword;
    QLabel* lblConfirmPassword;
    QLineEdit* txtConfirmPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ok();
    void cancel();
    int account = 0;
    bool handedOver = false;
};
