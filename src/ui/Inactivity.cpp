#include "ui/Inactivity.h"

#include "store/RunState.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

void InactivityTick()
{
    auto& rs = store::runState();
    rs.InactivityCount += 1;
    if (!rs.AutoLogoffEnabled)
        rs.InactivityCount = 0;
    if (rs.InactivityCount > inactivity::ticksBeforeLogoff) {
        rs.InactivityCount = inactivity::countAfterLogoffOpens;
        ui::navigator().open(ui::Window::frmLogoff);
    }
}

namespace inactivity {
namespace {

// What a window registered: kept as a child of the window, gone with it.
class Registration final : public QObject {
public:
    Registration(QWidget* window, Place places, Tracking tracking)
        : QObject(window), places(places), tracking(tracking)
    {
        setObjectName(QStringLiteral("inactivityWatch"));
    }
    const Place places;
    const Tracking tracking;
};

const Registration* registrationOf(const QWidget* window)
{
    return window->findChild<const Registration*>(QStringLiteral("inactivityWatch"), Qt::FindDirectChildrenOnly);
}

// A bare container (such as a main window's central widget) is part of the
// window's surface; a named widget, or one of any other kind, is a control.
bool isSurface(const QWidget* w, const QWidget* window)
{
    return w == window || (w->metaObject() == &QWidget::staticMetaObject && w->objectName().isEmpty());
}

bool noPlace(const QWidget*) { return false; }

// Whether a point of a window lies on its surface, or on one of the places
// given by counts (a control over which movement counts all the same).
bool surfaceSpot(const QWidget* window, const QPoint& globalPos, Place counts)
{
    const QWidget* under = window->childAt(window->mapFromGlobal(globalPos));
    if (!under || isSurface(under, window))
        return true;
    for (const QWidget* w = under; w && w != window; w = w->parentWidget())
        if (counts(w))
            return true;
    return false;
}

void trackMouse(QWidget* window, const Registration& r)
{
    // Moves without a button pressed reach a widget only when it tracks the mouse.
    window->setMouseTracking(true);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (r.tracking == Tracking::Everything || isSurface(w, window) || (r.places && r.places(w)))
            w->setMouseTracking(true);
}

class Watch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::Show)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            if (widget->isWindow())
                if (const Registration* r = registrationOf(widget))
                    trackMouse(widget, *r);
            return false;
        }
        const auto* move = static_cast<QMouseEvent*>(event);
        if (movementResets(widget, move->globalPosition().toPoint()))
            store::runState().InactivityCount = 0;
        return false;
    }
};

} // namespace

void installWatch()
{
    static QPointer<Watch> watch;
    if (watch || !qApp)
        return;
    watch = new Watch(qApp);
    qApp->installEventFilter(watch);
}

void watchWindow(QWidget* window, Place places, Tracking tracking)
{
    if (!registrationOf(window))
        new Registration(window, places, tracking);
}

bool isWatched(const QWidget* window) { return window && registrationOf(window); }

bool movementResets(const QWidget* widget, const QPoint& globalPos)
{
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    const Registration* r = registrationOf(window);
    if (!r)
        return false;
    return surfaceSpot(window, globalPos, r->places ? r->places : noPlace);
}

} // namespace inactivity

// Every window of the program is built after the application object exists;
// watching from then on covers them all.
static void installInactivityWatch() { inactivity::installWatch(); }
Q_COREAPP_STARTUP_FUNCTION(installInactivityWatch)
