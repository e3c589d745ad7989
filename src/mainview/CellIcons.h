#pragma once

#include <QPixmap>
#include <QString>

// The pictures of the page view's cells, one per state code, drawn in code.
// Ones digit: the role (0 unselected, 1 selected, 2 sub key, 3 pre-master,
// 4 sub-master); +10 the key has an ID; +20 it breaks the safety factor;
// 15 alone: no pattern at this position.
namespace mainview {

// Size of a cell picture: 15 x 7 picture pixels, scaled as the rest of the
// window is.
QSize cellIconSize();

bool isIconCode(int state);
// The picture of a state code; a null pixmap for a code without one.
QPixmap cellIcon(int state);
// The picture's name ("InactiveKey", "NRUsedSubMaster", "BlankKey"), which
// a cell carries as its "iconName" property; empty for a code without one.
QString cellIconName(int state);

} // namespace mainview
