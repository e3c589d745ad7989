#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The welcome window of the first run.
class frmFirst : public QWidget {
    Q_OBJECT
public:
    frmFirst();

    QLabel* lblWelcome;
    QLabel* lblText;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ok();
    bool handedOver = false;
};
