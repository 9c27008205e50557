// The game's start-up order, main loop and shutdown order.
#ifndef ENGINE_APPLICATION_H
#define ENGINE_APPLICATION_H

#include <windows.h>

namespace Application
{
// False only when the main window could not be made.
bool Initialize(HINSTANCE i_instance, int i_initialShowCommand);
// Runs the main loop until the quit message or the game's quit flag.
void Run();
// One game update and one frame per turn, at most one window message handled
// per turn, never waiting. Writes the exit code through o_exitCode.
bool RunMainLoop(int* o_exitCode);
// Returns the process exit code.
int ShutDown(HINSTANCE i_instance);
}

#endif
