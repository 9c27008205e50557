// Window classes and windows: registration, creation, destruction and the
// messages that destruction sends.
#include "port_fixture.h"
#include "../../code/platform/win32/sdl_window.h"

#include <SDL2/SDL.h>

#include <string>

using WindowClassTest = PortFixture;

TEST_F(WindowClassTest, RegisteringANameTwiceFailsWhateverTheCase)
{
    WNDCLASSEXA description = {};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = DefWindowProcA;
    description.lpszClassName = "Duplicate Class";
    const ATOM atom = RegisterClassExA(&description);
    ASSERT_NE(atom, 0);

    description.lpszClassName = "DUPLICATE class";
    EXPECT_EQ(RegisterClassExA(&description), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    EXPECT_TRUE(UnregisterClassA("Duplicate Class", nullptr));
    EXPECT_NE(RegisterClassExA(&description), 0) << "the name is free again once unregistered";
    EXPECT_TRUE(UnregisterClassA("duplicate CLASS", nullptr));
}

TEST_F(WindowClassTest, RejectsIncompleteDescriptions)
{
    struct Case
    {
        const char* name;
        UINT size;
        WNDPROC procedure;
        const char* className;
    };
    const Case cases[] = {
        {"wrong record size", sizeof(WNDCLASSEXA) - 4, DefWindowProcA, "Some Class"},
        {"no procedure", sizeof(WNDCLASSEXA), nullptr, "Some Class"},
        {"no class name", sizeof(WNDCLASSEXA), DefWindowProcA, nullptr},
        {"empty class name", sizeof(WNDCLASSEXA), DefWindowProcA, ""},
    };
    for (const Case& c : cases)
    {
        WNDCLASSEXA description = {};
        description.cbSize = c.size;
        description.lpfnWndProc = c.procedure;
        description.lpszClassName = c.className;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(RegisterClassExA(&description), 0) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
    }
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(WindowClassTest, UnregisteringAnUnknownClassFails)
{
    EXPECT_FALSE(UnregisterClassA("Never Registered", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowClassTest, CreatingAWindowOfAnUnknownClassFails)
{
    EXPECT_EQ(CreateWindowExA(0, "Never Registered", "Title", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowTest, AClassWithAWindowCannotBeUnregisteredUntilTheWindowIsGone)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);

    EXPECT_FALSE(UnregisterClassA(className, GetModuleHandleA(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);

    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(className, GetModuleHandleA(nullptr)));
}

TEST_F(WindowTest, TheWindowIsAnSdlWindowWithTheTitleHiddenUntilShown)
{
    const HWND window = CreateTestWindow(CW_USEDEFAULT, CW_USEDEFAULT, "Brax's Test Title");
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = PortWin32::GetSdlWindow(window);
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(sdlWindow)), "Brax's Test Title");

    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);

    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "it was hidden before";
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE)) << "it was visible before";
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
}

TEST_F(WindowTest, ADefaultSizedWindowHasAUsableClientArea)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    RECT client = {-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_GE(client.right, 320);
    EXPECT_GE(client.bottom, 200);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyThenNcDestroyBeforeItReturns)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    Log().clear();

    ASSERT_TRUE(DestroyWindow(window));

    EXPECT_EQ(LoggedMessagesOf(window), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(PortWin32::GetSdlWindow(window), nullptr);
}

TEST_F(WindowTest, AGoneOrUnknownWindowIsAnInvalidHandleEverywhere)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(DestroyWindow(window));

    const HWND neverMade = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0));
    for (HWND handle : {window, neverMade, static_cast<HWND>(nullptr)})
    {
        RECT rectangle;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(DestroyWindow(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetWindowRect(handle, &rectangle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetClientRect(handle, &rectangle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(MoveWindow(handle, 0, 0, 100, 100, TRUE));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(ShowWindow(handle, SW_SHOW));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(PortWin32::GetSdlWindow(handle), nullptr);
    }
    EXPECT_EQ(LoggedMessagesOf(window), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY})) << "sent once only";
}

TEST_F(WindowTest, DefWindowProcAnswersCloseByDestroyingTheWindow)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    Log().clear();

    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);

    EXPECT_EQ(LoggedMessagesOf(window), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(PortWin32::GetSdlWindow(window), nullptr);
    EXPECT_EQ(DefWindowProcA(window, WM_KEYDOWN, VK_ESCAPE, 0), 0) << "other messages are ignored";
}

namespace
{
// Destroys a second window from inside the first one's WM_DESTROY.
HWND s_otherWindow = nullptr;
LRESULT CALLBACK DestroyOtherOnDestroy(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam)
{
    if (i_message == WM_DESTROY && s_otherWindow)
    {
        const HWND other = s_otherWindow;
        s_otherWindow = nullptr;
        DestroyWindow(other);
        // Destroying the window already being destroyed is refused, not repeated.
        EXPECT_FALSE(DestroyWindow(i_window));
    }
    return DefWindowProcA(i_window, i_message, i_wParam, i_lParam);
}
}

TEST_F(WindowTest, AProcedureMayDestroyWindowsWhileItsOwnIsDestroyed)
{
    WNDCLASSEXA description = ClassDescription("Nested Destruction Class");
    description.lpfnWndProc = DestroyOtherOnDestroy;
    ASSERT_NE(RegisterClassExA(&description), 0);
    const HWND first = CreateWindowExA(0, "Nested Destruction Class", "First", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
        200, 100, nullptr, nullptr, nullptr, nullptr);
    s_otherWindow = CreateTestWindow(200, 100);
    const HWND other = s_otherWindow;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);

    EXPECT_TRUE(DestroyWindow(first));

    EXPECT_EQ(PortWin32::GetSdlWindow(first), nullptr);
    EXPECT_EQ(PortWin32::GetSdlWindow(other), nullptr);
    EXPECT_EQ(LoggedMessagesOf(other), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_TRUE(UnregisterClassA("Nested Destruction Class", nullptr));
}
