// Message boxes shown by the desktop's dialog tools: the command line each
// tool gets for a box, and what its answer means.
#include "../../code/platform/win32/dialog_tool.h"
#include "../../code/platform/win32/message_box_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const int closed = -1;
const int failed = -2;

PortWin32::MessageBoxContent Box(UINT i_type, unsigned long i_owner = 0)
{
    PortWin32::MessageBoxContent box;
    // Text a shell or a markup parser would change: it must reach the tool as it is.
    box.caption = "Exit Program?";
    box.text = "Are you sure you want to quit? <b>$HOME</b> `x` a\\b; \"q\"";
    box.type = i_type;
    box.buttons = PortWin32::SdlButtonsOfType(i_type);
    box.ownerXWindow = i_owner;
    return box;
}
}

TEST(DialogTool, CommandsShowCaptionTextIconAndButtonsAsTheyAre)
{
    const PortWin32::MessageBoxContent yesNo = Box(MB_YESNO | MB_ICONQUESTION);
    const std::string text = yesNo.text;
    const struct
    {
        const char* what;
        std::string tool;
        PortWin32::MessageBoxContent box;
        std::vector<std::string> command;
    } cases[] = {
        {"zenity, Yes/No with an owner", "zenity", Box(MB_YESNO | MB_ICONQUESTION, 4194311),
            {"zenity", "--question", "--switch", "--no-markup", "--no-wrap", "--title=Exit Program?", "--text=" + text,
                "--icon-name=dialog-question", "--modal", "--attach=4194311", "--extra-button=Yes",
                "--extra-button=No"}},
        {"zenity, an error without an owner", "zenity", Box(MB_OK | MB_ICONERROR),
            {"zenity", "--question", "--switch", "--no-markup", "--no-wrap", "--title=Exit Program?", "--text=" + text,
                "--icon-name=dialog-error", "--extra-button=OK"}},
        {"zenity, no icon", "zenity", Box(MB_RETRYCANCEL),
            {"zenity", "--question", "--switch", "--no-markup", "--no-wrap", "--title=Exit Program?", "--text=" + text,
                "--icon-name=", "--extra-button=Retry", "--extra-button=Cancel"}},
        {"kdialog, an error", "kdialog", Box(MB_OK | MB_ICONERROR),
            {"kdialog", "--title", "Exit Program?", "--error", text, "--ok-label", "OK"}},
        {"kdialog, Yes/No with an owner", "kdialog", Box(MB_YESNO | MB_ICONQUESTION, 4194311),
            {"kdialog", "--title", "Exit Program?", "--attach", "4194311", "--yesno", text, "--yes-label", "Yes",
                "--no-label", "No"}},
        {"kdialog, a warning with three buttons", "kdialog", Box(MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION),
            {"kdialog", "--title", "Exit Program?", "--warningyesnocancel", text, "--yes-label", "Abort", "--no-label",
                "Retry", "--cancel-label", "Ignore"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortWin32::DialogToolCommand(c.tool, c.box), c.command);
    }
}

TEST(DialogTool, AnswersMeanTheButtonChosenAClosedBoxOrAFailure)
{
    const PortWin32::MessageBoxContent yesNo = Box(MB_YESNO);
    const PortWin32::MessageBoxContent yesNoCancel = Box(MB_YESNOCANCEL);
    const struct
    {
        const char* what;
        std::string tool;
        const PortWin32::MessageBoxContent& box;
        int exitStatus;
        std::string output;
        int answer;
    } cases[] = {
        {"zenity: a button", "zenity", yesNo, 1, "No\n", IDNO},
        {"zenity: the first button", "zenity", yesNo, 1, "Yes\n", IDYES},
        {"zenity: closed", "zenity", yesNo, 1, "", closed},
        {"zenity: a label we did not give", "zenity", yesNo, 1, "Maybe\n", failed},
        {"zenity: could not run", "zenity", yesNo, -1, "", failed},
        {"zenity: an error", "zenity", yesNo, 255, "", failed},
        {"kdialog: the first button", "kdialog", yesNoCancel, 0, "", IDYES},
        {"kdialog: the last button", "kdialog", yesNoCancel, 2, "", IDCANCEL},
        {"kdialog: Yes/No closed", "kdialog", yesNo, 2, "", closed},
        {"kdialog: could not run", "kdialog", yesNo, -1, "", failed},
        {"kdialog: an error", "kdialog", yesNo, 254, "", failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortWin32::ButtonOfDialogToolAnswer(c.tool, c.box, c.exitStatus, c.output), c.answer);
    }
}
