#include "win32/dialog_tool.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
const int kClosed = -1;
const int kFailed = -2;

// No user closes a box this soon after it shows.
const Uint32 kQuickestCloseMs = 300;

std::string ZenityIcon(UINT i_type)
{
    switch (i_type & MB_ICONMASK)
    {
    case MB_ICONHAND:
        return "dialog-error";
    case MB_ICONEXCLAMATION:
        return "dialog-warning";
    case MB_ICONQUESTION:
        return "dialog-question";
    case MB_ICONASTERISK:
        return "dialog-information";
    default:
        return "";
    }
}

// zenity's question dialog without its own buttons (--switch) shows ours,
// and prints the label of the one chosen.
std::vector<std::string> ZenityCommand(const PortWin32::MessageBoxContent& i_box)
{
    std::vector<std::string> command = {"zenity", "--question", "--switch", "--no-markup", "--no-wrap",
        "--title=" + i_box.caption, "--text=" + i_box.text, "--icon-name=" + ZenityIcon(i_box.type)};
    if (i_box.ownerXWindow != 0)
    {
        command.push_back("--modal");
        command.push_back("--attach=" + std::to_string(i_box.ownerXWindow));
    }
    for (const SDL_MessageBoxButtonData& button : i_box.buttons)
    {
        command.push_back(std::string("--extra-button=") + button.text);
    }
    return command;
}

// kdialog has a dialog for each count of buttons, whose labels it lets us
// set; it answers with its exit status (0, 1, 2 left to right).
std::vector<std::string> KdialogCommand(const PortWin32::MessageBoxContent& i_box)
{
    const bool isWarning = (i_box.type & MB_ICONMASK) == MB_ICONEXCLAMATION;
    const bool isError = (i_box.type & MB_ICONMASK) == MB_ICONHAND;
    std::vector<std::string> command = {"kdialog", "--title", i_box.caption};
    if (i_box.ownerXWindow != 0)
    {
        command.push_back("--attach");
        command.push_back(std::to_string(i_box.ownerXWindow));
    }
    switch (i_box.buttons.size())
    {
    case 1:
        command.push_back(isError ? "--error" : isWarning ? "--sorry" : "--msgbox");
        command.push_back(i_box.text);
        command.push_back("--ok-label");
        break;
    case 2:
        command.push_back(isWarning ? "--warningyesno" : "--yesno");
        command.push_back(i_box.text);
        command.push_back("--yes-label");
        command.push_back(i_box.buttons[0].text);
        command.push_back("--no-label");
        break;
    default:
        command.push_back(isWarning ? "--warningyesnocancel" : "--yesnocancel");
        command.push_back(i_box.text);
        command.push_back("--yes-label");
        command.push_back(i_box.buttons[0].text);
        command.push_back("--no-label");
        command.push_back(i_box.buttons[1].text);
        command.push_back("--cancel-label");
        break;
    }
    command.push_back(i_box.buttons.back().text);
    return command;
}

// Runs the command with its standard output read into o_output; the exit
// status, or -1 when it could not be started or did not end normally.
int Run(const std::vector<std::string>& i_command, std::string* o_output)
{
    std::vector<char*> argv;
    for (const std::string& argument : i_command)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawnError = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawnError != 0)
    {
        close(pipeEnds[0]);
        return -1;
    }
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) != 0)
    {
        if (count > 0)
        {
            o_output->append(buffer, static_cast<size_t>(count));
        }
        else if (errno != EINTR)
        {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

const std::vector<std::string>& PortWin32::DialogTools()
{
    static const std::vector<std::string> tools = {"zenity", "kdialog"};
    return tools;
}

std::vector<std::string> PortWin32::DialogToolCommand(const std::string& i_tool, const MessageBoxContent& i_box)
{
    if (i_box.buttons.empty())
    {
        return {};
    }
    return i_tool == "kdialog" ? KdialogCommand(i_box) : ZenityCommand(i_box);
}

int PortWin32::ButtonOfDialogToolAnswer(
    const std::string& i_tool, const MessageBoxContent& i_box, int i_exitStatus, const std::string& i_output)
{
    if (i_tool == "kdialog")
    {
        if (i_exitStatus >= 0 && static_cast<size_t>(i_exitStatus) < i_box.buttons.size())
        {
            return i_box.buttons[static_cast<size_t>(i_exitStatus)].buttonid;
        }
        return i_exitStatus == static_cast<int>(i_box.buttons.size()) ? kClosed : kFailed;
    }
    // zenity ends with 1 after any of our buttons, and prints its label.
    if (i_exitStatus != 1)
    {
        return kFailed;
    }
    std::string label = i_output;
    if (!label.empty() && label.back() == '\n')
    {
        label.pop_back();
    }
    if (label.empty())
    {
        return kClosed;
    }
    for (const SDL_MessageBoxButtonData& button : i_box.buttons)
    {
        if (label == button.text)
        {
            return button.buttonid;
        }
    }
    return kFailed;
}

bool PortWin32::WasClosedAtOnce(unsigned int i_startTicks)
{
    return SDL_GetTicks() - i_startTicks < kQuickestCloseMs;
}

bool PortWin32::ShowWithDialogTool(const MessageBoxContent& i_box, int* o_buttonId)
{
    // Both tools need a display of the desktop to show anything on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    {
        return false;
    }
    for (const std::string& tool : DialogTools())
    {
        const std::vector<std::string> command = DialogToolCommand(tool, i_box);
        if (command.empty())
        {
            return false;
        }
        const Uint32 start = SDL_GetTicks();
        std::string output;
        const int exitStatus = Run(command, &output);
        const int answer = ButtonOfDialogToolAnswer(tool, i_box, exitStatus, output);
        if (answer == kFailed || (answer == kClosed && WasClosedAtOnce(start)))
        {
            continue;
        }
        *o_buttonId = answer;
        return true;
    }
    return false;
}
