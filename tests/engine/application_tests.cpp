#include "engine/application.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The whole program's path, start-up to shutdown. Every run is made in a
// process of its own, as the game is: the modules behind the application
// are started once per process.
class ApplicationTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The level's files, for the modules that load them.
        m_folder.LinkFromPrevious("data");
    }
};

// Queues the messages of one ending, runs the loop and ends the process with
// the application's exit code.
struct Ending
{
    const char* name;
    const char* settings;  // null: no settings file
    UINT message;
    WPARAM wParam;
    int firstAnswer;  // the answers to the quit question; 0: none queued
    int secondAnswer;
    int exitCode;
};

[[noreturn]] void RunToTheEnd(const Ending& i_ending, HINSTANCE i_instance)
{
    if (!Application::Initialize(i_instance, SW_SHOWNORMAL))
    {
        std::fprintf(stderr, "Initialize failed\n");
        std::exit(100);
    }
    const HWND window = MainWindow::GetHandle();
    // Messages that don't end the loop go first: each turn handles one.
    PostMessageA(window, WM_CHAR, 'x', 0);
    PostMessageA(window, WM_MOUSEMOVE, 0, 0);
    PostMessageA(window, i_ending.message, i_ending.wParam, 0);
    if (i_ending.secondAnswer != 0)
    {
        PostMessageA(window, i_ending.message, i_ending.wParam, 0);
    }
    for (int answer : {i_ending.firstAnswer, i_ending.secondAnswer})
    {
        if (answer != 0)
        {
            PortTest::QueueMessageBoxAnswer(answer);
        }
    }
    Application::Run();
    size_t questions = 0;
    for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
    {
        questions += box.caption == "Exit Program?" ? 1 : 0;
    }
    const int exitCode = Application::ShutDown(i_instance);
    if (MainWindow::GetHandle() != NULL)
    {
        std::fprintf(stderr, "the window is still there\n");
        std::exit(101);
    }
    const size_t expectedQuestions = (i_ending.firstAnswer != 0) + (i_ending.secondAnswer != 0);
    if (questions != expectedQuestions)
    {
        std::fprintf(stderr, "asked %zu times\n", questions);
        std::exit(102);
    }
    std::exit(exitCode);
}
}

TEST_F(ApplicationTest, WindowFailureMakesInitializeFail)
{
    PortTest::FailNextCall("CreateWindowExA", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Application::Initialize(m_instance, SW_SHOWNORMAL));
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    ASSERT_EQ(PortTest::GetShownMessageBoxes().size(), 1u);
    EXPECT_EQ(PortTest::GetShownMessageBoxes()[0].caption, "No Main Window");
}

TEST_F(ApplicationTest, ExitCodeTellsHowTheLoopEnded)
{
    const Ending endings[] = {
        {"window closed", nullptr, WM_CLOSE, 0, 0, 0, 0},
        {"escape confirmed", nullptr, WM_CHAR, 27, IDYES, 0, 1},
        {"escape refused, then confirmed", nullptr, WM_CHAR, 27, IDNO, IDYES, 1},
        {"escape in full screen", "width = 640 height = 480 fullscreen = true", WM_CHAR, 27, 0, 0, 1},
    };
    for (const Ending& e : endings)
    {
        SCOPED_TRACE(e.name);
        std::remove("settings.ini");
        if (e.settings != nullptr)
        {
            m_folder.WriteFile("settings.ini", e.settings);
        }
        EXPECT_EXIT(RunToTheEnd(e, m_instance), testing::ExitedWithCode(e.exitCode), "");
    }
}

TEST_F(ApplicationTest, FailedWindowShutDownKeepsTheExitCode)
{
    EXPECT_EXIT(
        {
            if (!Application::Initialize(m_instance, SW_SHOWNORMAL))
            {
                std::exit(100);
            }
            PortTest::QueueMessageBoxAnswer(IDYES);
            PostMessageA(MainWindow::GetHandle(), WM_CHAR, 27, 0);
            Application::Run();
            PortTest::FailNextCall("UnregisterClassA", ERROR_CLASS_HAS_WINDOWS);
            std::exit(Application::ShutDown(m_instance));
        },
        testing::ExitedWithCode(1), "");
}
