#include "mainview/CellIcons.h"

#include "ui/Controls.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace mainview {
namespace {

// One pixel of a cell picture, in the layout's twips.
constexpr double unit = 225.0 / 15.0; // twips per picture pixel

struct RoleColours {
    QColor stroke;
    QColor fill;  // the key's body when it has an ID
    QColor blade; // the blade of a key with an ID
};

RoleColours coloursOf(int role)
{
    switch (role) {
    case 1: return {QColor(210, 0, 0), QColor(235, 20, 20), QColor(235, 20, 20)};
    case 2: return {QColor(0, 0, 0), QColor(30, 30, 30), QColor(30, 30, 30)};
    case 3: return {QColor(0, 140, 0), QColor(0, 170, 0), QColor(0, 170, 0)};
    case 4: return {QColor(0, 150, 170), QColor(0, 215, 235), QColor(20, 60, 230)};
    default: return {QColor(128, 128, 128), QColor(150, 150, 150), QColor(150, 150, 150)};
    }
}

// Picture coordinates: x 0..15, y 0..7; row 0 carries the navy line.
struct Canvas {
    QPainter& p;
    double sx, sy;
    QPointF at(double x, double y) const { return {x * sx, y * sy}; }
    QRectF rect(double x, double y, double w, double h) const { return {x * sx, y * sy, w * sx, h * sy}; }
};

// A key seen from the side: round bow on the left, blade to the right with
// its cuts underneath.
void drawKeyWithCuts(Canvas& c, const RoleColours& col)
{
    QPainterPath blade;
    blade.moveTo(c.at(4.6, 2.3));
    blade.lineTo(c.at(13.6, 2.3));
    blade.lineTo(c.at(14.6, 3.5));
    blade.lineTo(c.at(13.6, 4.4));
    // the cuts: a row of teeth along the underside
    const double teeth[] = {12.6, 11.2, 9.8, 8.4, 7.0};
    double x = 13.6;
    for (double t : teeth) {
        blade.lineTo(c.at(x - 0.35, 5.9));
        blade.lineTo(c.at(t, 4.4));
        x = t;
    }
    blade.lineTo(c.at(5.6, 5.2));
    blade.lineTo(c.at(4.6, 5.2));
    blade.closeSubpath();
    c.p.setPen(QPen(col.stroke.darker(130), 1.0));
    c.p.setBrush(col.blade);
    c.p.drawPath(blade);

    QPainterPath bow;
    bow.addEllipse(c.rect(0.5, 1.4, 4.6, 5.2));
    QPainterPath hole;
    hole.addEllipse(c.rect(1.7, 3.2, 1.5, 1.6));
    c.p.setBrush(col.fill);
    c.p.drawPath(bow.subtracted(hole));
}

// The outline of a key blade (11 x 4 picture pixels): a bow ring and the
// blade's edge, no cuts.
void drawOutline(Canvas& c, const RoleColours& col, bool dotted, bool solidBow)
{
    QPen pen(col.stroke, 1.3);
    if (dotted) {
        pen.setStyle(Qt::DotLine);
        pen.setWidthF(1.1);
    }
    c.p.setPen(pen);
    c.p.setBrush(Qt::NoBrush);
    QPainterPath blade;
    blade.moveTo(c.at(5.0, 3.0));
    blade.lineTo(c.at(12.4, 3.0));
    blade.lineTo(c.at(13.4, 4.0));
    blade.lineTo(c.at(12.4, 5.0));
    blade.lineTo(c.at(5.0, 5.0));
    c.p.drawPath(blade);
    const QRectF bowRect = c.rect(2.3, 2.2, 2.7, 3.6);
    if (solidBow) {
        c.p.setBrush(col.fill);
        QPainterPath bow;
        bow.addRoundedRect(bowRect, 2.0, 2.0);
        QPainterPath hole;
        hole.addEllipse(c.rect(3.0, 3.4, 1.2, 1.2));
        c.p.drawPath(bow.subtracted(hole));
    } else {
        c.p.drawRoundedRect(bowRect, 2.0, 2.0);
    }
}

QPixmap draw(int state)
{
    const QSize size = cellIconSize();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    if (state == 15)
        return pm; // nothing at this position: the frame's white shows through
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    Canvas c{p, size.width() / 15.0, size.height() / 7.0};
    const int role = state % 10;
    const bool withId = (state % 20) >= 10;
    const bool notRecommended = state >= 20;
    const RoleColours col = coloursOf(role);
    if (withId)
        drawKeyWithCuts(c, col);
    else
        drawOutline(c, col, role == 0, role == 1);
    if (notRecommended) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRectF(0, 0, size.width(), qMax(2.0, c.sy * 0.9)), QColor(0, 0, 128));
    }
    return pm;
}

} // namespace

QSize cellIconSize() { return {ui::twips(qRound(15 * unit)), ui::twips(qRound(7 * unit))}; }

bool isIconCode(int state)
{
    return (state >= 0 && state <= 4) || (state >= 10 && state <= 15) || (state >= 20 && state <= 24)
           || (state >= 30 && state <= 34);
}

QPixmap cellIcon(int state)
{
    if (!isIconCode(state))
        return {};
    static QHash<int, QPixmap> cache;
    auto it = cache.find(state);
    if (it == cache.end())
        it = cache.insert(state, draw(state));
    return it.value();
}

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
