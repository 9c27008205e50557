// Virtual-key codes and SDL scancodes, and the characters of keys.
#ifndef PORT_WIN32_KEY_CODES_H
#define PORT_WIN32_KEY_CODES_H

#include <SDL.h>

namespace PortWin32
{
// The keycode the keyboard layout gives a scancode: SDL_GetKeyFromScancode,
// or a table of another layout in tests.
using KeycodeOfScancode = SDL_Keycode(SDLCALL*)(SDL_Scancode);

// The virtual-key code that WM_KEYDOWN/WM_KEYUP report for a key (the generic
// VK_SHIFT, VK_CONTROL, VK_MENU for either side); 0 when unmapped. Letters
// follow the layout: i_keycode, the key the layout gives the scancode, names
// the letter. Other keys go by position.
int VirtualKeyOfKey(SDL_Scancode i_scancode, SDL_Keycode i_keycode);
// True when any key of the virtual key is down in SDL's keyboard state
// (VK_SHIFT answers for either shift key), keys read through i_layout.
bool IsVirtualKeyDown(int i_virtualKey, const Uint8* i_keyboardState, int i_keyCount, KeycodeOfScancode i_layout);
// The character TranslateMessage makes of a key; 0 when the key has none.
char CharacterOfVirtualKey(int i_virtualKey, bool i_isShiftDown, bool i_isCapsLockOn);
}

#endif
