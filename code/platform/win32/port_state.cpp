#include "win32/port_state.h"

#include "port_testing.h"

#include <SDL.h>

#include <cstdio>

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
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

bool PortWin32::TakeInjectedFailure(const char* i_functionName)
{
    DWORD code = ERROR_SUCCESS;
    if (!PortTest::TakeInjectedFailure(i_functionName, &code))
    {
        return false;
    }
    SetLastError(code);
    return true;
}

DWORD WINAPI GetLastError()
{
    return s_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    s_lastError = dwErrCode;
}
