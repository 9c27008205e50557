#include "win32/box_raise.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The managed windows (_NET_CLIENT_LIST of the root window).
std::vector<Window> ClientWindows(Display* i_display)
{
    std::vector<Window> windows;
    const Atom clientList = XInternAtom(i_display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(i_display, DefaultRootWindow(i_display), clientList, 0, 4096, False, XA_WINDOW, &type,
            &format, &count, &remaining, &data)
            == Success
        && data)
    {
        if (type == XA_WINDOW && format == 32)
        {
            // Format 32 properties come as longs.
            const long* values = reinterpret_cast<const long*>(data);
            windows.assign(values, values + count);
        }
        XFree(data);
    }
    return windows;
}

// A request to activate the window, as a pager or task bar makes it (source
// 2: the user asked), which window managers honour at once.
void Activate(Display* i_display, Window i_window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = i_window;
    event.xclient.message_type = XInternAtom(i_display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(
        i_display, DefaultRootWindow(i_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(i_display);
}
}

void PortWin32::RaiseBoxOf(SDL_Window* i_owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(i_owner, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        return;
    }
    Display* display = info.info.x11.display;
    for (const Window window : ClientWindows(display))
    {
        Window owner = None;
        if (XGetTransientForHint(display, window, &owner) && owner == info.info.x11.window)
        {
            Activate(display, window);
            return;
        }
    }
}
#else
void PortWin32::RaiseBoxOf(SDL_Window*)
{
}
#endif
