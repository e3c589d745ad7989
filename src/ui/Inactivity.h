#pragma once

#include <QPoint>

class QWidget;

// The inactivity log-off. The main window's Timer1 (50000 ms) calls
// InactivityTick(); mouse movement over the program's working windows sets
// InactivityCount back to 0 through one application-wide event filter.

// One tick of the main window's timer: counts it, and on the 14th tick since
// the last reset opens the log-off window. With the log-off switched off the
// count stays at 0.
void InactivityTick();

namespace inactivity {

constexpr int mainTimerInterval = 50000;
// Ticks after which the log-off window opens (it opens when the count passes this).
constexpr int ticksBeforeLogoff = 13;
// The count the log-off window starts from, so that after a Cancel it opens
// again 18 ticks later.
constexpr int countAfterLogoffOpens = -4;

// Installs the watch on the application (once; later calls do nothing).
void installWatch();

// Whether a mouse movement over `widget` counts as activity: over the
// surface of the watched windows (not over their controls), over the main
// window's surface, page view frame and key cells, and over the pin-size
// window's Save button.
bool movementResets(const QWidget* widget, const QPoint& globalPos);

} // namespace inactivity
