#include "win32/sdl_subsystems.h"

#include "hooks/port_hooks.h"

#include <mutex>

namespace
{
// Never destroyed: the sound player's opener thread may still be starting
// audio as the process ends.
std::mutex& SubsystemLock()
{
    static std::mutex& lock = *new std::mutex;
    return lock;
}
}

int PortWin32::InitSdlSubSystem(Uint32 i_flags)
{
    std::lock_guard<std::mutex> lock(SubsystemLock());
    if ((i_flags & SDL_INIT_AUDIO) != 0 && PortHooks::g_installed)
    {
        PortHooks::g_installed->audioStarting();
    }
    return SDL_InitSubSystem(i_flags);
}

void PortWin32::QuitSdlSubSystem(Uint32 i_flags)
{
    std::lock_guard<std::mutex> lock(SubsystemLock());
    SDL_QuitSubSystem(i_flags);
}
