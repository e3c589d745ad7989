#pragma once

#include <QPixmap>
#include <QSize>

// A key drawn in code, for the log-on and creation windows.
QPixmap keyPicture(QSize size);
