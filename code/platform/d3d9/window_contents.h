// What a window shows now, read from the window system: the frame presented
// last, which a double-buffered window's back buffer no longer has to hold
// after a swap. Neither can stand in: GL's front buffer (Mesa's llvmpipe on
// X reads it back black), nor the back buffer where GLX_EXT_buffer_age or
// EGL_EXT_buffer_age says it kept the frame (llvmpipe on Xvfb has neither).
#ifndef PORT_D3D9_WINDOW_CONTENTS_H
#define PORT_D3D9_WINDOW_CONTENTS_H

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace PortD3D9
{
// True when the window system lets the window's contents be read (X11).
bool CanReadWindowContents(SDL_Window* i_window);
// The window's i_width x i_height pixels, top row first, as 0xAARRGGBB with
// alpha 0xFF; false when the window is not on screen at that size, or its
// contents cannot be read.
bool ReadWindowContents(SDL_Window* i_window, int i_width, int i_height, std::vector<std::uint32_t>* o_pixels);
// Waits until the window system has given the window this size, at most
// i_timeoutMs: SDL reports a new size as soon as it asks for it, the driver
// sees the window's real one. Returns at once where the window cannot be
// looked at (not X11).
void WaitForWindowSize(SDL_Window* i_window, int i_width, int i_height, Uint32 i_timeoutMs);
// The size in pixels of what GL draws into for the window: its drawable.
void GetDrawableSize(SDL_Window* i_window, int* o_width, int* o_height);
}

#endif
