#pragma once

#include "store/LastStore.h"

#include <QWidget>

class QLabel;
class QTimer;

// The splash window: plays the program's drawn frames, then hands over to
// the welcome window (first run) or the log-on window.
class frmStart : public QWidget {
    Q_OBJECT
public:
    frmStart();

    // Runs the start-up with the store `start` names; a store named with
    // --db is remembered for the next start once the start has read it.
    void startUp(const store::StartStore& start);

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
    store::StartStore opened;
    int frame = 0;
};
