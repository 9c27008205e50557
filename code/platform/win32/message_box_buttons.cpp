#include "win32/message_box_buttons.h"

#include "hooks/port_hooks.h"
#include "win32/port_state.h"
#include "win32/sdl_window.h"

namespace
{
struct sButton
{
    int answer;
    const char* label;
};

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

// Windows closes a box with Escape only through its Cancel button, or its
// OK button when that is all it has; Yes/No and Abort/Retry/Ignore boxes
// must be answered with a button.
bool IsEscapeButton(const std::vector<sButton>& i_buttons, const sButton& i_button)
{
    return i_button.answer == IDCANCEL || (i_buttons.size() == 1 && i_button.answer == IDOK);
}
}

std::vector<SDL_MessageBoxButtonData> PortWin32::SdlButtonsOfType(UINT i_type)
{
    const std::vector<sButton> buttons = ButtonsOfType(i_type);
    std::vector<SDL_MessageBoxButtonData> sdlButtons;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        SDL_MessageBoxButtonData button = {};
        if (i == 0)
        {
            button.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (IsEscapeButton(buttons, buttons[i]))
        {
            button.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        button.buttonid = buttons[i].answer;
        button.text = buttons[i].label;
        sdlButtons.push_back(button);
    }
    return sdlButtons;
}

int PortWin32::AnswerOfSdlBox(const std::vector<SDL_MessageBoxButtonData>& i_buttons, int i_buttonId)
{
    if (i_buttonId >= 0)
    {
        return i_buttonId;
    }
    for (const SDL_MessageBoxButtonData& button : i_buttons)
    {
        if (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)
        {
            return button.buttonid;
        }
    }
    return 0;
}

bool PortWin32::AnswerBeforeTheBox(
    HWND i_owner, LPCSTR i_text, LPCSTR i_caption, UINT i_type, MessageBoxRequest* o_request, int* o_answer)
{
    if (PortHooks::CallFails(PortHooks::Call::MessageBoxA))
    {
        *o_answer = 0;
        return true;
    }
    o_request->buttons = SdlButtonsOfType(i_type);
    if (o_request->buttons.empty())
    {
        *o_answer = Fail<int>(ERROR_INVALID_PARAMETER, 0);
        return true;
    }
    if (i_owner && !GetSdlWindow(i_owner))
    {
        *o_answer = Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
        return true;
    }
    // Windows' caption for a box without one.
    o_request->caption = i_caption ? i_caption : "Error";
    o_request->text = i_text ? i_text : "";
    if (PortHooks::g_installed)
    {
        const PortHooks::MessageBoxCall call = {
            i_owner, i_caption, o_request->text, i_type, o_request->buttons.front().buttonid};
        if (PortHooks::g_installed->messageBox(call, o_answer))
        {
            return true;
        }
    }
    return false;
}
