// What shows a window's last presented frame again while the game cannot draw:
// the Direct3D device of the window registers itself here, and the modal loop
// of a message box asks it to keep the frame when the loop starts, to show it
// again whenever the window is exposed, and to let it go when the loop ends.
// The window's back buffer cannot serve: a driver may leave it undefined after
// each swap.
#ifndef PORT_WIN32_FRAME_KEEPERS_H
#define PORT_WIN32_FRAME_KEEPERS_H

struct SDL_Window;

namespace PortWin32
{
struct FrameKeeper
{
    void* owner = nullptr;
    void (*keepLastFrame)(void* i_owner) = nullptr;
    void (*showLastFrame)(void* i_owner) = nullptr;
    void (*dropLastFrame)(void* i_owner) = nullptr;
};

// One keeper per window: a later one takes the place of an earlier one.
void SetFrameKeeper(SDL_Window* i_window, const FrameKeeper& i_keeper);
// Removes the window's keeper if i_owner registered it.
void RemoveFrameKeeper(SDL_Window* i_window, void* i_owner);

// Every window's keeper keeps the frame its window shows now. Calls nest: only
// the outermost KeepLastFrames and DropLastFrames reach the keepers.
void KeepLastFrames();
// The window's keeper shows its kept frame again; nothing without a keeper.
void ShowLastFrame(SDL_Window* i_window);
// Every window's keeper lets its kept frame go.
void DropLastFrames();
}

#endif
