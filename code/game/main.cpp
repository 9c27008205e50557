// The game's entry point: start-up, main loop, shutdown.
#include "engine/application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE i_instance, HINSTANCE, LPSTR, int i_initialShowCommand)
{
    if (!Application::Initialize(i_instance, i_initialShowCommand))
    {
        return -1;
    }
    Application::Run();
    return Application::ShutDown(i_instance);
}
