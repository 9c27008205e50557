#include "host/frame_turn.h"

void PortHost::GiveHostItsTurn()
{
}
