#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// The splash window: plays the program's drawn frames, then hands over to
// the welcome window (first run) or the log-on window.
class frmStart : public QWidget {
    Q_OBJECT
public:
    frmStart();

    // Runs the start-up with the store at storePath.
    void startUp(const QString& storePath);

    static constexpr int frameCount = 30;
    // Milliseconds between frames and the pause after the last; the whole
    // animation takes about 1.5 s.
    static inline int frameInterval = 40;
    static inline int finalPause = 300;

    QLabel* picOrbalin;

private:
    void nextFrame();
    void finishStartUp();

    QTimer* timer;
    int frame = 0;
};
