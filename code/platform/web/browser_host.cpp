// The browser's turn at the end of each presented frame: the game's loop is
// suspended (emscripten's Asyncify unwinds it) until the page's next frame,
// then goes on where it stopped.
#include "host/host.h"
#include "web/page_calls.h"

#include <SDL.h>
#include <emscripten.h>

#include <initializer_list>

namespace
{
// A full-screen Direct3D 9 device is lost when its window is no longer in
// front; in a browser that is when the page leaves full screen (the
// browser's Escape). The window events the device watches say so: it loses
// the focus and gets it back, so the game resets its device on its next turns.
void ReportFullScreenLeft()
{
    if (!PortWeb::TakeFullScreenLeft())
    {
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (window == nullptr)
    {
        return;
    }
    for (const Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED})
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        event.window.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&event);
    }
}
}

void PortHost::GiveHostItsTurn()
{
    PortWeb::WaitForNextFrame();
    ReportFullScreenLeft();
}

bool PortHost::HasMoreWindows()
{
    return false;
}

void PortHost::Wait(unsigned int i_milliseconds)
{
    emscripten_sleep(i_milliseconds);
}
