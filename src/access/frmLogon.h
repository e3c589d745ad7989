#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The log-on window: checks a name and password against the program's
// accounts and opens the first working window. It stays loaded, hidden,
// after a successful log-on, so its failure count lasts the whole run.
class frmLogon : public QWidget {
    Q_OBJECT
public:
    frmLogon();

    static constexpr int allowedFailures = 3;

    QLabel* lblPrompt;
    QLabel* picLogon;
    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdLogon;
    QPushButton* cmdExit;

    int failures() const { return failureCount; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void logOn();
    void exitProgram();
    int failureCount = 0;
    bool ending = false;
};
