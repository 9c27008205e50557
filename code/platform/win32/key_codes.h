// Virtual-key codes and SDL scancodes, and the characters of keys.
#ifndef PORT_WIN32_KEY_CODES_H
#define PORT_WIN32_KEY_CODES_H

#include <SDL.h>

namespace PortWin32
{
// The virtual-key code that WM_KEYDOWN/WM_KEYUP report for a scancode (the
// generic VK_SHIFT, VK_CONTROL, VK_MENU for either side); 0 when unmapped.
int VirtualKeyOfScancode(SDL_Scancode i_scancode);
// True when any scancode of the virtual key is down in SDL's keyboard state
// (VK_SHIFT answers for either shift key).
bool IsVirtualKeyDown(int i_virtualKey, const Uint8* i_keyboardState, int i_keyCount);
// The character TranslateMessage makes of a key; 0 when the key has none.
char CharacterOfVirtualKey(int i_virtualKey, bool i_isShiftDown, bool i_isCapsLockOn);
}

#endif
