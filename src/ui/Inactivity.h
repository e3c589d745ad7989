#pragma once

#include <QPoint>

class QWidget;

// The inactivity log-off. The main window's Timer1 (50000 ms) calls
// InactivityTick(); mouse movement over the program's working windows (those
// that registered with watchWindow) sets InactivityCount back to 0 through
// one application-wide event filter.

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

// A control over which mouse movement counts all the same.
using Place = bool (*)(const QWidget* control);
// Which of a watched window's parts track the mouse once it is shown.
enum class Tracking {
    Everything,       // the window and all its controls
    SurfaceAndPlaces, // only its surface and its places (and what they hold)
};

// Each working window registers itself when it is built: mouse movement over
// its surface (not over its controls) counts as activity, and over the
// controls `places` names. A window never registered is not watched.
void watchWindow(QWidget* window, Place places = nullptr, Tracking tracking = Tracking::Everything);
// Whether window registered itself.
bool isWatched(const QWidget* window);

// Whether a mouse movement over `widget` counts as activity: over the
// surface or a place of a watched window.
bool movementResets(const QWidget* widget, const QPoint& globalPos);

} // namespace inactivity
