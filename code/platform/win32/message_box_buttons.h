// The buttons of a message box type as SDL shows them, and what an answer
// from SDL's box means.
#ifndef PORT_WIN32_MESSAGE_BOX_BUTTONS_H
#define PORT_WIN32_MESSAGE_BOX_BUTTONS_H

#include <windows.h>

#include <SDL.h>

#include <vector>

namespace PortWin32
{
// The buttons of a box type, left to right in Windows' order, each with its
// answer as the button id; empty for an unknown type. The first button is
// the Return default. Escape has a button only where Windows lets Escape
// close the box: Cancel where the box has one, OK when it is the only button.
std::vector<SDL_MessageBoxButtonData> SdlButtonsOfType(UINT i_type);

// The answer SDL's box gave: the button chosen, or for a box closed without
// one (button id -1) the Escape button's answer; 0 when the box has none
// and must be asked again.
int AnswerOfSdlBox(const std::vector<SDL_MessageBoxButtonData>& i_buttons, int i_buttonId);

// What MessageBoxA does before any box is shown, on every platform: an
// injected failure, a type without buttons and an owner that is no window
// fail; a test's scripted answer answers. True when the call is answered so,
// with *o_answer (and GetLastError set where it failed); otherwise the box's
// buttons, and its caption and text with Windows' defaults in place of null.
struct MessageBoxRequest
{
    std::vector<SDL_MessageBoxButtonData> buttons;
    const char* caption;
    const char* text;
};
bool AnswerBeforeTheBox(
    HWND i_owner, LPCSTR i_text, LPCSTR i_caption, UINT i_type, MessageBoxRequest* o_request, int* o_answer);
}

#endif
