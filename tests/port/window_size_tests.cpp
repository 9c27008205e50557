// Sizing a window so that its client area is exactly the wanted size, the way
// the game does it: outer size = wanted client size + (outer - client).
#include "port_fixture.h"
#include "../../code/platform/win32/window_frame.h"

namespace
{
struct Size
{
    int width;
    int height;
};

const Size s_wantedSizes[] = {{640, 480}, {800, 600}, {1024, 768}, {333, 217}, {1, 1}};

// The game's sizing steps, on a window.
void SizeClientArea(HWND i_window, const Size& i_wanted)
{
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(i_window, &outer));
    ASSERT_TRUE(GetClientRect(i_window, &client));
    const int borderWidth = (outer.right - outer.left) - client.right;
    const int borderHeight = (outer.bottom - outer.top) - client.bottom;
    ASSERT_TRUE(MoveWindow(
        i_window, outer.left, outer.top, i_wanted.width + borderWidth, i_wanted.height + borderHeight, TRUE));
}
}

TEST_F(WindowTest, SizingByTheOuterRectangleGivesTheExactClientSize)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    for (const Size& wanted : s_wantedSizes)
    {
        SizeClientArea(window, wanted);
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, wanted.width);
        EXPECT_EQ(client.bottom, wanted.height);
    }
}

TEST_F(WindowTest, TheOuterRectangleContainsTheClientSize)
{
    const HWND window = CreateTestWindow(500, 300);
    ASSERT_NE(window, nullptr);
    RECT outer, client;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_GE(outer.right - outer.left, client.right);
    EXPECT_GE(outer.bottom - outer.top, client.bottom);
}

TEST_F(WindowTest, MoveWindowKeepsThePositionItIsGiven)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(window, 40, 30, 300, 200, TRUE));
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 30);
    EXPECT_EQ(outer.right, 340);
    EXPECT_EQ(outer.bottom, 230);
}

// The frame arithmetic with the borders of a real window manager (openbox:
// 20 pixels of title bar, 1 pixel elsewhere) and without any.
TEST(WindowFrameTest, OuterRectangleAndClientAreaAreInverse)
{
    struct Case
    {
        const char* name;
        PortWin32::WindowFrame frame;
    };
    const Case cases[] = {
        {"no frame", {0, 0, 0, 0}},
        {"openbox", {1, 20, 1, 1}},
        {"uneven", {3, 31, 5, 7}},
    };
    for (const Case& c : cases)
    {
        for (const Size& wanted : s_wantedSizes)
        {
            PortWin32::ClientArea start;
            start.x = 100;
            start.y = 50;
            start.width = 800;
            start.height = 600;
            const RECT outer = PortWin32::OuterRectangle(start, c.frame);
            EXPECT_EQ(outer.left, 100 - c.frame.left) << c.name;
            EXPECT_EQ(outer.top, 50 - c.frame.top) << c.name;

            // The game's step: wanted size plus the border it measured.
            const int borderWidth = (outer.right - outer.left) - start.width;
            const int borderHeight = (outer.bottom - outer.top) - start.height;
            const PortWin32::ClientArea sized = PortWin32::ClientAreaInside(
                outer.left, outer.top, wanted.width + borderWidth, wanted.height + borderHeight, c.frame);
            EXPECT_EQ(sized.width, wanted.width) << c.name;
            EXPECT_EQ(sized.height, wanted.height) << c.name;
            EXPECT_EQ(sized.x, start.x) << c.name << ": the client area stays where it was";
            EXPECT_EQ(sized.y, start.y) << c.name;
        }
    }
}

TEST(WindowFrameTest, AnOuterSizeSmallerThanTheFrameLeavesAOnePixelClientArea)
{
    const PortWin32::WindowFrame openbox = {1, 20, 1, 1};
    const PortWin32::ClientArea client = PortWin32::ClientAreaInside(0, 0, 1, 10, openbox);
    EXPECT_EQ(client.width, 1);
    EXPECT_EQ(client.height, 1);
    const PortWin32::ClientArea huge = PortWin32::ClientAreaInside(0, 0, 0x7FFFFFFF, 0x7FFFFFFF, {-5, -5, -5, -5});
    EXPECT_EQ(huge.width, 0x7FFFFFFF) << "no overflow";
}
