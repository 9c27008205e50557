#include "engine/application.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

namespace
{
class ApplicationTest : public WindowTest
{
};
}

TEST_F(ApplicationTest, WindowFailureMakesInitializeFail)
{
    PortTest::FailNextCall("CreateWindowExA", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Application::Initialize(m_instance, SW_SHOWNORMAL));
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), 1u);
}

TEST_F(ApplicationTest, ExitCodeTellsHowTheLoopEnded)
{
    struct Ending
    {
        const char* name;
        const char* settings;  // null: no settings file
        UINT message;
        WPARAM wParam;
        int boxAnswer;  // 0: none queued
        int exitCode;
    };
    const Ending endings[] = {
        {"window closed", nullptr, WM_CLOSE, 0, 0, 0},
        {"escape confirmed", nullptr, WM_CHAR, 27, IDYES, 1},
        {"escape in full screen", "width = 640 height = 480 fullscreen = true", WM_CHAR, 27, 0, 1},
    };
    for (const Ending& e : endings)
    {
        SCOPED_TRACE(e.name);
        UserSettings::ResetForTests();
        PortTest::ClearShownMessageBoxes();
        if (e.settings != nullptr)
        {
            m_folder.WriteFile("settings.ini", e.settings);
        }
        ASSERT_TRUE(Application::Initialize(m_instance, SW_SHOWNORMAL));
        TakeMessages();
        if (e.boxAnswer != 0)
        {
            PortTest::QueueMessageBoxAnswer(e.boxAnswer);
        }
        // Messages that don't end the loop go first: each turn handles one.
        ASSERT_NE(PostMessageA(MainWindow::GetHandle(), WM_CHAR, 'x', 0), FALSE);
        ASSERT_NE(PostMessageA(MainWindow::GetHandle(), WM_MOUSEMOVE, 0, 0), FALSE);
        ASSERT_NE(PostMessageA(MainWindow::GetHandle(), e.message, e.wParam, 0), FALSE);
        Application::Run();
        EXPECT_EQ(Application::ShutDown(m_instance), e.exitCode);
        EXPECT_EQ(MainWindow::GetHandle(), nullptr);
        TakeMessages();
    }
}

TEST_F(ApplicationTest, EscapeAnsweredNoKeepsTheLoopTurning)
{
    ASSERT_TRUE(Application::Initialize(m_instance, SW_SHOWNORMAL));
    TakeMessages();
    PortTest::QueueMessageBoxAnswer(IDNO);
    PortTest::QueueMessageBoxAnswer(IDYES);
    ASSERT_NE(PostMessageA(MainWindow::GetHandle(), WM_CHAR, 27, 0), FALSE);
    ASSERT_NE(PostMessageA(MainWindow::GetHandle(), WM_CHAR, 27, 0), FALSE);
    Application::Run();
    EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), 2u);
    EXPECT_EQ(Application::ShutDown(m_instance), 1);
}

TEST_F(ApplicationTest, FailedWindowShutDownKeepsTheExitCode)
{
    ASSERT_TRUE(Application::Initialize(m_instance, SW_SHOWNORMAL));
    TakeMessages();
    PortTest::QueueMessageBoxAnswer(IDYES);
    ASSERT_NE(PostMessageA(MainWindow::GetHandle(), WM_CHAR, 27, 0), FALSE);
    Application::Run();
    PortTest::FailNextCall("UnregisterClassA", ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(Application::ShutDown(m_instance), 1);
    EXPECT_TRUE(MainWindow::UnregisterWindowClass(m_instance));
}
