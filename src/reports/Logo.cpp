#include "reports/Logo.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace reports {
namespace {

const QColor navy(0x1f, 0x3a, 0x68);
const QColor brass(0xc8, 0x9b, 0x3c);
const QColor brassDark(0x8a, 0x64, 0x1c);

// The key's blade with its cuts, from inside the cylinder to the bow.
QPainterPath bladePath()
{
    QPainterPath p;
    p.moveTo(66, 31);
    p.lineTo(134, 31);
    p.lineTo(134, 47);
    // cuts along the lower edge, from the shoulder back to the tip
    const qreal cuts[][2] = {{127, 47}, {122, 53}, {116, 47}, {110, 55}, {104, 47},
                             {98, 52},  {93, 47},  {87, 56},  {82, 47}};
    for (const auto& c : cuts)
        p.lineTo(c[0], c[1]);
    p.lineTo(72, 47);
    p.lineTo(66, 41);
    p.closeSubpath();
    return p;
}

// The bow: a rounded head with a ring hole.
QPainterPath bowPath()
{
    QPainterPath head;
    head.addRoundedRect(QRectF(132, 16, 40, 46), 13, 13);
    QPainterPath hole;
    hole.addEllipse(QPointF(155, 39), 7, 7);
    return head.subtracted(hole);
}

} // namespace

void paintLogo(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(box.topLeft());
    painter.scale(box.width() / logoWidth, box.height() / logoHeight);

    // The cylinder face: housing, plug and keyway.
    painter.setPen(QPen(navy, 4));
    painter.setBrush(QColor(0xe8, 0xee, 0xf7));
    painter.drawEllipse(QPointF(44, 44), 38, 38);
    painter.setPen(QPen(navy, 2.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(44, 44), 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(navy);
    QPainterPath keyway;
    keyway.addEllipse(QPointF(44, 34), 6.5, 6.5);
    QPainterPath slot;
    slot.moveTo(40, 36);
    slot.lineTo(48, 36);
    slot.lineTo(51, 60);
    slot.lineTo(37, 60);
    slot.closeSubpath();
    painter.drawPath(keyway.united(slot));

    // The key, its blade in the keyway of the cylinder.
    painter.setPen(QPen(brassDark, 1.6));
    painter.setBrush(brass);
    painter.drawPath(bladePath().united(bowPath()));
    painter.setPen(QPen(brassDark, 1.2));
    painter.drawLine(QPointF(76, 38), QPointF(130, 38));

    // The name under the cylinder, clear of the first rules of the pages.
    QFont name(QStringLiteral("Liberation Serif"));
    name.setStyleHint(QFont::Serif);
    name.setBold(true);
    name.setPixelSize(22);
    painter.setFont(name);
    painter.setPen(navy);
    painter.drawText(QRectF(0, 90, 110, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cylindra"));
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
