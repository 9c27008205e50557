#include "engine/graphics.h"
#include "graphics_inspection.h"

#include "engine/actor.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/debuglines.h"
#include "engine/directionallight.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/usersettings.h"

#include "diagnostic_lines.h"
#include "hidden_window.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
class GraphicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        m_pWindow.reset(new HiddenWindow(640, 480));
        m_window = m_pWindow->GetHandle();
        ASSERT_NE(m_window, nullptr);
        m_camera.Initialize(D3DXVECTOR3(0.0f, 2.5f, -10.0f), 0.1f, 100.0f, 60.0f);
        m_light.Initialize(defaultLightDirection, defaultLightColor);
    }

    void TearDown() override
    {
        Graphics::ShutDown();
        m_pWindow.reset();
        PortTest::ResetAll();
    }

    SharedPointer<Engine::Actor> MakeActor(
        const char* i_meshPath, const char* i_materialPath = "data/greyBrick.material")
    {
        SharedPointer<Engine::Actor> actor(new Engine::Actor("tile", D3DXVECTOR3(0.0f, 0.0f, 0.0f),
            D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 1.0f, 0.0f),
            D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f, i_materialPath, i_meshPath, 0.0f));
        actor->SetCamera(&m_camera);
        actor->SetLight(&m_light);
        return actor;
    }

    std::vector<std::string> ShownBoxes() const
    {
        std::vector<std::string> boxes;
        for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
        {
            boxes.push_back(box.caption + "|" + box.text);
        }
        return boxes;
    }

    std::vector<DWORD> ReadFrame(UINT* o_width = nullptr, UINT* o_height = nullptr)
    {
        UINT width = 0;
        UINT height = 0;
        std::vector<DWORD> pixels;
        EXPECT_TRUE(PortTest::ReadBackBuffer(Graphics::GetDevice(), &width, &height, &pixels));
        if (o_width != nullptr)
        {
            *o_width = width;
        }
        if (o_height != nullptr)
        {
            *o_height = height;
        }
        return pixels;
    }

    DWORD RenderState(D3DRENDERSTATETYPE i_state)
    {
        DWORD value = 0xDEADBEEF;
        Graphics::GetDevice()->GetRenderState(i_state, &value);
        return value;
    }

    std::unique_ptr<HiddenWindow> m_pWindow;
    HWND m_window = nullptr;
    Graphics::Camera m_camera;
    Graphics::DirectionalLight m_light;
};
}

TEST_F(GraphicsTest, InitializeMakesAHardwareDeviceWithLinearSamplers)
{
    ASSERT_TRUE(Graphics::Initialize(m_window));
    IDirect3DDevice9* device = Graphics::GetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(ShownBoxes().empty());

    D3DDEVICE_CREATION_PARAMETERS creation = {};
    ASSERT_EQ(device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.AdapterOrdinal, static_cast<UINT>(D3DADAPTER_DEFAULT));
    EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(creation.hFocusWindow, m_window);
    EXPECT_EQ(creation.BehaviorFlags, static_cast<DWORD>(D3DCREATE_HARDWARE_VERTEXPROCESSING));

    const D3DSAMPLERSTATETYPE filters[] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER};
    for (DWORD sampler = 0; sampler < 8; ++sampler)
    {
        for (D3DSAMPLERSTATETYPE filter : filters)
        {
            DWORD value = 0;
            device->GetSamplerState(sampler, filter, &value);
            EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR)) << "sampler " << sampler << ", state " << filter;
        }
    }
    // Only the first eight: the ninth keeps the device's default.
    DWORD ninth = 0;
    device->GetSamplerState(8, D3DSAMP_MINFILTER, &ninth);
    EXPECT_EQ(ninth, static_cast<DWORD>(D3DTEXF_POINT));

    // The frame timer was started too.
    EXPECT_TRUE(Time::EnsureInitialized());
}

TEST_F(GraphicsTest, FailedStartUpShowsOneBoxAndLeavesNoDevice)
{
    struct
    {
        PortTest::Direct3DCall call;
        const char* box;
    } const cases[] = {
        {PortTest::Direct3DCall::Direct3DCreate9, "No D3D9 Interface|DirectX failed to create a Direct3D9 interface"},
        {PortTest::Direct3DCall::CreateDevice, "No D3D9 Device|DirectX failed to create a Direct3D9 device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(PortTest::NameOf(c.call));
        PortTest::ClearShownMessageBoxes();
        PortTest::FailNextCall(c.call, static_cast<DWORD>(D3DERR_NOTAVAILABLE));
        EXPECT_FALSE(Graphics::Initialize(m_window));
        EXPECT_EQ(ShownBoxes(), std::vector<std::string>({c.box}));
        const std::vector<PortTest::MessageBoxRecord>& boxes = PortTest::GetShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, m_window);
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(Graphics::GetDevice(), nullptr);
        // A later start-up works: nothing of the failed one is left in the way.
        EXPECT_TRUE(Graphics::Initialize(m_window));
        EXPECT_TRUE(Graphics::ShutDown());
    }
}

TEST_F(GraphicsTest, ShutDownIsSafeBeforeInitializeAndTwice)
{
    EXPECT_TRUE(Graphics::ShutDown());
    EXPECT_TRUE(Graphics::ShutDown());
    ASSERT_TRUE(Graphics::Initialize(m_window));
    EXPECT_TRUE(Graphics::ShutDown());
    EXPECT_EQ(Graphics::GetDevice(), nullptr);
    EXPECT_TRUE(Graphics::ShutDown());
}

namespace
{
struct BackBufferCase
{
    const char* name;
    const char* settings;
    UINT width;
    UINT height;
    BOOL windowed;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const BackBufferCase& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

const BackBufferCase backBufferCases[] = {
    {"NoFile", nullptr, 640, 480, TRUE},
    {"FullScreen", "width = 320 height = 200 fullscreen = true", 320, 200, FALSE},
    {"Windowed", "width = 320 height = 200 fullscreen = false", 320, 200, TRUE},
};

// Each case in a process of its own: the settings are read once per process.
class GraphicsBackBufferTest : public GraphicsTest, public testing::WithParamInterface<BackBufferCase>
{
};
}

INSTANTIATE_TEST_SUITE_P(Settings, GraphicsBackBufferTest, testing::ValuesIn(backBufferCases),
    [](const testing::TestParamInfo<BackBufferCase>& i_info) { return std::string(i_info.param.name); });

TEST_P(GraphicsBackBufferTest, FullScreenSettingMakesAFullScreenBackBufferOfTheSettingsSize)
{
    // Runs from the repository root: the settings file goes into a folder of
    // its own, and the test comes back to the root before the device is made.
    const BackBufferCase& c = GetParam();
    char folderTemplate[] = "/tmp/graphicsXXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(folderTemplate), 0);
    if (c.settings != nullptr)
    {
        FILE* file = std::fopen("settings.ini", "w");
        ASSERT_NE(file, nullptr);
        std::fputs(c.settings, file);
        std::fclose(file);
    }
    const bool made = Graphics::Initialize(m_window);
    std::remove("settings.ini");
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folderTemplate);
    ASSERT_TRUE(made);

    D3DPRESENT_PARAMETERS parameters = {};
    ASSERT_TRUE(PortTest::GetPresentParameters(Graphics::GetDevice(), &parameters));
    EXPECT_EQ(parameters.Windowed, c.windowed);
    EXPECT_EQ(parameters.BackBufferWidth, c.width);
    EXPECT_EQ(parameters.BackBufferHeight, c.height);
    EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(parameters.BackBufferCount, 1u);
    EXPECT_EQ(parameters.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(parameters.MultiSampleQuality, 0u);
    EXPECT_EQ(parameters.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(parameters.hDeviceWindow, m_window);
    EXPECT_EQ(parameters.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(parameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(parameters.Flags, 0u);
    EXPECT_EQ(parameters.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(parameters.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));

    Graphics::Render();
    UINT width = 0;
    UINT height = 0;
    ReadFrame(&width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    Graphics::ShutDown();
}

TEST_F(GraphicsTest, AFrameWithNothingToDrawIsOpaqueBlack)
{
    ASSERT_TRUE(Graphics::Initialize(m_window));
    // Something else on the back buffer first, so that the frame's own clear shows.
    Graphics::GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20A040, 1.0f, 0);
    Graphics::Render();
    UINT width = 0;
    UINT height = 0;
    const std::vector<DWORD> pixels = ReadFrame(&width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    std::size_t notBlack = 0;
    for (DWORD pixel : pixels)
    {
        notBlack += (pixel & 0x00FFFFFF) != 0 ? 1 : 0;
    }
    EXPECT_EQ(notBlack, 0u);
}

TEST_F(GraphicsTest, RenderMarksTheFrameStartForTheTimer)
{
    PortTest::SetPerformanceFrequency(1000);
    PortTest::SetPerformanceCounter(0);
    ASSERT_TRUE(Graphics::Initialize(m_window));
    PortTest::SetPerformanceCounter(250);
    Graphics::Render();
    PortTest::SetPerformanceCounter(300);
    Graphics::Render();
    EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), 0.05f);
}

// The number of frames F1 is held for, each in a process of its own: the
// toggle starts off.
class GraphicsDebugToggleTest : public GraphicsTest, public testing::WithParamInterface<int>
{
};

INSTANTIATE_TEST_SUITE_P(FramesHeld, GraphicsDebugToggleTest, testing::Values(0, 1, 2, 3, 4));

TEST_P(GraphicsDebugToggleTest, HoldingF1FlipsTheDebugLinesOncePerFrame)
{
    const int framesHeld = GetParam();
    const bool linesDrawn = framesHeld % 2 == 1;
    SharedPointer<Graphics::DebugLines> lines(new Graphics::DebugLines);
    Graphics::SetDebugLines(lines);
    ASSERT_TRUE(Graphics::Initialize(m_window));
    Graphics::LoadContent();

    PortTest::SetKeyDown(VK_F1, true);
    for (int frame = 0; frame < framesHeld; ++frame)
    {
        Graphics::Render();
    }
    PortTest::SetKeyDown(VK_F1, false);

    // The renderer empties the queue only when it draws the lines.
    const float start[3] = {0.0f, 0.0f, 0.0f};
    const float end[3] = {0.0f, 1.0f, 0.0f};
    lines->AddLine(start, end, 0xFFFFFFFF);
    Graphics::Render();
    EXPECT_EQ(lines->GetQueuedVertices().empty(), linesDrawn);
}

TEST_F(GraphicsTest, SceneStateIsRestoredAfterTheSprites)
{
    ASSERT_TRUE(Graphics::Initialize(m_window));
    SharedPointer<Graphics::Sprite> sprite(new Graphics::Sprite(
        "data/logo.dds", Graphics::sRectangle(-1.0f, -0.5f, 1.0f, 0.5f), Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f)));
    Graphics::AddSprite(sprite);
    Graphics::LoadContent();
    for (int frame = 0; frame < 2; ++frame)
    {
        Graphics::Render();
        EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
        EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
        EXPECT_EQ(RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
        EXPECT_EQ(RenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
        // The blend factors stay as the sprites left them.
        EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
        EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(GraphicsTest, ContentLoadsActorByActorThenSpritesThenDebugLines)
{
    ASSERT_TRUE(Graphics::Initialize(m_window));
    Graphics::SetDebugLines(SharedPointer<Graphics::DebugLines>(new Graphics::DebugLines));
    Graphics::AddActor(MakeActor("data/first missing.mesh.bin"));
    Graphics::AddActor(MakeActor("data/second missing.mesh.bin"));
    Graphics::AddSprite(SharedPointer<Graphics::Sprite>(new Graphics::Sprite("data/logo.dds",
        Graphics::sRectangle(-1.0f, -0.5f, 1.0f, 0.5f), Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f))));
    // One failure each, taken by the first load that makes the call: the
    // first actor's material, the sprite (the meshes never get that far),
    // and then the debug lines.
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateVertexShader, static_cast<DWORD>(D3DERR_INVALIDCALL));
    PortTest::FailNextCall(PortTest::Direct3DCall::GetCreationParameters, static_cast<DWORD>(D3DERR_INVALIDCALL));
    PortTest::FailNextCall(PortTest::Direct3DCall::CreateVertexDeclaration, static_cast<DWORD>(D3DERR_INVALIDCALL));

    Graphics::LoadContent();

    EXPECT_EQ(ShownBoxes(), std::vector<std::string>({
                                "No Vertex Shader|DirectX failed to create the vertex shader",
                                "No Mesh|The mesh file \"data/first missing.mesh.bin\" could not be opened",
                                "No Mesh|The mesh file \"data/second missing.mesh.bin\" could not be opened",
                                "No Vertex Buffer|DirectX failed to get device creation parameters",
                                "No Vertex Declaration|DirectX failed to create a Direct3D9 vertex declaration",
                            }));
    for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
    {
        EXPECT_EQ(box.owner, m_window) << box.caption;
    }
    // A frame with broken content still renders.
    Graphics::Render();
}

namespace
{
const SharedPointer<Engine::Actor>* s_pActorAtExit = nullptr;

// Registered before the graphics context's own exit handler, so it runs
// after the draw lists are let go: the test's copy is then the only one.
void ExitWithTheActorsReferenceCount()
{
    if (s_pActorAtExit != nullptr)
    {
        _exit(s_pActorAtExit->GetReferenceCount() == 1u ? 0 : 1);
    }
}
}

TEST_F(GraphicsTest, ContentOutlivesShutDownSafely)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::atexit(ExitWithTheActorsReferenceCount);
    ASSERT_TRUE(Graphics::Initialize(m_window));
    const SharedPointer<Graphics::DebugLines> lines(new Graphics::DebugLines);
    const SharedPointer<Engine::Actor> actor = MakeActor("data/plane.mesh.bin");
    const SharedPointer<Graphics::Sprite> sprite(new Graphics::Sprite(
        "data/logo.dds", Graphics::sRectangle(-1.0f, -0.5f, 1.0f, 0.5f), Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f)));
    Graphics::SetDebugLines(lines);
    Graphics::AddActor(actor);
    Graphics::AddSprite(sprite);
    Graphics::LoadContent();
    Graphics::Render();
    EXPECT_TRUE(ShownBoxes().empty());
    IDirect3DTexture9* texture = actor->GetMaterial().GetColorTexture();
    ASSERT_NE(texture, nullptr);

    // The window goes first, then the device, and the content last of all,
    // as at the end of the game.
    m_pWindow.reset();
    EXPECT_TRUE(Graphics::ShutDown());
    EXPECT_EQ(Graphics::GetDevice(), nullptr);

    // The draw lists still hold the content, and its resources still work:
    // they keep what they need of the device.
    EXPECT_EQ(actor.GetReferenceCount(), 2u);
    EXPECT_EQ(sprite.GetReferenceCount(), 2u);
    EXPECT_EQ(lines.GetReferenceCount(), 2u);
    D3DSURFACE_DESC description = {};
    EXPECT_EQ(texture->GetLevelDesc(0, &description), D3D_OK);
    EXPECT_GT(description.Width, 0u);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(texture->GetDevice(&device), D3D_OK);
    ASSERT_NE(device, nullptr);
    DWORD zFunction = 0;
    EXPECT_EQ(device->GetRenderState(D3DRS_ZFUNC, &zFunction), D3D_OK);
    EXPECT_EQ(zFunction, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    device->Release();

    // The lists let go of the content at exit, after the device, safely.
    EXPECT_EXIT(
        {
            s_pActorAtExit = &actor;
            std::exit(2);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(GraphicsTest, AFrameAfterTheWindowIsGoneIsSkipped)
{
    // The main loop turns once more after the window is closed.
    PortTest::SetPerformanceFrequency(1000);
    PortTest::SetPerformanceCounter(0);
    ASSERT_TRUE(Graphics::Initialize(m_window));
    Graphics::AddActor(MakeActor("data/plane.mesh.bin"));
    Graphics::LoadContent();
    Graphics::Render();
    m_pWindow.reset();
    // A colour no frame draws: a frame that went ahead would clear it.
    ASSERT_EQ(Graphics::GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20A040, 1.0f, 0), D3D_OK);
    PortTest::SetPerformanceCounter(40);
    Graphics::Render();

    const std::vector<DWORD> pixels = ReadFrame();
    ASSERT_FALSE(pixels.empty());
    std::size_t changed = 0;
    for (DWORD pixel : pixels)
    {
        changed += (pixel & 0x00FFFFFF) != 0x0020A040 ? 1 : 0;
    }
    EXPECT_EQ(changed, 0u);
    // The frame still counts for the timer.
    EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), 0.04f);
    EXPECT_TRUE(Graphics::ShutDown());
}

// A graphics driver that cannot load, as with a broken GPU driver install:
// Mesa told to load zink, with no Vulkan driver for it. Mesa reads that when
// it loads its driver, which is in this test's own process, after this. The
// window is still made, as on Windows, where a window does not depend on the
// driver; the device is not, and the player sees why.
TEST(GraphicsStartUp, ADriverThatCannotLoadGivesTheNoDeviceBox)
{
    ASSERT_EQ(setenv("MESA_LOADER_DRIVER_OVERRIDE", "zink", 1), 0);
    ASSERT_EQ(setenv("VK_ICD_FILENAMES", "/nonexistent.json", 1), 0);
    ASSERT_EQ(setenv("VK_DRIVER_FILES", "/nonexistent.json", 1), 0);
    PortTest::ResetAll();
    PortTest::ScriptMessageBoxes(true);
    bool initialized = true;
    std::string written;
    {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa keeps what it allocated for the driver that failed to load
        // until the process ends: the leak check leaves out what is
        // allocated here.
        __lsan::ScopedDisabler mesaKeepsTheFailedDriver;
#endif
        HiddenWindow window(640, 480);
        ASSERT_NE(window.GetHandle(), nullptr);
        testing::internal::CaptureStderr();
        initialized = Graphics::Initialize(window.GetHandle());
        written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Graphics::GetDevice(), nullptr);
        Graphics::ShutDown();
    }
    EXPECT_FALSE(initialized);
    ASSERT_EQ(PortTest::GetShownMessageBoxes().size(), 1u);
    EXPECT_EQ(PortTest::GetShownMessageBoxes()[0].caption, "No D3D9 Device");
    EXPECT_EQ(PortTest::GetShownMessageBoxes()[0].text, "DirectX failed to create a Direct3D9 device");
    const std::vector<std::string> lines = DiagnosticLines::Of(written);
    ASSERT_EQ(lines.size(), 1u) << written;
    EXPECT_EQ(lines[0].rfind("[d3d9] CreateDevice: OpenGL: SDL cannot load it: ", 0), 0u) << lines[0];
    PortTest::ResetAll();
}

TEST(GraphicsStartUp, FailedDeviceEndsTheApplicationWithStatusZero)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            PortTest::ScriptMessageBoxes(true);
            PortTest::FailNextCall(PortTest::Direct3DCall::CreateDevice, static_cast<DWORD>(D3DERR_NOTAVAILABLE));
            Application::Initialize(GetModuleHandleA(nullptr), SW_HIDE);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

namespace
{
// The level's kinds of content, each with buffers in D3DPOOL_DEFAULT: two
// meshes, the logo and the debug lines.
class GraphicsLostDeviceTest : public GraphicsTest
{
protected:
    // A vertex and an index buffer for each actor, one vertex buffer for
    // the sprite and one for the debug lines.
    static constexpr unsigned s_defaultPoolBuffers = 2 * 2 + 1 + 1;
    // A colour no frame draws: a frame that went ahead would clear it.
    static constexpr D3DCOLOR s_untouched = 0xFF20A040;

    void SetUp() override
    {
        GraphicsTest::SetUp();
        PortTest::SetPerformanceFrequency(1000);
        PortTest::SetPerformanceCounter(0);
        ASSERT_TRUE(Graphics::Initialize(m_window));
        Graphics::SetDebugLines(SharedPointer<Graphics::DebugLines>(new Graphics::DebugLines));
        Graphics::AddActor(MakeActor("data/plane.mesh.bin"));
        Graphics::AddActor(MakeActor("data/character.mesh.bin", "data/character.material"));
        Graphics::AddSprite(SharedPointer<Graphics::Sprite>(new Graphics::Sprite("data/logo.dds",
            Graphics::sRectangle(-1.0f, -0.6f, 1.0f, 0.6f), Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f))));
        Graphics::LoadContent();
        m_device = Graphics::GetDevice();
        Render();
        m_before = ReadFrame();
        m_buffersMade = PortTest::CountDefaultPoolBuffersMade(m_device);
        ASSERT_EQ(m_buffersMade, s_defaultPoolBuffers);
    }

    // One turn of the loop, 40 ms after the previous one.
    void Render()
    {
        PortTest::StepPerformanceCounter(40);
        Graphics::Render();
    }

    // How many pixels differ from the frame before the loss.
    std::size_t PixelsChangedSinceTheLoss()
    {
        const std::vector<DWORD> now = ReadFrame();
        EXPECT_EQ(now.size(), m_before.size());
        std::size_t changed = 0;
        for (std::size_t i = 0; i < now.size() && i < m_before.size(); ++i)
        {
            changed += now[i] != m_before[i] ? 1 : 0;
        }
        return changed;
    }

    std::size_t PixelsNotUntouched()
    {
        std::size_t drawn = 0;
        for (DWORD pixel : ReadFrame())
        {
            drawn += pixel != s_untouched ? 1 : 0;
        }
        return drawn;
    }

    void ExpectLinearSamplers()
    {
        for (DWORD sampler = 0; sampler < 8; ++sampler)
        {
            DWORD filter = 0;
            m_device->GetSamplerState(sampler, D3DSAMP_MINFILTER, &filter);
            EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR)) << "sampler " << sampler;
        }
    }

    IDirect3DDevice9* m_device = nullptr;
    std::vector<DWORD> m_before;
    unsigned m_buffersMade = 0;
};
}

TEST_F(GraphicsLostDeviceTest, NothingIsDrawnWhileLostAndTheFrameAfterTheResetIsTheFrameBefore)
{
    std::size_t drawnBefore = 0;
    for (DWORD pixel : m_before)
    {
        drawnBefore += (pixel & 0x00FFFFFF) != 0 ? 1 : 0;
    }
    ASSERT_GT(drawnBefore, m_before.size() / 20) << "the frame before shows too little to compare";

    PortTest::LoseDevice(m_device);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, s_untouched, 1.0f, 0), D3D_OK);
    for (int turn = 0; turn < 3; ++turn)
    {
        Render();
        // The frame time stays one turn long.
        EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), 0.04f);
    }
    EXPECT_EQ(PixelsNotUntouched(), 0u);
    EXPECT_EQ(PortTest::CountDefaultPoolBuffersMade(m_device), m_buffersMade);

    // The window is active again: the next turn resets the device, makes
    // every buffer again and draws the same frame.
    PortTest::RegainDevice(m_device);
    Render();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(PortTest::CountDefaultPoolBuffersMade(m_device), m_buffersMade + s_defaultPoolBuffers);
    EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
    ExpectLinearSamplers();
    EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), 0.04f);
    EXPECT_TRUE(ShownBoxes().empty());
    Render();
    EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
}

TEST_F(GraphicsLostDeviceTest, AFailedResetIsTriedAgainOnTheNextTurn)
{
    PortTest::LoseDevice(m_device);
    PortTest::RegainDevice(m_device);
    PortTest::FailNextCall(PortTest::Direct3DCall::Reset, static_cast<DWORD>(D3DERR_DEVICELOST));
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, s_untouched, 1.0f, 0), D3D_OK);
    Render();
    EXPECT_EQ(PixelsNotUntouched(), 0u);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    Render();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(PortTest::CountDefaultPoolBuffersMade(m_device), m_buffersMade + s_defaultPoolBuffers);
    EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(GraphicsLostDeviceTest, AResetThatKeepsFailingIsToldOnceUntilOneSucceeds)
{
    const char* const told = "DirectX failed to reset the Direct3D9 device (0x8876086C); trying again every frame\n";
    struct Case
    {
        const char* what;
        HRESULT failure;
        const char* told;
    };
    // One loss after the other, each ending in a reset that succeeds.
    const Case cases[] = {
        {"refused", D3DERR_INVALIDCALL, told},
        {"lost again before the reset: no failure", D3DERR_DEVICELOST, ""},
        {"refused again, after a reset succeeded", D3DERR_INVALIDCALL, told},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PortTest::LoseDevice(m_device);
        PortTest::RegainDevice(m_device);
        const int failingTurns = 3;
        for (int turn = 0; turn < failingTurns; ++turn)
        {
            PortTest::FailNextCall(PortTest::Direct3DCall::Reset, static_cast<DWORD>(c.failure));
        }
        testing::internal::CaptureStderr();
        for (int turn = 0; turn < failingTurns + 1; ++turn)
        {
            Render();
        }
        EXPECT_EQ(DiagnosticLines::Without(testing::internal::GetCapturedStderr()), c.told);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(GraphicsLostDeviceTest, AResetRefusedForABufferLeftAliveIsToldOnceWithWhatLives)
{
    // A default-pool buffer the engine does not know of keeps the device
    // from being reset until it goes.
    IDirect3DVertexBuffer9* leftAlive = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &leftAlive, nullptr), D3D_OK);
    PortTest::LoseDevice(m_device);
    PortTest::RegainDevice(m_device);
    testing::internal::CaptureStderr();
    for (int turn = 0; turn < 5; ++turn)
    {
        Render();
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DiagnosticLines::Without(written),
        "DirectX failed to reset the Direct3D9 device (0x8876086C); trying again every frame\n");
    EXPECT_EQ(DiagnosticLines::Of(written),
        std::vector<std::string>{"[d3d9] Reset: the device: refused while D3DPOOL_DEFAULT resources live: 1 vertex "
                                 "buffer, 0 index buffers, 0 textures (release them before Reset)"});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    EXPECT_EQ(leftAlive->Release(), 0u);
    Render();
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(GraphicsLostDeviceTest, ALossAtPresentIsNoFailure)
{
    // The device may be lost between the frame's start and its Present.
    PortTest::FailNextCall(PortTest::Direct3DCall::Present, static_cast<DWORD>(D3DERR_DEVICELOST));
    Render();
    EXPECT_EQ(PixelsChangedSinceTheLoss(), 0u);
#ifndef NDEBUG
    // Any other failure of Present still stops a debug build.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            PortTest::FailNextCall(PortTest::Direct3DCall::Present, static_cast<DWORD>(D3DERR_INVALIDCALL));
            Graphics::Render();
        },
        "SUCCEEDED\\(result\\)");
#endif
}
