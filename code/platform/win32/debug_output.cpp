// OutputDebugStringA: a Linux program has no debugger output of its own, so
// the text goes to standard error, in one write.
#include <windows.h>

#include <cstdio>

void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString != nullptr)
    {
        std::fputs(lpOutputString, stderr);
    }
}
