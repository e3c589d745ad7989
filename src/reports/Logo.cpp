#include "reports/Logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace reports {
namespace {

// The key in a frame of 106 x 46 units: tip at the left, bow at the right.
QPainterPath keyPath()
{
    QPainterPath blade;
    blade.moveTo(0, 15);
    blade.lineTo(68, 15);
    blade.lineTo(68, 31);
    // cuts along the lower edge, from the shoulder back to the tip
    const qreal cuts[][2] = {{61, 31}, {56, 37}, {50, 31}, {44, 39}, {38, 31},
                             {32, 36}, {27, 31}, {21, 40}, {16, 31}};
    for (const auto& c : cuts)
        blade.lineTo(c[0], c[1]);
    blade.lineTo(6, 31);
    blade.lineTo(0, 25);
    blade.closeSubpath();
    QPainterPath head;
    head.addRoundedRect(QRectF(66, 0, 40, 46), 13, 13);
    QPainterPath hole;
    hole.addEllipse(QPointF(89, 23), 7, 7);
    return blade.united(head).subtracted(hole);
}

void withBox(QPainter& painter, const QRectF& box, qreal unitsWide, qreal unitsHigh)
{
    painter.translate(box.topLeft());
    painter.scale(box.width() / unitsWide, box.height() / unitsHigh);
}

} // namespace

void paintKeyProfile(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    withBox(painter, box, 108, 48);
    painter.translate(1, 1);
    QLinearGradient metal(0, 0, 0, 46);
    metal.setColorAt(0, house::brassLight);
    metal.setColorAt(1, house::brass);
    painter.setPen(QPen(house::brassDark, 1.6));
    painter.setBrush(metal);
    painter.drawPath(keyPath());
    // The groove along the blade.
    painter.setPen(QPen(house::brassDark, 1.2));
    painter.drawLine(QPointF(10, 22), QPointF(64, 22));
    painter.restore();
}

void paintCylinderFace(QPainter& painter, const QRectF& box, qreal plugTurn)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    withBox(painter, box, 80, 80);
    const QPointF c(40, 40);
    painter.setPen(QPen(house::navy, 4));
    painter.setBrush(house::steel);
    painter.drawEllipse(c, 37, 37);
    QLinearGradient plug(0, 16, 0, 64);
    plug.setColorAt(0, house::brassLight);
    plug.setColorAt(1, house::brass);
    painter.setPen(QPen(house::navy, 2.5));
    painter.setBrush(plug);
    painter.drawEllipse(c, 24, 24);
    painter.translate(c);
    painter.rotate(plugTurn);
    QPainterPath keyway;
    keyway.addEllipse(QPointF(0, -9), 6.5, 6.5);
    QPainterPath slot;
    slot.moveTo(-4, -7);
    slot.lineTo(4, -7);
    slot.lineTo(7, 16);
    slot.lineTo(-7, 16);
    slot.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(house::navy);
    painter.drawPath(keyway.united(slot));
    painter.restore();
}

void paintCylinderSection(QPainter& p, const QRectF& box, qreal settled)
{
    settled = std::clamp<qreal>(settled, 0, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    withBox(p, box, 150, 110);
    const QPen outline(house::navy, 1.6);
    // Housing, and the plug below the shear line.
    const QRectF shell(4, 6, 142, 86);
    p.setPen(outline);
    p.setBrush(house::steel);
    p.drawRoundedRect(shell, 8, 8);
    const qreal shear = 55;
    const QRectF plug(12, shear, 126, 31);
    QLinearGradient plugFill(0, plug.top(), 0, plug.bottom());
    plugFill.setColorAt(0, house::brassLight);
    plugFill.setColorAt(1, house::brass);
    p.setBrush(plugFill);
    p.drawRoundedRect(plug, 5, 5);

    // The key in the plug (drawn after the pins); its cuts set how high
    // each bottom pin stands.
    const int pins = 5;
    const qreal pitch = plug.width() / (pins + 1);
    const qreal cut[pins] = {0.55, 0.2, 0.75, 0.4, 0.6};
    const qreal keyTop = shear + 6;
    const qreal keyBottom = plug.bottom() - 5;
    const qreal depth = 9;
    // Pin stacks: the bottom pin rides on its cut; until they settle the
    // stacks stand lower, the top pins across the shear line.
    for (int i = 0; i < pins; ++i) {
        const qreal x = plug.left() + pitch * (i + 1);
        const qreal pw = pitch * 0.44;
        const qreal onKey = keyTop + cut[i] * depth;
        const qreal drop = (1 - std::clamp<qreal>(settled * 1.6 - i * 0.12, 0, 1)) * 12;
        const qreal pinTop = shear + drop; // where bottom and top pin meet
        const QRectF bottomPin(x - pw / 2, pinTop, pw, std::max<qreal>(onKey + drop - pinTop, 4));
        const QRectF topPin(x - pw / 2, pinTop - 22, pw, 22);
        p.setPen(outline);
        p.setBrush(house::steelDark);
        p.drawRoundedRect(topPin, 2, 2);
        p.setBrush(house::brass);
        p.drawRoundedRect(bottomPin, 2, 2);
        QPainterPath spring;
        const qreal top = shell.top() + 3;
        const qreal bottom = topPin.top();
        spring.moveTo(x, top);
        for (int k = 1; k <= 7; ++k)
            spring.lineTo(x + (k % 2 ? pw / 2 : -pw / 2) * 0.9, top + (bottom - top) * k / 7.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(house::navy, 0.9));
        p.drawPath(spring);
    }
    // The key in front, so that pins still settling pass behind it.
    QPainterPath key;
    key.moveTo(plug.left() - 8, keyBottom);
    key.lineTo(plug.left() - 8, keyTop + 6);
    for (int i = 0; i < pins; ++i) {
        const qreal x = plug.left() + pitch * (i + 1);
        key.lineTo(x - pitch * 0.38, keyTop);
        key.lineTo(x, keyTop + cut[i] * depth);
        key.lineTo(x + pitch * 0.38, keyTop);
    }
    key.lineTo(plug.right() - 4, keyTop + 4);
    key.lineTo(plug.right() - 4, keyBottom);
    key.closeSubpath();
    p.setPen(QPen(house::brassDark, 1.2));
    p.setBrush(house::brassLight);
    p.drawPath(key);

    // The shear line.
    QPen dashed(house::shear, 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(shell.left() + 3, shear), QPointF(shell.right() - 3, shear));
    p.restore();
}

void paintLogo(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(box.topLeft());
    painter.scale(box.width() / logoWidth, box.height() / logoHeight);

    // The cylinder face, and the key on its way into it.
    paintCylinderFace(painter, QRectF(4, 4, 80, 80));
    paintKeyProfile(painter, QRectF(64, 14, 114, 51));

    // The name under the cylinder, clear of the first rules of the pages.
    QFont name(QStringLiteral("Liberation Serif"));
    name.setStyleHint(QFont::Serif);
    name.setBold(true);
    name.setPixelSize(22);
    painter.setFont(name);
    painter.setPen(house::navy);
    painter.drawText(QRectF(0, 90, 120, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cylindra"));
    painter.setPen(QPen(house::brass, 2));
    painter.drawLine(QPointF(2, 114), QPointF(108, 114));
    painter.restore();
}

QImage logoImage(qreal scale)
{
    QImage image(qRound(logoWidth * scale), qRound(logoHeight * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintLogo(p, QRectF(0, 0, image.width(), image.height()));
    return image;
}

} // namespace reports
