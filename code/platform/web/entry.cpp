// The process entry in a browser: main() hands over to the game's WinMain, as
// on the desktop. The page passes no arguments, and the end of main (or the
// game's exit()) reaches the page through emscripten's onExit.
#include <windows.h>

int main(int, char**)
{
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
