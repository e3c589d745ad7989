#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>

class QAction;
class QMainWindow;

namespace mainview {

// The main window's scale: pixels per 15 twips of its layout. It is chosen
// when the window loads, as the largest (up to what the screen's density
// suggests) at which the window fits its screen, and follows the window when
// the user resizes or zooms it (Ctrl++ and Ctrl+- by steps of about 15 %,
// Ctrl+0 back to the scale chosen at load).
class MainZoom final : public QObject {
public:
    // pictures redraws what the window draws itself at a new scale.
    MainZoom(QMainWindow* window, std::function<void(double scale)> pictures);

    double scale() const { return current; }
    double loadScale() const { return fitted; }
    // Fits the window to its screen and keeps that scale as the load scale.
    void fitAtLoad(double cap);

    void zoom(int steps);
    void zoomTo(double scale);
    // The window's size at a scale: its layout and its menu bar.
    QSize sizeAt(double scale) const;
    // The largest scale, up to cap, at which the window fits its screen.
    double largestScale(double cap) const;

    // Back to the layout's size when the window is neither maximized nor
    // full screen.
    void restoreLayoutSize();
    // The largest scale at which the layout fits the room the window now
    // has, its proportions kept; what is left over is shared on both sides.
    void followSurfaceSize();
    void apply(double scale, QPoint offset);

private:
    QAction* action(const char* name, const QString& text, const QList<QKeySequence>& keys);

    QMainWindow* window;
    std::function<void(double)> pictures;
    double current = 2.0;
    double fitted = 2.0;
    QPoint offset;
};

} // namespace mainview
