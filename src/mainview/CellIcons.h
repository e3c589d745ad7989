#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The pictures of the page view's cells, one per state code, drawn in code
// at the size the window's scale gives them, so that they stay crisp.
// Ones digit: the role (0 unselected, 1 selected, 2 sub key, 3 pre-master,
// 4 sub-master); +10 the key has an ID; +20 it breaks the safety factor;
// 15 alone: no pattern at this position.
//
// Each picture keeps its top rows for the navy "not recommended" line, so
// that the line lies inside the cell it belongs to, above its key, and never
// in the gap where it would seem to underline the key above.
namespace mainview {

// A cell picture in the layout's twips: as wide as the room between two
// columns allows, and a little less high than the rows are apart.
QSize cellTwips();
// Its size in pixels at the default scale.
QSize cellIconSize();

// The rows at the top of a picture of `height` pixels that the navy line takes.
int navyLineRows(int height);

bool isIconCode(int state);
// The picture of a state code at `size` pixels on a screen of pixel ratio
// dpr; a null pixmap for a code without one.
QPixmap cellIcon(int state, QSize size, qreal dpr = 1.0);
// The same at the default scale.
QPixmap cellIcon(int state);
// The picture's name ("InactiveKey", "NRUsedSubMaster", "BlankKey"), which
// a cell carries as its "iconName" property; empty for a code without one.
QString cellIconName(int state);

} // namespace mainview
