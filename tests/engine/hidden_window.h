// A hidden main-window stand-in for engine tests: the owner of message boxes
// and the window a graphics device is made for.
#ifndef TESTS_ENGINE_HIDDEN_WINDOW_H
#define TESTS_ENGINE_HIDDEN_WINDOW_H

#include <windows.h>

#include <gtest/gtest.h>

class HiddenWindow
{
public:
    HiddenWindow(int i_width, int i_height)
    {
        WNDCLASSEXA description = {};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = DefWindowProcA;
        description.hInstance = GetModuleHandleA(nullptr);
        description.lpszClassName = s_className;
        EXPECT_NE(RegisterClassExA(&description), 0);
        m_handle = CreateWindowExA(0, s_className, "Engine Test", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, i_width,
            i_height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(m_handle, nullptr);
    }
    ~HiddenWindow()
    {
        if (m_handle != nullptr)
        {
            DestroyWindow(m_handle);
        }
        UnregisterClassA(s_className, GetModuleHandleA(nullptr));
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

    HWND GetHandle() const { return m_handle; }

private:
    static constexpr const char* s_className = "Engine Test Window";
    HWND m_handle = nullptr;
};

#endif
