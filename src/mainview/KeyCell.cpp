/*
 * A page-view cell built on a label, which emits clicked with its own index. It does so only when
 * a left press and the matching release both fall inside the cell and the cell is enabled.
 */
#include "mainview/KeyCell.h"

#include "ui/Scale.h"

#include <QMouseEvent>

namespace mainview {

KeyCell::KeyCell(int index, QWidget* parent) : QLabel(parent), cellIndex(index)
{
    setObjectName(QStringLiteral("ChgKey(%1)").arg(index));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAlignment(Qt::AlignCenter);
    // Every cell's picture has one size at a scale, wherever the cell stands.
    setProperty(ui::UniformSize, true);
}

void KeyCell::mousePressEvent(QMouseEvent* event)
{
    pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void KeyCell::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the cell, after a press with another button or after no press on this cell
    // is not a click.
    const bool click = pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    QLabel::mouseReleaseEvent(event);
    // The signal goes out only after the base handler has run.
    if (click && isEnabled())
        emit clicked(cellIndex);
}

} // namespace mainview
