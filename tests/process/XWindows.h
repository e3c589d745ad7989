#pragma once

// The few X11 requests the process tests make themselves, kept apart from
// Qt's headers (Xlib's macros clash with them).
namespace xwindows {

// Sends the window the request a window manager sends when its frame's
// close box is pressed (WM_DELETE_WINDOW). False when the display or the
// window is gone.
bool requestClose(const char* display, unsigned long window);

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), as a
// message box does.
bool isDialog(const char* display, unsigned long window);

} // namespace xwindows
