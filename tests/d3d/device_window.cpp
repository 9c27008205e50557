// The device on a window of the port: a back buffer of its own size, scaled
// at Present, and a window destroyed before the device (the game's shutdown
// order).
#include "device_fixture.h"

#include <SDL2/SDL.h>

namespace
{
LRESULT CALLBACK TestWindowProcedure(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam)
{
    return DefWindowProcA(i_window, i_message, i_wParam, i_lParam);
}

class WindowDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ClearInjectedFailures();
        m_instance = GetModuleHandleA(nullptr);
        WNDCLASSEXA description = {};
        description.cbSize = sizeof(description);
        description.lpfnWndProc = TestWindowProcedure;
        description.hInstance = m_instance;
        description.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&description), 0);
        m_window = CreateWindowExA(
            0, kClassName, "Device window", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr, m_instance, nullptr);
        ASSERT_NE(m_window, nullptr);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
    }

    void TearDown() override
    {
        if (m_device != nullptr)
        {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_direct3d != nullptr)
        {
            EXPECT_EQ(m_direct3d->Release(), 0u);
        }
        if (m_window != nullptr)
        {
            DestroyWindow(m_window);
        }
        UnregisterClassA(kClassName, m_instance);
    }

    static constexpr const char* kClassName = "Direct3D Device Test";
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(WindowDeviceTest, BackBufferSmallerThanTheWindowKeepsItsSize)
{
    D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(64, 48);
    parameters.hDeviceWindow = m_window;
    ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
        D3D_OK);
    D3DDEVICE_CREATION_PARAMETERS creation = {};
    ASSERT_EQ(m_device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.hFocusWindow, m_window);

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF3060C0, 1.0f, 0), D3D_OK);
    // The context renders into the window, which is larger than the back buffer.
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_Window* current = SDL_GL_GetCurrentWindow();
    ASSERT_NE(current, nullptr);
    SDL_GetWindowSize(current, &windowWidth, &windowHeight);
    EXPECT_GT(windowWidth, 64);
    EXPECT_GT(windowHeight, 48);

    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 48u);
    EXPECT_EQ(pixels[24 * 64 + 32], 0xFF3060C0u);
}

TEST_F(WindowDeviceTest, WindowDestroyedBeforeTheDeviceIsNoCrash)
{
    D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(64, 48);
    parameters.hDeviceWindow = m_window;
    ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
        D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
    ASSERT_TRUE(DestroyWindow(m_window));
    m_window = nullptr;

    // The game renders its loop's last turns after the user closed the window:
    // those frames still draw into the back buffer and present to nowhere.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
    EXPECT_EQ(pixels[24 * 64 + 32], 0xFF336699u);
    // Release the device, then its last resource: nothing touches the dead window.
    EXPECT_EQ(m_device->Release(), 1u);
    m_device = nullptr;
    EXPECT_EQ(buffer->Release(), 0u);
}
}
