// Shared helpers of the Win32 half of the port: lazy SDL start and the
// last-error slot.
#ifndef PORT_WIN32_PORT_STATE_H
#define PORT_WIN32_PORT_STATE_H

#include <windows.h>

namespace PortWin32
{
// Starts SDL's video and events subsystems the first time it is needed.
// False (and the last error set) when SDL cannot start.
bool StartSdlVideo();
// True once StartSdlVideo has succeeded: events may be pumped.
bool IsSdlVideoStarted();

// Sets the last error and returns the given failure value, for one-line
// failure returns.
template <typename T>
T Fail(DWORD i_errorCode, T i_failureValue)
{
    SetLastError(i_errorCode);
    return i_failureValue;
}
}

#endif
