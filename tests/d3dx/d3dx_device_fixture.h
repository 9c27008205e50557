// A Direct3D 9 device for the D3DX tests that write to one: the port's on
// Linux, the system's own on Windows (Wine's under scripts/test-windows.sh).
// A windowed device needs a window there, so the fixture makes a small hidden
// one; the port takes the same calls.
#ifndef D3DX_DEVICE_FIXTURE_H
#define D3DX_DEVICE_FIXTURE_H

#include "present_parameters.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class D3DXDeviceTest : public ::testing::Test
{
protected:
    static constexpr const char* windowClassName = "D3DXDeviceTestWindow";

    void SetUp() override
    {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = windowClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0) << "error " << GetLastError();
        m_classRegistered = true;
        m_window = CreateWindowExA(0, windowClassName, "D3DX tests", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
            nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(m_window, nullptr) << "error " << GetLastError();

        m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pDirect3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(64, 64, m_window);
        ASSERT_EQ(m_pDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_pDevice),
            D3D_OK);
        ASSERT_NE(m_pDevice, nullptr);
    }

    void TearDown() override
    {
        if (m_pDevice)
        {
            m_pDevice->Release();
        }
        if (m_pDirect3D)
        {
            m_pDirect3D->Release();
        }
        if (m_window)
        {
            DestroyWindow(m_window);
        }
        if (m_classRegistered)
        {
            UnregisterClassA(windowClassName, GetModuleHandleA(nullptr));
        }
    }

    // Writes bytes to a file of this name in the tests' temporary folder and
    // returns its path, for D3DXCreateTextureFromFileA.
    static std::string WriteTemporaryFile(const char* i_name, const std::vector<BYTE>& i_bytes)
    {
        const std::string path = ::testing::TempDir() + i_name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file)
        {
            EXPECT_EQ(std::fwrite(i_bytes.data(), 1, i_bytes.size(), file), i_bytes.size()) << path;
            EXPECT_EQ(std::fclose(file), 0) << path;
        }
        return path;
    }

    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    HWND m_window = nullptr;
    bool m_classRegistered = false;
};

#endif
