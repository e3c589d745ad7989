#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The log-off window: counts down two minutes and then ends the program,
// unless the mouse moves over it or Cancel is pressed.
class frmLogoff : public QWidget {
    Q_OBJECT
public:
    frmLogoff();

    // Asks the navigator for the window: loads it when needed and shows it.
    static void open();

    // The time as the window shows it: " 1: 5 9", "-1: 5 9".
    static QString timeText(int minutes, int tens, int seconds);

    static constexpr int countDownInterval = 980;
    // How long the cancelling text stays before the window closes.
    static inline int cancelPause = 600;

    QLabel* Label1;
    QLabel* lblTimeout;
    QPushButton* CancelButton;
    QTimer* Timer1;

    // One tick of the count-down (Timer1 runs it; tests call it directly).
    void Timer1_Timer();

    int minutes = 2;
    int tens = 0;
    int seconds = 0;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void movementDetected();
    void finishCancel();
    bool cancelling = false;
};
