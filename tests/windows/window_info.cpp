// Reads what Windows itself says about a top-level window, for the cases that run game.exe under
// Wine (Wine's X windows are larger than the client areas inside them, and its message boxes
// are drawn by Wine, so X tools cannot tell their sizes or texts).
//   window_info.exe client-size TITLE   prints "WIDTH HEIGHT" of the client area (GetClientRect)
//   window_info.exe client-origin TITLE prints "X Y", the client area's top-left on the screen
//   window_info.exe text TITLE          prints the text of each static control, one a line
// Exit status 0 when the window was found, 1 when not, 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace
{
BOOL CALLBACK PrintStaticText(HWND i_child, LPARAM)
{
    char className[64] = {};
    char text[1024] = {};
    GetClassNameA(i_child, className, sizeof(className));
    if (lstrcmpiA(className, "Static") == 0 && GetWindowTextA(i_child, text, sizeof(text)) > 0)
    {
        std::printf("%s\n", text);
    }
    return TRUE;
}
}

int main(int argc, char** argv)
{
    const char* command = argc == 3 ? argv[1] : "";
    if (std::strcmp(command, "client-size") != 0 && std::strcmp(command, "client-origin") != 0
        && std::strcmp(command, "text") != 0)
    {
        std::fprintf(stderr, "usage: window_info.exe client-size|client-origin|text TITLE\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[2]);
    if (window == nullptr)
    {
        std::fprintf(stderr, "no window titled \"%s\"\n", argv[2]);
        return 1;
    }
    if (std::strcmp(command, "text") == 0)
    {
        EnumChildWindows(window, PrintStaticText, 0);
        return 0;
    }
    if (std::strcmp(command, "client-origin") == 0)
    {
        POINT origin = {0, 0};
        if (!ClientToScreen(window, &origin))
        {
            std::fprintf(stderr, "ClientToScreen failed on \"%s\"\n", argv[2]);
            return 1;
        }
        std::printf("%ld %ld\n", origin.x, origin.y);
        return 0;
    }
    RECT client = {};
    if (!GetClientRect(window, &client))
    {
        std::fprintf(stderr, "GetClientRect failed on \"%s\"\n", argv[2]);
        return 1;
    }
    std::printf("%ld %ld\n", client.right - client.left, client.bottom - client.top);
    return 0;
}
