// OutputDebugStringA: a Linux program has no debugger output of its own, so
// the text goes to standard error, in one write.
#include "hooks/port_hooks.h"

#include <cstdio>

void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString == nullptr)
    {
        return;
    }
    const PortHooks::Table* const hooks = PortHooks::g_installed;
    if (hooks != nullptr && hooks->debugOutput(lpOutputString))
    {
        return;
    }
    std::fputs(lpOutputString, stderr);
}
