// Icon and cursor resources of the port: the game's icon is embedded in the
// binary and serves icon resources 107 and 108.
#ifndef PORT_WIN32_ICONS_H
#define PORT_WIN32_ICONS_H

#include <windows.h>

#include <cstddef>

struct SDL_Window;

namespace PortWin32
{
// The embedded .ico file (generated at build time from data/game.ico).
extern const unsigned char g_gameIconBytes[];
extern const std::size_t g_gameIconSize;

// Sets the window's icon from a class's large icon, or its small one when the
// large one has no image. Icons without an image leave SDL's default.
void ApplyClassIcon(SDL_Window* i_window, HICON i_largeIcon, HICON i_smallIcon);
}

#endif
