// A page's canvas has no window system behind it: the device cannot read a
// window's contents (it keeps its frames offscreen, where it can show them
// again), no window waits for a window manager's size, the drawable is the
// canvas, and no X error can end the process.
#include "d3d9/window_contents.h"
#include "win32/x_errors.h"

#include <emscripten/html5.h>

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

// The canvas's own size. SDL's window takes the screen's size as soon as the
// game asks for full screen, but the browser grants it only at the next key
// or click: until then the canvas keeps its size, and WebGL draws into that.
void GetDrawableSize(SDL_Window*, int* o_width, int* o_height)
{
    // SDL's one window is the element of this id.
    if (emscripten_get_canvas_element_size("#canvas", o_width, o_height) != EMSCRIPTEN_RESULT_SUCCESS)
    {
        *o_width = 0;
        *o_height = 0;
    }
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
