// Drawing with vertex and index buffers: colours, culling, depth, blending,
// primitive types and the checks that keep draws inside their buffers.
#include "device_fixture.h"

namespace
{
using DeviceTesting::ColorVertex;
using DeviceTesting::DeviceTest;

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kBlack = 0xFF000000;

class DrawTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
        ClearTo(kBlack);
    }

    // Two triangles covering the clip-space rectangle, clockwise on screen.
    static std::vector<ColorVertex> Quad(
        float i_left, float i_bottom, float i_right, float i_top, float i_z, D3DCOLOR i_color)
    {
        return {{i_left, i_bottom, i_z, i_color}, {i_left, i_top, i_z, i_color}, {i_right, i_bottom, i_z, i_color},
            {i_right, i_bottom, i_z, i_color}, {i_left, i_top, i_z, i_color}, {i_right, i_top, i_z, i_color}};
    }
};

TEST_F(DrawTest, ClockwiseTriangleTakesItsVertexColourAndCounterClockwiseIsCulled)
{
    // Left half: clockwise on screen. Right half: the same shape, counter-clockwise.
    UseVertices(
        std::vector<ColorVertex>{{-0.9f, -0.8f, 0.5f, kRed}, {-0.5f, 0.8f, 0.5f, kRed}, {-0.1f, -0.8f, 0.5f, kRed},
            {0.1f, -0.8f, 0.5f, kGreen}, {0.9f, -0.8f, 0.5f, kGreen}, {0.5f, 0.8f, 0.5f, kGreen}});
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 32, kRed);    // inside the left triangle: red stays red
    ExpectPixel(48, 32, kBlack);  // the counter-clockwise one is culled

    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(48, 32, kGreen);

    ClearTo(kBlack);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 32, kBlack);
    ExpectPixel(48, 32, kGreen);
}

TEST_F(DrawTest, VertexColoursKeepTheirChannels)
{
    // D3DCOLOR is read as the bytes B, G, R, A: each channel lands where it belongs.
    struct Case
    {
        D3DCOLOR color;
    };
    const Case cases[] = {{kRed}, {kGreen}, {kBlue}, {0xFF804020}};
    for (const Case& c : cases)
    {
        ClearTo(kBlack);
        UseVertices(Quad(-1, -1, 1, 1, 0.5f, c.color));
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ReadBack();
        ExpectPixel(kWidth / 2, kHeight / 2, c.color);
    }
}

TEST_F(DrawTest, TopOfClipSpaceIsTheTopRowOfTheBackBuffer)
{
    UseVertices(Quad(-1, 0, 1, 1, 0.5f, kRed));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(kWidth / 2, 4, kRed);
    ExpectPixel(kWidth / 2, kHeight - 4, kBlack);
}

TEST_F(DrawTest, DepthTestKeepsTheNearerSurfaceWithLessEqual)
{
    // Far green first, then near red over the left half, then far blue everywhere.
    std::vector<ColorVertex> vertices = Quad(-1, -1, 1, 1, 0.8f, kGreen);
    const std::vector<ColorVertex> nearLeft = Quad(-1, -1, 0, 1, 0.2f, kRed);
    const std::vector<ColorVertex> farAll = Quad(-1, -1, 1, 1, 0.8f, kBlue);
    vertices.insert(vertices.end(), nearLeft.begin(), nearLeft.end());
    vertices.insert(vertices.end(), farAll.begin(), farAll.end());
    UseVertices(vertices);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 12, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, kRed);   // nearer than the blue: kept
    ExpectPixel(48, 24, kBlue);  // same depth as the green: LESSEQUAL passes

    // Beyond the far plane (z > 1) nothing is drawn; z < 0 is clipped too.
    ClearTo(kBlack);
    UseVertices(Quad(-1, -1, 0, 1, 1.5f, kRed));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    UseVertices(Quad(0, -1, 1, 1, -0.5f, kRed));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, kBlack);
    ExpectPixel(48, 24, kBlack);
}

TEST_F(DrawTest, DepthStatesControlTestAndWrites)
{
    // A near red quad, then a far green one with the depth test off: green wins.
    UseVertices(Quad(-1, -1, 1, 1, 0.2f, kRed));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
    UseVertices(Quad(-1, -1, 1, 1, 0.9f, kGreen));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, kGreen);

    // Depth writes off: a near quad leaves the depth buffer as it was.
    ClearTo(kBlack);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE), D3D_OK);
    UseVertices(Quad(-1, -1, 1, 1, 0.2f, kRed));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    UseVertices(Quad(-1, -1, 1, 1, 0.9f, kGreen));
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, kGreen);
}

TEST_F(DrawTest, SourceAlphaBlendingMixesWithTheFrame)
{
    ClearTo(kBlue);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    UseVertices(Quad(-1, -1, 1, 1, 0.5f, 0x80FF0000));  // half-transparent red
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, 0xFF80007F, 2);

    // Blending off again: the colour replaces the frame.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, kRed);
}

TEST_F(DrawTest, LineListDrawsEachPairAsASegment)
{
    // A horizontal line through row 12 and a vertical one through column 48.
    const float rowY = 1.0f - (12.0f * 2.0f / kHeight);
    const float columnX = -1.0f + (48.0f * 2.0f / kWidth);
    UseVertices(std::vector<ColorVertex>{{-1.0f, rowY, 0.5f, kRed}, {0.0f, rowY, 0.5f, kRed},
        {columnX, -1.0f, 0.5f, kGreen}, {columnX, 0.0f, 0.5f, kGreen}});
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_LINELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(10, 12, kRed);
    ExpectPixel(10, 20, kBlack);
    ExpectPixel(48, 40, kGreen);
    ExpectPixel(40, 40, kBlack);
}

TEST_F(DrawTest, TriangleStripOfFourVerticesFillsAQuad)
{
    // Bottom-left, top-left, bottom-right, top-right: the sprite's order.
    UseVertices(std::vector<ColorVertex>{{-0.5f, -0.5f, 0.5f, kGreen}, {-0.5f, 0.5f, 0.5f, kGreen},
        {0.5f, -0.5f, 0.5f, kGreen}, {0.5f, 0.5f, 0.5f, kGreen}});
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(24, 18, kGreen);
    ExpectPixel(40, 30, kGreen);
    ExpectPixel(4, 4, kBlack);
}

TEST_F(DrawTest, ZeroPrimitivesDrawNothingAndSucceed)
{
    UseVertices(Quad(-1, -1, 1, 1, 0.5f, kRed));
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_LINELIST, 0, 0), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, kBlack);
}

TEST_F(DrawTest, IndexedTrianglesUseBaseVertexAndStartIndex)
{
    // Vertices 0-3: a red quad's corners; 4-7: a green one's.
    const std::vector<ColorVertex> vertices = {
        {-1, -1, 0.5f, kRed},
        {-1, 1, 0.5f, kRed},
        {0, -1, 0.5f, kRed},
        {0, 1, 0.5f, kRed},
        {0, -1, 0.5f, kGreen},
        {0, 1, 0.5f, kGreen},
        {1, -1, 0.5f, kGreen},
        {1, 1, 0.5f, kGreen},
    };
    UseVertices(vertices);
    const DWORD indices[] = {99, 99, 99, 0, 1, 2, 2, 1, 3};
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(
                  sizeof(indices), D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &indexBuffer, nullptr),
        D3D_OK);
    Keep(indexBuffer);
    void* data = nullptr;
    ASSERT_EQ(indexBuffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof(indices));
    ASSERT_EQ(indexBuffer->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indexBuffer), D3D_OK);

    // Base vertex 4 moves the same indices onto the green quad.
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 4, 4, 3, 2), D3D_OK);
    ReadBack();
    ExpectPixel(48, 24, kGreen);
    ExpectPixel(16, 24, kBlack);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, kRed);

    // Index 99 names no vertex: drawing it is refused, not read past the buffer.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 1), D3DERR_INVALIDCALL);
    // Too many indices for the buffer, or a base moving past the vertices.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 3, 3), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 8, 3, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 8, 3, 2), D3DERR_INVALIDCALL);
}

TEST_F(DrawTest, DrawsThatCannotBeMadeAreRefused)
{
    UseVertices(Quad(-1, -1, 1, 1, 0.5f, kRed));  // 6 vertices
    struct Case
    {
        const char* what;
        D3DPRIMITIVETYPE type;
        UINT start;
        UINT count;
    };
    const Case cases[] = {
        {"more vertices than the buffer holds", D3DPT_TRIANGLELIST, 0, 3},
        {"start past the end", D3DPT_TRIANGLELIST, 4, 1},
        {"huge count", D3DPT_TRIANGLELIST, 0, 0xFFFFFFFFu},
        {"unknown primitive type", static_cast<D3DPRIMITIVETYPE>(9), 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_device->DrawPrimitive(c.type, c.start, c.count), D3DERR_INVALIDCALL) << c.what;
    }

    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1), D3DERR_INVALIDCALL)
        << "no index buffer set";
    ASSERT_EQ(m_device->SetVertexDeclaration(nullptr), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no declaration";
    ReadBack();
    ExpectPixel(32, 24, kBlack);
}

TEST_F(DrawTest, VertexShaderConstantsReachTheShader)
{
    // The position is moved by c0 and the colour comes from c1.
    UseShaders("vs_2_0\n"
               "dcl_position v0\n"
               "add oPos, v0, c0\n"
               "mov oD0, c1\n",
        DeviceTesting::kColorPixelShader);
    UseVertices(Quad(-1, -1, 0, 1, 0.5f, kRed));
    const float offsetAndColor[8] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(m_device->SetVertexShaderConstantF(0, offsetAndColor, 2), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, kBlack);
    ExpectPixel(48, 24, kBlue);
}
}
