// The debug-line queue: at most eight lines, the oldest dropped first.
#include "engine/debuglines.h"

#include <gtest/gtest.h>

namespace
{
typedef Graphics::DebugLines::sVertex LineVertex;

// Line i runs from (i, 0, 0) to (i, 1, 0) in colour i.
void AddNumberedLine(Graphics::DebugLines& io_lines, int i_number)
{
    const float start[] = {static_cast<float>(i_number), 0.0f, 0.0f};
    const float end[] = {static_cast<float>(i_number), 1.0f, 0.0f};
    EXPECT_TRUE(io_lines.AddLine(start, end, static_cast<D3DCOLOR>(i_number)));
}
}

TEST(DebugLinesQueue, HoldsBothEndsOfEachLineWithItsColour)
{
    Graphics::DebugLines lines;
    EXPECT_TRUE(lines.GetQueuedVertices().empty());
    const float start[] = {1.0f, 2.0f, 3.0f};
    const float end[] = {-4.0f, 5.5f, -6.0f};
    lines.AddLine(start, end, 0xFFFFFFFF);

    const std::vector<LineVertex>& vertices = lines.GetQueuedVertices();
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[0].x, 1.0f);
    EXPECT_EQ(vertices[0].y, 2.0f);
    EXPECT_EQ(vertices[0].z, 3.0f);
    EXPECT_EQ(vertices[1].x, -4.0f);
    EXPECT_EQ(vertices[1].y, 5.5f);
    EXPECT_EQ(vertices[1].z, -6.0f);
    EXPECT_EQ(vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(vertices[1].color, 0xFFFFFFFFu);
}

TEST(DebugLinesQueue, KeepsTheEightNewestLinesInOrder)
{
    struct
    {
        int added;
        int firstKept;
    } cases[] = {{8, 1}, {9, 2}, {20, 13}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.added);
        Graphics::DebugLines lines;
        for (int i = 1; i <= testCase.added; ++i)
        {
            AddNumberedLine(lines, i);
        }
        const std::vector<LineVertex>& vertices = lines.GetQueuedVertices();
        ASSERT_EQ(vertices.size(), 16u);
        for (std::size_t v = 0; v < vertices.size(); ++v)
        {
            const int expected = testCase.firstKept + static_cast<int>(v / 2);
            EXPECT_EQ(vertices[v].x, static_cast<float>(expected));
            EXPECT_EQ(vertices[v].y, v % 2 == 0 ? 0.0f : 1.0f);
            EXPECT_EQ(vertices[v].color, static_cast<D3DCOLOR>(expected));
        }
    }
}
