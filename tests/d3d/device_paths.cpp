// The two homes of the back buffer give the same frame: the window's own
// framebuffer (a window of the back buffer's size) and the offscreen one (a
// window of another size). What a frame may read of its target, the depth
// buffer's precision, vPos and the screen-space derivatives, is the same on
// both.
#include "device_fixture.h"
#include "test_window.h"

#include "d3d9/gl_api.h"

namespace
{
using DeviceTesting::Assemble;
using DeviceTesting::ColorVertex;

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

enum class BackBufferPath
{
    Window,
    Offscreen,
};

// A device of a 64 x 48 back buffer on either path, a frame drawn by the
// caller, and the frame read back.
class PathDevice
{
public:
    explicit PathDevice(BackBufferPath i_path, D3DSWAPEFFECT i_swapEffect = D3DSWAPEFFECT_DISCARD) : m_path(i_path)
    {
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        // The device's own window has the back buffer's size; the test
        // window is larger, so the frames go to an offscreen buffer.
        HWND window = i_path == BackBufferPath::Offscreen ? m_window.Get() : nullptr;
        D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kWidth, kHeight, window);
        parameters.SwapEffect = i_swapEffect;
        if (m_direct3d != nullptr)
        {
            m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                &parameters, &m_device);
        }
    }
    ~PathDevice()
    {
        for (IUnknown* object : m_objects)
        {
            object->Release();
        }
        if (m_device != nullptr)
        {
            m_device->Release();
        }
        if (m_direct3d != nullptr)
        {
            m_direct3d->Release();
        }
    }
    PathDevice(const PathDevice&) = delete;
    PathDevice& operator=(const PathDevice&) = delete;

    IDirect3DDevice9* Get() const { return m_device; }

    // The frame starts on the path the test asked for.
    void ExpectPath() const
    {
        GLint framebuffer = -1;
        PortD3D9::gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        if (m_path == BackBufferPath::Window)
        {
            EXPECT_EQ(framebuffer, 0) << "the frame is not drawn into the window";
        }
        else
        {
            EXPECT_NE(framebuffer, 0) << "the frame is not drawn offscreen";
        }
    }

    void UseShaders(const char* i_vertexSource, const char* i_pixelSource)
    {
        const std::vector<DWORD> vertexTokens = Assemble(i_vertexSource);
        const std::vector<DWORD> pixelTokens = Assemble(i_pixelSource);
        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
        ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
        m_objects.push_back(vertexShader);
        m_objects.push_back(pixelShader);
        ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShader(pixelShader), D3D_OK);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_device->CreateVertexDeclaration(DeviceTesting::kColorVertexElements, &declaration), D3D_OK);
        m_objects.push_back(declaration);
        ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    }

    // A quad over the whole target at depth i_z, in one colour.
    void DrawQuad(float i_z, D3DCOLOR i_color)
    {
        const ColorVertex quad[] = {
            {-1.0f, -1.0f, i_z, i_color},
            {-1.0f, 1.0f, i_z, i_color},
            {1.0f, -1.0f, i_z, i_color},
            {1.0f, 1.0f, i_z, i_color},
        };
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(m_device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr),
            D3D_OK);
        m_objects.push_back(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, quad, sizeof(quad));
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(m_device->SetStreamSource(0, buffer, 0, sizeof(ColorVertex)), D3D_OK);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    }

    std::vector<DWORD> ReadBack()
    {
        UINT width = 0;
        UINT height = 0;
        std::vector<DWORD> pixels;
        EXPECT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }

private:
    BackBufferPath m_path;
    TestWindow m_window{320, 240};
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IUnknown*> m_objects;
};

DWORD PixelOf(const std::vector<DWORD>& i_pixels, UINT i_x, UINT i_y)
{
    return i_pixels.at(static_cast<size_t>(i_y) * kWidth + i_x);
}

int Channel(DWORD i_color, int i_shift)
{
    return static_cast<int>((i_color >> i_shift) & 0xFF);
}

// Only a back buffer that Present may discard is drawn straight into a
// window of its size: the window's own may be left undefined by the swap,
// and Direct3D keeps the back buffer of the other swap effects.
// Without glClipControl the device draws offscreen at every size (the
// window's rows cannot be kept top first there): no window path to compare.
bool DriverHasWindowPath()
{
    PathDevice probe(BackBufferPath::Offscreen);
    return probe.Get() != nullptr && PortD3D9::gl.hasClipControl;
}
constexpr const char* kNoWindowPath = "the driver has no glClipControl: the device draws offscreen at every size";

TEST(BackBufferPathTest, OnlyADiscardedBackBufferIsTheWindows)
{
    if (!DriverHasWindowPath())
    {
        GTEST_SKIP() << kNoWindowPath;
    }
    struct Case
    {
        const char* what;
        D3DSWAPEFFECT swapEffect;
        BackBufferPath path;
    };
    const Case cases[] = {
        {"D3DSWAPEFFECT_DISCARD", D3DSWAPEFFECT_DISCARD, BackBufferPath::Window},
        {"D3DSWAPEFFECT_FLIP", D3DSWAPEFFECT_FLIP, BackBufferPath::Offscreen},
        {"D3DSWAPEFFECT_COPY", D3DSWAPEFFECT_COPY, BackBufferPath::Offscreen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // On the device's own window, of the back buffer's size.
        PathDevice device(BackBufferPath::Window, c.swapEffect);
        ASSERT_NE(device.Get(), nullptr);
        EXPECT_EQ(device.Get()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080, 1.0f, 0), D3D_OK);
        GLint framebuffer = -1;
        PortD3D9::gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        EXPECT_EQ(framebuffer == 0, c.path == BackBufferPath::Window);
        EXPECT_EQ(device.Get()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(PixelOf(device.ReadBack(), 10, 10), 0xFF204080u);
    }
}

// A D3DFMT_D16 depth buffer: a quad 1/4,000,000 behind one already drawn
// ties with it at 16 bits and passes D3DCMP_LESSEQUAL, but loses at 24.
std::vector<DWORD> DrawNearlyEqualDepths(BackBufferPath i_path)
{
    PathDevice device(i_path);
    if (device.Get() == nullptr)
    {
        ADD_FAILURE() << "no device";
        return {};
    }
    device.UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    EXPECT_EQ(device.Get()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    device.ExpectPath();
    EXPECT_EQ(device.Get()->BeginScene(), D3D_OK);
    device.DrawQuad(0.5f, 0xFFFF0000);
    device.DrawQuad(0.5f + 2.5e-7f, 0xFF00FF00);
    EXPECT_EQ(device.Get()->EndScene(), D3D_OK);
    return device.ReadBack();
}

TEST(BackBufferPathTest, ADepthFormatHasTheSamePrecisionOnBothPaths)
{
    if (!DriverHasWindowPath())
    {
        GTEST_SKIP() << kNoWindowPath;
    }
    const std::vector<DWORD> window = DrawNearlyEqualDepths(BackBufferPath::Window);
    const std::vector<DWORD> offscreen = DrawNearlyEqualDepths(BackBufferPath::Offscreen);
    ASSERT_FALSE(window.empty());
    ASSERT_FALSE(offscreen.empty());
    EXPECT_EQ(PixelOf(window, 32, 24), PixelOf(offscreen, 32, 24))
        << std::hex << "the window's frame has " << PixelOf(window, 32, 24) << ", the offscreen one "
        << PixelOf(offscreen, 32, 24);
}

// A ps_3_0 shader writes vPos (scaled to 0..1) to red and green, and
// 0.5 + 0.5 dsy(vPos.y) to blue: vPos counts Direct3D's pixels from the top
// left, so dsy(vPos.y) is +1.
constexpr const char* kPositionVertexShader = "vs_3_0\n"
                                              "dcl_position v0\n"
                                              "dcl_color v1\n"
                                              "dcl_position o0\n"
                                              "mov o0, v0\n";
constexpr const char* kPositionPixelShader = "ps_3_0\n"
                                             "def c0, 0.015625, 0.0208333, 0.5, 1\n"
                                             "dcl vPos.xy\n"
                                             "mul r0.xy, vPos, c0\n"
                                             "dsy r1, vPos\n"
                                             "mad r0.z, r1.y, c0.z, c0.z\n"
                                             "mov r0.w, c0.w\n"
                                             "mov oC0, r0\n";
// A ps_2_x shader writes 0.5 - 12 dsy(t0.y) to blue, t0 being the clip-space
// position: Direct3D's y grows down the frame and clip y up it, so dsy(t0.y)
// is -2/48 a pixel, and blue is 1.
constexpr const char* kDerivativeVertexShader = "vs_2_0\n"
                                                "dcl_position v0\n"
                                                "dcl_color v1\n"
                                                "mov oPos, v0\n"
                                                "mov oT0, v0\n";
constexpr const char* kDerivativePixelShader = "ps_2_x\n"
                                               "def c0, -12, 0.5, 0, 1\n"
                                               "dcl t0\n"
                                               "dsy r1, t0\n"
                                               "mad r0.z, r1.y, c0.x, c0.y\n"
                                               "mov r0.xy, c0.z\n"
                                               "mov r0.w, c0.w\n"
                                               "mov oC0, r0\n";

std::vector<DWORD> DrawWithShaders(BackBufferPath i_path, const char* i_vertexShader, const char* i_pixelShader)
{
    PathDevice device(i_path);
    if (device.Get() == nullptr)
    {
        ADD_FAILURE() << "no device";
        return {};
    }
    device.UseShaders(i_vertexShader, i_pixelShader);
    EXPECT_EQ(device.Get()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    device.ExpectPath();
    EXPECT_EQ(device.Get()->BeginScene(), D3D_OK);
    device.DrawQuad(0.5f, 0xFFFFFFFF);
    EXPECT_EQ(device.Get()->EndScene(), D3D_OK);
    return device.ReadBack();
}

struct Probe
{
    UINT x;
    UINT y;
};
const Probe kProbes[] = {{0, 0}, {63, 0}, {0, 47}, {40, 30}};

// Both paths give the same pixels, and Direct3D's on the offscreen one.
void ExpectSameOnBothPaths(const char* i_vertexShader, const char* i_pixelShader, bool i_checkVPos)
{
    const std::vector<DWORD> window = DrawWithShaders(BackBufferPath::Window, i_vertexShader, i_pixelShader);
    const std::vector<DWORD> offscreen = DrawWithShaders(BackBufferPath::Offscreen, i_vertexShader, i_pixelShader);
    ASSERT_FALSE(window.empty());
    ASSERT_FALSE(offscreen.empty());
    for (const Probe& probe : kProbes)
    {
        SCOPED_TRACE(testing::Message() << "at (" << probe.x << ", " << probe.y << ")");
        const DWORD onWindow = PixelOf(window, probe.x, probe.y);
        const DWORD offscreenPixel = PixelOf(offscreen, probe.x, probe.y);
        EXPECT_EQ(onWindow, offscreenPixel)
            << std::hex << "the window's frame has " << onWindow << ", the offscreen one " << offscreenPixel;
        if (i_checkVPos)
        {
            // Direct3D's vPos: x across, y down from the top row.
            EXPECT_NEAR(Channel(offscreenPixel, 16), static_cast<int>(probe.x * 255 / 64), 5) << "vPos.x";
            EXPECT_NEAR(Channel(offscreenPixel, 8), static_cast<int>(probe.y * 255 / 48), 6) << "vPos.y";
        }
        EXPECT_GE(Channel(offscreenPixel, 0), 250) << "dsy has the wrong sign";
    }
}

TEST(BackBufferPathTest, VPosReadsTheSameOnBothPaths)
{
    if (!DriverHasWindowPath())
    {
        GTEST_SKIP() << kNoWindowPath;
    }
    ExpectSameOnBothPaths(kPositionVertexShader, kPositionPixelShader, true);
}

TEST(BackBufferPathTest, DsyReadsTheSameOnBothPaths)
{
    if (!DriverHasWindowPath())
    {
        GTEST_SKIP() << kNoWindowPath;
    }
    ExpectSameOnBothPaths(kDerivativeVertexShader, kDerivativePixelShader, false);
}
}
