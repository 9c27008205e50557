// A driver whose swap leaves the back buffer undefined, as page-flipping GPU drivers do.
// Preloaded (LD_PRELOAD) into a program that presents through SDL2, this library hands out its
// own SDL_GL_SwapWindow, in front of SDL's: it calls SDL's (glXSwapBuffers on X11,
// eglSwapBuffers on EGL, as the headless tests' offscreen driver has), then paints the window's
// back buffer magenta, so that whatever shows that buffer again without drawing it first shows
// magenta. Every GL state it touches is put back as it was: the program may cache its GL state.
// It stands in front of an SDL function rather than of dlsym, so that it does not come between
// the sanitizers' runtime and the C library's functions it looks up.
//
// With DISCARDING_SWAP_FIRST_FRAME set to a file name, the first swap also writes the frame it
// shows to that file first (binary PPM, top row first): what the window shows first, however
// fast the next frames replace it. It reads the drawable's size from GLX (the X11 game).
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using SwapFunction = void (*)(SDL_Window*);

// The GL entry points of the current context.
template <class Function>
Function LookUpGl(const char* i_name)
{
    return reinterpret_cast<Function>(SDL_GL_GetProcAddress(i_name));
}

// The window's back buffer, all of it, magenta; the state it needs for that set and put back.
void PaintBackBuffer()
{
    const auto getIntegerv = LookUpGl<void (*)(GLenum, GLint*)>("glGetIntegerv");
    const auto getFloatv = LookUpGl<void (*)(GLenum, GLfloat*)>("glGetFloatv");
    const auto getBooleanv = LookUpGl<void (*)(GLenum, GLboolean*)>("glGetBooleanv");
    const auto isEnabled = LookUpGl<GLboolean (*)(GLenum)>("glIsEnabled");
    const auto enable = LookUpGl<void (*)(GLenum)>("glEnable");
    const auto disable = LookUpGl<void (*)(GLenum)>("glDisable");
    const auto clearColor = LookUpGl<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor");
    const auto colorMask = LookUpGl<void (*)(GLboolean, GLboolean, GLboolean, GLboolean)>("glColorMask");
    const auto clear = LookUpGl<void (*)(GLbitfield)>("glClear");
    const auto bindFramebuffer = LookUpGl<void (*)(GLenum, GLuint)>("glBindFramebuffer");
    if (getIntegerv == nullptr || getFloatv == nullptr || getBooleanv == nullptr || isEnabled == nullptr
        || enable == nullptr || disable == nullptr || clearColor == nullptr || colorMask == nullptr || clear == nullptr
        || bindFramebuffer == nullptr)
    {
        return;
    }

    GLint drawFramebuffer = 0;
    GLfloat savedClearColor[4] = {};
    GLboolean savedColorMask[4] = {};
    getIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    getFloatv(GL_COLOR_CLEAR_VALUE, savedClearColor);
    getBooleanv(GL_COLOR_WRITEMASK, savedColorMask);
    const GLboolean scissor = isEnabled(GL_SCISSOR_TEST);
    const GLboolean dither = isEnabled(GL_DITHER);

    bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    disable(GL_SCISSOR_TEST);
    disable(GL_DITHER);
    colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clearColor(1.0f, 0.0f, 1.0f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);

    clearColor(savedClearColor[0], savedClearColor[1], savedClearColor[2], savedClearColor[3]);
    colorMask(savedColorMask[0], savedColorMask[1], savedColorMask[2], savedColorMask[3]);
    (scissor ? enable : disable)(GL_SCISSOR_TEST);
    (dither ? enable : disable)(GL_DITHER);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
}

// The window's back buffer, about to be shown, to DISCARDING_SWAP_FIRST_FRAME. The size is the
// drawable's as GLX has it, not SDL's: the frame must show what the driver drew into.
void SaveFrame(const char* i_path)
{
    constexpr int kGlxWidth = 0x801D;
    constexpr int kGlxHeight = 0x801E;
    const auto currentDisplay = LookUpGl<void* (*)()>("glXGetCurrentDisplay");
    const auto currentDrawable = LookUpGl<unsigned long (*)()>("glXGetCurrentDrawable");
    const auto queryDrawable = LookUpGl<void (*)(void*, unsigned long, int, unsigned int*)>("glXQueryDrawable");
    const auto getIntegerv = LookUpGl<void (*)(GLenum, GLint*)>("glGetIntegerv");
    const auto pixelStorei = LookUpGl<void (*)(GLenum, GLint)>("glPixelStorei");
    const auto readPixels = LookUpGl<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    const auto bindFramebuffer = LookUpGl<void (*)(GLenum, GLuint)>("glBindFramebuffer");
    if (currentDisplay == nullptr || currentDrawable == nullptr || queryDrawable == nullptr || getIntegerv == nullptr
        || pixelStorei == nullptr || readPixels == nullptr || bindFramebuffer == nullptr || currentDisplay() == nullptr)
    {
        return;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    queryDrawable(currentDisplay(), currentDrawable(), kGlxWidth, &width);
    queryDrawable(currentDisplay(), currentDrawable(), kGlxHeight, &height);
    if (width == 0 || height == 0)
    {
        return;
    }
    GLint readFramebuffer = 0;
    GLint packAlignment = 4;
    getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    getIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    pixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 3);
    readPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    pixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));

    FILE* file = std::fopen(i_path, "wb");
    if (file == nullptr)
    {
        return;
    }
    std::fprintf(file, "P6\n%u %u\n255\n", width, height);
    // GL's rows come bottom first.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (unsigned int row = height; row > 0; --row)
    {
        std::fwrite(rows.data() + (row - 1) * rowBytes, 1, rowBytes, file);
    }
    std::fclose(file);
}
}

extern "C"
{
    __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* i_window)
    {
        static const SwapFunction realSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
        static std::atomic<bool> savedFirstFrame{false};
        if (realSwap == nullptr)
        {
            return;
        }
        const char* firstFramePath = std::getenv("DISCARDING_SWAP_FIRST_FRAME");
        if (firstFramePath != nullptr && !savedFirstFrame.exchange(true))
        {
            SaveFrame(firstFramePath);
        }
        realSwap(i_window);
        if (SDL_GL_GetCurrentContext() != nullptr)
        {
            PaintBackBuffer();
        }
    }
}
