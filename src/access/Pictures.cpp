#include "access/Pictures.h"

#include "access/frmStart.h"
#include "reports/Logo.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

// A clear pixmap of size logical pixels at dpr, and a painter on it that
// works in logical pixels.
QPixmap canvas(QSize size, qreal dpr, const QColor& fill = Qt::transparent)
{
    if (dpr <= 0)
        dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(fill);
    return pm;
}

} // namespace

QPixmap keyPicture(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    // The key keeps its proportions, centred in the box.
    const qreal w = std::min<qreal>(size.width(), size.height() * 108.0 / 48.0);
    const qreal h = w * 48.0 / 108.0;
    reports::paintKeyProfile(p, QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h));
    return pm;
}

QPixmap emblemPicture(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    const qreal side = std::min(size.width(), size.height());
    reports::paintCylinderFace(p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side),
                               -20);
    return pm;
}

QPixmap splashFrame(int frame, QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The still picture is the end of the animation: the key turned home in
    // the cylinder's face and every pin stack at the shear line.
    const qreal t = frame <= 0 ? 1.0 : std::clamp(static_cast<qreal>(frame) / frmStart::frameCount, 0.0, 1.0);
    const qreal w = size.width();
    const qreal h = size.height();
    // One layout for any size: the pictures keep their proportions.
    const qreal unit = std::min(w / 480.0, h / 300.0);
    const QPointF origin((w - 480 * unit) / 2, (h - 300 * unit) / 2);
    p.translate(origin);
    p.scale(unit, unit);

    // An eased turn of the plug, from a quarter turn left to upright.
    const qreal ease = 1 - std::pow(1 - t, 3);
    reports::paintCylinderFace(p, QRectF(34, 40, 170, 170), -90 * (1 - ease));
    reports::paintCylinderSection(p, QRectF(236, 46, 218, 160), t);

    QFont f(QStringLiteral("Liberation Serif"));
    f.setStyleHint(QFont::Serif);
    f.setBold(true);
    f.setPixelSize(40);
    p.setFont(f);
    p.setPen(reports::house::navy);
    p.drawText(QRectF(0, 222, 480, 48), Qt::AlignCenter, QStringLiteral("Cylindra"));
    p.setPen(QPen(reports::house::brass, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(170, 270), QPointF(310, 270));
    return pm;
}
