#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace reports {

// The logo printed at the top left of every report page: 187 x 118 pixels
// at 96 pixels per inch (about 1.95 in x 1.23 in).
inline constexpr int logoWidth = 187;
inline constexpr int logoHeight = 118;
inline constexpr int logoDotsPerInch = 96;

// Draws the logo, in vectors, filling box. The background stays clear, so
// text under the logo's empty parts shows through.
void paintLogo(QPainter& painter, const QRectF& box);

// The logo as a picture of 187 x 118 pixels times scale, on white.
QImage logoImage(qreal scale = 1.0);

} // namespace reports
