// Virtual-key codes under a keyboard layout other than US: letters are the
// keys that type them, other keys stay where they are, and GetAsyncKeyState's
// reading of the keyboard state agrees with the key messages. The layout is
// given as a table, so the machine's own layout does not matter.
#include "../../code/platform/win32/key_codes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct sLayoutKey
{
    SDL_Scancode scancode;
    SDL_Keycode keycode;
};

// Part of a French (AZERTY) keyboard as X11 reports it: the letters that
// move, the digit row typing symbols, a letter position typing a comma.
const sLayoutKey s_frenchKeys[] = {
    {SDL_SCANCODE_Q, SDLK_a},
    {SDL_SCANCODE_A, SDLK_q},
    {SDL_SCANCODE_W, SDLK_z},
    {SDL_SCANCODE_Z, SDLK_w},
    {SDL_SCANCODE_SEMICOLON, SDLK_m},
    {SDL_SCANCODE_M, SDLK_COMMA},
    {SDL_SCANCODE_1, SDLK_AMPERSAND},
    {SDL_SCANCODE_2, 0xE9},
};

SDL_Keycode SDLCALL FrenchKeycodeOf(SDL_Scancode i_scancode)
{
    for (const sLayoutKey& key : s_frenchKeys)
    {
        if (key.scancode == i_scancode)
        {
            return key.keycode;
        }
    }
    // Every other letter stays where it is; the other keys' keycodes do not
    // matter to the mapping.
    if (i_scancode >= SDL_SCANCODE_A && i_scancode <= SDL_SCANCODE_Z)
    {
        return SDLK_a + (i_scancode - SDL_SCANCODE_A);
    }
    return SDL_SCANCODE_TO_KEYCODE(i_scancode);
}

struct sKeyCase
{
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int virtualKey;
};

const sKeyCase s_keyCases[] = {
    {"US A", SDL_SCANCODE_A, SDLK_a, 'A'},
    {"French A, at the US Q", SDL_SCANCODE_Q, SDLK_a, 'A'},
    {"French Q, at the US A", SDL_SCANCODE_A, SDLK_q, 'Q'},
    {"French Z, at the US W", SDL_SCANCODE_W, SDLK_z, 'Z'},
    {"French W, at the US Z", SDL_SCANCODE_Z, SDLK_w, 'W'},
    {"French M, at the US semicolon", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
    {"French comma, at the US M", SDL_SCANCODE_M, SDLK_COMMA, 0},
    {"French D, not moved", SDL_SCANCODE_D, SDLK_d, 'D'},
    {"French 1 key typing &", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
    {"French 2 key typing an accented e", SDL_SCANCODE_2, 0xE9, '2'},
    {"digit row as SDL reports it", SDL_SCANCODE_0, SDLK_0, '0'},
    {"Russian letter at the US F", SDL_SCANCODE_F, 0x430, 'F'},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
    {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
    {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, VK_NUMPAD4},
    {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
};

TEST(KeyLayout, LettersAreTheKeysThatTypeThemAndOtherKeysStayInPlace)
{
    for (const sKeyCase& c : s_keyCases)
    {
        EXPECT_EQ(PortWin32::VirtualKeyOfKey(c.scancode, c.keycode), c.virtualKey) << c.what;
    }
}

TEST(KeyLayout, TheKeyboardStateReadsTheSameKeysAsTheMessages)
{
    const int keysToCheck[] = {'A', 'Q', 'W', 'Z', 'M', '1', '2', VK_ESCAPE, VK_SHIFT, VK_LSHIFT};
    for (const sLayoutKey& pressed : s_frenchKeys)
    {
        std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
        state[pressed.scancode] = 1;
        const int messageKey = PortWin32::VirtualKeyOfKey(pressed.scancode, FrenchKeycodeOf(pressed.scancode));
        for (int key : keysToCheck)
        {
            const bool isDown =
                PortWin32::IsVirtualKeyDown(key, state.data(), static_cast<int>(state.size()), FrenchKeycodeOf);
            EXPECT_EQ(isDown, key == messageKey) << SDL_GetScancodeName(pressed.scancode) << " pressed, key " << key;
        }
    }
}
}
