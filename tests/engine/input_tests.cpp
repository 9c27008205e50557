#include "engine/input.h"

#include "port_testing.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
class InputTest : public testing::Test
{
protected:
    void SetUp() override { PortTest::ResetAll(); }
    void TearDown() override { PortTest::ResetAll(); }
};
}

TEST_F(InputTest, KeysAreDownWhileHeld)
{
    const int keys[] = {'W', 'A', VK_F1, VK_ESCAPE, VK_LBUTTON};
    for (int key : keys)
    {
        SCOPED_TRACE(key);
        PortTest::SetKeyDown(key, true);
        EXPECT_TRUE(Input::IsKeyDown(key));
        EXPECT_TRUE(Input::IsMouseButtonDown(key));
        // Still down on the next poll: level-triggered, nothing consumed.
        EXPECT_TRUE(Input::IsKeyDown(key));
        PortTest::SetKeyDown(key, false);
        EXPECT_FALSE(Input::IsKeyDown(key));
        EXPECT_FALSE(Input::IsMouseButtonDown(key));
    }
}

TEST_F(InputTest, OnlyTheHeldKeysAreDown)
{
    PortTest::SetKeyDown('A', true);
    PortTest::SetKeyDown(VK_LBUTTON, true);
    EXPECT_TRUE(Input::IsKeyDown('A'));
    EXPECT_FALSE(Input::IsKeyDown('D'));
    EXPECT_FALSE(Input::IsKeyDown('a'));
    EXPECT_TRUE(Input::IsMouseButtonDown(VK_LBUTTON));
    EXPECT_FALSE(Input::IsMouseButtonDown(VK_RBUTTON));
}

TEST_F(InputTest, PressAndReleaseBetweenPollsIsNotSeen)
{
    // GetAsyncKeyState still tells of the press in its lowest bit; only the
    // key's state now counts.
    const int keys[] = {'E', VK_F1, VK_LBUTTON};
    for (int key : keys)
    {
        SCOPED_TRACE(key);
        PortTest::SetKeyDown(key, true);
        PortTest::SetKeyDown(key, false);
        EXPECT_FALSE(Input::IsKeyDown(key));
        PortTest::SetKeyDown(key, true);
        PortTest::SetKeyDown(key, false);
        EXPECT_FALSE(Input::IsMouseButtonDown(key));
    }
}
