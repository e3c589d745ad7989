#pragma once

#include <QPixmap>
#include <QSize>

// The windows' pictures, drawn in the program's style (reports/Logo.h) for
// the screen they are shown on: `size` is in logical pixels, and the pixmap
// holds size x dpr device pixels, so it stays crisp at any UI scale. A dpr
// of 0 takes the primary screen's.

// A key, for the log-on and creation windows.
QPixmap keyPicture(QSize size, qreal dpr = 0);

// The pictures of the splash, also shown by the exit window: frame 0 is the
// still picture, 1..frmStart::frameCount the animation.
QPixmap splashFrame(int frame, QSize size, qreal dpr = 0);

// The program's emblem, a lock cylinder seen from the front, in a square.
QPixmap emblemPicture(QSize size, qreal dpr = 0);
