// The device on a driver without glClipControl draws the same frames as
// with it: the vertex shaders' epilogue converts Direct3D's depth range to
// GL's. The driver of the tests has the feature; the device is told to do
// without it, and every scene below is drawn both ways and compared pixel by
// pixel. (Where the driver lacks it, both ways take the fallback.)
//
// The scenes put edges, line ends and viewport sides exactly on pixel
// centres, where a position off by a float's rounding would give a pixel to
// the other side; the viewports' sizes are powers of two and others. The
// epilogue places the viewport on both ways, so these also show that its
// depth conversion leaves the placement alone.
#include "device_fixture.h"

#include <functional>
#include <sstream>

namespace
{
using DeviceTesting::ColorVertex;
using DeviceTesting::DeviceTest;

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kBlack = 0xFF000000;
// The scenes' back buffer.
constexpr UINT kFrameWidth = 64;
constexpr UINT kFrameHeight = 48;

// A position with its own w: the epilogue's offset scales with it.
struct ProjectedVertex
{
    float x, y, z, w;
    D3DCOLOR color;
};

const D3DVERTEXELEMENT9 kProjectedVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

class DepthFallbackTest : public DeviceTest
{
public:
    // What the scenes use.
    using DeviceTest::UseDeclaration;
    using DeviceTest::UseShaders;
    using DeviceTest::UseVertices;
    IDirect3DDevice9* Device() const { return m_device; }

    using Scene = std::function<void(DepthFallbackTest&)>;

    // The scene's frame on a new device, with or without the fallback.
    // With i_resetFirst the device is reset before the scene, as after a loss.
    std::vector<DWORD> Render(const Scene& i_scene, bool i_withFallback, bool i_resetFirst = false)
    {
        RemakeDevice();
        if (i_withFallback)
        {
            EXPECT_TRUE(PortTest::UseDepthFallback(m_device));
        }
        if (i_resetFirst)
        {
            D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kFrameWidth, kFrameHeight);
            EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
        }
        ClearTo(kBlack);
        i_scene(*this);
        ReadBack();
        return m_pixels;
    }

    void RemakeDevice()
    {
        for (IUnknown* object : m_objects)
        {
            object->Release();
        }
        m_objects.clear();
        ASSERT_EQ(m_device->Release(), 0u);
        m_device = nullptr;
        D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kFrameWidth, kFrameHeight);
        ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
            D3D_OK);
    }

    // The clip-space vertex that lands on back-buffer position (x, y) of the
    // full-frame viewport, y down from the top row.
    static ColorVertex At(float i_x, float i_y, float i_z, D3DCOLOR i_color)
    {
        return {i_x * 2.0f / kFrameWidth - 1.0f, 1.0f - i_y * 2.0f / kFrameHeight, i_z, i_color};
    }

    void DrawColored(
        const char* i_vertexShader, D3DPRIMITIVETYPE i_type, UINT i_count, const std::vector<ColorVertex>& i_vertices)
    {
        UseShaders(i_vertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
        UseVertices(i_vertices);
        ASSERT_EQ(m_device->DrawPrimitive(i_type, 0, i_count), D3D_OK);
    }

    void Draw(D3DPRIMITIVETYPE i_type, UINT i_count, const std::vector<ColorVertex>& i_vertices)
    {
        DrawColored(DeviceTesting::kColorVertexShader, i_type, i_count, i_vertices);
    }

    void SetViewport(DWORD i_x, DWORD i_y, DWORD i_width, DWORD i_height, float i_minZ, float i_maxZ)
    {
        const D3DVIEWPORT9 viewport = {i_x, i_y, i_width, i_height, i_minZ, i_maxZ};
        ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    }
};

// Two triangles over the rectangle of back-buffer positions, clockwise.
std::vector<ColorVertex> Rectangle(
    float i_left, float i_top, float i_right, float i_bottom, float i_z, D3DCOLOR i_color)
{
    auto at = [&](float x, float y) { return DepthFallbackTest::At(x, y, i_z, i_color); };
    return {at(i_left, i_top), at(i_right, i_top), at(i_left, i_bottom), at(i_left, i_bottom), at(i_right, i_top),
        at(i_right, i_bottom)};
}

// The clip-space square (-1, -1)-(1, 1) at depth z, for a viewport.
std::vector<ColorVertex> FullClipSpace(float i_z, D3DCOLOR i_color)
{
    return {{-1, 1, i_z, i_color}, {1, 1, i_z, i_color}, {-1, -1, i_z, i_color}, {-1, -1, i_z, i_color},
        {1, 1, i_z, i_color}, {1, -1, i_z, i_color}};
}

// A corner on the floor: x across, z away from the eye.
struct Point
{
    float x, z;
};

struct SceneCase
{
    const char* what;
    DepthFallbackTest::Scene draw;
};

const SceneCase kScenes[] = {
    {"rectangles and triangles with edges on pixel centres",
        [](DepthFallbackTest& t)
        {
            t.Draw(D3DPT_TRIANGLELIST, 2, Rectangle(10, 8, 20, 16, 0.5f, kWhite));
            t.Draw(D3DPT_TRIANGLELIST, 1,
                {DepthFallbackTest::At(30, 8, 0.5f, kRed), DepthFallbackTest::At(60, 8, 0.5f, kRed),
                    DepthFallbackTest::At(30, 38, 0.5f, kRed)});
            t.Draw(D3DPT_TRIANGLELIST, 1,
                {DepthFallbackTest::At(10, 20, 0.5f, kGreen), DepthFallbackTest::At(40, 30, 0.5f, kGreen),
                    DepthFallbackTest::At(10, 40, 0.5f, kGreen)});
        }},
    {"lines and strips ending on pixel centres",
        [](DepthFallbackTest& t)
        {
            t.Draw(D3DPT_LINELIST, 3,
                {DepthFallbackTest::At(4, 4, 0.5f, kWhite), DepthFallbackTest::At(40, 4, 0.5f, kWhite),
                    DepthFallbackTest::At(50, 40, 0.5f, kRed), DepthFallbackTest::At(50, 6, 0.5f, kRed),
                    DepthFallbackTest::At(8, 10, 0.5f, kGreen), DepthFallbackTest::At(40, 42, 0.5f, kGreen)});
            t.Draw(D3DPT_LINESTRIP, 3,
                {DepthFallbackTest::At(60, 2, 0.5f, kBlue), DepthFallbackTest::At(20, 2, 0.5f, kBlue),
                    DepthFallbackTest::At(20, 30, 0.5f, kBlue), DepthFallbackTest::At(58, 46, 0.5f, kBlue)});
        }},
    {"a viewport off the frame's corner, with a triangle half outside it",
        [](DepthFallbackTest& t)
        {
            t.SetViewport(8, 6, 32, 16, 0.0f, 1.0f);
            t.Draw(D3DPT_TRIANGLELIST, 2, FullClipSpace(0.5f, kWhite));
            t.SetViewport(37, 13, 23, 31, 0.0f, 1.0f);
            t.Draw(D3DPT_TRIANGLELIST, 1,
                {{-1.5f, 1.3f, 0.5f, kRed}, {0.7f, 0.2f, 0.5f, kRed}, {-0.9f, -1.1f, 0.5f, kRed}});
        }},
    {"depth outside 0..1 clipped, whatever the viewport's depth range",
        [](DepthFallbackTest& t)
        {
            t.SetViewport(0, 0, kFrameWidth, kFrameHeight, 0.25f, 0.75f);
            t.Draw(D3DPT_TRIANGLELIST, 2, Rectangle(4, 4, 20, 20, -0.25f, kRed));
            t.Draw(D3DPT_TRIANGLELIST, 2, Rectangle(24, 4, 40, 20, 1.25f, kRed));
            // From z = -1 to z = 2 across: only the part of 0..1 shows.
            t.Draw(D3DPT_TRIANGLELIST, 2,
                {DepthFallbackTest::At(4, 24, -1.0f, kGreen), DepthFallbackTest::At(60, 24, 2.0f, kGreen),
                    DepthFallbackTest::At(4, 44, -1.0f, kGreen), DepthFallbackTest::At(4, 44, -1.0f, kGreen),
                    DepthFallbackTest::At(60, 24, 2.0f, kGreen), DepthFallbackTest::At(60, 44, 2.0f, kGreen)});
        }},
    {"the viewport's depth range against the cleared depth",
        [](DepthFallbackTest& t)
        {
            // z = 0.5 in 0.2..0.6 is 0.4: behind a clear at 0.39, in front of 0.41.
            ASSERT_EQ(t.Device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.39f, 0), D3D_OK);
            t.SetViewport(0, 0, kFrameWidth, kFrameHeight, 0.2f, 0.6f);
            t.Draw(D3DPT_TRIANGLELIST, 2, Rectangle(4, 4, 28, 44, 0.5f, kRed));
            const D3DRECT right = {32, 0, static_cast<LONG>(kFrameWidth), static_cast<LONG>(kFrameHeight)};
            ASSERT_EQ(t.Device()->Clear(1, &right, D3DCLEAR_ZBUFFER, 0, 0.41f, 0), D3D_OK);
            t.Draw(D3DPT_TRIANGLELIST, 2, Rectangle(36, 4, 60, 44, 0.5f, kGreen));
        }},
    {"nearer surfaces hide farther ones across depth",
        [](DepthFallbackTest& t)
        {
            t.Draw(D3DPT_TRIANGLELIST, 1,
                {DepthFallbackTest::At(0, 0, 0.0f, kRed), DepthFallbackTest::At(64, 0, 1.0f, kRed),
                    DepthFallbackTest::At(0, 48, 0.0f, kRed)});
            t.Draw(D3DPT_TRIANGLELIST, 1,
                {DepthFallbackTest::At(64, 0, 0.0f, kGreen), DepthFallbackTest::At(64, 48, 0.0f, kGreen),
                    DepthFallbackTest::At(0, 0, 1.0f, kGreen)});
        }},
    {"positions with w other than 1",
        [](DepthFallbackTest& t)
        {
            t.UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
            t.UseDeclaration(kProjectedVertexElements);
            // (10, 8)-(30, 28) in back-buffer positions, each corner at its own w.
            const auto at = [](float x, float y, float w, D3DCOLOR color) -> ProjectedVertex
            {
                return ProjectedVertex{
                    (x * 2.0f / kFrameWidth - 1.0f) * w, (1.0f - y * 2.0f / kFrameHeight) * w, 0.5f * w, w, color};
            };
            t.UseVertices(std::vector<ProjectedVertex>{at(10, 8, 2, kWhite), at(30, 8, 4, kRed),
                at(10, 28, 0.5f, kGreen), at(10, 28, 0.5f, kGreen), at(30, 8, 4, kRed), at(30, 28, 8, kBlue)});
            ASSERT_EQ(t.Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        }},
    {"triangles cut by the near plane, and one reaching far past the frame",
        [](DepthFallbackTest& t)
        {
            t.UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
            t.UseDeclaration(kProjectedVertexElements);
            // Its long edge runs through the centres from (0, 48) to (64, 0).
            const auto far = [](float x, float y) -> ProjectedVertex {
                return {x * 2.0f / kFrameWidth - 1.0f, 1.0f - y * 2.0f / kFrameHeight, 0.5f, 1.0f, kBlue};
            };
            t.UseVertices(std::vector<ProjectedVertex>{{-3.0f, -2.0f, -0.5f, 0.5f, kRed},
                {-0.5f, 0.9f, 0.9f, 1.0f, kRed}, {3.0f, -2.0f, -0.5f, 0.5f, kRed}, {-0.5f, 0.9f, 0.9f, 1.0f, kGreen},
                {0.5f, 0.9f, 0.9f, 1.0f, kGreen}, {3.0f, -2.0f, -0.5f, 0.5f, kGreen}, far(-64000.0f, 48048.0f),
                far(-64000.0f, -48000.0f), far(64064.0f, -48000.0f)});
            ASSERT_EQ(t.Device()->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
            ASSERT_EQ(t.Device()->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS), D3D_OK);
            ASSERT_EQ(t.Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
            ASSERT_EQ(t.Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
            ASSERT_EQ(t.Device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), D3D_OK);
            ASSERT_EQ(t.Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
            ASSERT_EQ(t.Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 1), D3D_OK);
        }},
    {"a floor in perspective that reaches behind the eye",
        [](DepthFallbackTest& t)
        {
            t.UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
            t.UseDeclaration(kProjectedVertexElements);
            // Tiles of one unit from z = 7 in front of the eye to 3 behind it,
            // through a projection with its near plane at 0.5 and far at 100.
            const auto projected = [](float x, float y, float z, D3DCOLOR color) -> ProjectedVertex
            {
                const float nearZ = 0.5f;
                const float farZ = 100.0f;
                return {x * 1.5f, y * 2.0f, (z - nearZ) * farZ / (farZ - nearZ), z, color};
            };
            std::vector<ProjectedVertex> vertices;
            for (int tile = -3; tile < 3; ++tile)
            {
                const float left = static_cast<float>(tile);
                const float right = left + 1.0f;
                const D3DCOLOR color = (tile & 1) != 0 ? kRed : kGreen;
                const Point corners[] = {
                    {left, 7.0f}, {right, 7.0f}, {left, -3.0f}, {left, -3.0f}, {right, 7.0f}, {right, -3.0f}};
                for (const Point& corner : corners)
                {
                    vertices.push_back(projected(corner.x, -1.0f, corner.z, color));
                }
            }
            t.UseVertices(vertices);
            ASSERT_EQ(t.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
            ASSERT_EQ(t.Device()->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12), D3D_OK);
        }},
    {"positions written in a subroutine and by shader model 3 in output 3, in a viewport",
        [](DepthFallbackTest& t)
        {
            t.SetViewport(5, 3, 50, 40, 0.0f, 1.0f);
            t.DrawColored("vs_2_x\ndcl_position v0\ndcl_color v1\ncall l0\nmov oD0, v1\nret\nlabel l0\n"
                          "mov oPos, v0\nret\n",
                D3DPT_TRIANGLELIST, 1, {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}});
            t.DrawColored("vs_3_0\ndcl_position v0\ndcl_color v1\ndcl_color o0\ndcl_position o3\n"
                          "mov o3, v0\nmov o0, v1\n",
                D3DPT_TRIANGLELIST, 1, {{1, 1, 0.5f, kGreen}, {1, -1, 0.5f, kGreen}, {-1, -1, 0.5f, kGreen}});
        }},
};

TEST_F(DepthFallbackTest, EverySceneIsTheFrameOfTheDriverWithClipControl)
{
    for (const SceneCase& scene : kScenes)
    {
        SCOPED_TRACE(scene.what);
        const std::vector<DWORD> expected = Render(scene.draw, false);
        const std::vector<DWORD> actual = Render(scene.draw, true);
        ASSERT_EQ(actual.size(), expected.size());
        std::ostringstream wrong;
        int wrongCount = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            // Perspective-correct colours may round the other way.
            if (DeviceTesting::ColorDistance(actual[i], expected[i]) > 1 && ++wrongCount <= 8)
            {
                wrong << " (" << i % kFrameWidth << ", " << i / kFrameWidth << ") " << std::hex << actual[i] << " not "
                      << expected[i] << std::dec;
            }
        }
        EXPECT_EQ(wrongCount, 0) << scene.what << ":" << wrong.str();
        // The scene drew something: a frame left black would match as well.
        EXPECT_NE(std::count(expected.begin(), expected.end(), kBlack), static_cast<std::ptrdiff_t>(expected.size()));
    }
}

// A reset device draws every scene as a new one, the depth fallback included.
TEST_F(DepthFallbackTest, EverySceneAfterAResetIsTheFrameOfANewDevice)
{
    for (const SceneCase& scene : kScenes)
    {
        SCOPED_TRACE(scene.what);
        const std::vector<DWORD> expected = Render(scene.draw, true);
        const std::vector<DWORD> actual = Render(scene.draw, true, true);
        ASSERT_EQ(actual.size(), expected.size());
        int wrongCount = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            wrongCount += DeviceTesting::ColorDistance(actual[i], expected[i]) > 1 ? 1 : 0;
        }
        EXPECT_EQ(wrongCount, 0) << scene.what;
    }
}

TEST_F(DepthFallbackTest, IsRefusedOnceTheDeviceHasShaders)
{
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    EXPECT_FALSE(PortTest::UseDepthFallback(m_device));
}
}
