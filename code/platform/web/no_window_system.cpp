// A page's canvas has no window system behind it: the device cannot read a
// window's contents (it keeps its frames offscreen, where it can show them
// again), no window waits for a window manager's size, and no X error can end
// the process.
#include "d3d9/window_contents.h"
#include "win32/x_errors.h"

namespace PortD3D9
{
bool CanReadWindowContents(SDL_Window*)
{
    return false;
}

bool ReadWindowContents(SDL_Window*, int, int, std::vector<std::uint32_t>*)
{
    return false;
}

void WaitForWindowSize(SDL_Window*, int, int, Uint32)
{
}
}

namespace PortWin32
{
void KeepXErrorsFromEndingTheProcess()
{
}

std::string TakeXErrors()
{
    return {};
}
}
