// MessageBoxA as a modal dialog of the page, or answered by the hooks in test
// programs. The game waits for the answer as on Windows: its loop is
// suspended while the dialog is open, and the input the page took meanwhile
// never reaches the game's window.
#include "hooks/port_hooks.h"
#include "web/page_calls.h"
#include "win32/message_box_buttons.h"
#include "win32/port_state.h"
#include "win32/sdl_window.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace
{
const char* IconName(UINT i_type)
{
    switch (i_type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return "error";
    case MB_ICONEXCLAMATION:
        return "warning";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONASTERISK:
        return "information";
    default:
        return "";
    }
}

// The buttons as the page reads them: one "id:text" line each.
std::string ButtonLines(const std::vector<SDL_MessageBoxButtonData>& i_buttons)
{
    std::string lines;
    for (const SDL_MessageBoxButtonData& button : i_buttons)
    {
        lines += std::to_string(button.buttonid) + ":" + button.text + "\n";
    }
    return lines;
}

// Keys and clicks given to the dialog went through SDL's handlers too; the
// game's window, disabled while its box is open, gets none of them.
void DropInputOfTheDialog()
{
    if (PortWin32::IsSdlVideoStarted())
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    }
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
    // Escape answers what a box closed without a button answers, where the
    // box lets it (0: the dialog stays until a button is chosen).
    const int escapeAnswer = PortWin32::AnswerOfSdlBox(buttons, -1);
    const int answer =
        PortWeb::ShowPageDialog(caption, text, IconName(uType), ButtonLines(buttons).c_str(), escapeAnswer);
    DropInputOfTheDialog();
    if (answer == 0)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return answer;
}
