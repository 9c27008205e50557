#include "win32/close_signals.h"

#include <SDL.h>

#include <csignal>

namespace
{
// Written by the signal handler: nothing else is safe to do there.
volatile std::sig_atomic_t s_isCloseSignalled = 0;

extern "C" void NoteCloseSignal(int /*signalNumber*/)
{
    s_isCloseSignalled = 1;
}

void HandleOnce(int i_signalNumber)
{
    // A signal ignored by whoever started the program (a shell's background
    // job ignores SIGINT) stays ignored, as SDL itself would leave it.
    struct sigaction current = {};
    if (sigaction(i_signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
    {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = NoteCloseSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the next signal of this kind has its default effect.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(i_signalNumber, &action, nullptr);
}
}

void PortWin32::CloseMainWindowOnSignals()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    HandleOnce(SIGINT);
    HandleOnce(SIGTERM);
}

bool PortWin32::TakeCloseSignal()
{
    if (!s_isCloseSignalled)
    {
        return false;
    }
    s_isCloseSignalled = 0;
    return true;
}
