#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>

namespace xwindows {
namespace {

// Xlib reports a vanished window through an error handler; a window that
// closed meanwhile is no failure of the test.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct Connection {
    explicit Connection(const char* name) : dpy(XOpenDisplay(name))
    {
        previous = XSetErrorHandler(ignoreErrors);
    }
    ~Connection()
    {
        if (dpy) {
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
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(c.dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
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

Held hold(const char* display)
{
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
    XFlush(c.dpy);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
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
        poll(&fd, 1, 100);
    }
    return false;
}

} // namespace xwindows
