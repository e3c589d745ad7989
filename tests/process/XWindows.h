#pragma once

// The few X11 requests the process tests make themselves, kept apart from
// Qt's headers (Xlib's macros clash with them).
#include <vector>

namespace xwindows {

// Sends the window the request a window manager sends when its frame's
// close box is pressed (WM_DELETE_WINDOW). False when the display or the
// window is gone.
bool requestClose(const char* display, unsigned long window);

// Whether the window says it is a dialog (_NET_WM_WINDOW_TYPE_DIALOG), as a
// message box does.
bool isDialog(const char* display, unsigned long window);

// A connection to a display, held open: it proves that the display answers,
// and while it lives the server has a client and does not reset (a reset
// drops a client that is still connecting). Null when the display does not
// answer.
using Held = void*;
Held hold(const char* display);
void release(Held connection);

// The window's pixels as 0xRRGGBB values, row after row, with its size;
// empty when the window is gone or cannot be read (not shown, off the screen).
std::vector<unsigned> picture(const char* display, unsigned long window, int* width, int* height);

// Sends the window a ping (_NET_WM_PING) and waits for the program's answer:
// once it comes, the program has handled every event sent before it (a key,
// the focus, the window's first showing). True at once when the window is
// gone; false when no answer came within timeoutMs.
bool settle(const char* display, unsigned long window, int timeoutMs);

} // namespace xwindows
