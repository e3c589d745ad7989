/*
 * Lays out windows in twips and shows them in pixels at a scale of their own, kept as a property
 * on the top-level window; toPixels turns scale × twips / 15 into whole pixels. placeTwips and
 * setNaturalFont store each control's twips rectangle and natural font as properties, so that
 * relayout and relayoutFonts can recompute geometry and fonts at any later scale from those stored
 * values. fitToScreen measures the window and its frame against the screen's available area, picks
 * a smaller scale with fitScale, shrinks the window with scaleWindow and only then records the new
 * scale. keepOnScreen, frameExtra and placement position framed windows inside that area.
 */
#include "ui/Scale.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

const char* const scaleProperty = "uiScale";
const char* const twipsProperty = "twipsRect";
const char* const naturalFontProperty = "naturalFont";

// Rounds to the nearest pixel and never goes below 0; 7 px at factor 0.5 is 3.5, which lround
// makes 4.
int scaled(int pixels, double factor) { return std::max(0, static_cast<int>(std::lround(pixels * factor))); }

QSize scaled(QSize size, double factor) { return {scaled(size.width(), factor), scaled(size.height(), factor)}; }

// A window's size before it is shown: what it was given, else what its
// layout asks for.
QSize intendedSize(const QWidget* window)
{
    // WA_Resized is set once the window was resized, so a size it was given wins over its layout's
    // hint.
    if (window->testAttribute(Qt::WA_Resized) || window->isVisible())
        return window->size();
    return window->sizeHint().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

void scaleLayout(QLayout* layout, double factor)
{
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor), scaled(m.right(), factor),
                               scaled(m.bottom(), factor));
    // A grid has separate spacings; a spacing of 0 or less (left to the style) is kept as it is.
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        if (grid->horizontalSpacing() > 0)
            grid->setHorizontalSpacing(scaled(grid->horizontalSpacing(), factor));
        if (grid->verticalSpacing() > 0)
            grid->setVerticalSpacing(scaled(grid->verticalSpacing(), factor));
        // Zero minimums stay zero after scaling.
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setColumnMinimumWidth(c, scaled(grid->columnMinimumWidth(c), factor));
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->setRowMinimumHeight(r, scaled(grid->rowMinimumHeight(r), factor));
    } else if (layout->spacing() > 0) {
        layout->setSpacing(scaled(layout->spacing(), factor));
    }
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers are resized through changeSize with their own size policies kept.
        if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem()) {
            const QSize hint = spacer->sizeHint();
            const QSizePolicy policy = spacer->sizePolicy();
            spacer->changeSize(scaled(hint.width(), factor), scaled(hint.height(), factor),
                               policy.horizontalPolicy(), policy.verticalPolicy());
        }
    }
    // Without invalidate the layout would go on using the sizes it cached before scaling.
    layout->invalidate();
}

void scaleSizes(QWidget* w, double factor)
{
    const QSize min = w->minimumSize();
    const QSize max = w->maximumSize();
    if (min.width() > 0 || min.height() > 0)
        w->setMinimumSize(scaled(min, factor));
    // QWIDGETSIZE_MAX means unbounded; scaling it would turn it into a real limit.
    w->setMaximumSize(max.width() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(max.width(), factor),
                      max.height() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(max.height(), factor));
}

} // namespace

// 96 dpi gives 2, 144 dpi gives 3, and 72 dpi (1.5) is raised to 2.
double dpiScaleFor(double logicalDpi) { return std::max(2.0, 2.0 * logicalDpi / 96.0); }

double dpiScale(const QScreen* screen) { return screen ? dpiScaleFor(screen->logicalDotsPerInchY()) : 2.0; }

double defaultScale()
{
    // Without a QGuiApplication there are no screens to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 2.0;
    return dpiScale(QGuiApplication::primaryScreen());
}

// Rounds half up via floor(x + 0.5): 1440 twips at scale 2 is 1440 × 2 / 15 = 192 pixels.
int toPixels(double scale, double twips) { return static_cast<int>(std::floor(twips * scale / 15.0 + 0.5)); }

// Each side allows (available − fixed pixels) × 15 / twips; available width 1000, frame 8 and 7440
// twips give 992 × 15 / 7440 = 2.0. A side of zero twips sets no limit, and the result never
// exceeds maxScale.
double fitScale(QSizeF twips, QSize pixels, QSize available, double maxScale)
{
    double fit = maxScale;
    if (twips.width() > 0)
        fit = std::min(fit, (available.width() - pixels.width()) * 15.0 / twips.width());
    if (twips.height() > 0)
        fit = std::min(fit, (available.height() - pixels.height()) * 15.0 / twips.height());
    return std::max(minimumScale, fit);
}

double windowScale(const QWidget* w)
{
    if (!w)
        return defaultScale();
    const QVariant s = w->window()->property(scaleProperty);
    return s.isValid() ? s.toDouble() : defaultScale();
}

// Stored on window->window(), so any control of the window may be passed.
void setWindowScale(QWidget* window, double scale) { window->window()->setProperty(scaleProperty, scale); }

int twips(const QWidget* w, int t) { return toPixels(windowScale(w), t); }

namespace {
QRect pixelRect(const QWidget* w, const QRect& r, double s)
{
    const int left = toPixels(s, r.left()), top = toPixels(s, r.top());
    // At scale 1, left 8 and width 8 twips give edges 1 and 1, a width of 0, whereas rounding the
    // size gives 1.
    if (w->property(UniformSize).toBool())
        return {left, top, toPixels(s, r.width()), toPixels(s, r.height())};
    // Edges are rounded, not sizes, so that controls that meet in twips
    // still meet in pixels.
    return {left, top, toPixels(s, r.left() + r.width()) - left, toPixels(s, r.top() + r.height()) - top};
}
} // namespace

void placeTwips(QWidget* w, const QRect& r)
{
    // The twips rectangle is kept so that relayout can place the control again at another scale.
    w->setProperty(twipsProperty, r);
    w->setGeometry(pixelRect(w, r, windowScale(w)));
}

QRect twipsRect(const QWidget* w) { return w->property(twipsProperty).toRect(); }

void relayout(QWidget* root, double s, QPoint offset)
{
    // findChildren searches at every depth, but only controls placed with placeTwips are moved;
    // the offset applies to direct children alone, because deeper ones lie relative to their own
    // parents.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant v = w->property(twipsProperty);
        if (!v.isValid())
            continue;
        QRect px = pixelRect(w, v.toRect(), s);
        if (w->parentWidget() == root)
            px.translate(offset);
        w->setGeometry(px);
    }
}

QFont scaledFont(const QFont& natural, double factor)
{
    // A point size is scaled if set, else a pixel size; a font with neither is returned unchanged,
    // and no size falls below 1.
    QFont f = natural;
    if (natural.pointSizeF() > 0)
        f.setPointSizeF(std::max(1.0, natural.pointSizeF() * factor));
    else if (natural.pixelSize() > 0)
        f.setPixelSize(std::max(1, scaled(natural.pixelSize(), factor)));
    return f;
}

void setNaturalFont(QWidget* w, const QFont& natural)
{
    // Each later scaling starts from this stored font, so repeated scalings do not compound.
    w->setProperty(naturalFontProperty, QVariant::fromValue(natural));
    w->setFont(natural);
}

void relayoutFonts(QWidget* root, double factor)
{
    // The first call takes root's current font as its natural one, so later calls scale from it
    // rather than from an already scaled font.
    if (!root->property(naturalFontProperty).isValid())
        root->setProperty(naturalFontProperty, QVariant::fromValue(root->font()));
    root->setFont(scaledFont(root->property(naturalFontProperty).value<QFont>(), factor));
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant v = w->property(naturalFontProperty);
        if (v.isValid())
            w->setFont(scaledFont(v.value<QFont>(), factor));
    }
}

QSize frameExtra(const QWidget* window)
{
    // Real frame margins are used only for a shown window with a native handle that reports
    // nonzero margins.
    if (window->isVisible() && window->windowHandle()) {
        const QMargins m = window->windowHandle()->frameMargins();
        if (!m.isNull())
            return {m.left() + m.right(), m.top() + m.bottom()};
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return {4, 4};
    // A title bar and a thin border, as most desktops draw them.
    return {8, 34};
}

QSize frameToCome(const QWidget* window)
{
    const QSize none(0, 0);
    // A frame geometry that differs from the geometry means the window manager already framed the
    // window.
    if (window->frameGeometry() != window->geometry())
        return none;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return none;
    return frameExtra(window);
}

QRect availableArea(const QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // 1024 × 768 stands in when no screen exists at all.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void scaleWindow(QWidget* window, double factor)
{
    // A factor of zero or below, or one within 1e-6 of 1, changes nothing.
    if (factor <= 0 || std::abs(factor - 1.0) < 1e-6)
        return;
    // Every font set on a control takes its new size from what it shows now,
    // before the window's own font changes under it.
    QList<QPair<QPointer<QWidget>, QFont>> ownFonts;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetFont))
            ownFonts.append({w, scaledFont(w->font(), factor)});
    window->setFont(scaledFont(window->font(), factor));
    // QPointer skips controls deleted since the list was built.
    for (const auto& [w, font] : ownFonts)
        if (w)
            w->setFont(font);

    for (QWidget* w : window->findChildren<QWidget*>()) {
        scaleSizes(w, factor);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QPixmap pm = label->pixmap();
            if (!pm.isNull())
                label->setPixmap(pm.scaled(scaled(pm.size(), factor), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    // Layouts at every depth, nested ones included.
    QList<QLayout*> layouts = window->findChildren<QLayout*>();
    for (QLayout* layout : layouts)
        scaleLayout(layout, factor);

    // Read before scaleSizes changes the limits, since those can resize the window themselves.
    const QSize size = intendedSize(window);
    scaleSizes(window, factor);
    window->resize(scaled(size, factor).expandedTo(window->minimumSizeHint()).boundedTo(window->maximumSize()));
}

void fitToScreen(QWidget* window)
{
    const QRect area = availableArea(window);
    const QSize size = intendedSize(window);
    const QSize extra = frameExtra(window);
    if (size.isEmpty() || (size.width() + extra.width() <= area.width() && size.height() + extra.height() <= area.height()))
        return;
    const double scale = windowScale(window);
    // The pixel size back in twips at the current scale: 1600 × 900 at scale 2 is 12000 × 6750
    // twips; in a 1280 × 1000 area with a frame of 8 × 34, fit is min(1272 × 15 / 12000, 966 × 15
    // / 6750) = 1.59, a factor of 0.795.
    const double fit = fitScale(QSizeF(size) * 15.0 / scale, extra, area.size(), scale);
    const double factor = fit / scale;
    // When fitScale ends at minimumScale at or above the current scale, nothing is shrunk.
    if (factor >= 1.0)
        return;
    scaleWindow(window, factor);
    // Recorded last, so that twips() and relayout use the scale the window ends at.
    setWindowScale(window, fit);
}

QPoint placement(const QRect& area, QSize frame, int k, int kTop)
{
    // With area left 0, width 1000, a frame 400 wide and k 2, the corner is at 300; a frame as
    // wide as the area or wider starts at the area's edge.
    auto along = [](int start, int room, int length, int divisor) {
        if (length >= room)
            return start;
        const int at = start + (room - length) / divisor;
        return std::clamp(at, start, start + room - length);
    };
    return {along(area.left(), area.width(), frame.width(), k), along(area.top(), area.height(), frame.height(), kTop)};
}

void keepOnScreen(QWidget* window)
{
    const QRect area = availableArea(window);
    QRect frame = window->frameGeometry();
    // A window manager that has not yet framed the window: its usual frame,
    // the title bar above the window.
    if (const QSize extra = frameToCome(window); !extra.isNull()) {
        // Half the extra width goes to each side and the rest of the height above as a title bar:
        // 8 × 34 moves the edges by −4, −30, +4 and +4.
        const int side = extra.width() / 2;
        frame.adjust(-side, -(extra.height() - side), extra.width() - side, side);
    }
    int x = frame.left(), y = frame.top();
    // Overflow past the right or bottom is pulled back first; the max that follows puts the top
    // left corner inside when the window is larger than the area.
    if (frame.right() > area.right())
        x -= frame.right() - area.right();
    if (frame.bottom() > area.bottom())
        y -= frame.bottom() - area.bottom();
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    // The window is moved by the difference alone, so its position keeps the same relation to its
    // frame.
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

} // namespace ui
