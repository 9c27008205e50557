// MessageBoxA on SDL_ShowMessageBox, or recorded and answered by a script in tests.
#include "win32/port_state.h"
#include "win32/scripted_state.h"
#include "win32/sdl_window.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

namespace
{
struct sButton
{
    int answer;
    const char* label;
};

// The buttons of a box type, in the order Windows shows them; empty for an unknown type.
std::vector<sButton> ButtonsOfType(UINT i_type)
{
    switch (i_type & MB_TYPEMASK)
    {
    case MB_OK:
        return {{IDOK, "OK"}};
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {};
    }
}

// The answer of Escape: Cancel, else No, else the only button.
int EscapeAnswer(const std::vector<sButton>& i_buttons)
{
    int answer = i_buttons.back().answer;
    for (const sButton& button : i_buttons)
    {
        if (button.answer == IDCANCEL)
        {
            return IDCANCEL;
        }
        if (button.answer == IDNO)
        {
            answer = IDNO;
        }
    }
    return answer;
}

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
    const std::vector<sButton>& i_buttons)
{
    const int escapeAnswer = EscapeAnswer(i_buttons);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < i_buttons.size(); ++i)
    {
        SDL_MessageBoxButtonData button = {};
        if (i == 0)
        {
            button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (i_buttons[i].answer == escapeAnswer)
        {
            button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        button.buttonid = i_buttons[i].answer;
        button.text = i_buttons[i].label;
        buttons.push_back(button);
    }
    SDL_MessageBoxData box = {};
    box.flags = IconFlags(i_type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = PortWin32::GetSdlWindow(i_owner);
    box.title = i_caption;
    box.message = i_text;
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();

    int answer = 0;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
    {
        // No display to show it on: the text still reaches the user.
        std::fprintf(stderr, "%s: %s\n", i_caption, i_text);
        return i_buttons.front().answer;
    }
    // Closing the box without a button answers like Escape.
    return answer < 0 ? escapeAnswer : answer;
}
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (PortWin32::TakeInjectedFailure("MessageBoxA"))
    {
        return 0;
    }
    const std::vector<sButton> buttons = ButtonsOfType(uType);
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
        return PortWin32::TakeMessageBoxAnswer(&answer) ? answer : buttons.front().answer;
    }
    return ShowSdlMessageBox(hWnd, text, caption, uType, buttons);
}
