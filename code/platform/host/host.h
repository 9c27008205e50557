// The end of a presented frame, where the program's host gets its turn. On
// the desktop the game's loop owns its thread and this does nothing; in a
// browser the page must run between two frames (to show the frame, deliver
// input, play sound), so the game's loop is suspended until the next frame
// is due and then resumed where it stopped.
#ifndef PORT_HOST_FRAME_TURN_H
#define PORT_HOST_FRAME_TURN_H

namespace PortHost
{
void GiveHostItsTurn();
}

#endif
