#include "d3d9/window_contents.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace PortD3D9
{
namespace
{
bool s_readFailed = false;

// A request the server refuses (the window unmapped or resized meanwhile) is
// a failed read, not the end of the process that Xlib's default handler makes.
int NoteFailedRead(Display*, XErrorEvent*)
{
    s_readFailed = true;
    return 0;
}

bool GetX11Window(SDL_Window* i_window, Display** o_display, Window* o_window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (i_window == nullptr || !SDL_GetWindowWMInfo(i_window, &info) || info.subsystem != SDL_SYSWM_X11)
    {
        return false;
    }
    *o_display = info.info.x11.display;
    *o_window = info.info.x11.window;
    return true;
}
}

bool CanReadWindowContents(SDL_Window* i_window)
{
    Display* display = nullptr;
    Window window = 0;
    return GetX11Window(i_window, &display, &window);
}

bool ReadWindowContents(SDL_Window* i_window, int i_width, int i_height, std::vector<std::uint32_t>* o_pixels)
{
    Display* display = nullptr;
    Window window = 0;
    if (!GetX11Window(i_window, &display, &window))
    {
        return false;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || attributes.width != i_width || attributes.height != i_height)
    {
        return false;
    }
    XSync(display, False);
    s_readFailed = false;
    const auto previousHandler = XSetErrorHandler(NoteFailedRead);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(i_width),
        static_cast<unsigned int>(i_height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (image == nullptr || s_readFailed)
    {
        if (image != nullptr)
        {
            XDestroyImage(image);
        }
        return false;
    }
    const bool isEightBitsEach = image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
    o_pixels->resize(static_cast<std::size_t>(i_width) * static_cast<std::size_t>(i_height));
    for (int y = 0; y < i_height; ++y)
    {
        for (int x = 0; x < i_width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const std::uint32_t rgb = isEightBitsEach ? static_cast<std::uint32_t>(pixel & 0xFFFFFF) : 0;
            (*o_pixels)[static_cast<std::size_t>(y) * static_cast<std::size_t>(i_width) + static_cast<std::size_t>(x)] =
                0xFF000000u | rgb;
        }
    }
    XDestroyImage(image);
    return isEightBitsEach;
}

void GetDrawableSize(SDL_Window* i_window, int* o_width, int* o_height)
{
    SDL_GL_GetDrawableSize(i_window, o_width, o_height);
}

void WaitForWindowSize(SDL_Window* i_window, int i_width, int i_height, Uint32 i_timeoutMs)
{
    Display* display = nullptr;
    Window window = 0;
    if (!GetX11Window(i_window, &display, &window))
    {
        return;
    }
    const Uint32 start = SDL_GetTicks();
    while (true)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0
            || (attributes.width == i_width && attributes.height == i_height) || SDL_GetTicks() - start >= i_timeoutMs)
        {
            return;
        }
        SDL_Delay(1);
    }
}
}
