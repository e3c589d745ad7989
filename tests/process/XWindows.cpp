/*
 * Each exported call opens its own short-lived Connection to the named display and closes it
 * before returning. While that Connection lives, X errors are ignored, so a window that disappears
 * mid-request makes the call return false or empty instead of ending the test. requestClose and
 * settle build a WM_PROTOCOLS client message, isDialog reads the EWMH window type, and picture
 * copies the window's pixels. hold and release keep a bare Display open across calls, without the
 * error handler.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>

namespace xwindows {
namespace {

// Xlib reports a vanished window through an error handler; a window that
// closed meanwhile is no failure of the test.
int ignoreErrors(Display*, XErrorEvent*)
{
    // The return value is not used by Xlib; the failing request's own result (zero or null) tells
    // the caller.
    return 0;
}

struct Connection {
    explicit Connection(const char* name) : dpy(XOpenDisplay(name))
    {
        // The handler is process-wide, so the one in force before is kept and put back by the
        // destructor.
        previous = XSetErrorHandler(ignoreErrors);
    }
    ~Connection()
    {
        if (dpy) {
            // XSync waits until the server has processed every request sent, so their errors
            // arrive while ignoreErrors is still installed rather than after the previous handler
            // returns.
            XSync(dpy, False);
            XCloseDisplay(dpy);
        }
        XSetErrorHandler(previous);
    }
    Display* dpy;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

bool windowExists(Display* dpy, Window window)
{
    XWindowAttributes attributes;
    // A BadWindow error makes this return zero instead of reaching Xlib's default handler, which
    // would end the process.
    return XGetWindowAttributes(dpy, window, &attributes) != 0;
}

} // namespace

bool requestClose(const char* display, unsigned long window)
{
    Connection c(display);
    if (!c.dpy)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(c.dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Format 32 is needed because the payload is carried in data.l; the second item is the
    // timestamp the protocol asks for.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(c.dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window. A nonzero result only
    // means the request was made, not that the program acted on it.
    return XSendEvent(c.dpy, window, False, NoEventMask, &event) != 0;
}

bool isDialog(const char* display, unsigned long window)
{
    Connection c(display);
    if (!c.dpy)
        return false;
    const Atom type = XInternAtom(c.dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(c.dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // Reads at most 16 atoms. The property may list several types, and the window counts as a
    // dialog if any one of them is the dialog type.
    if (XGetWindowProperty(c.dpy, window, type, 0, 16, False, XA_ATOM, &actualType, &actualFormat, &count,
                           &after, &data) == Success &&
        data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == dialog;
        XFree(data);
    }
    return found;
}

std::vector<unsigned> picture(const char* display, unsigned long window, int* width, int* height)
{
    Connection c(display);
    *width = *height = 0;
    XWindowAttributes attributes;
    // Only viewable windows are read, since XGetImage cannot read an unmapped or hidden window.
    if (!c.dpy || !XGetWindowAttributes(c.dpy, window, &attributes) || attributes.map_state != IsViewable)
        return {};
    XImage* image = XGetImage(c.dpy, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    // Each colour scaled from its mask to eight bits, whatever the visual.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask)
            return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
    };
    std::vector<unsigned> pixels;
    pixels.reserve(static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height));
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Packs the three eight-bit channels as 0xRRGGBB.
            pixels.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                             channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return pixels;
}

Held hold(const char* display)
{
    // The Display pointer is returned as an opaque handle; the caller must pass it to release.
    return XOpenDisplay(display);
}

void release(Held connection)
{
    if (connection)
        XCloseDisplay(static_cast<Display*>(connection));
}

bool settle(const char* display, unsigned long window, int timeoutMs)
{
    Connection c(display);
    if (!c.dpy)
        return false;
    const Window root = DefaultRootWindow(c.dpy);
    // The answer goes to the root window for its structure listeners.
    XSelectInput(c.dpy, root, StructureNotifyMask);
    if (!windowExists(c.dpy, window))
        return true;
    static long serial = 0;
    // The stamp is echoed back in the answer's data.l[1], which lets the wait loop tell this
    // ping's answer apart from any other ClientMessage.
    const long stamp = ++serial;
    const Atom protocols = XInternAtom(c.dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(c.dpy, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(c.dpy, window, False, NoEventMask, &event);
    // Flushed so the ping leaves before the wait begins; nothing else would send it.
    XFlush(c.dpy);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Every queued event is drained before the connection is polled again.
        while (XPending(c.dpy)) {
            XEvent answer;
            XNextEvent(c.dpy, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
                return true;
        }
        // A window that closed before it answered has had its events.
        if (!windowExists(c.dpy, window))
            return true;
        pollfd fd{ConnectionNumber(c.dpy), POLLIN, 0};
        // The poll wakes on new data or after 100 ms. Each round then rechecks the deadline and
        // whether the window still exists, so timeoutMs=1000 gives about ten rounds.
        poll(&fd, 1, 100);
    }
    return false;
}

} // namespace xwindows
