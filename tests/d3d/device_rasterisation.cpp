// Which pixels a primitive covers when its edges or its line fall exactly on
// pixel centres. Direct3D 9 puts pixel centres at integer coordinates, fills
// triangles with the top-left rule (a centre on a top or left edge is inside,
// on a bottom or right edge outside) and draws a line from its first pixel up
// to its last, which D3DRS_LASTPIXEL FALSE leaves out. Every expectation below
// follows from those rules.
#include "device_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace
{
using DeviceTesting::ColorVertex;
using DeviceTesting::DeviceTest;

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kBlack = 0xFF000000;

struct Point
{
    float x, y;
};

struct PixelProbe
{
    int x, y;
    bool covered;
};

class RasterisationTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
        UseDeclaration(DeviceTesting::kColorVertexElements);
    }

    // The clip-space vertex that lands on back-buffer position (x, y), y down
    // from the top row, with the full-frame viewport.
    static ColorVertex At(Point i_point)
    {
        return {i_point.x * 2.0f / kWidth - 1.0f, 1.0f - i_point.y * 2.0f / kHeight, 0.5f, kWhite};
    }

    void Draw(D3DPRIMITIVETYPE i_type, UINT i_count, const std::vector<Point>& i_points)
    {
        std::vector<ColorVertex> vertices;
        for (const Point& point : i_points)
        {
            vertices.push_back(At(point));
        }
        ClearTo(kBlack);
        UseVertices(vertices);
        ASSERT_EQ(m_device->DrawPrimitive(i_type, 0, i_count), D3D_OK);
        ReadBack();
    }

    void DrawIndexed(
        D3DPRIMITIVETYPE i_type, UINT i_count, const std::vector<Point>& i_points, const std::vector<WORD>& i_indices)
    {
        std::vector<ColorVertex> vertices;
        for (const Point& point : i_points)
        {
            vertices.push_back(At(point));
        }
        ClearTo(kBlack);
        UseVertices(vertices);
        IDirect3DIndexBuffer9* buffer = nullptr;
        const UINT size = static_cast<UINT>(i_indices.size() * sizeof(WORD));
        ASSERT_EQ(
            m_device->CreateIndexBuffer(size, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
        Keep(buffer);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, i_indices.data(), size);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        ASSERT_EQ(m_device->SetIndices(buffer), D3D_OK);
        ASSERT_EQ(m_device->DrawIndexedPrimitive(i_type, 0, 0, static_cast<UINT>(i_points.size()), 0, i_count), D3D_OK);
        ReadBack();
    }

    bool IsCovered(int i_x, int i_y) const { return Pixel(i_x, i_y) == kWhite; }

    // Compares the whole frame with the expected coverage and names every
    // pixel that differs.
    template <class Expected>
    void ExpectCoverage(const char* i_what, Expected i_isExpected) const
    {
        std::ostringstream wrong;
        int wrongCount = 0;
        for (int y = 0; y < static_cast<int>(kHeight); ++y)
        {
            for (int x = 0; x < static_cast<int>(kWidth); ++x)
            {
                const bool expected = i_isExpected(x, y);
                if (IsCovered(x, y) == expected)
                {
                    continue;
                }
                if (++wrongCount <= 12)
                {
                    wrong << " (" << x << ", " << y << ")" << (expected ? " missing" : " extra");
                }
            }
        }
        EXPECT_EQ(wrongCount, 0) << i_what << ":" << wrong.str();
    }

    void ExpectProbes(const char* i_what, const std::vector<PixelProbe>& i_probes) const
    {
        for (const PixelProbe& probe : i_probes)
        {
            EXPECT_EQ(IsCovered(probe.x, probe.y), probe.covered)
                << i_what << ": pixel (" << probe.x << ", " << probe.y << ")";
        }
    }
};

// Two triangles, clockwise on screen, covering the rectangle.
std::vector<Point> Rectangle(float i_left, float i_top, float i_right, float i_bottom)
{
    return {{i_left, i_top}, {i_right, i_top}, {i_left, i_bottom}, {i_left, i_bottom}, {i_right, i_top},
        {i_right, i_bottom}};
}

TEST_F(RasterisationTest, RectanglesCoverTheCentresFromTheirTopLeftUpToTheirBottomRight)
{
    // A centre on the top or left side is inside, on the bottom or right side outside.
    struct Case
    {
        const char* what;
        float left, top, right, bottom;
        int firstColumn, firstRow, endColumn, endRow;  // covered: [first, end)
    };
    const Case cases[] = {
        {"all four sides on pixel centres", 10, 8, 20, 16, 10, 8, 20, 16},
        {"sides half a pixel off the centres", 10.5f, 8.5f, 20.5f, 16.5f, 11, 9, 21, 17},
        {"sides on quarter pixels", 10.25f, 8.75f, 20.75f, 16.25f, 11, 9, 21, 17},
        {"sides just above and left of the centres", 9.9f, 7.9f, 19.9f, 15.9f, 10, 8, 20, 16},
        {"one pixel high, on centres", 10, 8, 20, 9, 10, 8, 20, 9},
        {"the whole frame", 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight},
        {"touching the bottom-right corner", 50, 40, kWidth, kHeight, 50, 40, kWidth, kHeight},
    };
    for (const Case& c : cases)
    {
        Draw(D3DPT_TRIANGLELIST, 2, Rectangle(c.left, c.top, c.right, c.bottom));
        ExpectCoverage(c.what,
            [&](int x, int y) { return x >= c.firstColumn && x < c.endColumn && y >= c.firstRow && y < c.endRow; });
    }
}

TEST_F(RasterisationTest, TrianglesFollowTheTopLeftRuleOnEveryKindOfEdge)
{
    struct Case
    {
        const char* what;
        Point a, b, c;  // clockwise on screen
        std::vector<PixelProbe> probes;
    };
    const Case cases[] = {
        {"top edge on a row of centres", {10, 8}, {30, 8}, {20, 18},
            {{20, 8, true}, {12, 8, true}, {20, 7, false}, {20, 17, true}}},
        {"bottom edge on a row of centres", {20, 8}, {30, 18}, {10, 18},
            {{20, 18, false}, {12, 18, false}, {20, 17, true}, {20, 9, true}}},
        {"vertical left edge on a column of centres", {10, 8}, {20, 28}, {10, 28},
            {{10, 20, true}, {9, 20, false}, {11, 20, true}}},
        {"vertical right edge on a column of centres", {20, 8}, {20, 28}, {10, 28},
            {{20, 20, false}, {19, 20, true}, {21, 20, false}}},
        {"slanted left edge through centres", {30, 8}, {30, 28}, {10, 28},
            {{20, 18, true}, {25, 13, true}, {19, 18, false}, {24, 13, false}}},
        {"slanted right edge through centres", {10, 8}, {30, 8}, {10, 28},
            {{20, 18, false}, {25, 13, false}, {19, 18, true}, {24, 13, true}}},
        {"shallow left edge through centres", {10, 8}, {40, 8}, {40, 18},
            {{16, 10, true}, {22, 12, true}, {15, 10, false}, {21, 12, false}}},
        {"shallow right edge through centres", {10, 8}, {40, 18}, {10, 18},
            {{16, 10, false}, {22, 12, false}, {15, 10, true}, {21, 12, true}}},
        {"edges off the centres", {10.25f, 8.5f}, {30.25f, 8.5f}, {20.25f, 18.5f},
            {{20, 9, true}, {20, 8, false}, {11, 9, true}, {10, 9, false}, {29, 9, true}, {30, 9, false},
                {20, 18, true}, {20, 19, false}}},
    };
    for (const Case& c : cases)
    {
        Draw(D3DPT_TRIANGLELIST, 1, {c.a, c.b, c.c});
        ExpectProbes(c.what, c.probes);
    }
}

TEST_F(RasterisationTest, TrianglesSharingAnEdgeThroughCentresCoverEachPixelOnce)
{
    // The diagonal of the rectangle (10, 8)-(30, 28) runs through centres;
    // with additive blending a pixel drawn twice would show twice the colour.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
    std::vector<ColorVertex> vertices;
    for (const Point& point : Rectangle(10, 8, 30, 28))
    {
        ColorVertex vertex = At(point);
        vertex.color = 0xFF404040;
        vertices.push_back(vertex);
    }
    ClearTo(kBlack);
    UseVertices(vertices);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    for (int y = 0; y < static_cast<int>(kHeight); ++y)
    {
        for (int x = 0; x < static_cast<int>(kWidth); ++x)
        {
            const bool inside = x >= 10 && x < 30 && y >= 8 && y < 28;
            ExpectPixel(x, y, inside ? 0xFF404040 : kBlack, 1);
        }
    }
}

TEST_F(RasterisationTest, LinesKeepTheirFirstPixelAndTheirLastUnlessToldNotTo)
{
    struct Case
    {
        const char* what;
        Point from, to;
        int firstX, firstY, stepX, stepY, pixelCount;  // without the last pixel
    };
    const Case cases[] = {
        {"right", {10, 20}, {20, 20}, 10, 20, 1, 0, 10},
        {"left", {20, 20}, {10, 20}, 20, 20, -1, 0, 10},
        {"down", {30, 10}, {30, 20}, 30, 10, 0, 1, 10},
        {"up", {30, 20}, {30, 10}, 30, 20, 0, -1, 10},
        {"down and right", {10, 10}, {20, 20}, 10, 10, 1, 1, 10},
        {"up and left", {20, 20}, {10, 10}, 20, 20, -1, -1, 10},
        {"down and left", {20, 10}, {10, 20}, 20, 10, -1, 1, 10},
        {"up and right", {10, 20}, {20, 10}, 10, 20, 1, -1, 10},
        {"right, on the row between two rows of centres", {10, 20.5f}, {20, 20.5f}, 10, 20, 1, 0, 10},
        {"down, on the column between two columns of centres", {30.5f, 10}, {30.5f, 20}, 30, 10, 0, 1, 10},
        {"down from the top row", {40, 0}, {40, 5}, 40, 0, 0, 1, 5},
    };
    // TRUE is the default; the last pixel is the next one along the line.
    for (DWORD lastPixel : {TRUE, FALSE})
    {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_LASTPIXEL, lastPixel), D3D_OK);
        SCOPED_TRACE(lastPixel ? "last pixel drawn" : "last pixel left out");
        for (const Case& c : cases)
        {
            Draw(D3DPT_LINELIST, 1, {c.from, c.to});
            const int pixelCount = c.pixelCount + (lastPixel ? 1 : 0);
            ExpectCoverage(c.what,
                [&](int x, int y)
                {
                    for (int i = 0; i < pixelCount; ++i)
                    {
                        if (x == c.firstX + i * c.stepX && y == c.firstY + i * c.stepY)
                        {
                            return true;
                        }
                    }
                    return false;
                });
        }
    }
}

// Each line of a list ends in its last pixel; a strip's inner vertices are
// the first pixels of the lines after them, so only its end adds one. The
// indexed draws store the vertices out of order, so that the ends are found
// through the indices.
TEST_F(RasterisationTest, ListsEndEveryLineInItsLastPixelAndStripsOnlyTheLast)
{
    struct Case
    {
        const char* what;
        D3DPRIMITIVETYPE type;
        std::vector<Point> points;  // in drawing order
        UINT lineCount;
        bool indexed;
    };
    const std::vector<Point> twoLines = {{10, 10}, {20, 10}, {30, 30}, {30, 20}};
    const std::vector<Point> strip = {{10, 30}, {20, 30}, {20, 40}, {35, 40}};
    const Case cases[] = {
        {"a list of two lines", D3DPT_LINELIST, twoLines, 2, false},
        {"an indexed list of two lines", D3DPT_LINELIST, twoLines, 2, true},
        {"a strip of three lines", D3DPT_LINESTRIP, strip, 3, false},
        {"an indexed strip of three lines", D3DPT_LINESTRIP, strip, 3, true},
    };
    for (DWORD lastPixel : {TRUE, FALSE})
    {
        ASSERT_EQ(m_device->SetRenderState(D3DRS_LASTPIXEL, lastPixel), D3D_OK);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (lastPixel ? ", last pixel drawn" : ", last pixel left out"));
            // Every line's pixels from its start, up to but without its end.
            std::vector<std::pair<int, int>> expected;
            const UINT step = c.type == D3DPT_LINELIST ? 2 : 1;
            for (UINT line = 0; line < c.lineCount; ++line)
            {
                const Point from = c.points[line * step];
                const Point to = c.points[line * step + 1];
                const int length = static_cast<int>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
                const int stepX = (to.x > from.x) - (to.x < from.x);
                const int stepY = (to.y > from.y) - (to.y < from.y);
                for (int i = 0; i < length; ++i)
                {
                    expected.push_back({static_cast<int>(from.x) + i * stepX, static_cast<int>(from.y) + i * stepY});
                }
                if (lastPixel && (c.type == D3DPT_LINELIST || line + 1 == c.lineCount))
                {
                    expected.push_back({static_cast<int>(to.x), static_cast<int>(to.y)});
                }
            }

            if (!c.indexed)
            {
                Draw(c.type, c.lineCount, c.points);
            }
            else
            {
                // The vertices stored last first; indices put them back in order.
                std::vector<Point> reversed(c.points.rbegin(), c.points.rend());
                std::vector<WORD> indices;
                for (size_t i = 0; i < c.points.size(); ++i)
                {
                    indices.push_back(static_cast<WORD>(c.points.size() - 1 - i));
                }
                DrawIndexed(c.type, c.lineCount, reversed, indices);
            }
            ExpectCoverage(c.what, [&](int x, int y)
                { return std::find(expected.begin(), expected.end(), std::make_pair(x, y)) != expected.end(); });
        }
    }
}

TEST_F(RasterisationTest, ViewportPlacesTheFullClipSpaceOnItsOwnPixels)
{
    // The clip-space square (-1, -1)-(1, 1) maps onto the viewport's pixels exactly.
    const D3DVIEWPORT9 viewport = {8, 6, 32, 20, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    const std::vector<ColorVertex> vertices = {{-1, 1, 0.5f, kWhite}, {1, 1, 0.5f, kWhite}, {-1, -1, 0.5f, kWhite},
        {-1, -1, 0.5f, kWhite}, {1, 1, 0.5f, kWhite}, {1, -1, 0.5f, kWhite}};
    ClearTo(kBlack);
    UseVertices(vertices);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ReadBack();
    ExpectCoverage(
        "full clip space in the viewport", [](int x, int y) { return x >= 8 && x < 40 && y >= 6 && y < 26; });
}

TEST_F(RasterisationTest, EveryWayOfWritingThePositionKeepsTopAndClockwise)
{
    // The upper half of clip space, clockwise on screen: rows 0 to 23 exactly,
    // whichever way the vertex shader writes its position.
    struct Case
    {
        const char* what;
        const char* vertexShader;
        const char* pixelShader;
    };
    const char* const whitePixelShader3 = "ps_3_0\n"
                                          "def c0, 1.0, 1.0, 1.0, 1.0\n"
                                          "mov oC0, c0\n";
    const Case cases[] = {
        {"position written in two parts",
            "vs_2_0\ndcl_position v0\ndcl_color v1\nmov oPos.xy, v0\nmov oPos.zw, v0\nmov oD0, v1\n",
            DeviceTesting::kColorPixelShader},
        {"position written in a loop",
            "vs_2_0\ndefi i0, 3, 0, 0, 0\ndcl_position v0\ndcl_color v1\nrep i0\nmov oPos, v0\nendrep\nmov oD0, v1\n",
            DeviceTesting::kColorPixelShader},
        {"position written in a subroutine",
            "vs_2_x\ndcl_position v0\ndcl_color v1\ncall l0\nmov oD0, v1\nret\nlabel l0\nmov oPos, v0\nret\n",
            DeviceTesting::kColorPixelShader},
        {"shader model 3 position in output 3, beside a constant definition",
            "vs_3_0\ndef c0, -2.0, -2.0, -2.0, -2.0\ndcl_position v0\ndcl_color v1\ndcl_texcoord o0\n"
            "dcl_position o3\nmov o3, v0\nmov o0, v1\n",
            whitePixelShader3},
    };
    const std::vector<ColorVertex> upperHalf = {{-1, 1, 0.5f, kWhite}, {1, 1, 0.5f, kWhite}, {-1, 0, 0.5f, kWhite},
        {-1, 0, 0.5f, kWhite}, {1, 1, 0.5f, kWhite}, {1, 0, 0.5f, kWhite}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UseShaders(c.vertexShader, c.pixelShader);
        ClearTo(kBlack);
        UseVertices(upperHalf);
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        ReadBack();
        ExpectCoverage(c.what, [](int, int y) { return y < static_cast<int>(kHeight) / 2; });
    }
}
}
