#include "mainview/CellIcons.h"

#include "ui/Scale.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mainview {
namespace {

struct RoleColours {
    QColor stroke; // the outline of a key without an ID
    QColor bow;    // the bow of a key (filled when it has an ID, and when selected)
    QColor blade;  // the blade of a key with an ID
};

RoleColours coloursOf(int role)
{
    switch (role) {
    case 1: return {QColor(200, 0, 0), QColor(228, 24, 24), QColor(228, 24, 24)};
    case 2: return {QColor(0, 0, 0), QColor(30, 30, 30), QColor(30, 30, 30)};
    case 3: return {QColor(0, 120, 0), QColor(20, 160, 20), QColor(20, 160, 20)};
    case 4: return {QColor(0, 135, 160), QColor(0, 185, 210), QColor(25, 60, 225)};
    default: return {QColor(90, 90, 90), QColor(128, 128, 128), QColor(128, 128, 128)};
    }
}

const QColor navy(0, 0, 128);
// Behind the selected key, so that it stands out at a glance.
const QColor selectedBack(255, 220, 220);

// A key seen from the side in the picture's lower part: a round bow on the
// left, the blade to the right with its tip. Edges lie on whole pixels, so
// that the pictures stay sharp at every size.
struct KeyShape {
    QRectF bow;
    QRectF hole;
    int bladeLeft, bladeTop, bladeBottom, tipStart, right, teethBottom;
};

KeyShape keyShape(int w, int h)
{
    // A row of white between the navy line and the key, where there is room.
    const int top = navyLineRows(h) + (h >= 9 ? 1 : 0);
    const int kh = std::max(2, h - top);
    const int d = std::max(2, std::min(kh, int(w * 0.4)));
    KeyShape k;
    k.bow = QRectF(0, top, d, kh);
    const double holeSize = std::max(1.0, std::round(d * 0.38));
    k.hole = QRectF(k.bow.center().x() - holeSize / 2, k.bow.center().y() - holeSize / 2, holeSize, holeSize);
    k.bladeLeft = int(d * 0.8);
    k.bladeTop = top + int(std::lround(kh * 0.2));
    k.bladeBottom = std::max(k.bladeTop + 2, top + int(std::lround(kh * 0.62)));
    k.right = w;
    k.tipStart = k.right - std::max(1, int(std::lround((k.bladeBottom - k.bladeTop) * 0.8)));
    k.teethBottom = std::min(h, std::max(k.bladeBottom + 1, top + int(std::lround(kh * 0.95))));
    return k;
}

// A key with an ID: filled, its cuts along the underside of the blade.
void drawKeyWithCuts(QPainter& p, const KeyShape& k, const RoleColours& col)
{
    QPainterPath blade;
    const double mid = (k.bladeTop + k.bladeBottom) / 2.0;
    blade.moveTo(k.bladeLeft, k.bladeTop);
    blade.lineTo(k.tipStart, k.bladeTop);
    blade.lineTo(k.right, mid);
    blade.lineTo(k.tipStart, k.bladeBottom);
    const double length = k.tipStart - k.bladeLeft;
    const int teeth = std::max(3, int(length / 4.5));
    const double step = length * 0.85 / teeth;
    double x = k.tipStart;
    for (int i = 0; i < teeth; ++i) {
        blade.lineTo(x - step * 0.5, k.teethBottom);
        blade.lineTo(x - step, k.bladeBottom);
        x -= step;
    }
    blade.lineTo(k.bladeLeft, k.bladeBottom);
    blade.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(col.blade);
    p.drawPath(blade);

    QPainterPath bow;
    bow.setFillRule(Qt::OddEvenFill);
    bow.addEllipse(k.bow);
    bow.addEllipse(k.hole);
    p.setBrush(col.bow);
    p.drawPath(bow);
}

// A key without an ID: its outline only, no cuts. The selected key keeps a
// filled bow; the unselected one is dotted.
void drawOutline(QPainter& p, const KeyShape& k, const RoleColours& col, bool dotted, bool solidBow, int h)
{
    const double width = std::max(1.0, std::round(h / 10.0));
    const double half = width / 2;
    QPen pen(col.stroke, width);
    if (dotted)
        pen.setDashPattern({3.0, 1.0});
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Lines down the middle of whole pixels.
    const double top = k.bladeTop + half, bottom = k.bladeBottom - half;
    const QRectF ring = k.bow.adjusted(half, half, -half, -half);
    // The blade's edges start where they meet the bow's ring.
    const auto ringEdge = [&ring](double y) {
        const double r = ring.width() / 2, dy = (y - ring.center().y()) / (ring.height() / 2) * r;
        return ring.center().x() + std::sqrt(std::max(0.0, r * r - dy * dy));
    };
    QPainterPath blade;
    blade.moveTo(ringEdge(top), top);
    blade.lineTo(k.tipStart, top);
    blade.lineTo(k.right - half, (top + bottom) / 2);
    blade.lineTo(k.tipStart, bottom);
    blade.lineTo(ringEdge(bottom), bottom);
    p.drawPath(blade);
    if (solidBow) {
        QPainterPath bow;
        bow.setFillRule(Qt::OddEvenFill);
        bow.addEllipse(k.bow);
        bow.addEllipse(k.hole);
        p.setPen(Qt::NoPen);
        p.setBrush(col.bow);
        p.drawPath(bow);
    } else {
        p.drawEllipse(ring);
    }
}

QPixmap draw(int state, QSize size, qreal dpr)
{
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (state == 15 || size.isEmpty())
        return pm; // nothing at this position: the frame's white shows through
    QPainter p(&pm);
    const int w = size.width(), h = size.height();
    const int band = navyLineRows(size.height());
    const int role = state % 10;
    const bool withId = (state % 20) >= 10;
    const bool notRecommended = state >= 20;
    const RoleColours col = coloursOf(role);
    if (role == 1)
        p.fillRect(QRectF(0, band, w, h - band), selectedBack);
    p.setRenderHint(QPainter::Antialiasing);
    const KeyShape k = keyShape(w, h);
    if (withId)
        drawKeyWithCuts(p, k, col);
    else
        drawOutline(p, k, col, role == 0, role == 1, h);
    if (notRecommended) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRectF(0, 0, w, band), navy);
    }
    return pm;
}

} // namespace

QSize cellTwips() { return {240, 96}; }

QSize cellIconSize()
{
    const double s = ui::defaultScale();
    return {ui::toPixels(s, cellTwips().width()), ui::toPixels(s, cellTwips().height())};
}

int navyLineRows(int height) { return height < 10 ? 1 : std::max(2, int(std::lround(height * 0.16))); }

bool isIconCode(int state)
{
    return (state >= 0 && state <= 4) || (state >= 10 && state <= 15) || (state >= 20 && state <= 24)
           || (state >= 30 && state <= 34);
}

QPixmap cellIcon(int state, QSize size, qreal dpr)
{
    if (!isIconCode(state))
        return {};
    // Resizing the window passes through many sizes; the cache keeps the
    // pictures of the last few.
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1:%2x%3@%4").arg(state).arg(size.width()).arg(size.height()).arg(dpr);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 600)
            cache.clear();
        it = cache.insert(key, draw(state, size, dpr));
    }
    return it.value();
}

QPixmap cellIcon(int state) { return cellIcon(state, cellIconSize()); }

QString cellIconName(int state)
{
    if (!isIconCode(state))
        return {};
    if (state == 15)
        return QStringLiteral("BlankKey");
    static const char* roles[] = {"InactiveKey", "ActiveKey", "SubKey", "PreKey", "SubMaster"};
    QString name = QString::fromLatin1(roles[state % 10]);
    if ((state % 20) >= 10)
        name = QStringLiteral("Used") + name;
    if (state >= 20)
        name = QStringLiteral("NR") + name;
    return name;
}

} // namespace mainview
