// The modal loop of a message box: while the box is up, the port's windows
// are served as Windows serves a box's disabled owner.
#ifndef PORT_WIN32_MODAL_LOOP_H
#define PORT_WIN32_MODAL_LOOP_H

#include <functional>

namespace PortWin32
{
// Runs i_showBox on a thread of its own and returns its result. Meanwhile
// this thread keeps taking the windows' events: the window manager's pings
// are answered, an exposed window shows its last frame again, and input and
// close requests are refused (they raise the box instead).
int RunModalLoop(const std::function<int()>& i_showBox);
}

#endif
