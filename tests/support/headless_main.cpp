// The tests' entry point: they run headless wherever they are started from
// (CTest or the binary run by hand), unless the caller chose other drivers.
// Every test runs in a process of its own, so no state of the engine's
// modules carries over from one test to the next: CTest starts one process
// per test, and a binary run by hand with more than one test selected starts
// itself once per test (a child runs its one test in-process).
// Each process gets a private temporary folder: fixtures that write a file
// under a fixed name there cannot overwrite each other's.
#include <gtest/gtest.h>
#include <port_testing.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Set in the children: they run what they are given in-process.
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
        return *i_name == '\0';
    if (*i_pattern == '*')
        return MatchesPattern(i_pattern + 1, i_name) || (*i_name != '\0' && MatchesPattern(i_pattern, i_name + 1));
    if (*i_name == '\0' || (*i_pattern != '?' && *i_pattern != *i_name))
        return false;
    return MatchesPattern(i_pattern + 1, i_name + 1);
}

bool MatchesList(const std::string& i_patterns, const std::string& i_name)
{
    for (std::size_t start = 0; start <= i_patterns.size();)
    {
        if (MatchesPattern(i_patterns.c_str() + start, i_name.c_str()))
            return true;
        const std::size_t colon = i_patterns.find(':', start);
        if (colon == std::string::npos)
            break;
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
        positive = "*";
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
                selected.push_back(name);
        }
    }
    return selected;
}

// Runs one test in a child of this executable with the caller's other
// arguments; its output goes to i_outputPath. True when it passed.
bool RunInChild(const std::string& i_test, const std::vector<std::string>& i_arguments,
    const std::string& i_outputPath)
{
    std::vector<std::string> arguments = i_arguments;
    arguments.push_back("--gtest_filter=" + i_test);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int outputFlags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, i_outputPath.c_str(), outputFlags, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        std::fprintf(stderr, "could not start %s: %s\n", i_test.c_str(), std::strerror(spawned));
        return false;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RunEachInChild(const std::vector<std::string>& i_tests, const std::vector<std::string>& i_arguments)
{
    setenv(childMarker, "1", 1);
    const std::string outputPath = s_privateTemporaryFolder + "/child-output.txt";
    std::vector<std::string> failed;
    std::printf("[==========] Running %zu tests, each in a process of its own.\n", i_tests.size());
    for (const std::string& test : i_tests)
    {
        std::printf("[ RUN      ] %s\n", test.c_str());
        std::fflush(stdout);
        if (RunInChild(test, i_arguments, outputPath))
        {
            std::printf("[       OK ] %s\n", test.c_str());
            continue;
        }
        // Only a failing test's output is shown: it says why.
        std::ifstream output(outputPath);
        std::cout << output.rdbuf() << std::flush;
        std::printf("[  FAILED  ] %s\n", test.c_str());
        failed.push_back(test);
    }
    std::printf("[==========] %zu tests ran.\n", i_tests.size());
    std::printf("[  PASSED  ] %zu tests.\n", i_tests.size() - failed.size());
    if (failed.empty())
        return 0;
    std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
    for (const std::string& test : failed)
        std::printf("[  FAILED  ] %s\n", test.c_str());
    return 1;
}
}

int main(int argc, char** argv)
{
    // The port's calls answer to the test controls from the first one on.
    PortTest::Install();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UsePrivateTemporaryFolder();
    // The children get every argument but the filter, which names their test.
    std::vector<std::string> childArguments;
    for (int i = 0; i < argc; ++i)
    {
        if (i == 0 || std::strncmp(argv[i], "--gtest_filter", 14) != 0)
            childArguments.push_back(argv[i]);
    }
    testing::InitGoogleTest(&argc, argv);

    if (getenv(childMarker) == nullptr && !GTEST_FLAG_GET(list_tests))
    {
        const std::vector<std::string> tests = SelectedTests();
        if (tests.size() > 1)
            return RunEachInChild(tests, childArguments);
    }
    return RUN_ALL_TESTS();
}
