#include "engine/mainwindow.h"
#include "engine/time.h"

#include "port_testing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace
{
const LONGLONG countsPerSecond = 1000;

class TimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::SetPerformanceFrequency(countsPerSecond);
        PortTest::SetPerformanceCounter(5000);
    }
    void TearDown() override { PortTest::ResetAll(); }
};
}

TEST_F(TimeTest, NoFrameYetGivesZero)
{
    ASSERT_TRUE(Time::Initialize());
    PortTest::StepPerformanceCounter(700);
    EXPECT_EQ(Time::GetFrameSeconds(), 0.0f);
    EXPECT_EQ(Time::GetTotalSeconds(), 0.0f);
}

TEST_F(TimeTest, FirstFrameSpansEverythingSinceInitialization)
{
    ASSERT_TRUE(Time::Initialize());
    PortTest::StepPerformanceCounter(2500);
    Time::MarkFrameStart();
    EXPECT_EQ(Time::GetFrameSeconds(), 2.5f);
    EXPECT_EQ(Time::GetTotalSeconds(), 2.5f);
}

TEST_F(TimeTest, SteadyStateGivesTheTimeBetweenTheLatestTwoSamples)
{
    ASSERT_TRUE(Time::Initialize());
    Time::MarkFrameStart();

    struct Step
    {
        LONGLONG counts;
        float frameSeconds;
        float totalSeconds;
    };
    const Step steps[] = {
        {16, 0.016f, 0.016f},
        {34, 0.034f, 0.050f},
        {0, 0.0f, 0.050f},
        {1000, 1.0f, 1.050f},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.counts);
        PortTest::StepPerformanceCounter(step.counts);
        Time::MarkFrameStart();
        // Unchanged between samples, however often it is read and however
        // much time passes.
        for (int read = 0; read < 3; ++read)
        {
            EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), step.frameSeconds);
            EXPECT_FLOAT_EQ(Time::GetTotalSeconds(), step.totalSeconds);
            PortTest::StepPerformanceCounter(7);
        }
        PortTest::StepPerformanceCounter(-21);
    }
}

TEST_F(TimeTest, FirstReadInitializesTheTimerAndGivesZero)
{
    EXPECT_EQ(Time::GetFrameSeconds(), 0.0f);
    EXPECT_TRUE(Time::EnsureInitialized());
    PortTest::StepPerformanceCounter(500);
    Time::MarkFrameStart();
    EXPECT_EQ(Time::GetFrameSeconds(), 0.5f);
}

TEST_F(TimeTest, LargeCountsKeepSmallDifferencesExact)
{
    // Beyond 2^53 counts a double cannot hold the count to one unit, so the
    // difference must be taken in 64-bit integers first.
    PortTest::SetPerformanceFrequency(10000000);
    PortTest::SetPerformanceCounter(0);
    ASSERT_TRUE(Time::Initialize());
    PortTest::StepPerformanceCounter((LONGLONG(1) << 62) + 1);
    Time::MarkFrameStart();
    PortTest::StepPerformanceCounter(3);
    Time::MarkFrameStart();
    EXPECT_FLOAT_EQ(Time::GetFrameSeconds(), 3.0f / 10000000.0f);
}

TEST_F(TimeTest, ZeroFrequencyFailsWithTheHardwareMessage)
{
    PortTest::SetPerformanceFrequency(0);
    std::string message;
    EXPECT_FALSE(Time::Initialize(&message));
    EXPECT_EQ(message, "This hardware doesn't support high resolution performance counters!");
    EXPECT_FALSE(Time::EnsureInitialized());
    EXPECT_FALSE(Time::Initialize());
}

// The failing counter call, each in a timer that was never initialised.
struct sFailingCounterCall
{
    PortHooks::Call call;
};

// GoogleTest shows the case by the call's name, not by its bytes.
void PrintTo(const sFailingCounterCall& i_case, std::ostream* o_stream)
{
    *o_stream << PortTest::NameOf(i_case.call);
}

class TimeFailedCallTest : public TimeTest, public testing::WithParamInterface<sFailingCounterCall>
{
};

INSTANTIATE_TEST_SUITE_P(Calls, TimeFailedCallTest,
    testing::Values(sFailingCounterCall{PortHooks::Call::QueryPerformanceFrequency},
        sFailingCounterCall{PortHooks::Call::QueryPerformanceCounter}),
    [](const testing::TestParamInfo<sFailingCounterCall>& i_info)
    { return std::string(PortTest::NameOf(i_info.param.call)); });

TEST_P(TimeFailedCallTest, GivesTheWindowsErrorText)
{
    PortTest::FailNextCall(GetParam().call, ERROR_INVALID_PARAMETER);
    std::string message;
    EXPECT_FALSE(Time::Initialize(&message));
    EXPECT_EQ(message, DescribeWindowsError(ERROR_INVALID_PARAMETER));
    EXPECT_NE(message, "Unknown Windows Error");
    // The failure was not remembered: the next use retries and succeeds.
    EXPECT_TRUE(Time::EnsureInitialized());
}

TEST_F(TimeTest, FailureWithoutMessageStringStillFails)
{
    PortTest::FailNextCall(PortHooks::Call::QueryPerformanceFrequency, ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(Time::Initialize());
}

#ifndef NDEBUG
TEST_F(TimeTest, UnusableTimerAssertsOnUse)
{
    PortTest::SetPerformanceFrequency(0);
    EXPECT_DEATH(Time::MarkFrameStart(), "result");
    EXPECT_DEATH(Time::GetFrameSeconds(), "result");
    EXPECT_DEATH(Time::GetTotalSeconds(), "result");
}

TEST_F(TimeTest, FailedSampleAsserts)
{
    ASSERT_TRUE(Time::Initialize());
    PortTest::FailNextCall(PortHooks::Call::QueryPerformanceCounter, ERROR_INVALID_PARAMETER);
    EXPECT_DEATH(Time::MarkFrameStart(), "result != FALSE");
}
#endif
