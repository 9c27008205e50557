// SDL2 counts its started subsystems in plain counters that its Init and Quit
// calls change without a lock of their own, while the port starts and stops
// them on two threads: video in the device and the windows on the game's
// thread, audio on the sound player's opener thread. Every SDL_InitSubSystem
// and SDL_QuitSubSystem of the port goes through these two, under one lock, so
// a slow start of one subsystem (SDL probing for a sound server) holds back a
// start or stop of another until it is done.
#ifndef PORT_WIN32_SDL_SUBSYSTEMS_H
#define PORT_WIN32_SDL_SUBSYSTEMS_H

#include <SDL.h>

namespace PortWin32
{
// SDL_InitSubSystem's result: 0 once the subsystems run.
int InitSdlSubSystem(Uint32 i_flags);
void QuitSdlSubSystem(Uint32 i_flags);
}

#endif
