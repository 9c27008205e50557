// The message queue: posting, retrieving, the quit message, translation of
// keys into characters, and SDL events turned into messages.
#include "port_fixture.h"
#include "../../code/platform/win32/sdl_window.h"

#include <SDL2/SDL.h>

using MessageQueueTest = WindowTest;

namespace
{
std::vector<UINT> MessageIds(const std::vector<MSG>& i_messages)
{
    std::vector<UINT> ids;
    for (const MSG& message : i_messages)
    {
        ids.push_back(message.message);
    }
    return ids;
}
}

TEST_F(MessageQueueTest, AnEmptyQueueHasNothingToPeek)
{
    MSG message = {};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    CreateTestWindow();
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, TheQuitMessageCarriesTheCodeAndComesAfterTheOthers)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageA(window, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 3, 4));

    const std::vector<MSG> messages = DrainMessages();

    ASSERT_EQ(MessageIds(messages), (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT}));
    EXPECT_EQ(messages[0].hwnd, window);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[0].lParam, 2);
    EXPECT_EQ(messages[2].hwnd, nullptr);
    EXPECT_EQ(messages[2].wParam, 7u);
    EXPECT_TRUE(DrainMessages().empty()) << "the quit message is retrieved once";
}

TEST_F(MessageQueueTest, PeekingWithoutRemovingLeavesTheMessage)
{
    PostQuitMessage(3);
    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersSelectByWindowAndRange)
{
    const HWND first = CreateTestWindow(100, 100);
    const HWND second = CreateTestWindow(100, 100);
    ASSERT_TRUE(PostMessageA(first, WM_USER, 0, 0));
    ASSERT_TRUE(PostMessageA(second, WM_USER + 5, 0, 0));
    PostQuitMessage(0);

    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 5u);
    EXPECT_FALSE(PeekMessageA(&message, second, 0, 0, PM_REMOVE)) << "WM_QUIT belongs to no window";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(MessageQueueTest, DispatchCallsTheWindowsProcedureAndAcceptsTheQuitMessage)
{
    const HWND window = CreateTestWindow();
    ASSERT_TRUE(PostMessageA(window, WM_USER, 11, 12));
    PostQuitMessage(0);
    Log().clear();

    for (const MSG& message : DrainMessages())
    {
        DispatchMessageA(&message);
    }

    ASSERT_EQ(Log().size(), 1u) << "WM_QUIT reaches no procedure";
    EXPECT_EQ(Log()[0].window, window);
    EXPECT_EQ(Log()[0].message, WM_USER + 0u);
    EXPECT_EQ(Log()[0].wParam, 11u);
    EXPECT_EQ(Log()[0].lParam, 12);
}

TEST_F(MessageQueueTest, ADestroyedWindowLosesItsQueuedMessages)
{
    const HWND window = CreateTestWindow();
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(DrainMessages().empty());

    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    MSG stale = {};
    stale.hwnd = window;
    stale.message = WM_USER;
    EXPECT_EQ(DispatchMessageA(&stale), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, TranslateMessagePostsTheCharacterOfAKeyNext)
{
    struct Case
    {
        int virtualKey;
        int character;  // 0: none
    };
    const Case cases[] = {
        {VK_ESCAPE, 27},
        {VK_RETURN, 13},
        {VK_BACK, 8},
        {VK_TAB, 9},
        {VK_SPACE, ' '},
        {'A', 'a'},
        {'Z', 'z'},
        {'0', '0'},
        {'7', '7'},
        {VK_F1, 0},
        {VK_LEFT, 0},
        {VK_SHIFT, 0},
    };
    const HWND window = CreateTestWindow();
    for (const Case& c : cases)
    {
        ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(c.virtualKey), 1));
        ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
        MSG message = {};
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_TRUE(TranslateMessage(&message));

        const std::vector<MSG> rest = DrainMessages();
        if (c.character == 0)
        {
            EXPECT_EQ(MessageIds(rest), (std::vector<UINT>{WM_USER})) << "key " << c.virtualKey;
            continue;
        }
        ASSERT_EQ(MessageIds(rest), (std::vector<UINT>{WM_CHAR, WM_USER})) << "key " << c.virtualKey;
        EXPECT_EQ(rest[0].wParam, static_cast<WPARAM>(c.character)) << "key " << c.virtualKey;
        EXPECT_EQ(rest[0].hwnd, window);
    }
    MSG other = {};
    other.hwnd = window;
    other.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&other));
    EXPECT_TRUE(DrainMessages().empty());
}

namespace
{
Uint32 SdlIdOf(HWND i_window)
{
    return SDL_GetWindowID(PortWin32::GetSdlWindow(i_window));
}

// i_keycode is what the layout types with the key; the machine's own layout by default.
void PushKey(HWND i_window, Uint32 i_type, SDL_Scancode i_scancode, SDL_Keycode i_keycode = SDLK_UNKNOWN)
{
    SDL_Event event = {};
    event.type = i_type;
    event.key.windowID = SdlIdOf(i_window);
    event.key.state = i_type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = i_scancode;
    event.key.keysym.sym = i_keycode != SDLK_UNKNOWN ? i_keycode : SDL_GetKeyFromScancode(i_scancode);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}
}

TEST_F(MessageQueueTest, KeyMessagesFollowTheLayoutsLetters)
{
    // A French keyboard: the key at the US Q types A, the one at the US A types Q.
    const struct
    {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        WPARAM virtualKey;
        WPARAM character;
    } cases[] = {
        {SDL_SCANCODE_Q, SDLK_a, 'A', 'a'},
        {SDL_SCANCODE_A, SDLK_q, 'Q', 'q'},
        {SDL_SCANCODE_SEMICOLON, SDLK_m, 'M', 'm'},
    };
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    for (const auto& c : cases)
    {
        PushKey(window, SDL_KEYDOWN, c.scancode, c.keycode);
        MSG message = {};
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_KEYDOWN + 0u);
        EXPECT_EQ(message.wParam, c.virtualKey) << SDL_GetScancodeName(c.scancode);
        TranslateMessage(&message);
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_CHAR + 0u);
        EXPECT_EQ(message.wParam, c.character) << SDL_GetScancodeName(c.scancode);
        EXPECT_TRUE(DrainMessages().empty());
    }
}

TEST_F(MessageQueueTest, SdlKeyEventsBecomeKeyMessagesWithVirtualKeyCodes)
{
    struct Case
    {
        SDL_Scancode scancode;
        int virtualKey;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_W, 'W'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_1, '1'},
        {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_F1, VK_F1},
        {SDL_SCANCODE_F12, VK_F12},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_RETURN, VK_RETURN},
        {SDL_SCANCODE_SPACE, VK_SPACE},
        {SDL_SCANCODE_LEFT, VK_LEFT},
        {SDL_SCANCODE_UP, VK_UP},
        {SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDL_SCANCODE_DOWN, VK_DOWN},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDL_SCANCODE_RCTRL, VK_CONTROL},
        {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    };
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases)
    {
        PushKey(window, SDL_KEYDOWN, c.scancode);
        PushKey(window, SDL_KEYUP, c.scancode);
        const std::vector<MSG> messages = DrainMessages();
        ASSERT_EQ(MessageIds(messages), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP})) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(messages[0].hwnd, window);
        EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(c.virtualKey)) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(c.virtualKey)) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(messages[1].lParam & (1L << 31), 1L << 31) << "key-up transition bit";
    }
}

TEST_F(MessageQueueTest, EscapeFromSdlIsTranslatedToCharacter27)
{
    const HWND window = CreateTestWindow();
    PushKey(window, SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    TranslateMessage(&message);
    DispatchMessageA(&message);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR + 0u);
    EXPECT_EQ(message.wParam, 27u);
}

TEST_F(MessageQueueTest, SdlMouseEventsBecomeMouseMessages)
{
    const HWND window = CreateTestWindow();
    const Uint32 id = SdlIdOf(window);
    struct Step
    {
        Uint32 type;
        Uint8 button;
        Uint32 motionState;
        UINT message;
        WPARAM wParam;
    };
    const Step steps[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, WM_LBUTTONDOWN, MK_LBUTTON},
        {SDL_MOUSEMOTION, 0, SDL_BUTTON_LMASK, WM_MOUSEMOVE, MK_LBUTTON},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, WM_LBUTTONUP, MK_RBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, WM_RBUTTONUP, 0},
        {SDL_MOUSEMOTION, 0, 0, WM_MOUSEMOVE, 0},
    };
    for (const Step& step : steps)
    {
        SDL_Event event = {};
        event.type = step.type;
        if (step.type == SDL_MOUSEMOTION)
        {
            event.motion.windowID = id;
            event.motion.state = step.motionState;
            event.motion.x = 300;
            event.motion.y = 17;
        }
        else
        {
            event.button.windowID = id;
            event.button.button = step.button;
            event.button.state = step.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = 300;
            event.button.y = 17;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        const std::vector<MSG> messages = DrainMessages();
        ASSERT_EQ(MessageIds(messages), (std::vector<UINT>{step.message}));
        EXPECT_EQ(messages[0].hwnd, window);
        EXPECT_EQ(messages[0].wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), step.wParam) << step.message;
        EXPECT_EQ(messages[0].lParam, 300 | (17 << 16));
    }
}

TEST_F(MessageQueueTest, TheCloseRequestReachesTheWindowAndDefWindowProcDestroysIt)
{
    const HWND window = CreateTestWindow();
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SdlIdOf(window);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Log().clear();

    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE + 0u);
    EXPECT_EQ(message.hwnd, window);
    DispatchMessageA(&message);

    EXPECT_EQ(LoggedMessagesOf(window), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(PortWin32::GetSdlWindow(window), nullptr);
}

TEST_F(MessageQueueTest, ResetDiscardsPendingMessagesAndQuit)
{
    const HWND window = CreateTestWindow();
    ASSERT_TRUE(PostMessageA(window, WM_USER, 0, 0));
    PostQuitMessage(1);
    PortTest::ResetAll();
    EXPECT_TRUE(DrainMessages().empty());
}

TEST_F(MessageQueueTest, ShiftAndCapsLockChooseTheLetterCase)
{
    struct Case
    {
        SDL_Keymod modifiers;
        int virtualKey;
        int character;  // 0: none
    };
    const Case cases[] = {
        {KMOD_LSHIFT, 'A', 'A'},
        {KMOD_CAPS, 'Q', 'Q'},
        {static_cast<SDL_Keymod>(KMOD_RSHIFT | KMOD_CAPS), 'Q', 'q'},
        {KMOD_LSHIFT, '1', 0},
        {KMOD_CAPS, '1', '1'},
        {KMOD_LSHIFT, VK_ESCAPE, 27},
    };
    const HWND window = CreateTestWindow();
    for (const Case& c : cases)
    {
        SDL_SetModState(c.modifiers);
        MSG key = {};
        key.hwnd = window;
        key.message = WM_KEYDOWN;
        key.wParam = static_cast<WPARAM>(c.virtualKey);
        TranslateMessage(&key);
        const std::vector<MSG> messages = DrainMessages();
        if (c.character == 0)
        {
            EXPECT_TRUE(messages.empty()) << c.virtualKey;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << c.virtualKey;
        EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(c.character)) << c.virtualKey;
    }
    SDL_SetModState(KMOD_NONE);
}
