// The device's life: creation on an SDL window and its GL context, the back
// buffer (the window's framebuffer or an offscreen one), the default states
// and destruction.
#include "d3d9/device.h"
#include "d3d9/derivative_flip.h"
#include "d3d9/diagnostics.h"

#include "d3d9/direct3d9.h"
#include "d3d9/gl_profile.h"
#include "d3d9/perf_events.h"
#include "d3d9/window_contents.h"
#include "host/host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/frame_keepers.h"
#include "win32/sdl_subsystems.h"
#include "win32/sdl_window.h"
#include "win32/x_errors.h"

namespace PortD3D9
{
namespace
{
Device* s_pCurrentDevice = nullptr;

// Larger back buffers are refused before any GL object is made.
constexpr UINT kMaxBackBufferSize = 16384;
// The hidden window the device makes for itself is never seen: keep it small.
constexpr UINT kMaxOwnWindowSize = 1024;
// How long a switch into or out of full screen may take the window manager.
constexpr Uint32 kWindowModeWaitMs = 1000;
SDL_Window* FindSdlWindow(HWND i_handle)
{
    if (i_handle == nullptr)
    {
        return nullptr;
    }
    return PortWin32::GetSdlWindow(i_handle);
}

ShaderSourceFunction s_shaderSource = nullptr;

// MojoShader's GLSL ES gives pixel shaders "precision mediump float", which
// many ES GPUs run at 16 bits: too coarse for Direct3D's pixel shaders,
// whose floats have at least 24 bits (texture coordinates across a large
// texture, the lighting's normalised vectors). ES 3.0 has highp in every
// pixel shader, so the port asks for it.
void APIENTRY ShaderSourceInHighPrecision(
    GLuint i_shader, GLsizei i_count, const GLchar* const* i_strings, const GLint* i_lengths)
{
    std::string source;
    for (GLsizei i = 0; i < i_count; ++i)
    {
        if (i_lengths != nullptr && i_lengths[i] >= 0)
        {
            source.append(i_strings[i], static_cast<std::size_t>(i_lengths[i]));
        }
        else
        {
            source += i_strings[i];
        }
    }
    const std::string medium = "precision mediump float;";
    const std::size_t at = source.find(medium);
    if (at != std::string::npos)
    {
        source.replace(at, medium.size(), "precision highp float;");
    }
    const GLchar* text = source.c_str();
    s_shaderSource(i_shader, 1, &text, nullptr);
}

// MojoShader's GL entry points; its shader sources get dsy's sign fixed on
// the way (derivative_flip.h), and on ES their precision.
void* LookUpGlFunction(const char* i_name, void*)
{
    void* found = SDL_GL_GetProcAddress(i_name);
    if (found == nullptr || std::strcmp(i_name, "glShaderSource") != 0)
    {
        return found;
    }
    ShaderSourceFunction shaderSource = reinterpret_cast<ShaderSourceFunction>(found);
    if (gl.isEs)
    {
        s_shaderSource = shaderSource;
        shaderSource = ShaderSourceInHighPrecision;
    }
    return DerivativeFlippingShaderSource(shaderSource);
}

// CreateDevice's one line for the step that failed, with the X errors seen
// since the last look: where a driver cannot make a context, GLX names the
// request it refused there. Returns the failure code.
HRESULT ReportCreationFailure(const char* i_object, std::string i_reason, HRESULT i_result)
{
    const std::string xErrors = PortWin32::TakeXErrors();
    if (!xErrors.empty())
    {
        i_reason += "; X error: " + xErrors;
    }
    Diagnostics::Report("CreateDevice", i_object, i_reason);
    return i_result;
}

std::string SdlReason(const char* i_what)
{
    return std::string(i_what) + ": " + SDL_GetError();
}

bool IsSupportedBackBufferFormat(D3DFORMAT i_format)
{
    return i_format == D3DFMT_X8R8G8B8 || i_format == D3DFMT_A8R8G8B8;
}

bool IsSupportedDepthFormat(D3DFORMAT i_format)
{
    return i_format == D3DFMT_D16 || i_format == D3DFMT_D24S8 || i_format == D3DFMT_D24X8;
}
}

HRESULT CheckPresentationParameters(DWORD i_behaviorFlags, D3DPRESENT_PARAMETERS* io_parameters)
{
    const DWORD vertexProcessing = i_behaviorFlags
                                   & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING
                                       | D3DCREATE_MIXED_VERTEXPROCESSING);
    if (vertexProcessing != D3DCREATE_SOFTWARE_VERTEXPROCESSING
        && vertexProcessing != D3DCREATE_HARDWARE_VERTEXPROCESSING
        && vertexProcessing != D3DCREATE_MIXED_VERTEXPROCESSING)
    {
        return D3DERR_INVALIDCALL;
    }

    D3DPRESENT_PARAMETERS& parameters = *io_parameters;
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (parameters.BackBufferWidth > kMaxBackBufferSize || parameters.BackBufferHeight > kMaxBackBufferSize)
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN && parameters.Windowed)
    {
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;  // the desktop's format
    }
    if (!IsSupportedBackBufferFormat(parameters.BackBufferFormat))
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (parameters.BackBufferCount > 3)
    {
        return D3DERR_INVALIDCALL;
    }
    if (parameters.BackBufferCount == 0)
    {
        parameters.BackBufferCount = 1;
    }
    if (parameters.MultiSampleType != D3DMULTISAMPLE_NONE)
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (parameters.SwapEffect < D3DSWAPEFFECT_DISCARD || parameters.SwapEffect > D3DSWAPEFFECT_COPY)
    {
        return D3DERR_INVALIDCALL;
    }
    if (parameters.EnableAutoDepthStencil && !IsSupportedDepthFormat(parameters.AutoDepthStencilFormat))
    {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

namespace
{
// The depth and stencil bits a depth format needs; 0 and 0 without one.
void GetDepthStencilBits(const D3DPRESENT_PARAMETERS& i_parameters, GLint* o_depth, GLint* o_stencil)
{
    *o_depth = 0;
    *o_stencil = 0;
    if (!i_parameters.EnableAutoDepthStencil)
    {
        return;
    }
    *o_depth = i_parameters.AutoDepthStencilFormat == D3DFMT_D16 ? 16 : 24;
    *o_stencil = i_parameters.AutoDepthStencilFormat == D3DFMT_D24S8 ? 8 : 0;
}

// True when the bound framebuffer, the window's, holds the back buffer:
// 8-bit colour channels (alpha too when the format has it), no multisampling,
// a depth buffer at least as precise as the format's and a stencil buffer
// when it has one, and neither where it has none (GL would then test against
// a buffer Direct3D does not have).
bool WindowFramebufferFits(const D3DPRESENT_PARAMETERS& i_parameters)
{
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    GLint alpha = 0;
    GLint depth = 0;
    GLint stencil = 0;
    GLint sampleBuffers = 0;
    gl.GetIntegerv(GL_RED_BITS, &red);
    gl.GetIntegerv(GL_GREEN_BITS, &green);
    gl.GetIntegerv(GL_BLUE_BITS, &blue);
    gl.GetIntegerv(GL_ALPHA_BITS, &alpha);
    gl.GetIntegerv(GL_DEPTH_BITS, &depth);
    gl.GetIntegerv(GL_STENCIL_BITS, &stencil);
    gl.GetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    GLint neededDepth = 0;
    GLint neededStencil = 0;
    GetDepthStencilBits(i_parameters, &neededDepth, &neededStencil);
    const bool colorFits =
        red == 8 && green == 8 && blue == 8 && (i_parameters.BackBufferFormat != D3DFMT_A8R8G8B8 || alpha == 8);
    const bool depthFits = neededDepth == 0 ? depth == 0 : depth >= neededDepth;
    const bool stencilFits = neededStencil == 0 ? stencil == 0 : stencil >= neededStencil;
    return colorFits && depthFits && stencilFits && sampleBuffers == 0;
}

}

Device* GetCurrentDevice()
{
    return s_pCurrentDevice;
}

Device::Device(Direct3D9* i_pDirect3D) : m_pDirect3D(i_pDirect3D)
{
    m_pDirect3D->AddRef();
}

HRESULT Device::Create(Direct3D9* i_pDirect3D, HWND i_focusWindow, DWORD i_behaviorFlags,
    D3DPRESENT_PARAMETERS* io_parameters, Device** o_ppDevice)
{
    *o_ppDevice = nullptr;
    D3DPRESENT_PARAMETERS parameters = *io_parameters;
    const HRESULT check = CheckPresentationParameters(i_behaviorFlags, &parameters);
    if (FAILED(check))
    {
        return check;
    }

    Device* device = new Device(i_pDirect3D);
    const HRESULT result = device->Initialize(i_focusWindow, i_behaviorFlags, &parameters);
    if (FAILED(result))
    {
        device->Release();
        return result;
    }
    *io_parameters = parameters;
    *o_ppDevice = device;
    return D3D_OK;
}

HRESULT Device::Initialize(HWND i_focusWindow, DWORD i_behaviorFlags, D3DPRESENT_PARAMETERS* io_parameters)
{
    m_presentParameters = *io_parameters;
    m_creationParameters.AdapterOrdinal = D3DADAPTER_DEFAULT;
    m_creationParameters.DeviceType = D3DDEVTYPE_HAL;
    m_creationParameters.hFocusWindow = i_focusWindow;
    m_creationParameters.BehaviorFlags = i_behaviorFlags;

    const HRESULT window = OpenWindow(i_focusWindow);
    if (FAILED(window))
    {
        return window;
    }
    const HRESULT context = CreateContext();
    if (FAILED(context))
    {
        return context;
    }
    // The window's mode first: the back buffer's path follows from the
    // drawable's size in that mode.
    ApplyWindowMode();
    const HRESULT backBuffer = MakeBackBuffer();
    if (FAILED(backBuffer))
    {
        return ReportCreationFailure("the back buffer", "GL cannot make its framebuffer", backBuffer);
    }
    if (!m_ownsWindow)
    {
        SDL_AddEventWatch(WatchWindowEvents, this);
        m_watchesWindow = true;
        PortWin32::FrameKeeper keeper;
        keeper.owner = this;
        keeper.keepLastFrame = KeepLastFrameOf;
        keeper.showLastFrame = ShowLastFrameOf;
        keeper.dropLastFrame = DropLastFrameOf;
        PortWin32::SetFrameKeeper(m_pWindow, keeper);
    }
    SetUpContext();
    SetDefaultStates();
    return D3D_OK;
}

// The application's window, or a hidden one of the device's own when the
// HWND has none.
HRESULT Device::OpenWindow(HWND i_focusWindow)
{
    PortWin32::KeepXErrorsFromEndingTheProcess();
    if (PortWin32::InitSdlSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return ReportCreationFailure("SDL's video", SdlReason("SDL cannot start it"), D3DERR_NOTAVAILABLE);
    }
    m_videoInitialized = true;

    // The window of its own is made for the first kind of context tried.
    m_profiles = ChooseGlProfiles(std::getenv(kGlContextVariable));
    SetGlProfileAttributes(m_profiles.front());
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    m_windowHandle = m_presentParameters.hDeviceWindow != nullptr ? m_presentParameters.hDeviceWindow : i_focusWindow;
    m_pWindow = FindSdlWindow(m_windowHandle);
    if (m_pWindow != nullptr)
    {
        return D3D_OK;
    }
    // The window of its own gets the depth buffer the device asks for, so
    // that the frames can go straight into it.
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GetDepthStencilBits(m_presentParameters, &depthBits, &stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    m_pWindow = SDL_CreateWindow("Direct3D 9 device", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
        static_cast<int>(std::min(m_presentParameters.BackBufferWidth, kMaxOwnWindowSize)),
        static_cast<int>(std::min(m_presentParameters.BackBufferHeight, kMaxOwnWindowSize)),
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_pWindow == nullptr)
    {
        return ReportCreationFailure(
            "the device's own window", SdlReason("SDL cannot make an OpenGL window"), D3DERR_NOTAVAILABLE);
    }
    m_ownsWindow = true;
    return D3D_OK;
}

// The GL context on the window, current, with its entry points loaded and
// MojoShader's context on it: desktop GL or OpenGL ES, the first of the
// kinds chosen that the driver makes.
HRESULT Device::CreateContext()
{
    // The application's window was made without OpenGL where it could not
    // load (CreateWindowExA): SDL's reason for that is the driver's.
    if ((SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_OPENGL) == 0)
    {
        if (SDL_GL_LoadLibrary(nullptr) != 0)
        {
            return ReportCreationFailure("OpenGL", SdlReason("SDL cannot load it"), D3DERR_NOTAVAILABLE);
        }
        SDL_GL_UnloadLibrary();
    }
    std::string reason;
    for (GlProfile profile : m_profiles)
    {
        if (CreateContextOfKind(profile, &reason))
        {
            break;
        }
    }
    if (m_context == nullptr)
    {
        return ReportCreationFailure("the OpenGL context", reason, D3DERR_NOTAVAILABLE);
    }
    if (!m_ownsWindow && PortHost::HasMoreWindows())
    {
        m_pHiddenWindow = SDL_CreateWindow("Direct3D 9 device", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (SDL_GL_MakeCurrent(m_pWindow, m_context) != 0)
    {
        return ReportCreationFailure(
            "the OpenGL context", SdlReason("SDL cannot make it current"), D3DERR_NOTAVAILABLE);
    }
    s_pCurrentDevice = this;
    m_glState.Forget();
    Diagnostics::ReportMissingGlFeatures();
    m_epilogue.convertsDepth = !gl.hasClipControl;
    Diagnostics::WatchGlErrors();
    if (static_cast<LONGLONG>(m_presentParameters.BackBufferWidth) > gl.maxRenderbufferSize
        || static_cast<LONGLONG>(m_presentParameters.BackBufferHeight) > gl.maxRenderbufferSize)
    {
        return ReportCreationFailure("the back buffer",
            "larger than the driver's largest renderbuffer, " + std::to_string(gl.maxRenderbufferSize)
                + " pixels a side",
            D3DERR_NOTAVAILABLE);
    }
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);

    // GLSL ES 1.00 runs on ES 3.0 and WebGL 2 alike.
    m_mojoProfile = gl.isEs ? MOJOSHADER_PROFILE_GLSLES : MOJOSHADER_PROFILE_GLSL120;
    m_pMojoContext = MOJOSHADER_glCreateContext(m_mojoProfile, LookUpGlFunction, nullptr, nullptr, nullptr, nullptr);
    if (m_pMojoContext == nullptr)
    {
        return ReportCreationFailure("MojoShader's context",
            std::string("MojoShader cannot make it: ") + MOJOSHADER_glGetError(), D3DERR_NOTAVAILABLE);
    }
    MOJOSHADER_glMakeContextCurrent(m_pMojoContext);
    m_isViewportConstantSet = false;
    return D3D_OK;
}

// A context of the kind, current, with its entry points loaded. A driver may
// make one the device cannot use (desktop GL 2.1 beside ES 3.1, as some
// boards' drivers have): it is deleted, and false lets the next kind be tried.
bool Device::CreateContextOfKind(GlProfile i_profile, std::string* o_reason)
{
    SetGlProfileAttributes(i_profile);
    m_context = SDL_GL_CreateContext(m_pWindow);
    if (m_context == nullptr)
    {
        *o_reason = SdlReason("SDL cannot make one on the window");
        return false;
    }
    if (SDL_GL_MakeCurrent(m_pWindow, m_context) != 0)
    {
        *o_reason = SdlReason("SDL cannot make it current");
    }
    else if (LoadGlApi())
    {
        return true;
    }
    else
    {
        const GLubyte* version = gl.GetString != nullptr ? gl.GetString(GL_VERSION) : nullptr;
        *o_reason = std::string("the driver's OpenGL ")
                    + (version != nullptr ? reinterpret_cast<const char*>(version) : "")
                    + " lacks what the device needs (OpenGL 3.2 or OpenGL ES 3.0, and the functions it requires)";
    }
    SDL_GL_MakeCurrent(m_pWindow, nullptr);
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    return false;
}

void Device::ApplyWindowMode()
{
    if (!m_isWindowLost && IsWindowAlive() && !m_ownsWindow)
    {
        const bool fullScreen = !m_presentParameters.Windowed;
        if (fullScreen != m_madeFullScreen
            && SDL_SetWindowFullscreen(m_pWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        {
            m_madeFullScreen = fullScreen;
            WaitForWindowModeSize();
            // The driver looks at the window's size again when the context
            // is bound to another drawable and back; until then it may draw
            // the next frame into buffers of the old size.
            if (m_context != nullptr && m_pHiddenWindow != nullptr && SDL_GL_GetCurrentContext() == m_context)
            {
                SDL_GL_MakeCurrent(m_pHiddenWindow, m_context);
                SDL_GL_MakeCurrent(m_pWindow, m_context);
            }
        }
    }
    SDL_GL_SetSwapInterval(m_presentParameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

void Device::WaitForWindowModeSize()
{
    // SDL takes the size of the new mode (the desktop's, or the window's
    // own again) as soon as it asks the window manager for it.
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
    WaitForWindowSize(m_pWindow, width, height, kWindowModeWaitMs);
}

HRESULT Device::CreateBackBuffer()
{
    const GLsizei width = static_cast<GLsizei>(m_presentParameters.BackBufferWidth);
    const GLsizei height = static_cast<GLsizei>(m_presentParameters.BackBufferHeight);
    while (gl.GetError() != GL_NO_ERROR)
    {
    }

    gl.GenFramebuffers(1, &m_framebuffer);
    m_glState.BindFramebuffer(m_framebuffer);
    // The colour buffer is a texture of an unsized format given B, G, R, A
    // rows (GL_RGBA8 where GL has no BGRA): the driver then stores it in the
    // window's own byte order, and
    // Present's copy to the window is a copy of rows, several times cheaper
    // than the drawn quad a buffer of another layout needs. X8R8G8B8 has no
    // alpha to keep: its alpha stays 1 (SetColorWriteMask never writes it), so
    // the buffer reads back and blends as opaque.
    m_backBufferHasAlpha = m_presentParameters.BackBufferFormat == D3DFMT_A8R8G8B8;
    gl.GenTextures(1, &m_colorTexture);
    m_glState.BindTextureForUpload(m_colorTexture);
    if (gl.hasBgra)
    {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    else
    {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    m_glState.BindTextureForUpload(0);

    if (m_hasDepth)
    {
        gl.GenRenderbuffers(1, &m_depthRenderbuffer);
        m_glState.BindRenderbuffer(m_depthRenderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, OffscreenDepthFormat(), width, height);
        if (gl.GetError() != GL_NO_ERROR)
        {
            // A driver without renderbuffers of the window's depth bits
            // (32) still gets the format's own.
            gl.RenderbufferStorage(
                GL_RENDERBUFFER, m_hasStencil ? GL_DEPTH24_STENCIL8 : FormatDepthFormat(), width, height);
        }
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, m_hasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
            GL_RENDERBUFFER, m_depthRenderbuffer);
    }
    m_glState.BindRenderbuffer(0);

    if (gl.GetError() != GL_NO_ERROR || gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

namespace
{
GLenum DepthFormatOfBits(GLint i_bits)
{
    return i_bits >= 32 ? GL_DEPTH_COMPONENT32 : i_bits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}
}

GLenum Device::FormatDepthFormat() const
{
    GLint depthBits = 0;
    GLint stencilBits = 0;
    GetDepthStencilBits(m_presentParameters, &depthBits, &stencilBits);
    return DepthFormatOfBits(depthBits);
}

GLenum Device::OffscreenDepthFormat() const
{
    if (m_hasStencil)
    {
        return GL_DEPTH24_STENCIL8;
    }
    // The window's own bits where it can hold the back buffer: a frame that
    // moves between the two paths keeps its depth tests' answers.
    return m_windowFormatFits ? DepthFormatOfBits(m_windowDepthBits) : FormatDepthFormat();
}

HRESULT Device::MakeBackBuffer()
{
    m_hasDepth = m_presentParameters.EnableAutoDepthStencil != FALSE;
    m_hasStencil = m_hasDepth && m_presentParameters.AutoDepthStencilFormat == D3DFMT_D24S8;
    // With the window's own framebuffer bound, these are the window's formats.
    m_glState.BindFramebuffer(0);
    m_windowFormatFits = WindowFramebufferFits(m_presentParameters);
    gl.GetIntegerv(GL_DEPTH_BITS, &m_windowDepthBits);
    // OpenGL ES has no GL_DOUBLEBUFFER to ask: its window is taken as double
    // buffered, a back buffer that a swap may discard.
    GLint doubleBuffered = GL_TRUE;
    if (!gl.isEs)
    {
        gl.GetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    }
    m_windowIsDoubleBuffered = doubleBuffered != GL_FALSE;
    m_canKeepWindowFrames = !m_windowIsDoubleBuffered || m_ownsWindow || CanReadWindowContents(m_pWindow);
    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    // The first frame chooses again, with the sizes the window has by then.
    m_isFrameStarted = false;
    m_isFramePresented = false;
    return SelectBackBuffer(CanDrawIntoWindow(drawableWidth, drawableHeight));
}

bool Device::CanDrawIntoWindow(int i_drawableWidth, int i_drawableHeight) const
{
    // Only a discarded back buffer may be the window's, which a swap may
    // leave undefined: Direct3D keeps the frame of D3DSWAPEFFECT_FLIP and
    // D3DSWAPEFFECT_COPY in the back buffer after Present. And the last
    // frame drawn into the window must be one the device can show again.
    // The window's rows come top first only through glClipControl's
    // upper-left origin (SelectBackBuffer): without it, the offscreen buffer.
    return m_presentParameters.SwapEffect == D3DSWAPEFFECT_DISCARD && m_windowFormatFits && m_canKeepWindowFrames
           && !m_isWindowLost && !m_epilogue.convertsDepth
           && static_cast<UINT>(i_drawableWidth) == m_presentParameters.BackBufferWidth
           && static_cast<UINT>(i_drawableHeight) == m_presentParameters.BackBufferHeight;
}

HRESULT Device::SelectBackBuffer(bool i_intoWindow)
{
    if (!i_intoWindow && m_framebuffer == 0)
    {
        const HRESULT made = CreateBackBuffer();
        if (FAILED(made))
        {
            DeleteBackBuffer();
            return made;
        }
    }
    m_glState.BindFramebuffer(i_intoWindow ? 0 : m_framebuffer);
    // Both targets keep the rows top first in memory: "The tie rule" in docs/port.md.
    // Where the epilogue converts depth (a test's choice on a driver that has
    // glClipControl), GL keeps its own -1..1 depth.
    if (gl.hasClipControl)
    {
        m_glState.SetClipControl(i_intoWindow ? GL_UPPER_LEFT : GL_LOWER_LEFT,
            m_epilogue.convertsDepth ? GL_NEGATIVE_ONE_TO_ONE : GL_ZERO_TO_ONE);
    }
    m_drawsIntoWindow = i_intoWindow;
    return D3D_OK;
}

GLint Device::TargetRowToGl(LONG i_top, LONG i_height) const
{
    if (!m_drawsIntoWindow)
    {
        return i_top;
    }
    return static_cast<GLint>(m_presentParameters.BackBufferHeight) - i_top - i_height;
}

void Device::DeleteBackBuffer()
{
    if (m_framebuffer != 0)
    {
        m_glState.BindFramebuffer(0);
        gl.DeleteFramebuffers(1, &m_framebuffer);
        m_glState.OnFramebufferDeleted(m_framebuffer);
        m_framebuffer = 0;
    }
    if (m_colorTexture != 0)
    {
        gl.DeleteTextures(1, &m_colorTexture);
        m_glState.OnTextureDeleted(m_colorTexture);
        m_colorTexture = 0;
    }
    if (m_depthRenderbuffer != 0)
    {
        gl.DeleteRenderbuffers(1, &m_depthRenderbuffer);
        m_glState.OnRenderbufferDeleted(m_depthRenderbuffer);
        m_depthRenderbuffer = 0;
    }
}

void Device::SetUpContext()
{
    // Depth 0..1 as in Direct3D (glClipControl, with the origin of the back
    // buffer chosen: SelectBackBuffer). The front faces follow the negated y:
    // "The tie rule" in docs/port.md.
    m_glState.SetFrontFace(GL_CW);
    // Samplers are separate objects, one per unit.
    gl.GenSamplers(static_cast<GLsizei>(kMaxSamplers), m_samplerObjects);
    for (UINT unit = 0; unit < kMaxSamplers; ++unit)
    {
        m_glState.BindSampler(unit, m_samplerObjects[unit]);
    }
}

void Device::SetDefaultStates()
{
    SetDefaultRenderStates();
    SetDefaultSamplerStates();
    SetDefaultShaderConstants();
    m_viewport = {0, 0, m_presentParameters.BackBufferWidth, m_presentParameters.BackBufferHeight, 0.0f, 1.0f};
    ClearFirstFrame();
}

// Direct3D's documented defaults; what they do not name starts at 0.
void Device::SetDefaultRenderStates()
{
    std::fill(std::begin(m_renderStates), std::end(m_renderStates), 0u);
    m_renderStates[D3DRS_ZENABLE] = m_hasDepth ? D3DZB_TRUE : D3DZB_FALSE;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[9] = 2;  // shade mode: Gouraud
    m_renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_renderStates[D3DRS_ALPHATESTENABLE] = FALSE;
    m_renderStates[D3DRS_LASTPIXEL] = TRUE;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAREF] = 0;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_renderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
}

void Device::SetDefaultSamplerStates()
{
    for (UINT sampler = 0; sampler < kMaxSamplers; ++sampler)
    {
        DWORD* states = m_samplerStates[sampler];
        std::fill(states, states + kSamplerStateCount, 0u);
        states[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        states[D3DSAMP_BORDERCOLOR] = 0;
        states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        states[D3DSAMP_MIPMAPLODBIAS] = 0;
        states[D3DSAMP_MAXMIPLEVEL] = 0;
        states[D3DSAMP_MAXANISOTROPY] = 1;
        // The sampler object's parameters are taken as unknown until the
        // next draw applies them all.
        std::fill(std::begin(m_appliedSamplerStates[sampler]), std::end(m_appliedSamplerStates[sampler]), 0xFFFFFFFFu);
        m_samplerDirty[sampler] = true;
    }
}

// Every float, integer and boolean register of both stages is 0, as on a new
// device: a Reset keeps none of the values set before it. MojoShader's
// copy of the viewport's register is cleared too, as a new context has it,
// so the cache of what it holds must go: the next draw sets it again.
void Device::SetDefaultShaderConstants()
{
    m_vertexConstantsF.ClearAll();
    m_vertexConstantsI.ClearAll();
    m_vertexConstantsB.ClearAll();
    m_pixelConstantsF.ClearAll();
    m_pixelConstantsI.ClearAll();
    m_pixelConstantsB.ClearAll();
    const float cleared[4] = {};
    MOJOSHADER_glSetVertexShaderUniformF(kViewportRegister, cleared, 1);
    m_isViewportConstantSet = false;
}

// Start from a known frame rather than whatever the memory held, alpha 1
// included (the draws never write an X8R8G8B8 buffer's alpha).
void Device::ClearFirstFrame()
{
    m_glState.SetColorMask({true, true, true, true});
    m_glState.SetDepthMask(true);
    m_glState.Enable(GlState::Capability::ScissorTest, false);
    m_glState.SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    m_glState.SetClearDepth(1.0);
    m_glState.SetClearStencil(0);
    gl.Clear(GL_COLOR_BUFFER_BIT | (m_hasDepth ? GL_DEPTH_BUFFER_BIT : 0) | (m_hasStencil ? GL_STENCIL_BUFFER_BIT : 0));
    SetColorWriteMask(0xF);
}

Device::~Device()
{
    if (m_watchesWindow)
    {
        SDL_DelEventWatch(WatchWindowEvents, this);
    }
    PortWin32::RemoveFrameKeeper(m_pWindow, this);
    // Textures the stages still hold go first, while the context is alive.
    for (Texture*& texture : m_textures)
    {
        Texture::PutInStage(&texture, nullptr);
    }
    const bool isCurrent = m_context != nullptr && MakeCurrent();
    if (isCurrent)
    {
        if (m_pMojoContext != nullptr)
        {
            m_glState.BindProgram(nullptr);
        }
        for (const LinkedProgram& linked : m_programs)
        {
            if (linked.pProgram != nullptr)
            {
                MOJOSHADER_glDeleteProgram(linked.pProgram);
            }
        }
        if (m_samplerObjects[0] != 0)
        {
            gl.DeleteSamplers(static_cast<GLsizei>(kMaxSamplers), m_samplerObjects);
        }
        DeleteBackBuffer();
        DropLastFrame();
    }
    // MojoShader frees its GL objects here: without our context current it
    // would call GL with none, so its memory is left behind instead.
    if (m_pMojoContext != nullptr && isCurrent)
    {
        MOJOSHADER_glDestroyContext(m_pMojoContext);
    }
    ForgetDebugGroups();
    if (m_context != nullptr)
    {
        SDL_GL_DeleteContext(m_context);
    }
    if (s_pCurrentDevice == this)
    {
        s_pCurrentDevice = nullptr;
    }
    if (m_madeFullScreen && IsWindowAlive())
    {
        SDL_SetWindowFullscreen(m_pWindow, 0);
    }
    if (m_ownsWindow && m_pWindow != nullptr)
    {
        SDL_DestroyWindow(m_pWindow);
    }
    if (m_pHiddenWindow != nullptr)
    {
        SDL_DestroyWindow(m_pHiddenWindow);
    }
    if (m_videoInitialized)
    {
        PortWin32::QuitSdlSubSystem(SDL_INIT_VIDEO);
    }
    m_pDirect3D->Release();
}

bool Device::IsWindowAlive() const
{
    return m_ownsWindow || (m_pWindow != nullptr && FindSdlWindow(m_windowHandle) == m_pWindow);
}

bool Device::MakeCurrent()
{
    // SDL releases the context when its window is destroyed: check both.
    if (s_pCurrentDevice == this && SDL_GL_GetCurrentContext() == m_context)
    {
        return true;
    }
    if (!IsWindowAlive())
    {
        MoveToHiddenWindow();
    }
    if (m_pWindow == nullptr || m_context == nullptr || SDL_GL_MakeCurrent(m_pWindow, m_context) != 0)
    {
        return false;
    }
    if (m_pMojoContext != nullptr)
    {
        MOJOSHADER_glMakeContextCurrent(m_pMojoContext);
    }
    s_pCurrentDevice = this;
    return true;
}

void Device::KeepFramesOfLostWindow()
{
    // Made here rather than when the loss is seen: resources the program
    // releases at its exit make the context current too, and need no frame.
    if (m_isWindowLost && m_drawsIntoWindow)
    {
        SelectBackBuffer(false);
    }
}

void Device::MoveToHiddenWindow()
{
    // The application destroyed the window first (the game does at shutdown):
    // keep the context on a hidden window of our own so that the device and
    // its resources can still free their GL objects.
    PortWin32::RemoveFrameKeeper(m_pWindow, this);
    m_isWindowLost = true;
    m_madeFullScreen = false;
    m_pWindow = m_pHiddenWindow;
    m_pHiddenWindow = nullptr;
    m_ownsWindow = m_pWindow != nullptr;
}

HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9)
{
    if (ppD3D9 == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_pDirect3D->AddRef();
    *ppD3D9 = m_pDirect3D;
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters)
{
    if (pParameters == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pParameters = m_creationParameters;
    return D3D_OK;
}
}
