// Shared set-up for tests that make the real main window on the port:
// scripted message boxes, a fresh working folder (so settings.ini is the
// test's own), fresh settings, and no window or message left behind.
#ifndef TESTS_ENGINE_WINDOW_FIXTURE_H
#define TESTS_ENGINE_WINDOW_FIXTURE_H

#include "engine/mainwindow.h"
#include "engine/usersettings.h"

#include "port_testing.h"
#include "scoped_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

class WindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        PortTest::ClearShownMessageBoxes();
        TakeMessages();
        m_instance = GetModuleHandleA(NULL);
    }
    void TearDown() override
    {
        PortTest::ClearInjectedFailures();
        if (MainWindow::GetHandle() != NULL)
        {
            MainWindow::ShutDown(m_instance);
        }
        TakeMessages();
        PortTest::ResetAll();
    }

    // Removes every queued message without dispatching it.
    static std::vector<MSG> TakeMessages()
    {
        std::vector<MSG> messages;
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) != FALSE)
        {
            messages.push_back(message);
        }
        return messages;
    }

    // The wParam of the quit message in the queue, or -1 when there is none.
    static long long TakeQuitCode()
    {
        long long code = -1;
        for (const MSG& message : TakeMessages())
        {
            if (message.message == WM_QUIT)
            {
                code = static_cast<long long>(message.wParam);
            }
        }
        return code;
    }

    ScopedWorkingFolder m_folder;
    HINSTANCE m_instance = NULL;
};

#endif
