// The high-resolution counter on SDL's performance counter, or the hooks'
// value when a test program controls it; Sleep on SDL's delay.
#include "hooks/port_hooks.h"
#include "host/host.h"
#include "win32/port_state.h"

#include <SDL.h>

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (PortHooks::CallFails(PortHooks::Call::QueryPerformanceCounter))
    {
        return FALSE;
    }
    if (!lpPerformanceCount)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    LONGLONG count = 0;
    if (PortHooks::g_installed && PortHooks::g_installed->performanceCounter(&count))
    {
        lpPerformanceCount->QuadPart = count;
        return TRUE;
    }
    lpPerformanceCount->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (PortHooks::CallFails(PortHooks::Call::QueryPerformanceFrequency))
    {
        return FALSE;
    }
    if (!lpFrequency)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    LONGLONG countsPerSecond = 0;
    if (PortHooks::g_installed && PortHooks::g_installed->performanceFrequency(&countsPerSecond))
    {
        lpFrequency->QuadPart = countsPerSecond;
        return TRUE;
    }
    lpFrequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}

VOID WINAPI Sleep(DWORD dwMilliseconds)
{
    PortHost::Wait(dwMilliseconds);
}
