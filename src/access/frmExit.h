#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The exit window: OK ends the run, Cancel goes back to the main window.
class frmExit : public QWidget {
    Q_OBJECT
public:
    frmExit();

    QLabel* picExit;
    QLabel* lblExiting;
    QPushButton* cmdCancel;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ok();
    void cancel();
    bool answered = false;
};
