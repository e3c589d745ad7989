#pragma once

#include "store/ShownRecords.h"
#include "ui/Navigator.h"

#include <QStringList>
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

    // Who opened the window: saving returns to the main window or leads on to the log-on.
    void setOpenedFrom(ui::CompanyInfoFrom from) { openedFrom = from; }
    ui::CompanyInfoFrom opener() const { return openedFrom; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void saveInfo();
    void loadStored();
    void showStored();
    QStringList boxTexts() const;
    // What the boxes held once loaded: closing asks only when they differ.
    QStringList loadedTexts;
    // The company as the boxes were filled with it: Save is refused when
    // the store holds another one by then. Not set on the first run.
    std::optional<store::RecordTexts> shown;
    bool handedOver = false;
    ui::CompanyInfoFrom openedFrom = ui::CompanyInfoFrom::FirstRun;
};
