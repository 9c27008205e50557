// Bringing a message box forward when the user turns to its owner window, as
// Windows does for a window disabled by a box.
#ifndef PORT_WIN32_BOX_RAISE_H
#define PORT_WIN32_BOX_RAISE_H

struct SDL_Window;

namespace PortWin32
{
// Asks the window manager to activate the box that is transient for the
// window; nothing when there is none or the video driver is not X11 (a
// Wayland compositor keeps a modal dialog in front itself).
void RaiseBoxOf(SDL_Window* i_owner);
}

#endif
