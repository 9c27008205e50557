// A hidden window for engine tests: the owner of message boxes and, in
// rendering tests, the device's window.
#ifndef TESTS_ENGINE_TEST_WINDOW_H
#define TESTS_ENGINE_TEST_WINDOW_H

#include <windows.h>

class TestWindow
{
public:
    TestWindow(int i_width = 640, int i_height = 480)
    {
        WNDCLASSEXA description = {};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = DefWindowProcA;
        description.hInstance = GetModuleHandleA(nullptr);
        description.lpszClassName = className;
        m_isRegistered = RegisterClassExA(&description) != 0;
        m_window = CreateWindowExA(0, className, "Engine Test Window", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
            i_width, i_height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~TestWindow()
    {
        if (m_window)
        {
            DestroyWindow(m_window);
        }
        if (m_isRegistered)
        {
            UnregisterClassA(className, GetModuleHandleA(nullptr));
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Get() const { return m_window; }

private:
    static constexpr const char* className = "Engine Test Window Class";
    bool m_isRegistered = false;
    HWND m_window = NULL;
};

#endif
