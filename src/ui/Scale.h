#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

class QScreen;
class QWidget;

// The UI scale of a window: how many pixels stand for 15 twips of its
// layout. Each window has its own, chosen when it loads: the largest from 1
// up to what the screen's density suggests at which it fits the screen.
namespace ui {

inline constexpr double minimumScale = 1.0;

// The scale a screen's density suggests: 2 on an ordinary 96-dpi screen,
// more on denser ones, never less than 2.
double dpiScale(const QScreen* screen);
double dpiScaleFor(double logicalDpi);
// The primary screen's dpiScale: the scale of a window that has not chosen one.
double defaultScale();

// Pixels for a length in twips at a scale.
int toPixels(double scale, double twips);

// The largest scale from minimumScale up to maxScale at which a layout of
// `twips` plus `pixels` that do not scale (a frame, a menu bar) fits
// `available`; minimumScale when not even that fits.
double fitScale(QSizeF twips, QSize pixels, QSize available, double maxScale);

// A window's own scale (the top-level window of w); defaultScale() until the
// window chose one.
double windowScale(const QWidget* w);
void setWindowScale(QWidget* window, double scale);
// Pixels for twips at the scale of w's window.
int twips(const QWidget* w, int t);

// Controls placed in twips. A control placed this way keeps its twips
// rectangle, and relayout() places it again at another scale. Its edges are
// rounded to pixels, so that controls that meet in twips meet in pixels;
// a control with the property UniformSize rounds its size instead, so that
// all such controls of one size in twips have one size in pixels.
inline constexpr char UniformSize[] = "uniformSize";
void placeTwips(QWidget* w, const QRect& twipsRect);
QRect twipsRect(const QWidget* w);
// Places every control under root that was placed in twips at `scale`; the
// direct children of root are shifted by offset (pixels).
void relayout(QWidget* root, double scale, QPoint offset = {});

// Fonts that follow the scale: a font given at the screen's natural scale
// is shown at `scale` in proportion.
QFont scaledFont(const QFont& natural, double factor);
// Gives w a font of its own that relayoutFonts keeps in proportion.
void setNaturalFont(QWidget* w, const QFont& natural);
// Sets the fonts of root and of every control under it that has a natural
// font of its own to factor times their natural size.
void relayoutFonts(QWidget* root, double factor);

// The pixels a window's frame adds to its size: the real frame once the
// window has one, else the usual size of a title bar and border on
// platforms that draw them.
QSize frameExtra(const QWidget* window);
// The frame a window manager has yet to put around the window: none once
// the window is framed, or where nothing draws frames.
QSize frameToCome(const QWidget* window);
// The screen area a window may use.
QRect availableArea(const QWidget* window);

// Shrinks a window that does not fit its screen: its fonts, the sizes set on
// its controls and its layout's spacing shrink in proportion, down to scale
// 1 at most. The window's scale becomes the scale it ends at. Windows that
// fit keep their scale.
void fitToScreen(QWidget* window);
// Scales a window built with layouts by factor: fonts, fixed, minimum and
// maximum sizes, layout margins and spacing, and pictures.
void scaleWindow(QWidget* window, double factor);

// Moves a window, by the least distance, so that it lies wholly on its
// screen's available area (its top left corner first when it is larger).
void keepOnScreen(QWidget* window);
// The top left corner for a window of frame size `frame` placed at
// (area - frame) / k (kTop for the top), kept inside the area.
QPoint placement(const QRect& area, QSize frame, int k, int kTop);

} // namespace ui
