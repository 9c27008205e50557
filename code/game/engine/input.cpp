#include "input.h"

#include <windows.h>

bool Input::IsKeyDown(int i_virtualKeyCode)
{
    // Down when any bit but the lowest is set (in practice the top bit, which
    // tells the key is down now). The lowest bit (pressed since the previous
    // query) is ignored, so only the current state counts.
    const unsigned short state = static_cast<unsigned short>(GetAsyncKeyState(i_virtualKeyCode));
    return (state & ~1u) != 0;
}

bool Input::IsMouseButtonDown(int i_virtualKeyCode)
{
    return IsKeyDown(i_virtualKeyCode);
}
