#include "host/host.h"

void PortHost::GiveHostItsTurn()
{
}

bool PortHost::HasMoreWindows()
{
    return true;
}
