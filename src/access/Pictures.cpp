#include "access/Pictures.h"

#include <QPainter>
#include <QPainterPath>

QPixmap keyPicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();
    const double r = h * 0.34;
    const QPointF bow(r + 3, h / 2);

    // Bow with its hole, then the blade with five cuts along its lower edge.
    QPainterPath key;
    key.addEllipse(bow, r, r);
    const double bladeTop = h / 2 - h * 0.11;
    const double bladeBottom = h / 2 + h * 0.13;
    const double x0 = bow.x() + r * 0.8;
    const double x1 = w - 4;
    QPolygonF blade;
    blade << QPointF(x0, bladeTop) << QPointF(x1 - h * 0.08, bladeTop) << QPointF(x1, h / 2)
          << QPointF(x1 - h * 0.04, bladeBottom);
    const int cuts = 5;
    const double step = (x1 - h * 0.12 - x0) / (cuts + 1);
    const double depth[cuts] = {0.10, 0.04, 0.12, 0.06, 0.09};
    for (int i = cuts - 1; i >= 0; --i) {
        const double cx = x0 + step * (i + 1);
        blade << QPointF(cx + step * 0.35, bladeBottom) << QPointF(cx, bladeBottom + h * depth[i])
              << QPointF(cx - step * 0.35, bladeBottom);
    }
    blade << QPointF(x0, bladeBottom);
    key.addPolygon(blade);
    key.setFillRule(Qt::WindingFill);
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(bow, r * 0.38, r * 0.38);
    key = key.subtracted(hole);

    QLinearGradient brass(0, 0, 0, h);
    brass.setColorAt(0, QColor(240, 214, 120));
    brass.setColorAt(1, QColor(184, 146, 48));
    p.setPen(QPen(QColor(90, 70, 20), 1.5));
    p.setBrush(brass);
    p.drawPath(key);
    p.setPen(QPen(QColor(120, 95, 30), 1));
    p.drawLine(QPointF(x0 + 4, h / 2), QPointF(x1 - h * 0.1, h / 2));
    return pm;
}
