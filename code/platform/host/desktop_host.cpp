#include "host/host.h"

#include <SDL.h>

void PortHost::GiveHostItsTurn()
{
}

bool PortHost::HasMoreWindows()
{
    return true;
}

void PortHost::Wait(unsigned int i_milliseconds)
{
    SDL_Delay(i_milliseconds);
}
