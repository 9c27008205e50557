// What differs between the port's two hosts, the desktop and a browser's
// page: host/desktop_host.cpp and web/browser_host.cpp.
#ifndef PORT_HOST_HOST_H
#define PORT_HOST_HOST_H

namespace PortHost
{
// The end of a presented frame, where the host gets its turn. On the desktop
// the game's loop owns its thread and this does nothing; in a browser the
// page must run between two frames (to show the frame, deliver input, play
// sound), so the game's loop is suspended until the next frame is due and
// then resumed where it stopped.
void GiveHostItsTurn();

// Waits i_milliseconds. In a browser the page runs meanwhile: the game's
// code is suspended, as at a frame's end.
void Wait(unsigned int i_milliseconds);

// Whether windows can be made beside the game's: a page has one canvas, on
// which every SDL window would be drawn.
bool HasMoreWindows();
}

#endif
