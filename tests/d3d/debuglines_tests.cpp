// The debug lines on a real device: what reaches the vertex buffer, what is
// drawn, and the one box each failing Direct3D call shows.
#include "engine/debuglines.h"

#include "engine_device_fixture.h"

#include <ostream>
#include <string>

namespace
{
typedef Graphics::DebugLines::sVertex LineVertex;

D3DXMATRIX Identity()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

class DebugLinesTest : public EngineDeviceTest
{
protected:
    std::vector<LineVertex> ReadBuffer(const Graphics::DebugLines& i_lines, std::size_t i_count)
    {
        std::vector<LineVertex> vertices;
        IDirect3DVertexBuffer9* const buffer = i_lines.GetVertexBuffer();
        void* data = nullptr;
        if (!buffer || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        {
            ADD_FAILURE() << "the lines have no readable vertex buffer";
            return vertices;
        }
        const LineVertex* const first = static_cast<const LineVertex*>(data);
        vertices.assign(first, first + i_count);
        buffer->Unlock();
        return vertices;
    }

    // With identity transforms world coordinates are clip coordinates: a
    // horizontal line at the height of row i_row, across the whole width.
    static void AddLineAtRow(Graphics::DebugLines& io_lines, UINT i_row, D3DCOLOR i_color)
    {
        const float y = 1.0f - 2.0f * (static_cast<float>(i_row) + 0.25f) / static_cast<float>(kHeight);
        const float start[] = {-1.0f, y, 0.5f};
        const float end[] = {1.0f, y, 0.5f};
        io_lines.AddLine(start, end, i_color);
    }

    // Whether any pixel within a row of i_row at column i_x has the colour.
    bool LineCrosses(UINT i_x, UINT i_row, DWORD i_color) const
    {
        for (UINT y = i_row - 1; y <= i_row + 1; ++y)
        {
            if (DeviceTesting::ColorDistance(Pixel(i_x, y), i_color) <= 3)
            {
                return true;
            }
        }
        return false;
    }
};
}

TEST_F(DebugLinesTest, DrawCopiesTheQueueToTheBufferAndEmptiesIt)
{
    Graphics::DebugLines lines;
    EXPECT_TRUE(lines.Load(m_device, m_window.Get()));
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    for (int i = 1; i <= 9; ++i)
    {
        const float start[] = {static_cast<float>(i), 0.0f, 0.0f};
        const float end[] = {0.0f, static_cast<float>(i), 0.0f};
        lines.AddLine(start, end, 0xFF000000u | static_cast<D3DCOLOR>(i));
    }
    BeginFrame();
    EXPECT_TRUE(lines.Draw());
    EndFrameAndReadBack();
    EXPECT_TRUE(lines.GetQueuedVertices().empty());

    const std::vector<LineVertex> vertices = ReadBuffer(lines, 16);
    ASSERT_EQ(vertices.size(), 16u);
    for (std::size_t v = 0; v < vertices.size(); v += 2)
    {
        const int line = 2 + static_cast<int>(v / 2);
        EXPECT_EQ(vertices[v].x, static_cast<float>(line));
        EXPECT_EQ(vertices[v + 1].y, static_cast<float>(line));
        EXPECT_EQ(vertices[v].color, 0xFF000000u | static_cast<D3DCOLOR>(line));
    }
}

TEST_F(DebugLinesTest, DrawsTheQueuedLinesOnceWithTheTransformsSetBefore)
{
    Graphics::DebugLines lines;
    lines.Load(m_device, m_window.Get());
    lines.SetTransforms(Identity(), Identity());
    AddLineAtRow(lines, 100, D3DCOLOR_XRGB(255, 255, 255));
    AddLineAtRow(lines, 300, D3DCOLOR_XRGB(255, 0, 0));

    BeginFrame();
    lines.Draw();
    EndFrameAndReadBack();
    for (UINT x : {10u, 320u, 630u})
    {
        EXPECT_TRUE(LineCrosses(x, 100, 0xFFFFFFFF)) << "column " << x;
        EXPECT_TRUE(LineCrosses(x, 300, 0xFFFF0000)) << "column " << x;
    }
    ExpectPixel(320, 200, 0xFF000000);

    // The queue was emptied: the next draw issues a line list of no lines.
    BeginFrame();
    EXPECT_TRUE(lines.Draw());
    EndFrameAndReadBack();
    EXPECT_FALSE(LineCrosses(320, 100, 0xFFFFFFFF));
    EXPECT_FALSE(LineCrosses(320, 300, 0xFFFF0000));
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(DebugLinesTest, TheTransformsMoveTheLines)
{
    // Moving the world down by half the screen moves the line from row 100 to row 220.
    Graphics::DebugLines lines;
    lines.Load(m_device, m_window.Get());
    D3DXMATRIX down;
    D3DXMatrixTranslation(&down, 0.0f, -0.5f, 0.0f);
    lines.SetTransforms(down, Identity());
    AddLineAtRow(lines, 100, D3DCOLOR_XRGB(255, 255, 255));
    BeginFrame();
    lines.Draw();
    EndFrameAndReadBack();
    EXPECT_FALSE(LineCrosses(320, 100, 0xFFFFFFFF));
    EXPECT_TRUE(LineCrosses(320, 220, 0xFFFFFFFF));
}

namespace
{
using PortTest::Direct3DCall;

struct sFailingCall
{
    Direct3DCall function;
    const char* caption;
    const char* text;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const sFailingCall& i_case, std::ostream* o_stream)
{
    *o_stream << PortTest::NameOf(i_case.function);
}

const sFailingCall lineFailures[] = {
    {Direct3DCall::GetCreationParameters, "No Vertex Buffer", "DirectX failed to get device creation parameters"},
    {Direct3DCall::CreateVertexDeclaration, "No Vertex Declaration",
        "DirectX failed to create a Direct3D9 vertex declaration"},
    {Direct3DCall::SetVertexDeclaration, "No Vertex Declaration", "DirectX failed to set the vertex declaration"},
    {Direct3DCall::CreateVertexBuffer, "No Vertex Buffer", "DirectX failed to create a vertex buffer"},
    {Direct3DCall::CreateVertexShader, "No Vertex Shader", "DirectX failed to create the vertex shader"},
    {Direct3DCall::CreatePixelShader, "No Fragment Shader", "DirectX failed to create the fragment shader"},
    {Direct3DCall::VertexBufferLock, "No Vertex Buffer", "DirectX failed to lock the vertex buffer"},
    {Direct3DCall::VertexBufferUnlock, "No Vertex Buffer", "DirectX failed to unlock the vertex buffer"},
};

class DebugLinesFailureTest : public DebugLinesTest, public testing::WithParamInterface<sFailingCall>
{
};
}

TEST_P(DebugLinesFailureTest, ShowsOneBoxAndGoesOn)
{
    Graphics::DebugLines lines;
    PortTest::FailNextCall(GetParam().function, static_cast<DWORD>(D3DERR_INVALIDCALL));
    EXPECT_TRUE(lines.Load(m_device, m_window.Get()));
    lines.SetTransforms(Identity(), Identity());
    AddLineAtRow(lines, 100, D3DCOLOR_XRGB(255, 255, 255));
    BeginFrame();
    EXPECT_TRUE(lines.Draw());
    EndFrameAndReadBack();
    EXPECT_TRUE(lines.GetQueuedVertices().empty());

    const auto& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, GetParam().caption);
    EXPECT_EQ(boxes[0].text, GetParam().text);
    EXPECT_EQ(boxes[0].owner, m_window.Get());
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(DebugLines, DebugLinesFailureTest, testing::ValuesIn(lineFailures),
    [](const testing::TestParamInfo<sFailingCall>& i_info)
    { return std::string(PortTest::NameOf(i_info.param.function)); });
