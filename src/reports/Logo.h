#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// The program's pictures, drawn in vectors in one style (navy lines and
// lettering, brass keys and plugs, pale steel housings), so that each is
// crisp at any scale and on paper: the report logo, the emblem of the About
// box and the program icon, the splash and exit pictures, the key of the
// log-on window and the cylinder in the pinning window's corner.
namespace reports {

namespace house {
inline const QColor navy{0x1f, 0x3a, 0x68};
inline const QColor brass{0xd4, 0xa8, 0x4a};
inline const QColor brassLight{0xf0, 0xd6, 0x8a};
inline const QColor brassDark{0x8a, 0x64, 0x1c};
inline const QColor steel{0xe3, 0xe9, 0xf2};
inline const QColor steelDark{0x9a, 0xa8, 0xbd};
inline const QColor shear{0xc0, 0x39, 0x2b};
} // namespace house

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

// A lock cylinder seen from the front, filling the square `box`: housing,
// plug and keyway, the plug turned by `plugTurn` degrees (0: upright).
void paintCylinderFace(QPainter& painter, const QRectF& box, qreal plugTurn = 0);

// A key seen from the side, filling box: its tip at the left, cuts along
// the lower edge of the blade, the bow at the right.
void paintKeyProfile(QPainter& painter, const QRectF& box);

// A pin-tumbler cylinder cut open along its pins, filling box: housing,
// springs, top and bottom pins, the plug with its key and the shear line.
// `settled` runs from 0 (the key just in, pins still low) to 1 (each stack
// lifted to the shear line).
void paintCylinderSection(QPainter& painter, const QRectF& box, qreal settled = 1);

} // namespace reports
