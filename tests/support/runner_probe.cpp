// Tests for the test runner itself (support/runner_tests.sh runs them): one
// that hangs, having started a process of its own, one that prints without
// end, and three that pass and write their names to RUNNER_PROBE_RAN (for the
// sharding cases). They are disabled, so they run only when asked for by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <spawn.h>
#include <unistd.h>

extern char** environ;

TEST(RunnerProbe, DISABLED_PrintsThenHangs)
{
    // A process the test starts, which must end with it.
    char sleepProgram[] = "sleep";
    char duration[] = "600";
    char* arguments[] = {sleepProgram, duration, nullptr};
    pid_t sleeper = 0;
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, arguments, environ), 0);
    std::printf("the probe is running and now waits forever\n");
    std::fflush(stdout);
    if (const char* pidFile = std::getenv("RUNNER_PROBE_PIDS"))
    {
        std::ofstream(std::string(pidFile) + ".part") << getpid() << "\n" << sleeper << "\n";
        std::rename((std::string(pidFile) + ".part").c_str(), pidFile);
    }
    for (;;)
    {
        pause();
    }
}

TEST(RunnerProbe, DISABLED_PrintsWithoutEnd)
{
    std::printf("the probe starts printing\n");
    for (unsigned long line = 0;; ++line)
    {
        std::printf("the probe prints line %lu and goes on\n", line);
    }
}

namespace
{
// Adds the running test's name to the file RUNNER_PROBE_RAN names, if any.
void RecordThatItRan()
{
    if (const char* ranFile = std::getenv("RUNNER_PROBE_RAN"))
    {
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream(ranFile, std::ios::app) << test.test_suite_name() << "." << test.name() << "\n";
    }
}
}

TEST(RunnerProbe, DISABLED_Passes)
{
    RecordThatItRan();
}

TEST(RunnerProbe, DISABLED_PassesToo)
{
    RecordThatItRan();
}

TEST(RunnerProbe, DISABLED_PassesAsWell)
{
    RecordThatItRan();
}
