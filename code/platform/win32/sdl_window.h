// Bridge from the port's window handles to the SDL windows behind them, for
// the other parts of the port (the Direct3D device renders into the window).
#ifndef PORT_WIN32_SDL_WINDOW_H
#define PORT_WIN32_SDL_WINDOW_H

#include <windows.h>

struct SDL_Window;

namespace PortWin32
{
// The SDL window of a live window handle; null for an unknown or destroyed one.
SDL_Window* GetSdlWindow(HWND i_window);
}

#endif
