// The process entry in a browser: main() hands over to the game's WinMain, as
// on the desktop. The page passes no arguments. The game's end reaches the
// page through emscripten's onExit: main's return would not, since its loop
// was suspended and resumed (Asyncify), so it ends the program itself.
#include <windows.h>

#include <SDL.h>

#include <cstdlib>

int main(int, char**)
{
    // The port gives the browser its turns itself, once at each frame's end
    // and in its waits (web/browser_host.cpp): SDL's own sleep in its swap
    // would make it two, and show the frame before the port's turn.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    char commandLine[] = "";
    std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT));
}
