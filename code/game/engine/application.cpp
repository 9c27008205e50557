#include "application.h"

#include "collision.h"
#include "graphics.h"
#include "mainwindow.h"

#include "game.h"

#include <cstdlib>

namespace
{
int exitCode = 0;
bool mainLoopSucceeded = false;
}

bool Application::Initialize(HINSTANCE i_instance, int i_initialShowCommand)
{
    // The user settings are first read here, when the window is sized.
    if (!MainWindow::Initialize(i_instance, i_initialShowCommand))
    {
        return false;
    }
    // Starts the frame timer too. Without a device the game cannot run: the
    // graphics module has said why, and the process ends at once.
    if (!Graphics::Initialize(MainWindow::GetHandle()))
    {
        exit(0);
    }
    Collision::Initialize();
    // Builds the level, loads it and starts the music.
    Game::Initialize();
    return true;
}

void Application::Run()
{
    mainLoopSucceeded = RunMainLoop(&exitCode);
}

bool Application::RunMainLoop(int* o_exitCode)
{
    bool quit = false;
    // Reused from turn to turn: it keeps the last message retrieved.
    MSG message = {};
    do
    {
        Game::Update(&quit);
        Graphics::Render();
        if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) != FALSE)
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    } while (message.message != WM_QUIT && !quit);
    *o_exitCode = static_cast<int>(message.wParam);
    return true;
}

int Application::ShutDown(HINSTANCE i_instance)
{
    // The game releases its objects first.
    Game::ShutDown();
    Collision::ShutDown();
    if (MainWindow::ShutDown(i_instance))
    {
        // The device is released only once the window is gone.
        Graphics::ShutDown();
        return exitCode;
    }
    return mainLoopSucceeded ? exitCode : -1;
}
