#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The owner's company: its name forms the program title. Shown on the first
// run before the log-on, later from the main window's Edit, Company Info.
class frmCompanyInfo : public QWidget {
    Q_OBJECT
public:
    frmCompanyInfo();

    QLabel* lblCompanyName;
    QLineEdit* txtCompanyName;
    QLabel* lblCompanyAddress;
    QLineEdit* txtCompanyAddress;
    QLabel* lblCompanySlogan;
    QLineEdit* txtCompanySlogan;
    QLabel* lblCompanyMemo;
    QLineEdit* txtCompanyMemo;
    QPushButton* cmdSave;
    QPushButton* cmdHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void saveInfo();
    bool handedOver = false;
};
