// The device on a window of the port: a back buffer of its own size, scaled
// at Present, a window destroyed before the device (the game's shutdown
// order), and the last frame shown again while a message box is open.
#include "device_fixture.h"

#include "d3d9/gl_api.h"
#include "win32/frame_keepers.h"
#include "win32/sdl_window.h"

#include <SDL2/SDL.h>

#include <climits>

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

// What a driver that discards the back buffer at each swap leaves in the
// window's framebuffer: magenta. The GL state touched is put back, since the
// device caches it.
void PaintWindowFramebufferMagenta()
{
    using PortD3D9::gl;
    GLint drawFramebuffer = 0;
    GLint scissor = 0;
    GLint colorMask[4] = {};
    GLint clearColor[4] = {};
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    gl.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    gl.GetIntegerv(GL_COLOR_WRITEMASK, colorMask);
    gl.GetIntegerv(GL_COLOR_CLEAR_VALUE, clearColor);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.ClearColor(static_cast<float>(clearColor[0]) / INT_MAX, static_cast<float>(clearColor[1]) / INT_MAX,
        static_cast<float>(clearColor[2]) / INT_MAX, static_cast<float>(clearColor[3]) / INT_MAX);
    gl.ColorMask(colorMask[0] != 0, colorMask[1] != 0, colorMask[2] != 0, colorMask[3] != 0);
    if (scissor != 0)
    {
        gl.Enable(GL_SCISSOR_TEST);
    }
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
}

// The pixel at (x, y) of the window's framebuffer, y down from the top.
DWORD WindowPixel(int i_x, int i_y, int i_windowHeight)
{
    using PortD3D9::gl;
    GLint readFramebuffer = 0;
    gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // R, G, B, A bytes, which every GL reads (OpenGL ES has no GL_BGRA).
    unsigned char rgba[4] = {};
    gl.ReadPixels(i_x, i_windowHeight - 1 - i_y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return D3DCOLOR_ARGB(rgba[3], rgba[0], rgba[1], rgba[2]);
}

// While a message box is open, an exposed window shows its last presented
// frame again, whatever the window's framebuffer holds after the swap: on the
// window's own framebuffer (a back buffer of the window's size) and when the
// back buffer is an offscreen one (another size, stretched over the window).
TEST_F(WindowDeviceTest, AnExposedWindowShowsTheLastFrameWhateverTheSwapLeft)
{
    SDL_Window* sdlWindow = PortWin32::GetSdlWindow(m_window);
    ASSERT_NE(sdlWindow, nullptr);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &windowWidth, &windowHeight);
    ASSERT_GT(windowWidth, 64);
    ASSERT_GT(windowHeight, 48);
    struct Case
    {
        const char* what;
        UINT width;
        UINT height;
    };
    const Case cases[] = {
        {"frames drawn into the window", static_cast<UINT>(windowWidth), static_cast<UINT>(windowHeight)},
        {"frames drawn offscreen", 64, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(c.width, c.height, m_window);
        ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
            D3D_OK);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF3060C0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

        // The box's modal loop starts, the driver has left the window's
        // framebuffer undefined, and the window is exposed.
        PortWin32::KeepLastFrames();
        PaintWindowFramebufferMagenta();
        PortWin32::ShowLastFrame(sdlWindow);
        EXPECT_EQ(WindowPixel(windowWidth / 2, windowHeight / 2, windowHeight), 0xFF3060C0u);
        EXPECT_EQ(WindowPixel(1, 1, windowHeight), 0xFF3060C0u);
        PortWin32::DropLastFrames();

        EXPECT_EQ(m_device->Release(), 0u);
        m_device = nullptr;
    }
}
}
