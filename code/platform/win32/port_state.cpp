#include "win32/port_state.h"
#include "win32/x_errors.h"

#include "win32/sdl_subsystems.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace
{
bool s_isSdlVideoStarted = false;
thread_local DWORD s_lastError = ERROR_SUCCESS;
}

bool PortWin32::StartSdlVideo()
{
    if (s_isSdlVideoStarted)
    {
        return true;
    }
    // Docks and task bars match a window to its desktop entry by the window's
    // class (X11) or app id (Wayland), which SDL takes from these variables;
    // without them it is the executable's name. A value set by the user stays.
    setenv("SDL_VIDEO_X11_WMCLASS", PORT_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", PORT_APP_ID, 0);
    PortWin32::KeepXErrorsFromEndingTheProcess();
    if (InitSdlSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        std::fprintf(stderr, "SDL could not start its video subsystem: %s\n", SDL_GetError());
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    s_isSdlVideoStarted = true;
    return true;
}

bool PortWin32::IsSdlVideoStarted()
{
    return s_isSdlVideoStarted;
}

DWORD WINAPI GetLastError()
{
    return s_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    s_lastError = dwErrCode;
}
