#include "win32/x_errors.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <mutex>

namespace
{
std::mutex s_lock;
std::string s_firstError;
unsigned s_count = 0;

int RecordXError(Display* i_display, XErrorEvent* i_error)
{
    char text[128] = {};
    XGetErrorText(i_display, i_error->error_code, text, sizeof(text));
    char line[256];
    std::snprintf(line, sizeof(line), "%s in request %u.%u", text, static_cast<unsigned>(i_error->request_code),
        static_cast<unsigned>(i_error->minor_code));
    const std::lock_guard<std::mutex> guard(s_lock);
    if (s_count == 0)
    {
        s_firstError = line;
    }
    ++s_count;
    return 0;
}
}

void PortWin32::KeepXErrorsFromEndingTheProcess()
{
    // While SDL's video runs its own handler is in front, and calls the one
    // it found; it puts that one back when its video stops.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        XSetErrorHandler(RecordXError);
    }
}

std::string PortWin32::TakeXErrors()
{
    const std::lock_guard<std::mutex> guard(s_lock);
    std::string errors = s_firstError;
    if (s_count > 1)
    {
        errors += ", and " + std::to_string(s_count - 1) + " more";
    }
    s_firstError.clear();
    s_count = 0;
    return errors;
}
