// Tests for the test runner itself (support/runner_tests.sh runs them): one
// that hangs, having started a process of its own, and one that passes. They
// are disabled, so they run only when asked for by name.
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

TEST(RunnerProbe, DISABLED_Passes)
{
    SUCCEED();
}
