// A driver whose swap leaves the back buffer undefined, as page-flipping GPU drivers do.
// Preloaded (LD_PRELOAD) into a process, this library hands out its own glXSwapBuffers and
// eglSwapBuffers, whether the program looks them up with dlsym (SDL2 does) or through
// glXGetProcAddress / eglGetProcAddress. Each calls the real swap, then paints the window's back
// buffer magenta, so that whatever shows that buffer again without drawing it first shows
// magenta. Every GL state it touches is put back as it was: the program may cache its GL state.
//
// With DISCARDING_SWAP_FIRST_FRAME set to a file name, the first glXSwapBuffers also writes the
// frame it shows to that file first (binary PPM, top row first): what the window shows first,
// however fast the next frames replace it.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using DlsymFunction = void* (*)(void*, const char*);
using GlxSwapFunction = void (*)(Display*, GLXDrawable);
using EglSwapFunction = EGLBoolean (*)(EGLDisplay, EGLSurface);
using GetProcFunction = void (*(*)(const char*))();

constexpr GLenum kDrawFramebufferBinding = 0x8CA6;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
constexpr GLenum kReadFramebufferBinding = 0x8CAA;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr int kGlxWidth = 0x801D;
constexpr int kGlxHeight = 0x801E;
using BindFramebufferFunction = void (*)(GLenum, GLuint);

std::atomic<GlxSwapFunction> g_realGlxSwap{nullptr};
std::atomic<EglSwapFunction> g_realEglSwap{nullptr};
std::atomic<void*> g_realGlxGetProc{nullptr};
std::atomic<void*> g_realEglGetProc{nullptr};

DlsymFunction RealDlsym()
{
    static DlsymFunction real = []
    {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr)
        {
            found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        }
        return reinterpret_cast<DlsymFunction>(found);
    }();
    return real;
}

// The GL entry points of the current context, through the window system's own look-up.
void* LookUpGl(const char* i_name, bool i_isEgl)
{
    void* getProc = (i_isEgl ? g_realEglGetProc : g_realGlxGetProc).load();
    if (getProc == nullptr)
    {
        getProc = RealDlsym()(RTLD_DEFAULT, i_isEgl ? "eglGetProcAddress" : "glXGetProcAddressARB");
    }
    if (getProc == nullptr)
    {
        return nullptr;
    }
    return reinterpret_cast<void*>(reinterpret_cast<GetProcFunction>(getProc)(i_name));
}

// The window's back buffer, all of it, magenta; the state it needs for that set and put back.
void PaintBackBuffer(bool i_isEgl)
{
    using GetIntegerv = void (*)(GLenum, GLint*);
    using GetFloatv = void (*)(GLenum, GLfloat*);
    using GetBooleanv = void (*)(GLenum, GLboolean*);
    using IsEnabled = GLboolean (*)(GLenum);
    using Toggle = void (*)(GLenum);
    using ClearColor = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
    using ColorMask = void (*)(GLboolean, GLboolean, GLboolean, GLboolean);
    using Clear = void (*)(GLbitfield);
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(LookUpGl("glGetIntegerv", i_isEgl));
    const auto getFloatv = reinterpret_cast<GetFloatv>(LookUpGl("glGetFloatv", i_isEgl));
    const auto getBooleanv = reinterpret_cast<GetBooleanv>(LookUpGl("glGetBooleanv", i_isEgl));
    const auto isEnabled = reinterpret_cast<IsEnabled>(LookUpGl("glIsEnabled", i_isEgl));
    const auto enable = reinterpret_cast<Toggle>(LookUpGl("glEnable", i_isEgl));
    const auto disable = reinterpret_cast<Toggle>(LookUpGl("glDisable", i_isEgl));
    const auto clearColor = reinterpret_cast<ClearColor>(LookUpGl("glClearColor", i_isEgl));
    const auto colorMask = reinterpret_cast<ColorMask>(LookUpGl("glColorMask", i_isEgl));
    const auto clear = reinterpret_cast<Clear>(LookUpGl("glClear", i_isEgl));
    const auto bindFramebuffer = reinterpret_cast<BindFramebufferFunction>(LookUpGl("glBindFramebuffer", i_isEgl));
    if (getIntegerv == nullptr || getFloatv == nullptr || getBooleanv == nullptr || isEnabled == nullptr
        || enable == nullptr || disable == nullptr || clearColor == nullptr || colorMask == nullptr || clear == nullptr
        || bindFramebuffer == nullptr)
    {
        return;
    }

    GLint drawFramebuffer = 0;
    GLfloat savedClearColor[4] = {};
    GLboolean savedColorMask[4] = {};
    getIntegerv(kDrawFramebufferBinding, &drawFramebuffer);
    getFloatv(GL_COLOR_CLEAR_VALUE, savedClearColor);
    getBooleanv(GL_COLOR_WRITEMASK, savedColorMask);
    const GLboolean scissor = isEnabled(GL_SCISSOR_TEST);
    const GLboolean dither = isEnabled(GL_DITHER);

    bindFramebuffer(kDrawFramebuffer, 0);
    disable(GL_SCISSOR_TEST);
    disable(GL_DITHER);
    colorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clearColor(1.0f, 0.0f, 1.0f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);

    clearColor(savedClearColor[0], savedClearColor[1], savedClearColor[2], savedClearColor[3]);
    colorMask(savedColorMask[0], savedColorMask[1], savedColorMask[2], savedColorMask[3]);
    (scissor ? enable : disable)(GL_SCISSOR_TEST);
    (dither ? enable : disable)(GL_DITHER);
    bindFramebuffer(kDrawFramebuffer, static_cast<GLuint>(drawFramebuffer));
}

// The window's back buffer, about to be shown, to DISCARDING_SWAP_FIRST_FRAME.
void SaveFrame(Display* i_display, GLXDrawable i_drawable, const char* i_path)
{
    using QueryDrawable = void (*)(Display*, GLXDrawable, int, unsigned int*);
    using GetIntegerv = void (*)(GLenum, GLint*);
    using PixelStorei = void (*)(GLenum, GLint);
    using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    const auto queryDrawable = reinterpret_cast<QueryDrawable>(LookUpGl("glXQueryDrawable", false));
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(LookUpGl("glGetIntegerv", false));
    const auto pixelStorei = reinterpret_cast<PixelStorei>(LookUpGl("glPixelStorei", false));
    const auto readPixels = reinterpret_cast<ReadPixels>(LookUpGl("glReadPixels", false));
    const auto bindFramebuffer = reinterpret_cast<BindFramebufferFunction>(LookUpGl("glBindFramebuffer", false));
    if (queryDrawable == nullptr || getIntegerv == nullptr || pixelStorei == nullptr || readPixels == nullptr
        || bindFramebuffer == nullptr)
    {
        return;
    }
    unsigned int width = 0;
    unsigned int height = 0;
    queryDrawable(i_display, i_drawable, kGlxWidth, &width);
    queryDrawable(i_display, i_drawable, kGlxHeight, &height);
    if (width == 0 || height == 0)
    {
        return;
    }
    GLint readFramebuffer = 0;
    GLint packAlignment = 4;
    getIntegerv(kReadFramebufferBinding, &readFramebuffer);
    getIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    bindFramebuffer(kReadFramebuffer, 0);
    pixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 3);
    readPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    pixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    bindFramebuffer(kReadFramebuffer, static_cast<GLuint>(readFramebuffer));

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

void DiscardingGlxSwap(Display* i_display, GLXDrawable i_drawable)
{
    static std::atomic<bool> s_savedFirstFrame{false};
    const char* firstFramePath = std::getenv("DISCARDING_SWAP_FIRST_FRAME");
    if (firstFramePath != nullptr && !s_savedFirstFrame.exchange(true))
    {
        SaveFrame(i_display, i_drawable, firstFramePath);
    }
    if (GlxSwapFunction real = g_realGlxSwap.load())
    {
        real(i_display, i_drawable);
        PaintBackBuffer(false);
    }
}

EGLBoolean DiscardingEglSwap(EGLDisplay i_display, EGLSurface i_surface)
{
    EglSwapFunction real = g_realEglSwap.load();
    if (real == nullptr)
    {
        return EGL_FALSE;
    }
    const EGLBoolean swapped = real(i_display, i_surface);
    if (swapped == EGL_TRUE)
    {
        PaintBackBuffer(true);
    }
    return swapped;
}

// Remembers the real swaps and look-ups, and hands out ours in their place.
void* Substitute(const char* i_name, void* i_found)
{
    if (i_found == nullptr || i_name == nullptr)
    {
        return i_found;
    }
    if (std::strcmp(i_name, "glXSwapBuffers") == 0)
    {
        if (i_found != reinterpret_cast<void*>(&DiscardingGlxSwap))
        {
            g_realGlxSwap.store(reinterpret_cast<GlxSwapFunction>(i_found));
        }
        return reinterpret_cast<void*>(&DiscardingGlxSwap);
    }
    if (std::strcmp(i_name, "eglSwapBuffers") == 0)
    {
        if (i_found != reinterpret_cast<void*>(&DiscardingEglSwap))
        {
            g_realEglSwap.store(reinterpret_cast<EglSwapFunction>(i_found));
        }
        return reinterpret_cast<void*>(&DiscardingEglSwap);
    }
    return i_found;
}

// Names looked up through the window systems' own look-ups pass through here as well.
void (*GlxGetProc(const char* i_name))()
{
    auto get = reinterpret_cast<GetProcFunction>(g_realGlxGetProc.load());
    return reinterpret_cast<void (*)()>(Substitute(i_name, reinterpret_cast<void*>(get(i_name))));
}

void (*EglGetProc(const char* i_name))()
{
    auto get = reinterpret_cast<GetProcFunction>(g_realEglGetProc.load());
    return reinterpret_cast<void (*)()>(Substitute(i_name, reinterpret_cast<void*>(get(i_name))));
}
}

extern "C"
{
    __attribute__((visibility("default"))) void* dlsym(void* i_handle, const char* i_name)
    {
        DlsymFunction real = RealDlsym();
        if (real == nullptr)
        {
            return nullptr;
        }
        void* found = real(i_handle, i_name);
        if (found == nullptr)
        {
            return found;
        }
        if (std::strcmp(i_name, "glXGetProcAddress") == 0 || std::strcmp(i_name, "glXGetProcAddressARB") == 0)
        {
            g_realGlxGetProc.store(found);
            return reinterpret_cast<void*>(&GlxGetProc);
        }
        if (std::strcmp(i_name, "eglGetProcAddress") == 0)
        {
            g_realEglGetProc.store(found);
            return reinterpret_cast<void*>(&EglGetProc);
        }
        return Substitute(i_name, found);
    }
}
