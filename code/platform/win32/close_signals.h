// SIGINT (Ctrl+C in a terminal) and SIGTERM (kill, the session ending) close
// the game's main window as its close button does: the handler only notes the
// signal, and the message queue turns it into WM_CLOSE, so the program's own
// close path runs and it exits normally.
#ifndef PORT_WIN32_CLOSE_SIGNALS_H
#define PORT_WIN32_CLOSE_SIGNALS_H

#include <windows.h>

namespace PortWin32
{
// Installs the handlers of SIGINT and SIGTERM and keeps SDL's own away (SDL
// would turn them into SDL_QUIT, which also follows the last window's close
// and so has no message of its own). Each handler serves once: a second
// signal of the same kind ends a program that no longer answers. A signal
// the program was started with ignored stays ignored.
void CloseMainWindowOnSignals();
// True once for each signal noted since the last call that returned true.
bool TakeCloseSignal();
// The oldest live window that is not being destroyed; null when none.
HWND FindMainWindow();
}

#endif
