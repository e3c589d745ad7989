#pragma once

#include <QPoint>

class QWidget;

// The main window's layout, in the layout's twips (ui::twips turns them
// into pixels). The controls themselves are built by frmMain's build*
// members in MainLayout.cpp.
namespace mainview {

// Sets a control's geometry from twips.
void place(QWidget* w, int left, int top, int width, int height);

// The top left corner of a page view cell, twips from the frame's top left.
QPoint cellPlace(int index);

} // namespace mainview
