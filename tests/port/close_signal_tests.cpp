// SIGINT and SIGTERM reach the program as WM_CLOSE to its main window, the
// message the window's close button sends.
#include "port_fixture.h"
#include "../../code/platform/win32/close_signals.h"

#include <csignal>
#include <ostream>
#include <vector>

namespace
{
struct SignalCase
{
    const char* name;
    int number;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const SignalCase& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

const SignalCase g_signalCases[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};

class CloseSignalTest : public WindowTest, public ::testing::WithParamInterface<SignalCase>
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        PortWin32::CloseMainWindowOnSignals();
    }
    void TearDown() override
    {
        // The test runner keeps its own answer to these signals.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        WindowTest::TearDown();
    }
};
}

TEST_P(CloseSignalTest, TheSignalClosesTheOldestWindowOnce)
{
    const HWND mainWindow = CreateTestWindow();
    const HWND laterWindow = CreateTestWindow();
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(laterWindow, nullptr);
    DrainMessages();

    ASSERT_EQ(std::raise(GetParam().number), 0) << "the handler must keep the process alive";
    const std::vector<MSG> messages = DrainMessages();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, mainWindow);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_TRUE(DrainMessages().empty()) << "one signal closes once";
}

TEST_P(CloseSignalTest, DispatchedItRunsTheClosePathOfTheWindow)
{
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(std::raise(GetParam().number), 0);

    MSG message = {};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);

    // The procedure leaves WM_CLOSE to DefWindowProcA, which destroys the window.
    EXPECT_EQ(LoggedMessagesOf(window), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(DestroyWindow(window)) << "the window is gone";
    m_windows.clear();
}

TEST_P(CloseSignalTest, ASignalBeforeAnyWindowWaitsForTheFirstWindow)
{
    ASSERT_EQ(std::raise(GetParam().number), 0);
    EXPECT_TRUE(DrainMessages().empty());

    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    const std::vector<MSG> messages = DrainMessages();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, window);
    EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CLOSE));
}

TEST_P(CloseSignalTest, ASecondSignalHasItsDefaultEffect)
{
    ASSERT_EQ(std::raise(GetParam().number), 0);
    struct sigaction current = {};
    ASSERT_EQ(sigaction(GetParam().number, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "a program that no longer answers can still be stopped";
}

TEST_P(CloseSignalTest, ASignalIgnoredAtStartStaysIgnored)
{
    std::signal(GetParam().number, SIG_IGN);
    PortWin32::CloseMainWindowOnSignals();
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);

    ASSERT_EQ(std::raise(GetParam().number), 0);

    EXPECT_TRUE(DrainMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalTest, ::testing::ValuesIn(g_signalCases),
    [](const ::testing::TestParamInfo<SignalCase>& i_info) { return std::string(i_info.param.name); });
