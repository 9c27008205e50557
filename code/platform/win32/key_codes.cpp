#include "win32/key_codes.h"

#include <windows.h>

namespace
{
struct sKeyMapping
{
    SDL_Scancode scancode;
    int virtualKey;
};

// Keys outside the letter, digit and function-key ranges, by position.
const sKeyMapping kKeyMappings[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9},
};

// The side-specific codes of the modifier keys and their generic code.
int GenericVirtualKey(int i_virtualKey)
{
    switch (i_virtualKey)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return i_virtualKey;
    }
}

bool IsLetterScancode(SDL_Scancode i_scancode)
{
    return i_scancode >= SDL_SCANCODE_A && i_scancode <= SDL_SCANCODE_Z;
}

// The digit row by position: layouts that type symbols there unshifted (French)
// still give these keys the digit codes, on Windows as in SDL.
int DigitRowVirtualKey(SDL_Scancode i_scancode)
{
    if (i_scancode >= SDL_SCANCODE_1 && i_scancode <= SDL_SCANCODE_9)
    {
        return '1' + (i_scancode - SDL_SCANCODE_1);
    }
    if (i_scancode == SDL_SCANCODE_0)
    {
        return '0';
    }
    return 0;
}

// The exact (side-specific) virtual key of a key; 0 when unmapped.
int ExactVirtualKey(SDL_Scancode i_scancode, SDL_Keycode i_keycode)
{
    // Keys that type no character, and the keypad, stay where they are.
    if (i_scancode >= SDL_SCANCODE_F1 && i_scancode <= SDL_SCANCODE_F12)
    {
        return VK_F1 + (i_scancode - SDL_SCANCODE_F1);
    }
    for (const sKeyMapping& mapping : kKeyMappings)
    {
        if (mapping.scancode == i_scancode)
        {
            return mapping.virtualKey;
        }
    }
    // A letter is the key that types it in the user's layout, wherever it is.
    if (i_keycode >= SDLK_a && i_keycode <= SDLK_z)
    {
        return 'A' + (i_keycode - SDLK_a);
    }
    if (const int digit = DigitRowVirtualKey(i_scancode))
    {
        return digit;
    }
    if (IsLetterScancode(i_scancode))
    {
        // A letter position that types punctuation here (the French M key
        // types a comma) is not a letter key. Layouts of other alphabets
        // (keycodes past ASCII) keep the Latin letters by position, as
        // Windows gives them.
        const bool typesAscii = i_keycode > 0 && i_keycode < 0x80;
        return typesAscii ? 0 : 'A' + (i_scancode - SDL_SCANCODE_A);
    }
    return 0;
}
}

int PortWin32::VirtualKeyOfKey(SDL_Scancode i_scancode, SDL_Keycode i_keycode)
{
    return GenericVirtualKey(ExactVirtualKey(i_scancode, i_keycode));
}

bool PortWin32::IsVirtualKeyDown(
    int i_virtualKey, const Uint8* i_keyboardState, int i_keyCount, KeycodeOfScancode i_layout)
{
    if (!i_keyboardState || !i_layout || i_virtualKey <= 0)
    {
        return false;
    }
    for (int index = 0; index < i_keyCount; ++index)
    {
        if (!i_keyboardState[index])
        {
            continue;
        }
        const SDL_Scancode scancode = static_cast<SDL_Scancode>(index);
        const int exact = ExactVirtualKey(scancode, i_layout(scancode));
        if (exact != 0 && (exact == i_virtualKey || GenericVirtualKey(exact) == i_virtualKey))
        {
            return true;
        }
    }
    return false;
}

char PortWin32::CharacterOfVirtualKey(int i_virtualKey, bool i_isShiftDown, bool i_isCapsLockOn)
{
    if (i_virtualKey >= 'A' && i_virtualKey <= 'Z')
    {
        const bool upper = i_isShiftDown != i_isCapsLockOn;
        return static_cast<char>(upper ? i_virtualKey : i_virtualKey - 'A' + 'a');
    }
    // Shifted digits depend on the keyboard layout; they give no character here.
    if (i_virtualKey >= '0' && i_virtualKey <= '9')
    {
        return i_isShiftDown ? 0 : static_cast<char>(i_virtualKey);
    }
    if (i_virtualKey >= VK_NUMPAD0 && i_virtualKey <= VK_NUMPAD9)
    {
        return static_cast<char>('0' + (i_virtualKey - VK_NUMPAD0));
    }
    switch (i_virtualKey)
    {
    case VK_ESCAPE:
        return 27;
    case VK_RETURN:
        return 13;
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_SPACE:
        return ' ';
    default:
        return 0;
    }
}
