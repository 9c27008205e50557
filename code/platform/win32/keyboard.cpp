// GetAsyncKeyState from SDL's keyboard and mouse state, or from the hooks'
// answer when a test program answers keys.
#include "hooks/port_hooks.h"
#include "win32/key_codes.h"
#include "win32/port_state.h"

#include <SDL.h>

namespace
{
const SHORT kKeyIsDown = static_cast<SHORT>(0x8000);

bool IsMouseButtonDown(int i_virtualKey)
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    switch (i_virtualKey)
    {
    case VK_LBUTTON:
        return (buttons & SDL_BUTTON_LMASK) != 0;
    case VK_RBUTTON:
        return (buttons & SDL_BUTTON_RMASK) != 0;
    case VK_MBUTTON:
        return (buttons & SDL_BUTTON_MMASK) != 0;
    default:
        return false;
    }
}
}

SHORT WINAPI GetAsyncKeyState(int vKey)
{
    if (PortHooks::CallFails(PortHooks::Call::GetAsyncKeyState))
    {
        return 0;
    }
    if (vKey <= 0 || vKey > 0xFF)
    {
        return 0;
    }
    SHORT hookedState = 0;
    if (PortHooks::g_installed && PortHooks::g_installed->keyState(vKey, &hookedState))
    {
        return hookedState;
    }
    if (!PortWin32::IsSdlVideoStarted())
    {
        // No window yet: SDL has seen no input.
        return 0;
    }
    SDL_PumpEvents();
    if (vKey == VK_LBUTTON || vKey == VK_RBUTTON || vKey == VK_MBUTTON)
    {
        return IsMouseButtonDown(vKey) ? kKeyIsDown : 0;
    }
    int keyCount = 0;
    const Uint8* keyboardState = SDL_GetKeyboardState(&keyCount);
    return PortWin32::IsVirtualKeyDown(vKey, keyboardState, keyCount, SDL_GetKeyFromScancode) ? kKeyIsDown : 0;
}
