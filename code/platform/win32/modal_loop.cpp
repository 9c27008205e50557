#include "win32/modal_loop.h"

#include "win32/box_raise.h"
#include "win32/port_state.h"
#include "win32/window_registry.h"

#include <SDL.h>

#include <atomic>
#include <thread>

namespace
{
// How long the loop sleeps when no event comes, to see the box's end.
const int s_waitMs = 10;

SDL_Window* SdlWindowOfId(Uint32 i_windowId)
{
    const HWND window = PortWin32::FindWindowOfSdlId(i_windowId);
    const PortWin32::WindowRecord* record = window ? PortWin32::FindWindowRecord(window) : nullptr;
    return record ? record->sdlWindow : nullptr;
}

// The window's last frame is still in the back buffer of its GL context:
// nothing is drawn there between two presentations.
void ShowLastFrame(SDL_Window* i_window)
{
    if (SDL_GL_GetCurrentWindow() == i_window && SDL_GL_GetCurrentContext())
    {
        SDL_GL_SwapWindow(i_window);
    }
}

// Events the game would act on after the box are dropped, as Windows does
// not deliver them to a disabled window. The window manager's pings are
// answered inside SDL's event pump itself.
void HandleEvent(const SDL_Event& i_event)
{
    switch (i_event.type)
    {
    case SDL_WINDOWEVENT:
        if (SDL_Window* window = SdlWindowOfId(i_event.window.windowID))
        {
            if (i_event.window.event == SDL_WINDOWEVENT_EXPOSED)
            {
                ShowLastFrame(window);
            }
            else if (i_event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                PortWin32::RaiseBoxOf(window);
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
        if (SDL_Window* window = SdlWindowOfId(i_event.type == SDL_KEYDOWN ? i_event.key.windowID
                                                                           : i_event.button.windowID))
        {
            PortWin32::RaiseBoxOf(window);
        }
        break;
    default:
        break;
    }
}
}

int PortWin32::RunModalLoop(const std::function<int()>& i_showBox)
{
    std::atomic<bool> isAnswered(false);
    int answer = 0;
    std::thread box([&]() {
        answer = i_showBox();
        isAnswered = true;
    });
    while (!isAnswered)
    {
        SDL_Event event;
        if (!PortWin32::IsSdlVideoStarted())
        {
            SDL_Delay(s_waitMs);
        }
        else if (SDL_WaitEventTimeout(&event, s_waitMs))
        {
            HandleEvent(event);
        }
    }
    box.join();
    return answer;
}
