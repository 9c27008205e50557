// The tests' entry point: they run headless wherever they are started from
// (CTest or the binary run by hand), unless the caller chose other drivers.
// CTest runs each test case as a process of its own, side by side, so every
// process gets a private temporary folder: fixtures that write a file under a
// fixed name there cannot overwrite each other's.
#include <gtest/gtest.h>
#include <port_testing.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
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
}

int main(int argc, char** argv)
{
    // The port's calls answer to the test controls from the first one on.
    PortTest::Install();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    UsePrivateTemporaryFolder();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
