// MessageBoxA on SDL_ShowMessageBox, or answered by the hooks in test programs.
#include "hooks/port_hooks.h"
#include "win32/dialog_tool.h"
#include "win32/message_box_buttons.h"
#include "win32/message_box_content.h"
#include "win32/modal_loop.h"
#include "win32/port_state.h"
#include "win32/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <vector>

namespace
{
Uint32 IconFlags(UINT i_type)
{
    switch (i_type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}

// The answer of a box that nothing could show, as Windows answers when
// MessageBoxA fails: 0, which no button means (the quit question then does
// not quit); an OK box has only one answer to give.
int AnswerOfUnshownBox(const PortWin32::MessageBoxContent& i_box)
{
    return i_box.buttons.size() == 1 ? i_box.buttons.front().buttonid : 0;
}

// Shows the box with SDL, or else with the desktop's dialog tool; runs on the
// box's own thread. A box closed without a button answers like Escape; a box
// that Escape cannot answer (Yes/No) is shown again until a button is chosen.
int ShowBox(const PortWin32::MessageBoxContent& i_box, SDL_Window* i_owner)
{
    SDL_MessageBoxData box = {};
    box.flags = IconFlags(i_box.type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = i_owner;
    box.title = i_box.caption.c_str();
    box.message = i_box.text.c_str();
    box.numbuttons = static_cast<int>(i_box.buttons.size());
    box.buttons = i_box.buttons.data();

    bool canSdlShowIt = true;
    while (true)
    {
        int buttonId = -1;
        if (canSdlShowIt)
        {
            const Uint32 start = SDL_GetTicks();
            canSdlShowIt =
                SDL_ShowMessageBox(&box, &buttonId) == 0 && !(buttonId < 0 && PortWin32::WasClosedAtOnce(start));
        }
        if (!canSdlShowIt && !PortWin32::ShowWithDialogTool(i_box, &buttonId))
        {
            // Nothing can show it: the text still reaches the user.
            std::fprintf(stderr, "%s: %s\n", i_box.caption.c_str(), i_box.text.c_str());
            return AnswerOfUnshownBox(i_box);
        }
        const int answer = PortWin32::AnswerOfSdlBox(i_box.buttons, buttonId);
        if (answer != 0)
        {
            return answer;
        }
    }
}

unsigned long XWindowOf(SDL_Window* i_window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (i_window && SDL_GetWindowWMInfo(i_window, &info) && info.subsystem == SDL_SYSWM_X11)
    {
        return static_cast<unsigned long>(info.info.x11.window);
    }
    return 0;
}
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    PortWin32::MessageBoxRequest request;
    int earlyAnswer = 0;
    if (PortWin32::AnswerBeforeTheBox(hWnd, lpText, lpCaption, uType, &request, &earlyAnswer))
    {
        return earlyAnswer;
    }
    const std::vector<SDL_MessageBoxButtonData>& buttons = request.buttons;
    const char* caption = request.caption;
    const char* text = request.text;
    PortWin32::MessageBoxContent box;
    box.caption = caption;
    box.text = text;
    box.type = uType;
    box.buttons = buttons;
    SDL_Window* owner = PortWin32::GetSdlWindow(hWnd);
    box.ownerXWindow = XWindowOf(owner);
    const int answer = PortWin32::RunModalLoop([&box, owner]() { return ShowBox(box, owner); });
    if (answer == 0)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return answer;
}
