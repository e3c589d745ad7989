#pragma once

#include <QPixmap>
#include <QSize>

// A key drawn in code, for the log-on and creation windows.
QPixmap keyPicture(QSize size);

// The pictures of the splash, also shown by the exit window: frame 0 is the
// still picture, 1..frmStart::frameCount the animation.
QPixmap splashFrame(int frame, QSize size);
