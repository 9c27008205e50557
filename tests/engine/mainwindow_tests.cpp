#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using PortHooks::Call;

class MainWindowTest : public WindowTest
{
protected:
    // True when the main window's class is not registered: registering it
    // again works (and is undone).
    bool ClassIsUnregistered()
    {
        const size_t boxesBefore = PortTest::GetShownMessageBoxes().size();
        if (MainWindow::RegisterWindowClass(m_instance) == 0)
        {
            return false;
        }
        EXPECT_TRUE(MainWindow::UnregisterWindowClass(m_instance));
        EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), boxesBefore);
        return true;
    }
};

struct ExpectedBox
{
    const char* caption;  // null: the box has no caption
    const char* textPrefix;
};

void ExpectBoxes(const std::vector<ExpectedBox>& i_expected, DWORD i_errorCode)
{
    const auto& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), i_expected.size());
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].owner, nullptr);
        EXPECT_EQ(boxes[i].hasCaption, i_expected[i].caption != nullptr);
        if (i_expected[i].caption != nullptr)
        {
            EXPECT_EQ(boxes[i].caption, i_expected[i].caption);
        }
        EXPECT_EQ(boxes[i].style, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(boxes[i].text, i_expected[i].textPrefix + DescribeWindowsError(i_errorCode));
    }
}

const char* const registerPrefix = "Windows failed to register the main window's class: ";
const char* const createPrefix = "Windows failed to create the main window: ";
const char* const windowRectPrefix = "Windows failed to get the coordinates of the main window: ";
const char* const clientRectPrefix = "Windows failed to get the dimensions of the main window's client area: ";
const char* const movePrefix = "Windows failed to resize the main window: ";
const char* const destroyAfterErrorPrefix = "Windows failed to destroy the main window after an error in creation: ";
const char* const destroyPrefix = "Windows failed to destroy the main window: ";
const char* const unregisterPrefix = "Windows failed to unregister the main window's class: ";

struct CreationFailure
{
    const char* name;
    std::vector<Call> failingCalls;
    std::vector<ExpectedBox> boxes;
    // A window was made and destroyed again: its WM_NCDESTROY posted quit 0.
    bool windowWasDestroyed;
};

const CreationFailure creationFailures[] = {
    {"class not registered", {Call::RegisterClassExA}, {{"No Main Window Class", registerPrefix}}, false},
    {"window not created", {Call::CreateWindowExA}, {{"No Main Window", createPrefix}}, false},
    {"no window rectangle", {Call::GetWindowRect}, {{nullptr, windowRectPrefix}}, true},
    {"no client rectangle", {Call::GetClientRect}, {{nullptr, clientRectPrefix}}, true},
    {"not resized", {Call::MoveWindow}, {{nullptr, movePrefix}}, true},
    {"window not created, class not unregistered", {Call::CreateWindowExA, Call::UnregisterClassA},
        {{"No Main Window", createPrefix}, {"Couldn't Unregister Main Window Class", unregisterPrefix}}, false},
    {"not resized, class not unregistered", {Call::MoveWindow, Call::UnregisterClassA},
        {{nullptr, movePrefix}, {"Couldn't Unregister Main Window Class", unregisterPrefix}}, true},
};
}

namespace
{
struct SizeCase
{
    const char* name;
    const char* settings;  // null: no settings file
    LONG width;
    LONG height;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const SizeCase& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

// No range check on odd sizes: MoveWindow takes any size, and the window gets
// what the system allows. A negative setting is held as a huge unsigned size,
// which is negative again as the int MoveWindow takes: the smallest window.
const SizeCase sizeCases[] = {
    {"NoFile", nullptr, 640, 480},
    {"Windowed", "width = 800 height = 600 fullscreen = false", 800, 600},
    {"FullScreen", "width = 333 height = 222 fullscreen = true", 333, 222},
    {"Negative", "width = -1 height = -1 fullscreen = false", 1, 1},
    {"Huge", "width = 100000 height = 100000 fullscreen = false", 100000, 100000},
    {"OnePixel", "width = 1 height = 1 fullscreen = false", 1, 1},
};

// Each case in a process of its own: the settings are read once per process.
class MainWindowSizeTest : public MainWindowTest, public testing::WithParamInterface<SizeCase>
{
};
}

INSTANTIATE_TEST_SUITE_P(Settings, MainWindowSizeTest, testing::ValuesIn(sizeCases),
    [](const testing::TestParamInfo<SizeCase>& i_info) { return std::string(i_info.param.name); });

TEST_P(MainWindowSizeTest, ClientAreaHasTheSizeOfTheSettings)
{
    const SizeCase& c = GetParam();
    if (c.settings != nullptr)
    {
        m_folder.WriteFile("settings.ini", c.settings);
    }
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    ASSERT_NE(window, nullptr);
    RECT client;
    ASSERT_NE(GetClientRect(window, &client), FALSE);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, c.width);
    EXPECT_EQ(client.bottom, c.height);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());

    EXPECT_TRUE(MainWindow::ShutDown(m_instance));
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    EXPECT_TRUE(ClassIsUnregistered());
    // The destruction by the shutdown also posts quit 0.
    EXPECT_EQ(TakeQuitCode(), 0);
}

TEST_F(MainWindowTest, CreationFailuresShowTheirBoxAndUnwind)
{
    const DWORD errorCode = ERROR_ACCESS_DENIED;
    for (const CreationFailure& c : creationFailures)
    {
        SCOPED_TRACE(c.name);
        PortTest::ClearShownMessageBoxes();
        for (Call call : c.failingCalls)
        {
            PortTest::FailNextCall(call, errorCode);
        }
        EXPECT_FALSE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
        EXPECT_EQ(MainWindow::GetHandle(), nullptr);
        ExpectBoxes(c.boxes, errorCode);
        EXPECT_EQ(TakeQuitCode(), c.windowWasDestroyed ? 0 : -1);
        // Every step after the failure ran: no injected failure is left over.
        for (Call call : c.failingCalls)
        {
            DWORD unused;
            EXPECT_FALSE(PortTest::TakeInjectedFailure(call, &unused)) << PortTest::NameOf(call);
        }
        if (c.failingCalls.back() == Call::UnregisterClassA)
        {
            EXPECT_TRUE(MainWindow::UnregisterWindowClass(m_instance));
        }
        EXPECT_TRUE(ClassIsUnregistered());
    }
}

// The window that could not be destroyed outlives the test with no handle to
// reach it, and keeps its class registered: the case runs in a process of its
// own.
std::string RunFailedDestructionAfterACreationError(HINSTANCE i_instance)
{
    PortTest::FailNextCall(Call::GetClientRect, ERROR_INVALID_WINDOW_HANDLE);
    PortTest::FailNextCall(Call::DestroyWindow, ERROR_INVALID_WINDOW_HANDLE);
    if (MainWindow::Initialize(i_instance, SW_SHOWNORMAL))
    {
        return "Initialize succeeded";
    }
    if (MainWindow::GetHandle() != NULL)
    {
        return "a handle is set";
    }
    const auto& boxes = PortTest::GetShownMessageBoxes();
    const std::string error = DescribeWindowsError(ERROR_INVALID_WINDOW_HANDLE);
    // The class still has the window, so its unregistration, which must be
    // attempted all the same, fails with a box of its own.
    if (boxes.size() != 3 || boxes[0].hasCaption || boxes[0].text != clientRectPrefix + error || boxes[1].hasCaption
        || boxes[1].text != destroyAfterErrorPrefix + error
        || boxes[2].caption != "Couldn't Unregister Main Window Class" || boxes[2].text.rfind(unregisterPrefix, 0) != 0)
    {
        std::string shown;
        for (const auto& box : boxes)
        {
            shown += "[" + box.caption + "] " + box.text + "\n";
        }
        return "unexpected boxes:\n" + shown;
    }
    return "";
}

TEST_F(MainWindowTest, FailedDestructionAfterACreationErrorIsShownAndTheClassStillUnregistered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problem = RunFailedDestructionAfterACreationError(m_instance);
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, ShutDownFailuresShowTheirBoxAndGoOn)
{
    // DestroyWindow fails: the handle stays, the class is still unregistered
    // (which fails too while the window exists, or succeeds on a system that
    // allows it); ShutDown reports failure either way.
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    PortTest::FailNextCall(Call::DestroyWindow, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MainWindow::ShutDown(m_instance));
    EXPECT_EQ(MainWindow::GetHandle(), window);
    const auto& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Couldn't Destroy Main Window");
    EXPECT_EQ(boxes[0].text, destroyPrefix + DescribeWindowsError(ERROR_ACCESS_DENIED));
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(boxes[0].owner, nullptr);

    // A second shutdown finishes the job.
    PortTest::ClearShownMessageBoxes();
    MainWindow::ShutDown(m_instance);
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    if (!ClassIsUnregistered())
    {
        MainWindow::UnregisterWindowClass(m_instance);
    }
    TakeMessages();

    // UnregisterClassA fails: the window is gone all the same.
    PortTest::ClearShownMessageBoxes();
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    PortTest::FailNextCall(Call::UnregisterClassA, ERROR_CLASS_HAS_WINDOWS);
    EXPECT_FALSE(MainWindow::ShutDown(m_instance));
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    ExpectBoxes({{"Couldn't Unregister Main Window Class", unregisterPrefix}}, ERROR_CLASS_HAS_WINDOWS);
    EXPECT_TRUE(MainWindow::UnregisterWindowClass(m_instance));
}

TEST_F(MainWindowTest, ClosedByTheUserShutDownOnlyUnregisters)
{
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    // The close button: DefWindowProcA destroys the window.
    EXPECT_EQ(MainWindow::Procedure(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(MainWindow::GetHandle(), nullptr);
    EXPECT_EQ(TakeQuitCode(), 0);

    PortTest::FailNextCall(Call::DestroyWindow, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(MainWindow::ShutDown(m_instance));
    DWORD code;
    EXPECT_TRUE(PortTest::TakeInjectedFailure(Call::DestroyWindow, &code)) << "DestroyWindow was called";
    EXPECT_TRUE(ClassIsUnregistered());
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(MainWindowTest, EscapeAsksAndYesQuitsWithOne)
{
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    PortTest::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MainWindow::Procedure(window, WM_CHAR, 27, 0), 0);

    const auto& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(boxes[0].caption, "Exit Program?");
    EXPECT_EQ(boxes[0].text, "Are you sure you want to quit?");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(TakeQuitCode(), 1);
    // The window stays until the shutdown.
    EXPECT_EQ(MainWindow::GetHandle(), window);
}

TEST_F(MainWindowTest, EscapeAnsweredNoKeepsRunning)
{
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    PortTest::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MainWindow::Procedure(window, WM_CHAR, 27, 0), DefWindowProcA(window, WM_CHAR, 27, 0));
    EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), 1u);
    EXPECT_EQ(TakeQuitCode(), -1);
    EXPECT_EQ(MainWindow::GetHandle(), window);
}

TEST_F(MainWindowTest, EscapeInFullScreenQuitsWithoutAsking)
{
    m_folder.WriteFile("settings.ini", "width = 640 height = 480 fullscreen = true");
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    EXPECT_EQ(MainWindow::Procedure(MainWindow::GetHandle(), WM_CHAR, 27, 0), 0);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    EXPECT_EQ(TakeQuitCode(), 1);
}

TEST_F(MainWindowTest, OtherKeysGetNoReaction)
{
    ASSERT_TRUE(MainWindow::Initialize(m_instance, SW_SHOWNORMAL));
    const HWND window = MainWindow::GetHandle();
    struct KeyMessage
    {
        UINT message;
        WPARAM wParam;
    };
    const KeyMessage messages[] = {
        {WM_CHAR, 'a'},
        {WM_CHAR, 13},
        {WM_CHAR, 27 + 256},
        {WM_KEYDOWN, VK_ESCAPE},
        {WM_KEYUP, VK_ESCAPE},
        {WM_KEYDOWN, 'W'},
    };
    for (const KeyMessage& m : messages)
    {
        SCOPED_TRACE(m.wParam);
        EXPECT_EQ(
            MainWindow::Procedure(window, m.message, m.wParam, 0), DefWindowProcA(window, m.message, m.wParam, 0));
    }
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    EXPECT_EQ(TakeQuitCode(), -1);
    EXPECT_EQ(MainWindow::GetHandle(), window);
}

TEST(WindowsErrorText, UnknownCodeHasAFixedText)
{
    PortTest::ResetAll();
    EXPECT_EQ(DescribeWindowsError(0x20001234u), "Unknown Windows Error");
}

TEST(WindowsErrorText, KnownCodeGivesTheSystemTextUntrimmed)
{
    PortTest::ResetAll();
    const std::string text = DescribeWindowsError(ERROR_FILE_NOT_FOUND);
    EXPECT_NE(text, "Unknown Windows Error");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
}

TEST(WindowsErrorText, LastErrorIsDescribedAndReported)
{
    PortTest::ResetAll();
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD code = 0;
    EXPECT_EQ(DescribeLastWindowsError(&code), DescribeWindowsError(ERROR_ACCESS_DENIED));
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(DescribeLastWindowsError(), DescribeWindowsError(ERROR_ACCESS_DENIED));
}
