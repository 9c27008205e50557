// The tests' entry point: they run headless wherever they are started from
// (CTest or the binary run by hand), unless the caller chose other drivers.
// Every test runs in a process of its own, so no state of the engine's
// modules carries over from one test to the next: the executable (the
// runner) starts itself once per selected test, in a process group of its
// own, and the child runs its one test in-process. Every test has a time
// limit (GAME_TEST_TIME_LIMIT seconds, two minutes by default): at the limit
// the runner shows the test's name, the limit and the test's output so far,
// and ends the child's group. A child never outlives its runner. The runner
// keeps the first and the last part of a test's output (CapturedOutput),
// however much it prints, and shards its selection when GoogleTest's
// sharding variables ask it to (TakeShard).
// Each process gets a private temporary folder: fixtures that write a file
// under a fixed name there cannot overwrite each other's.
#include <gtest/gtest.h>
#include <port_testing.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Set in the children, to the runner's process id: they run what they are
// given in-process, and end when the runner does.
const char* const childMarker = "GAME_TEST_CHILD";

std::string s_privateTemporaryFolder;
pid_t s_folderOwner = 0;

void RemovePrivateTemporaryFolder()
{
    // A death test's forked child exits through here too: the folder is
    // its parent's, still in use.
    if (getpid() != s_folderOwner)
    {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(s_privateTemporaryFolder, ignored);
}

void UsePrivateTemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "game-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        return;
    }
    s_privateTemporaryFolder = pattern;
    s_folderOwner = getpid();
    std::atexit(RemovePrivateTemporaryFolder);
    // TEST_TMPDIR is where testing::TempDir() points, TMPDIR the rest.
    setenv("TEST_TMPDIR", (pattern + "/").c_str(), 1);
    setenv("TMPDIR", pattern.c_str(), 1);
}

// GoogleTest's filter: "positive[-negative]", each a ':' list of patterns
// where '*' matches any text and '?' one character.
bool MatchesPattern(const char* i_pattern, const char* i_name)
{
    if (*i_pattern == '\0' || *i_pattern == ':')
    {
        return *i_name == '\0';
    }
    if (*i_pattern == '*')
    {
        return MatchesPattern(i_pattern + 1, i_name) || (*i_name != '\0' && MatchesPattern(i_pattern, i_name + 1));
    }
    if (*i_name == '\0' || (*i_pattern != '?' && *i_pattern != *i_name))
    {
        return false;
    }
    return MatchesPattern(i_pattern + 1, i_name + 1);
}

bool MatchesList(const std::string& i_patterns, const std::string& i_name)
{
    for (std::size_t start = 0; start <= i_patterns.size();)
    {
        if (MatchesPattern(i_patterns.c_str() + start, i_name.c_str()))
        {
            return true;
        }
        const std::size_t colon = i_patterns.find(':', start);
        if (colon == std::string::npos)
        {
            break;
        }
        start = colon + 1;
    }
    return false;
}

std::vector<std::string> SelectedTests()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const std::size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (positive.empty())
    {
        positive = "*";
    }
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);

    std::vector<std::string> selected;
    const testing::UnitTest& unitTest = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unitTest.total_test_suite_count(); ++i)
    {
        const testing::TestSuite& suite = *unitTest.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
        {
            const std::string suiteName = suite.name();
            const std::string testName = suite.GetTestInfo(j)->name();
            const std::string name = suiteName + "." + testName;
            const bool disabled = suiteName.rfind("DISABLED_", 0) == 0 || testName.rfind("DISABLED_", 0) == 0;
            if ((!disabled || alsoDisabled) && MatchesList(positive, name) && !MatchesList(negative, name))
            {
                selected.push_back(name);
            }
        }
    }
    return selected;
}

// Reads a sharding variable: -1 when unset, -2 when it is not a number of
// zero or more.
long ShardVariable(const char* i_name)
{
    const char* value = getenv(i_name);
    if (value == nullptr)
    {
        return -1;
    }
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    return *value == '\0' || *end != '\0' || errno != 0 || number < 0 ? -2 : number;
}

// GoogleTest's sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), applied to
// the runner's selection as GoogleTest applies it: test i of the selection
// belongs to shard i % total. The children then run their one test whole,
// without the variables. False, with a message, for values that make no
// shard.
bool TakeShard(std::vector<std::string>* io_tests, std::string* o_shard)
{
    const long total = ShardVariable("GTEST_TOTAL_SHARDS");
    const long index = ShardVariable("GTEST_SHARD_INDEX");
    if (total == -1 && index == -1)
    {
        return true;
    }
    if (total < 1 || index < 0 || index >= total)
    {
        std::fprintf(stderr,
            "the test runner cannot shard with GTEST_TOTAL_SHARDS=%s and GTEST_SHARD_INDEX=%s: both must be set, "
            "the total 1 or more and the index from 0 to the total less 1\n",
            getenv("GTEST_TOTAL_SHARDS") ? getenv("GTEST_TOTAL_SHARDS") : "(unset)",
            getenv("GTEST_SHARD_INDEX") ? getenv("GTEST_SHARD_INDEX") : "(unset)");
        return false;
    }
    std::vector<std::string> shard;
    for (std::size_t i = 0; i < io_tests->size(); ++i)
    {
        if (static_cast<long>(i % static_cast<std::size_t>(total)) == index)
        {
            shard.push_back((*io_tests)[i]);
        }
    }
    *o_shard = "shard " + std::to_string(index) + " of " + std::to_string(total) + ": " + std::to_string(shard.size())
               + " of the " + std::to_string(io_tests->size()) + " selected tests";
    io_tests->swap(shard);
    // The caller asks whether the executable shards by the file's existence.
    if (const char* statusFile = getenv("GTEST_SHARD_STATUS_FILE"))
    {
        std::ofstream{statusFile};
    }
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_SHARD_STATUS_FILE");
    return true;
}

// The time a test may take, in seconds: GAME_TEST_TIME_LIMIT, or two
// minutes. Well below CTest's own limit, so that the runner is the one that
// says which test hung and what it printed.
int TimeLimitSeconds()
{
    const char* limit = getenv("GAME_TEST_TIME_LIMIT");
    const int seconds = limit != nullptr ? std::atoi(limit) : 0;
    return seconds > 0 ? seconds : 120;
}

// The child running now, whose process group the runner ends with itself.
volatile pid_t s_runningChild = 0;

// Whatever ends the runner ends its test: a signal that can be caught ends
// the child's whole process group first; SIGKILL, which cannot, ends the
// child through its parent-death signal (WatchRunner).
void EndChildThenDie(int i_signal)
{
    const pid_t child = s_runningChild;
    if (child > 0)
    {
        kill(-child, SIGKILL);
    }
    signal(i_signal, SIG_DFL);
    raise(i_signal);
}

void EndChildrenWithRunner()
{
    for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU, SIGXFSZ})
    {
        struct sigaction current = {};
        // A signal the runner was started ignoring stays ignored (nohup).
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        {
            continue;
        }
        signal(number, EndChildThenDie);
    }
}

// A real-time signal, which no library of the game's handles.
int ParentDeathSignal()
{
    return SIGRTMIN + 3;
}

void EndOwnProcessGroup(int)
{
    kill(0, SIGKILL);
}

// In a child: when the runner ends, the kernel sends the parent-death signal,
// and its handler ends the child's process group (the child and whatever its
// test started). A runner already gone ends the child at once.
void WatchRunner(const char* i_runnerPid)
{
    signal(ParentDeathSignal(), EndOwnProcessGroup);
    prctl(PR_SET_PDEATHSIG, ParentDeathSignal());
    if (getppid() != static_cast<pid_t>(std::atol(i_runnerPid)))
    {
        kill(0, SIGKILL);
    }
    // A death test started again from this executable watches this process.
    setenv(childMarker, std::to_string(getpid()).c_str(), 1);
}

enum class Outcome
{
    Passed,
    Failed,
    TimedOut,
};

struct sChildEnd
{
    Outcome outcome;
    int signal;  // the signal that ended the child, or 0
    int limit;   // the time limit it ran under, in seconds
};

// A test's output as the runner keeps it: the first and the last
// kKeptBytes, with a line saying how much was dropped between them. A test
// that prints without end cannot fill the runner's memory, nor the terminal
// or log it echoes to.
class CapturedOutput
{
public:
    static constexpr std::size_t kKeptBytes = 256 * 1024;

    explicit CapturedOutput(bool i_echo) : m_echo(i_echo) {}

    void Append(const char* i_bytes, std::size_t i_count)
    {
        const std::size_t headRoom = kKeptBytes - std::min(kKeptBytes, m_head.size());
        const std::size_t toHead = std::min(headRoom, i_count);
        m_head.append(i_bytes, toHead);
        // Echoed as it comes while it fits in the first part; the last part
        // is shown at the end.
        if (m_echo && toHead > 0)
        {
            std::fwrite(i_bytes, 1, toHead, stdout);
            std::fflush(stdout);
        }
        i_bytes += toHead;
        i_count -= toHead;
        if (i_count == 0)
        {
            return;
        }
        m_tail.append(i_bytes, i_count);
        if (m_tail.size() > 2 * kKeptBytes)
        {
            const std::size_t excess = m_tail.size() - kKeptBytes;
            m_tail.erase(0, excess);
            m_dropped += excess;
        }
    }

    // What was not echoed yet: the dropped bytes' count and the last part.
    std::string Rest() const
    {
        std::string rest;
        std::size_t dropped = m_dropped;
        std::string tail = m_tail;
        if (tail.size() > kKeptBytes)
        {
            dropped += tail.size() - kKeptBytes;
            tail.erase(0, tail.size() - kKeptBytes);
        }
        if (dropped > 0)
        {
            rest += EndLine(m_head) + "[ ... " + std::to_string(dropped)
                    + " bytes of output dropped: the runner keeps the first and the last "
                    + std::to_string(kKeptBytes / 1024) + " KiB ... ]\n";
        }
        return rest + tail;
    }

    std::string All() const { return m_head + Rest(); }

    // A line end when i_text does not end a line.
    static std::string EndLine(const std::string& i_text)
    {
        return !i_text.empty() && i_text.back() != '\n' ? "\n" : "";
    }

private:
    bool m_echo;
    std::string m_head;
    std::string m_tail;
    std::size_t m_dropped = 0;
};

// Reads what the pipe holds now, if anything. False once the pipe is at its
// end: no process holds it open any more.
bool ReadAvailable(int i_pipe, int i_waitMilliseconds, CapturedOutput* io_output)
{
    pollfd readable = {i_pipe, POLLIN, 0};
    if (poll(&readable, 1, i_waitMilliseconds) <= 0)
    {
        return true;
    }
    char buffer[65536];
    const ssize_t count = read(i_pipe, buffer, sizeof(buffer));
    if (count > 0)
    {
        io_output->Append(buffer, static_cast<std::size_t>(count));
        return true;
    }
    return count < 0 && (errno == EINTR || errno == EAGAIN);
}

// Runs one test in a child of this executable, in a process group of its
// own, with the caller's other arguments. Its output is collected in
// io_output (which echoes it to standard output as it comes, when made to).
// A child still running at the time limit is ended with its group.
sChildEnd RunInChild(const std::string& i_test, const std::vector<std::string>& i_arguments, CapturedOutput* io_output)
{
    std::vector<std::string> arguments = i_arguments;
    arguments.push_back("--gtest_filter=" + i_test);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        std::fprintf(stderr, "could not start %s: %s\n", i_test.c_str(), std::strerror(errno));
        return {Outcome::Failed, 0, 0};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The runner's handlers are not the child's: it starts with the defaults.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXCPU, SIGXFSZ})
    {
        sigaddset(&defaults, number);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(output[1]);
    if (spawned != 0)
    {
        close(output[0]);
        std::fprintf(stderr, "could not start %s: %s\n", i_test.c_str(), std::strerror(spawned));
        return {Outcome::Failed, 0, 0};
    }
    s_runningChild = child;

    // The output is read until the child has ended and the pipe is empty:
    // a process the test left running may keep the pipe open, so the end of
    // the pipe alone is not waited for. Every turn asks whether the child
    // has ended and checks the deadline, however much the child prints.
    const int limit = TimeLimitSeconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
    bool pipeOpen = true;
    bool ended = false;
    bool timedOut = false;
    while (!ended)
    {
        if (pipeOpen)
        {
            pipeOpen = ReadAvailable(output[0], 100, io_output);
        }
        else
        {
            usleep(10 * 1000);
        }
        siginfo_t state = {};
        // WNOWAIT: the child stays a zombie, so its group id stays its own
        // until the group is ended below.
        ended =
            waitid(P_PID, static_cast<id_t>(child), &state, WEXITED | WNOHANG | WNOWAIT) == 0 && state.si_pid == child;
        if (!ended && std::chrono::steady_clock::now() >= deadline)
        {
            timedOut = true;
            ended = true;
        }
    }
    // Whatever the test started ends with it.
    kill(-child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    s_runningChild = 0;
    // What is left in the pipe, within the deadline: a process outside the
    // group may still be writing.
    while (!timedOut && pipeOpen && std::chrono::steady_clock::now() < deadline)
    {
        pollfd readable = {output[0], POLLIN, 0};
        if (poll(&readable, 1, 0) <= 0)
        {
            break;
        }
        pipeOpen = ReadAvailable(output[0], 0, io_output);
    }
    close(output[0]);
    std::fflush(stdout);

    if (timedOut)
    {
        return {Outcome::TimedOut, 0, limit};
    }
    if (WIFSIGNALED(status))
    {
        return {Outcome::Failed, WTERMSIG(status), limit};
    }
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Passed : Outcome::Failed, 0, limit};
}

// Shows how a test that did not pass ended, with its output: all of it, or
// (i_echoed) what was not echoed yet.
void ShowFailure(const std::string& i_test, const sChildEnd& i_end, const CapturedOutput& i_output, bool i_echoed)
{
    const std::string output = i_echoed ? i_output.Rest() : i_output.All();
    if (i_end.outcome == Outcome::TimedOut && !i_echoed)
    {
        std::printf("[ TIMEOUT  ] %s did not end within its time limit of %d s (GAME_TEST_TIME_LIMIT); it was "
                    "ended. Its output so far:\n",
            i_test.c_str(), i_end.limit);
    }
    std::cout << output;
    const std::string lineEnd = CapturedOutput::EndLine(i_echoed ? i_output.All() : output);
    if (i_end.outcome == Outcome::TimedOut)
    {
        if (i_echoed)
        {
            std::printf("%s[ TIMEOUT  ] %s did not end within its time limit of %d s (GAME_TEST_TIME_LIMIT); it "
                        "was ended. Its output so far is above.\n",
                lineEnd.c_str(), i_test.c_str(), i_end.limit);
        }
        else
        {
            std::printf("%s[ TIMEOUT  ] end of the output of %s\n", lineEnd.c_str(), i_test.c_str());
        }
    }
    else if (i_end.signal != 0)
    {
        std::printf("%s%s was ended by signal %d (%s)\n", lineEnd.c_str(), i_test.c_str(), i_end.signal,
            strsignal(i_end.signal));
    }
    std::fflush(stdout);
}

// One test selected: it runs in a child all the same, for its time limit,
// with its output shown as it comes.
int RunOneInChild(const std::string& i_test, const std::vector<std::string>& i_arguments)
{
    CapturedOutput output(true);
    const sChildEnd end = RunInChild(i_test, i_arguments, &output);
    if (end.outcome == Outcome::Passed)
    {
        std::cout << output.Rest() << std::flush;
        return 0;
    }
    ShowFailure(i_test, end, output, true);
    return 1;
}

int RunEachInChild(const std::vector<std::string>& i_tests, const std::vector<std::string>& i_arguments)
{
    std::vector<std::string> failed;
    std::printf("[==========] Running %zu tests, each in a process of its own.\n", i_tests.size());
    for (const std::string& test : i_tests)
    {
        std::printf("[ RUN      ] %s\n", test.c_str());
        std::fflush(stdout);
        CapturedOutput output(false);
        const sChildEnd end = RunInChild(test, i_arguments, &output);
        if (end.outcome == Outcome::Passed)
        {
            std::printf("[       OK ] %s\n", test.c_str());
            continue;
        }
        // Only a failing test's output is shown: it says why.
        ShowFailure(test, end, output, false);
        std::printf("[  FAILED  ] %s\n", test.c_str());
        failed.push_back(test);
    }
    std::printf("[==========] %zu tests ran.\n", i_tests.size());
    std::printf("[  PASSED  ] %zu tests.\n", i_tests.size() - failed.size());
    if (failed.empty())
    {
        return 0;
    }
    std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
    for (const std::string& test : failed)
    {
        std::printf("[  FAILED  ] %s\n", test.c_str());
    }
    return 1;
}
}

int main(int argc, char** argv)
{
    // The port's calls answer to the test controls from the first one on.
    PortTest::Install();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The frames the tests compare are Mesa's llvmpipe's (the driver matrix
    // sets its own): a machine with a GPU would otherwise draw them there.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    UsePrivateTemporaryFolder();
    // The children get every argument but the filter, which names their test.
    std::vector<std::string> childArguments;
    for (int i = 0; i < argc; ++i)
    {
        if (i == 0 || std::strncmp(argv[i], "--gtest_filter", 14) != 0)
        {
            childArguments.push_back(argv[i]);
        }
    }
    testing::InitGoogleTest(&argc, argv);

    if (const char* runner = getenv(childMarker))
    {
        WatchRunner(runner);
        return RUN_ALL_TESTS();
    }
    std::vector<std::string> tests = GTEST_FLAG_GET(list_tests) ? std::vector<std::string>() : SelectedTests();
    if (tests.empty())
    {
        return RUN_ALL_TESTS();
    }
    std::string shard;
    if (!TakeShard(&tests, &shard))
    {
        return 1;
    }
    if (!shard.empty())
    {
        std::printf("[==========] Sharded, %s.\n", shard.c_str());
        if (tests.empty())
        {
            std::printf("[==========] 0 tests ran.\n");
            return 0;
        }
    }
    setenv(childMarker, std::to_string(getpid()).c_str(), 1);
    EndChildrenWithRunner();
    if (tests.size() == 1)
    {
        return RunOneInChild(tests[0], childArguments);
    }
    return RunEachInChild(tests, childArguments);
}
