// The port's windows and window classes, shared by the window calls and the
// message queue.
#ifndef PORT_WIN32_WINDOW_REGISTRY_H
#define PORT_WIN32_WINDOW_REGISTRY_H

#include "win32/window_frame.h"

#include <windows.h>

#include <cstdint>
#include <string>

struct SDL_Window;

namespace PortWin32
{
struct WindowRecord
{
    HWND handle = nullptr;
    SDL_Window* sdlWindow = nullptr;
    std::uint32_t sdlWindowId = 0;
    WNDPROC procedure = nullptr;
    std::string classKey;
    // The frame last reported by GetWindowRect; MoveWindow uses the same.
    WindowFrame frame;
    bool isBeingDestroyed = false;
};

// The record of a live window (one being destroyed included); null otherwise.
WindowRecord* FindWindowRecord(HWND i_window);
// The window of an SDL window id; null when the port has none.
HWND FindWindowOfSdlId(std::uint32_t i_sdlWindowId);
}

#endif
