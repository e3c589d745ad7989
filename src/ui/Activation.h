#pragma once

class QWidget;

namespace ui {

// Whether a window that becomes active now comes back from another window
// of the program (a working window such as the catalogue or the doors
// window), rather than from one of its own message boxes, menus or dialogs,
// or from another program. Windows that act on being activated act only
// then, as a window of the program's kind is activated only by the user
// moving between its windows.
bool activatedFromProgramWindow(const QWidget* window);

// Starts following which window has the focus (once; later calls do nothing).
// Done by the first call of activatedFromProgramWindow as well; a window
// that asks on activation calls this when it is built.
void followFocusWindows();

} // namespace ui
