/*
 * Keeps the last eight focus changes, each holding the window and whether it was a program window
 * or something transient. A change equal to the newest entry is not added.
 * activatedFromProgramWindow reads this history to learn where the focus came from.
 */
#include "ui/Activation.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

enum class Kind { None, Dialog, Window };

struct Focused {
    QPointer<QWidget> widget;
    Kind kind = Kind::None;
};

// The windows that had the focus lately, the newest last.
QList<Focused>& history()
{
    static QList<Focused> seen;
    return seen;
}

Focused focusedNow(QWindow* window)
{
    // No focus window means the focus has left the program; that entry's kind is None and never
    // counts as a program window.
    if (!window)
        return {};
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != window)
            continue;
        const bool transient = qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w) || w->windowType() == Qt::Popup
                               || w->windowType() == Qt::ToolTip;
        return {w, transient ? Kind::Dialog : Kind::Window};
    }
    // A focus window without a top-level widget of its own counts as transient.
    return {nullptr, Kind::Dialog};
}

} // namespace

void followFocusWindows()
{
    static bool following = false;
    if (following || !qApp)
        return;
    following = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        QList<Focused>& seen = history();
        const Focused now = focusedNow(window);
        if (!seen.isEmpty() && seen.last().kind == now.kind && seen.last().widget == now.widget)
            return;
        seen.append(now);
        while (seen.size() > 8)
            seen.removeFirst();
    });
}

bool activatedFromProgramWindow(const QWidget* window)
{
    followFocusWindows();
    const QList<Focused>& seen = history();
    for (auto it = seen.crbegin(); it != seen.crend(); ++it) {
        // Entries of the asking window are passed over; the newest other entry decides, and a
        // history with no other entry gives false.
        if (it->widget && it->widget == window)
            continue;
        return it->kind == Kind::Window;
    }
    return false;
}

} // namespace ui
