/*
 * Sets the main window's scale and keeps it in step with the window. The shortcuts zoom by steps,
 * or back to the load scale, through zoomTo, which clamps the scale and sizes the window to it.
 * followSurfaceSize works the other way and takes the scale from the room the central widget has.
 * Only apply writes current and offset and rescales fonts, label indents, layout and pictures.
 * fitAtLoad sets fitted, which Ctrl+0 returns to.
 */
#include "mainview/MainZoom.h"

#include "mainview/MainLayout.h"
#include "ui/Scale.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace mainview {

MainZoom::MainZoom(QMainWindow* window, std::function<void(double)> pictures)
    : QObject(window), window(window), pictures(std::move(pictures))
{
    // Ctrl+= as well as Ctrl++, which most keyboards reach only with Shift.
    QAction* in = action("actZoomIn", QStringLiteral("Zoom In"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* out = action("actZoomOut", QStringLiteral("Zoom Out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    QAction* reset = action("actZoomReset", QStringLiteral("Actual Size"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(in, &QAction::triggered, this, [this] { zoom(1); });
    connect(out, &QAction::triggered, this, [this] { zoom(-1); });
    connect(reset, &QAction::triggered, this, [this] { zoomTo(fitted); });
}

QAction* MainZoom::action(const char* name, const QString& text, const QList<QKeySequence>& keys)
{
    auto* a = new QAction(text, window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    return a;
}

void MainZoom::fitAtLoad(double cap)
{
    zoomTo(largestScale(cap));
    // Taken from current rather than the requested scale, because zoomTo may have clamped it.
    fitted = current;
}

QSize MainZoom::sizeAt(double s) const
{
    return {ui::toPixels(s, LayoutWidth), ui::toPixels(s, LayoutHeight) + window->menuBar()->sizeHint().height()};
}

double MainZoom::largestScale(double cap) const
{
    const QSize chrome = ui::frameExtra(window) + QSize(0, window->menuBar()->sizeHint().height());
    return ui::fitScale(QSizeF(LayoutWidth, LayoutHeight), chrome, ui::availableArea(window).size(), cap);
}

// Example: from 2.0, one step in gives 2.3 and one step out about 1.74.
void MainZoom::zoom(int steps) { zoomTo(current * std::pow(1.15, steps)); }

void MainZoom::zoomTo(double s)
{
    // Never smaller than scale 1, never larger than the screen holds.
    s = std::clamp(s, ui::minimumScale, std::max(ui::minimumScale, largestScale(1e6)));
    // The window is returned to normal first, so that the resize below takes effect.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    // The window is resized to fit the layout exactly, so nothing is left over to centre and the
    // offset is zero.
    apply(s, {});
    window->resize(sizeAt(s));
    if (window->isVisible())
        ui::keepOnScreen(window);
}

void MainZoom::restoreLayoutSize()
{
    if (!window->isMaximized() && !window->isFullScreen() && window->size() != sizeAt(current))
        window->resize(sizeAt(current));
}

void MainZoom::followSurfaceSize()
{
    const QSize room = window->centralWidget()->size();
    const auto fits = [](double s) { return QSize(ui::toPixels(s, LayoutWidth), ui::toPixels(s, LayoutHeight)); };
    double s = current;
    // Scale is pixels per 15 twips, so room times 15 over layout size is the scale that fills it;
    // the smaller of width and height keeps the proportions, e.g. 600 px across 6000 twips gives
    // 1.5.
    if (room != fits(current))
        s = std::max(ui::minimumScale,
                     std::min(room.width() * 15.0 / LayoutWidth, room.height() * 15.0 / LayoutHeight));
    const QSize used = fits(s);
    // Leftover room is split evenly; at minimumScale the layout can overflow the room, and the
    // offset then stays 0.
    const QPoint at(std::max(0, (room.width() - used.width()) / 2), std::max(0, (room.height() - used.height()) / 2));
    if (std::abs(s - current) > 1e-9 || at != offset)
        apply(s, at);
}

void MainZoom::apply(double s, QPoint at)
{
    current = s;
    offset = at;
    ui::setWindowScale(window, s);
    QWidget* surface = window->centralWidget();
    // Fonts are the screen's own at the scale its density suggests.
    ui::relayoutFonts(surface, s / ui::dpiScale(window->screen()));
    for (QLabel* l : surface->findChildren<QLabel*>()) {
        const QVariant indent = l->property(IndentTwipsProperty);
        if (indent.isValid())
            l->setIndent(ui::toPixels(s, indent.toInt()));
    }
    ui::relayout(surface, s, at);
    pictures(s);
}

} // namespace mainview
