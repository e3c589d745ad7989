#include "ui/Inactivity.h"

#include "store/RunState.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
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

const QString mainWindowName = QStringLiteral("frmMain");

// The windows over which any mouse movement counts as activity. The splash,
// welcome and exit windows are left out on purpose.
const QSet<QString>& watchedWindows()
{
    static const QSet<QString> names{
        QStringLiteral("frmLogon"),        QStringLiteral("frmPermissions"),   QStringLiteral("frmOpenFile"),
        QStringLiteral("frmCompanyInfo"),  QStringLiteral("frmDoors"),         QStringLiteral("frmKeyUsers"),
        QStringLiteral("frmCreateFile"),   QStringLiteral("frmDepartments"),   QStringLiteral("frmManufacturer"),
        QStringLiteral("frmFindKey"),      QStringLiteral("frmPinningChart"),  QStringLiteral("frmPrintKeyPages"),
        QStringLiteral("frmPrintPinning"), QStringLiteral("frmDoorsList"),     QStringLiteral("frmKeysbyUsers"),
        QStringLiteral("frmAbout"),        QStringLiteral("frmLogoff"),
    };
    return names;
}

bool isKeyCell(const QWidget* w) { return w->objectName().startsWith(QStringLiteral("ChgKey(")); }

// A bare container (such as a main window's central widget) is part of the
// window's surface; a named widget, or one of any other kind, is a control.
bool isSurface(const QWidget* w, const QWidget* window)
{
    return w == window || (w->metaObject() == &QWidget::staticMetaObject && w->objectName().isEmpty());
}

// Whether a point of a window lies on its surface, or on one of the places
// given by counts (a control over which movement counts all the same).
bool surfaceSpot(const QWidget* window, const QPoint& globalPos, bool (*counts)(const QWidget*))
{
    const QWidget* under = window->childAt(window->mapFromGlobal(globalPos));
    if (!under || isSurface(under, window))
        return true;
    for (const QWidget* w = under; w && w != window; w = w->parentWidget())
        if (counts(w))
            return true;
    return false;
}

// Over the main window its page view frame and its key cells count too.
bool mainWindowPlace(const QWidget* w) { return w->objectName() == QStringLiteral("frmPage") || isKeyCell(w); }
// Over the pin-size window its Save button counts too.
bool pinSizePlace(const QWidget* w) { return w->objectName() == QStringLiteral("cmdRecord"); }
bool noPlace(const QWidget*) { return false; }

void trackMouse(QWidget* window)
{
    // Moves without a button pressed reach a widget only when it tracks the mouse.
    window->setMouseTracking(true);
    if (window->objectName() == mainWindowName) {
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->objectName() == QStringLiteral("frmPage") || isKeyCell(w) || isSurface(w, window))
                w->setMouseTracking(true);
        return;
    }
    for (QWidget* w : window->findChildren<QWidget*>())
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
            if (widget->isWindow() && isWatched(widget))
                trackMouse(widget);
            return false;
        }
        const auto* move = static_cast<QMouseEvent*>(event);
        if (movementResets(widget, move->globalPosition().toPoint()))
            store::runState().InactivityCount = 0;
        return false;
    }

private:
    static bool isWatched(const QWidget* window)
    {
        return window->objectName() == mainWindowName || watchedWindows().contains(window->objectName());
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

bool movementResets(const QWidget* widget, const QPoint& globalPos)
{
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    const QString name = window->objectName();
    if (name == mainWindowName)
        return surfaceSpot(window, globalPos, mainWindowPlace);
    if (!watchedWindows().contains(name))
        return false;
    return surfaceSpot(window, globalPos, name == QStringLiteral("frmManufacturer") ? pinSizePlace : noPlace);
}

} // namespace inactivity

// Every window of the program is built after the application object exists;
// watching from then on covers them all.
static void installInactivityWatch() { inactivity::installWatch(); }
Q_COREAPP_STARTUP_FUNCTION(installInactivityWatch)
