// Failures injected by tests: each Win32 call of the port returns its failure
// value once and leaves the queued code in GetLastError.
#include "port_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

using InjectedFailureTest = WindowTest;
using PortHooks::Call;

TEST_F(InjectedFailureTest, EachCallFailsOnceWithTheQueuedCode)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    const WNDCLASSEXA description = ClassDescription("Injected Failure Class");
    RECT rectangle;
    LARGE_INTEGER value;
    MSG message = {};
    DWORD count = 0;
    char byte = 0;
    LPSTR text = nullptr;

    struct Case
    {
        Call call;
        // Runs the call and tells whether it returned its failure value.
        std::function<bool()> callFails;
    };
    const Case cases[] = {
        {Call::RegisterClassExA, [&] { return RegisterClassExA(&description) == 0; }},
        {Call::UnregisterClassA, [&] { return !UnregisterClassA("Injected Failure Class", nullptr); }},
        {Call::CreateWindowExA,
            [&] {
                return CreateWindowExA(0, className, "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)
                       == nullptr;
            }},
        {Call::DestroyWindow, [&] { return !DestroyWindow(window); }},
        {Call::GetWindowRect, [&] { return !GetWindowRect(window, &rectangle); }},
        {Call::GetClientRect, [&] { return !GetClientRect(window, &rectangle); }},
        {Call::MoveWindow, [&] { return !MoveWindow(window, 0, 0, 100, 100, TRUE); }},
        {Call::ShowWindow, [&] { return !ShowWindow(window, SW_SHOW); }},
        {Call::PeekMessageA,
            [&]
            {
                PostQuitMessage(0);
                return !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
            }},
        {Call::PostMessageA, [&] { return !PostMessageA(window, WM_USER, 0, 0); }},
        {Call::MessageBoxA, [&] { return MessageBoxA(nullptr, "text", "caption", MB_OK) == 0; }},
        {Call::GetAsyncKeyState,
            [&]
            {
                PortTest::SetKeyDown('W', true);
                return GetAsyncKeyState('W') == 0;
            }},
        {Call::QueryPerformanceCounter, [&] { return !QueryPerformanceCounter(&value); }},
        {Call::QueryPerformanceFrequency, [&] { return !QueryPerformanceFrequency(&value); }},
        {Call::FormatMessageA,
            [&]
            {
                return FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0, 0,
                           reinterpret_cast<LPSTR>(&text), 1, nullptr)
                           == 0
                       && text == nullptr;
            }},
        {Call::GetFileAttributesA, [&] { return GetFileAttributesA(".") == INVALID_FILE_ATTRIBUTES; }},
        {Call::CreateFileA,
            [&]
            {
                return CreateFileA("CMakeLists.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)
                       == INVALID_HANDLE_VALUE;
            }},
        {Call::GetFileSizeEx, [&] { return !GetFileSizeEx(nullptr, &value); }},
        {Call::ReadFile, [&] { return !ReadFile(nullptr, &byte, 1, &count, nullptr); }},
        {Call::CloseHandle, [&] { return !CloseHandle(nullptr); }},
        {Call::LoadIconA, [&] { return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(107)) == nullptr; }},
        {Call::LoadCursorA, [&] { return LoadCursorA(nullptr, IDC_ARROW) == nullptr; }},
        {Call::GetModuleHandleA, [&] { return GetModuleHandleA(nullptr) == nullptr; }},
    };
    const DWORD injectedCode = 4242;
    for (const Case& c : cases)
    {
        PortTest::FailNextCall(c.call, injectedCode);
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.callFails()) << PortTest::NameOf(c.call);
        EXPECT_EQ(GetLastError(), injectedCode) << PortTest::NameOf(c.call);
        PortTest::ClearInjectedFailures();
        PortTest::ReleaseScriptedInput();
    }
    // A failed call changed nothing: the window lives, the class was never registered.
    EXPECT_TRUE(GetClientRect(window, &rectangle));
    EXPECT_FALSE(UnregisterClassA("Injected Failure Class", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(InjectedFailureTest, QueuedFailuresAreUsedOneCallEach)
{
    const HWND window = CreateTestWindow();
    RECT rectangle;
    PortTest::FailNextCall(Call::GetClientRect, ERROR_INVALID_HANDLE);
    PortTest::FailNextCall(Call::GetClientRect, ERROR_ACCESS_DENIED);

    EXPECT_FALSE(GetClientRect(window, &rectangle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(GetWindowRect(window, &rectangle)) << "other calls are not affected";
    EXPECT_FALSE(GetClientRect(window, &rectangle));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(GetClientRect(window, &rectangle));
}

namespace
{
// Stands for a Direct3D object in one of the game's file-scope lists: made
// before the port's own state, released after main has returned, and asking
// the port for injected failures as it goes.
struct ReleasedAfterMain
{
    bool armed = false;
    ~ReleasedAfterMain()
    {
        if (!armed)
        {
            return;
        }
        DWORD code = 0;
        const bool failed = PortTest::TakeInjectedFailure(PortTest::Direct3DCall::SetTexture, &code);
        _exit(failed && code == ERROR_ACCESS_DENIED ? 7 : 8);
    }
};
ReleasedAfterMain s_releasedAfterMain;
}

TEST(InjectedFailureAtExit, QueuesOutliveTheStaticObjectsThatAskForThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            s_releasedAfterMain.armed = true;
            PortTest::FailNextCall(PortTest::Direct3DCall::SetPixelShader, ERROR_FILE_NOT_FOUND);
            PortTest::FailNextCall(PortTest::Direct3DCall::SetTexture, ERROR_ACCESS_DENIED);
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}
