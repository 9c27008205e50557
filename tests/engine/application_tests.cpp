#include "engine/application.h"

#include "collision_inspection.h"
#include "engine/graphics.h"
#include "graphics_inspection.h"
#include "game_inspection.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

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

// Application::Run, bounded: a loop still turning after the limit ends the
// process, saying what did not happen (the loop itself never gives up).
constexpr int kRunSeconds = 30;

void RunBounded(const std::string& i_awaited)
{
    static std::atomic<bool> s_returned{false};
    s_returned = false;
    const std::string awaited = i_awaited;
    std::thread(
        [awaited]
        {
            for (int tenth = 0; tenth < kRunSeconds * 10; ++tenth)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (s_returned)
                {
                    return;
                }
            }
            std::fprintf(stderr, "Application::Run did not end within %d s: %s\n", kRunSeconds, awaited.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        })
        .detach();
    Application::Run();
    s_returned = true;
}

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
    RunBounded(std::string("the loop did not end on ") + i_ending.name);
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
    PortTest::FailNextCall(PortHooks::Call::CreateWindowExA, ERROR_ACCESS_DENIED);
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

TEST_F(ApplicationTest, ShutDownReleasesTheGameFirstAndTheDeviceOnlyAfterTheWindow)
{
    struct
    {
        bool fails;  // false: the window shuts down cleanly
        PortHooks::Call failingCall;
        const char* expected;
    } const cases[] = {
        {false, {}, "window gone, device released"},
        // The window is destroyed but its class stays: the device is left alone.
        {true, PortHooks::Call::UnregisterClassA, "window gone, device kept"},
        {true, PortHooks::Call::DestroyWindow, "window kept, device kept"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fails ? PortTest::NameOf(c.failingCall) : "no failure");
        EXPECT_EXIT(
            {
                if (!Application::Initialize(m_instance, SW_SHOWNORMAL))
                {
                    std::exit(100);
                }
                PortTest::QueueMessageBoxAnswer(IDYES);
                PostMessageA(MainWindow::GetHandle(), WM_CHAR, 27, 0);
                RunBounded("Escape answered Yes did not end the loop");
                if (c.fails)
                {
                    PortTest::FailNextCall(c.failingCall, ERROR_ACCESS_DENIED);
                }
                const int exitCode = Application::ShutDown(m_instance);
                // The game's and the collision module's references go whatever the window does.
                if (!Game::GetActors().empty() || !Game::GetSprites().empty() || Game::GetCamera() != nullptr
                    || !Collision::GetRegisteredActors().empty())
                {
                    std::fprintf(stderr, "the game or the collision module kept its objects\n");
                    std::exit(101);
                }
                std::fprintf(stderr, "window %s, device %s\n", MainWindow::GetHandle() == NULL ? "gone" : "kept",
                    Graphics::GetDevice() == nullptr ? "released" : "kept");
                std::exit(exitCode);
            },
            testing::ExitedWithCode(1), c.expected);
    }
}

// The level ends by itself in the first turn: the player stands on the last
// tile. W is held and a second of the clock passes before the loop starts.
TEST_F(ApplicationTest, ATurnUpdatesThenRendersThenHandlesOneMessage)
{
    struct
    {
        const char* name;
        std::vector<WPARAM> queued;
        int exitCode;
    } const cases[] = {
        // The exit code is the wParam of the one message the turn took.
        {"three messages queued", {11, 12, 13}, 11},
        // Nothing retrieved: the message record stays zero.
        {"no message queued", {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                PortTest::SetPerformanceFrequency(1000);
                PortTest::SetPerformanceCounter(0);
                if (!Application::Initialize(m_instance, SW_SHOWNORMAL))
                {
                    std::exit(100);
                }
                // What the start-up left in the queue is not this test's.
                MSG message;
                while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) != FALSE)
                {
                }
                for (WPARAM wParam : c.queued)
                {
                    PostMessageA(MainWindow::GetHandle(), WM_USER, wParam, 0);
                }
                Engine::Actor& player = *Game::GetActors()[0];
                player.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 28.0f));
                PortTest::SetKeyDown('W', true);
                PortTest::StepPerformanceCounter(1000);

                RunBounded("the level did not end: the player at z = 28 stands on no \"endLevel\" tile. This "
                           "test pins the level of code/game/game.cpp (its end tile at x = 0, z = 30); move the "
                           "player to the new end tile");

                // The first update reads no frame time yet: the player has not moved.
                MSG left;
                int leftInQueue = 0;
                while (PeekMessageA(&left, NULL, WM_USER, WM_USER, PM_REMOVE) != FALSE)
                {
                    ++leftInQueue;
                }
                std::fprintf(stderr, "player at z = %.2f, %d left in the queue\n", player.GetPosition().z, leftInQueue);
                std::exit(Application::ShutDown(m_instance));
            },
            testing::ExitedWithCode(c.exitCode),
            "player at z = 28\\.00, " + std::to_string(c.queued.empty() ? 0 : c.queued.size() - 1)
                + " left in the queue");
    }
}

TEST_F(ApplicationTest, WinMainReturnsMinusOneWhenTheWindowCannotBeMade)
{
    PortTest::FailNextCall(PortHooks::Call::CreateWindowExA, ERROR_ACCESS_DENIED);
    char commandLine[] = "";
    EXPECT_EQ(WinMain(m_instance, NULL, commandLine, SW_SHOWNORMAL), -1);
    // Nothing after the window was started.
    EXPECT_EQ(Graphics::GetDevice(), nullptr);
    EXPECT_TRUE(Game::GetActors().empty());
    EXPECT_TRUE(Collision::GetRegisteredActors().empty());
}
