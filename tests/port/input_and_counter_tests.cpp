// GetAsyncKeyState with scripted and real states, and the performance counter,
// real and controlled.
#include "port_fixture.h"

using InputTest = WindowTest;
using CounterTest = PortFixture;

namespace
{
bool IsDown(int i_virtualKey)
{
    return (GetAsyncKeyState(i_virtualKey) & 0x8000) != 0;
}
}

TEST_F(InputTest, ScriptedKeysAreDownAndEveryOtherKeyIsUp)
{
    PortTest::SetKeyDown('W', true);
    PortTest::SetKeyDown(VK_LBUTTON, true);
    PortTest::SetKeyDown(VK_F1, true);

    // Down now, and pressed since the previous query; the second query only down.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('W')), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('W')), 0x8000u);
    EXPECT_TRUE(IsDown(VK_LBUTTON));
    EXPECT_TRUE(IsDown(VK_F1));
    for (int key : std::initializer_list<int>{'S', 'A', VK_RBUTTON, VK_ESCAPE, VK_F2})
    {
        EXPECT_FALSE(IsDown(key)) << key;
    }

    PortTest::SetKeyDown('W', false);
    EXPECT_FALSE(IsDown('W'));
    EXPECT_TRUE(IsDown(VK_F1));

    PortTest::ReleaseScriptedInput();
    EXPECT_FALSE(IsDown(VK_F1)) << "back to the real keyboard, where nothing is pressed";
}

TEST_F(InputTest, APressBetweenQueriesSetsOnlyTheLowestBitOnce)
{
    PortTest::SetKeyDown('E', true);
    PortTest::SetKeyDown('E', false);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('E')), 0x0001u);
    EXPECT_EQ(GetAsyncKeyState('E'), 0);

    // Held across queries: the press counts once.
    PortTest::SetKeyDown('E', true);
    PortTest::SetKeyDown('E', true);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('E')), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('E')), 0x8000u);
}

TEST_F(InputTest, TheRealKeyboardAndMouseAreUpHeadless)
{
    CreateTestWindow();
    for (int key : std::initializer_list<int>{'W', 'A', 'S', 'D', '0', VK_F1, VK_F12, VK_ESCAPE, VK_RETURN, VK_SPACE,
             VK_LEFT, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SHIFT})
    {
        EXPECT_EQ(GetAsyncKeyState(key), 0) << key;
    }
    EXPECT_EQ(GetAsyncKeyState(0), 0);
    EXPECT_EQ(GetAsyncKeyState(-5), 0);
    EXPECT_EQ(GetAsyncKeyState(0x1000), 0);
}

TEST_F(CounterTest, TheRealCounterRunsForwardAtAPositiveFrequency)
{
    LARGE_INTEGER frequency = {}, first = {}, second = {};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart, first.QuadPart);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST_F(CounterTest, AControlledCounterAnswersTheSetValues)
{
    PortTest::SetPerformanceFrequency(1000);
    PortTest::SetPerformanceCounter(5000);
    LARGE_INTEGER value = {};
    ASSERT_TRUE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(value.QuadPart, 1000);
    ASSERT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_EQ(value.QuadPart, 5000);
    ASSERT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_EQ(value.QuadPart, 5000) << "it stands still between steps";

    PortTest::StepPerformanceCounter(16);
    ASSERT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_EQ(value.QuadPart, 5016);

    PortTest::UseRealPerformanceCounter();
    ASSERT_TRUE(QueryPerformanceFrequency(&value));
    EXPECT_NE(value.QuadPart, 1000);
}

TEST_F(CounterTest, SettingOnlyTheCounterKeepsTheRealFrequency)
{
    LARGE_INTEGER realFrequency = {}, value = {};
    ASSERT_TRUE(QueryPerformanceFrequency(&realFrequency));
    PortTest::SetPerformanceCounter(42);
    ASSERT_TRUE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(value.QuadPart, realFrequency.QuadPart);
    ASSERT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_EQ(value.QuadPart, 42);
}
