// Fixtures of the port's tests: every test starts from the real behaviour,
// and window tests get a registered class whose procedure logs its messages.
#ifndef TESTS_PORT_PORT_FIXTURE_H
#define TESTS_PORT_PORT_FIXTURE_H

#include "port_testing.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

// Takes every queued message, in order.
inline std::vector<MSG> DrainMessages()
{
    std::vector<MSG> messages;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        messages.push_back(message);
    }
    return messages;
}

class PortFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        SetLastError(ERROR_SUCCESS);
    }
    void TearDown() override { PortTest::ResetAll(); }
};

struct LoggedMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public PortFixture
{
protected:
    static constexpr const char* className = "Port Test Window Class";

    static std::vector<LoggedMessage>& Log()
    {
        static std::vector<LoggedMessage> log;
        return log;
    }

    // Logs every message and leaves the rest to DefWindowProcA.
    static LRESULT CALLBACK LoggingProcedure(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam)
    {
        Log().push_back({i_window, i_message, i_wParam, i_lParam});
        return DefWindowProcA(i_window, i_message, i_wParam, i_lParam);
    }

    static WNDCLASSEXA ClassDescription(const char* i_name)
    {
        WNDCLASSEXA description = {};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = LoggingProcedure;
        description.hInstance = GetModuleHandleA(nullptr);
        description.lpszClassName = i_name;
        return description;
    }

    void SetUp() override
    {
        PortFixture::SetUp();
        Log().clear();
        const WNDCLASSEXA description = ClassDescription(className);
        ASSERT_NE(RegisterClassExA(&description), 0);
    }

    void TearDown() override
    {
        for (HWND window : m_windows)
        {
            DestroyWindow(window);
        }
        UnregisterClassA(className, GetModuleHandleA(nullptr));
        PortFixture::TearDown();
    }

    // A hidden window of the test class, destroyed at the end of the test if
    // the test leaves it.
    HWND CreateTestWindow(
        int i_width = CW_USEDEFAULT, int i_height = CW_USEDEFAULT, const char* i_title = "Test Window")
    {
        const HWND window =
            CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, className, i_title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                CW_USEDEFAULT, CW_USEDEFAULT, i_width, i_height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window)
        {
            m_windows.push_back(window);
        }
        return window;
    }

    std::vector<UINT> LoggedMessagesOf(HWND i_window) const
    {
        std::vector<UINT> messages;
        for (const LoggedMessage& logged : Log())
        {
            if (logged.window == i_window)
            {
                messages.push_back(logged.message);
            }
        }
        return messages;
    }

    std::vector<HWND> m_windows;
};

#endif
