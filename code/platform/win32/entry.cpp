// The process entry: main() hands over to the game's WinMain, as Windows does.
#include "close_signals.h"

#include <windows.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // WinMain's command line holds the arguments without the program's name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
        {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    std::vector<char> commandLineBuffer(commandLine.begin(), commandLine.end());
    commandLineBuffer.push_back('\0');

    // Ctrl+C and SIGTERM close the main window, as on a desktop a program is asked to.
    PortWin32::CloseMainWindowOnSignals();

    // The exit status keeps the low 8 bits: WinMain's -1 becomes 255.
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLineBuffer.data(), SW_SHOWDEFAULT);
}
