#pragma once

#include <QPoint>

class QWidget;

// The main window's layout, in the layout's twips; the window's scale turns
// them into pixels (ui/Scale.h). The controls themselves are built by
// frmMain's build* members in MainLayout.cpp.
namespace mainview {

// The layout's size in twips: the window's area under its menu bar.
inline constexpr int LayoutWidth = 7680;
inline constexpr int LayoutHeight = 6680;

// A value box's indent in twips, kept as a property so that it follows the scale.
inline constexpr char IndentTwipsProperty[] = "indentTwips";
// The state code whose picture a legend sample shows.
inline constexpr char LegendStateProperty[] = "legendState";

// Sets a control's geometry from twips, at the window's scale, and keeps
// the twips for when the scale changes.
void place(QWidget* w, int left, int top, int width, int height);

// The top left corner of a page view cell, twips from the frame's top left.
QPoint cellPlace(int index);

} // namespace mainview
