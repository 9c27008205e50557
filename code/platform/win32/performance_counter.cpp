// The high-resolution counter on SDL's performance counter, or the value a
// test has set.
#include "win32/port_state.h"
#include "win32/scripted_state.h"

#include <SDL.h>

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (PortWin32::TakeInjectedFailure("QueryPerformanceCounter"))
    {
        return FALSE;
    }
    if (!lpPerformanceCount)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    lpPerformanceCount->QuadPart = PortWin32::IsCounterControlled()
        ? PortWin32::GetControlledCounter()
        : static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (PortWin32::TakeInjectedFailure("QueryPerformanceFrequency"))
    {
        return FALSE;
    }
    if (!lpFrequency)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    lpFrequency->QuadPart = PortWin32::IsCounterControlled()
        ? PortWin32::GetControlledFrequency()
        : static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}
