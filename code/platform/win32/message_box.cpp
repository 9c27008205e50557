// MessageBoxA on SDL_ShowMessageBox, or recorded and answered by a script in tests.
#include "win32/message_box_buttons.h"
#include "win32/port_state.h"
#include "win32/scripted_state.h"
#include "win32/sdl_window.h"

#include <SDL.h>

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

int ShowSdlMessageBox(HWND i_owner, const char* i_text, const char* i_caption, UINT i_type,
    const std::vector<SDL_MessageBoxButtonData>& i_buttons)
{
    SDL_MessageBoxData box = {};
    box.flags = IconFlags(i_type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = PortWin32::GetSdlWindow(i_owner);
    box.title = i_caption;
    box.message = i_text;
    box.numbuttons = static_cast<int>(i_buttons.size());
    box.buttons = i_buttons.data();

    while (true)
    {
        int buttonId = -1;
        if (SDL_ShowMessageBox(&box, &buttonId) != 0)
        {
            // No display to show it on: the text still reaches the user.
            std::fprintf(stderr, "%s: %s\n", i_caption, i_text);
            return i_buttons.front().buttonid;
        }
        // A box closed without a button answers like Escape; a box that
        // Escape cannot answer (Yes/No) is shown again until a button is chosen.
        const int answer = PortWin32::AnswerOfSdlBox(i_buttons, buttonId);
        if (answer != 0)
        {
            return answer;
        }
    }
}
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (PortWin32::TakeInjectedFailure("MessageBoxA"))
    {
        return 0;
    }
    const std::vector<SDL_MessageBoxButtonData> buttons = PortWin32::SdlButtonsOfType(uType);
    if (buttons.empty())
    {
        return PortWin32::Fail<int>(ERROR_INVALID_PARAMETER, 0);
    }
    if (hWnd && !PortWin32::GetSdlWindow(hWnd))
    {
        return PortWin32::Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
    }
    // Windows' caption for a box without one.
    const char* caption = lpCaption ? lpCaption : "Error";
    const char* text = lpText ? lpText : "";

    if (PortWin32::AreMessageBoxesScripted())
    {
        PortTest::MessageBoxRecord record;
        record.owner = hWnd;
        record.hasCaption = lpCaption != nullptr;
        record.caption = caption;
        record.text = text;
        record.style = uType;
        PortWin32::RecordMessageBox(record);
        int answer = 0;
        return PortWin32::TakeMessageBoxAnswer(&answer) ? answer : buttons.front().buttonid;
    }
    return ShowSdlMessageBox(hWnd, text, caption, uType, buttons);
}
