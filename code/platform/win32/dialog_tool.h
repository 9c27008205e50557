// Message boxes shown by the desktop's own dialog tool (zenity or kdialog),
// for when SDL cannot show them: SDL's X11 box needs an X core font, and on
// Wayland SDL shows boxes only through zenity.
#ifndef PORT_WIN32_DIALOG_TOOL_H
#define PORT_WIN32_DIALOG_TOOL_H

#include "message_box_content.h"

#include <string>
#include <vector>

namespace PortWin32
{
// The dialog tools tried, in order.
const std::vector<std::string>& DialogTools();

// The argument vector that shows the box with a tool ("zenity" or "kdialog").
std::vector<std::string> DialogToolCommand(const std::string& i_tool, const MessageBoxContent& i_box);

// What a tool's answer means: the id of the button chosen, -1 for a box
// closed without one, -2 when the tool failed.
int ButtonOfDialogToolAnswer(
    const std::string& i_tool, const MessageBoxContent& i_box, int i_exitStatus, const std::string& i_output);

// True when a box that ended without an answer did so too soon after
// i_startTicks (SDL_GetTicks) for a user to have closed it: it was never
// shown. zenity without a display ends as a box closed by the user does, and
// SDL runs zenity itself for a box without an owner when its X11 box fails.
bool WasClosedAtOnce(unsigned int i_startTicks);

// Shows the box with the first tool installed that can show it; false when
// none could. Blocks until the box is answered.
bool ShowWithDialogTool(const MessageBoxContent& i_box, int* o_buttonId);
}

#endif
