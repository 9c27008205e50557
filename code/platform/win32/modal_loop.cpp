#include "win32/modal_loop.h"

#include "win32/box_raise.h"
#include "win32/frame_keepers.h"
#include "win32/port_state.h"
#include "win32/window_registry.h"

#include <SDL.h>

#include <atomic>

namespace
{
// How long the loop sleeps when no event comes, to see the box's end.
const int kWaitMs = 10;

SDL_Window* SdlWindowOfId(Uint32 i_windowId)
{
    const HWND window = PortWin32::FindWindowOfSdlId(i_windowId);
    const PortWin32::WindowRecord* record = window ? PortWin32::FindWindowRecord(window) : nullptr;
    return record ? record->sdlWindow : nullptr;
}

// What the box's thread shows and answers.
struct BoxThread
{
    const std::function<int()>& showBox;
    int answer;
    std::atomic<bool> isAnswered;
};

int SDLCALL RunBox(void* i_state)
{
    BoxThread* state = static_cast<BoxThread*>(i_state);
    state->answer = state->showBox();
    state->isAnswered = true;
    return 0;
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
                PortWin32::ShowLastFrame(window);
            }
            else if (i_event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                PortWin32::RaiseBoxOf(window);
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
        if (SDL_Window* window =
                SdlWindowOfId(i_event.type == SDL_KEYDOWN ? i_event.key.windowID : i_event.button.windowID))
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
    // The windows' frames are kept before the box can cover any of them: an
    // exposed window shows its kept frame again (frame_keepers.h).
    PortWin32::KeepLastFrames();
    BoxThread state{i_showBox, 0, false};
    // An SDL thread, not a std::thread: SDL frees what it keeps per thread
    // (its error text) only when a thread of its own ends.
    SDL_Thread* box = SDL_CreateThread(RunBox, "message box", &state);
    if (box == nullptr)
    {
        const int answer = i_showBox();
        PortWin32::DropLastFrames();
        return answer;
    }
    while (!state.isAnswered)
    {
        SDL_Event event;
        if (!PortWin32::IsSdlVideoStarted())
        {
            SDL_Delay(kWaitMs);
        }
        else if (SDL_WaitEventTimeout(&event, kWaitMs))
        {
            HandleEvent(event);
        }
    }
    SDL_WaitThread(box, nullptr);
    PortWin32::DropLastFrames();
    return state.answer;
}
