// A frame's life: scenes, Clear, the viewport, and Present, which shows the
// back buffer in the window (a swap, or a scaled copy with black bars first).
#include "d3d9/device.h"
#include "d3d9/window_contents.h"
#include "host/host.h"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PortD3D9
{
namespace
{
// Hands the heap's free pages back to the system. The blocks loading freed
// sit among live ones, where glibc's malloc keeps them resident otherwise.
void ReturnFreeHeapPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// One step of the rasteriser's sub-pixel grid (8 bits, as Direct3D 10 class
// hardware and Mesa's rasterisers have): the shift of lines off the centres.
constexpr float kLineTieStep = 1.0f / 256.0f;

float ColorChannel(D3DCOLOR i_color, int i_shift)
{
    return static_cast<float>((i_color >> i_shift) & 0xFF) / 255.0f;
}

// A rectangle of the window in its own pixels, top row first.
struct WindowArea
{
    GLint left;
    GLint top;
    GLint width;
    GLint height;
};

// Where a full-screen back buffer goes on a screen of another size: scaled by
// the largest factor that fits, so that it keeps its shape, and centred. A
// windowed back buffer fills the window, as Direct3D stretches it over the
// client area.
WindowArea FitBackBuffer(
    GLint i_backWidth, GLint i_backHeight, GLint i_windowWidth, GLint i_windowHeight, bool i_keepShape)
{
    if (!i_keepShape)
    {
        return {0, 0, i_windowWidth, i_windowHeight};
    }
    GLint width = i_windowWidth;
    GLint height = i_windowHeight;
    const long long back = static_cast<long long>(i_backWidth) * i_windowHeight;
    const long long window = static_cast<long long>(i_windowWidth) * i_backHeight;
    if (window > back)
    {
        width = static_cast<GLint>((back + i_backHeight / 2) / i_backHeight);  // bars left and right
    }
    else if (window < back)
    {
        height = static_cast<GLint>((window + i_backWidth / 2) / i_backWidth);  // bars above and below
    }
    return {(i_windowWidth - width) / 2, (i_windowHeight - height) / 2, width, height};
}
}

HRESULT Device::BeginScene()
{
    if (m_isInScene)
    {
        return D3DERR_INVALIDCALL;
    }
    m_isInScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_isInScene)
    {
        return D3DERR_INVALIDCALL;
    }
    m_isInScene = false;
    return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil)
{
    if ((Count != 0 && pRects == nullptr) || Flags == 0
        || (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (((Flags & D3DCLEAR_ZBUFFER) != 0 && !m_hasDepth) || ((Flags & D3DCLEAR_STENCIL) != 0 && !m_hasStencil))
    {
        return D3DERR_INVALIDCALL;
    }
    if (!(Z >= 0.0f && Z <= 1.0f))
    {
        return D3DERR_INVALIDCALL;
    }
    // A lost device draws nothing, and says so only at Present.
    if (!IsOperational())
    {
        return D3D_OK;
    }
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    KeepFramesOfLostWindow();
    ChooseFrameTarget();

    // Direct3D clears whatever the write masks are; the next draw sets them
    // again from the render states.
    GLbitfield mask = 0;
    if ((Flags & D3DCLEAR_TARGET) != 0)
    {
        mask |= GL_COLOR_BUFFER_BIT;
        m_glState.SetClearColor(
            {ColorChannel(Color, 16), ColorChannel(Color, 8), ColorChannel(Color, 0), ColorChannel(Color, 24)});
        SetColorWriteMask(0xF);
    }
    if ((Flags & D3DCLEAR_ZBUFFER) != 0)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
        m_glState.SetClearDepth(Z);
        m_glState.SetDepthMask(true);
    }
    if ((Flags & D3DCLEAR_STENCIL) != 0)
    {
        mask |= GL_STENCIL_BUFFER_BIT;
        m_glState.SetClearStencil(static_cast<GLint>(Stencil & 0xFF));
    }

    // Direct3D clears the viewport, or the given rectangles within it.
    const LONG viewportLeft = static_cast<LONG>(m_viewport.X);
    const LONG viewportTop = static_cast<LONG>(m_viewport.Y);
    const D3DRECT viewportRect = {viewportLeft, viewportTop, viewportLeft + static_cast<LONG>(m_viewport.Width),
        viewportTop + static_cast<LONG>(m_viewport.Height)};
    const D3DRECT* rects = Count == 0 ? &viewportRect : pRects;
    const DWORD rectCount = Count == 0 ? 1 : Count;
    m_glState.Enable(GlState::Capability::ScissorTest, true);
    for (DWORD i = 0; i < rectCount; ++i)
    {
        const LONG left = std::max(rects[i].x1, viewportRect.x1);
        const LONG top = std::max(rects[i].y1, viewportRect.y1);
        const LONG right = std::min(rects[i].x2, viewportRect.x2);
        const LONG bottom = std::min(rects[i].y2, viewportRect.y2);
        if (left >= right || top >= bottom)
        {
            continue;
        }
        m_glState.SetScissor({left, TargetRowToGl(top, bottom - top), right - left, bottom - top});
        gl.Clear(mask);
    }
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport)
{
    if (pViewport == nullptr || pViewport->Width == 0 || pViewport->Height == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    const ULONGLONG right = static_cast<ULONGLONG>(pViewport->X) + pViewport->Width;
    const ULONGLONG bottom = static_cast<ULONGLONG>(pViewport->Y) + pViewport->Height;
    if (right > m_presentParameters.BackBufferWidth || bottom > m_presentParameters.BackBufferHeight)
    {
        return D3DERR_INVALIDCALL;
    }
    if (!(pViewport->MinZ >= 0.0f && pViewport->MinZ <= 1.0f && pViewport->MaxZ >= 0.0f && pViewport->MaxZ <= 1.0f))
    {
        return D3DERR_INVALIDCALL;
    }
    m_viewport = *pViewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (pViewport == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pViewport = m_viewport;
    return D3D_OK;
}

void Device::ApplyViewport(bool i_forLines)
{
    // Direct3D 9 puts pixel centres at integer coordinates: move the
    // viewport half a pixel right and half a pixel down (the offscreen
    // buffer's GL rows are top first, the window's bottom first).
    float offset = 0.5f;
    // A line whose end lies exactly on a pixel centre is a tie GL's line
    // setup breaks unevenly: a line heading up the frame loses its first
    // pixel. Direct3D keeps the first pixel and leaves out the last. Lines
    // are drawn a sub-pixel step up and to the left, so that no end lies
    // on a centre and a tie between two rows or columns goes to the upper
    // or left one, as Direct3D's top-left rule does.
    if (i_forLines)
    {
        offset -= kLineTieStep;
    }
    m_glState.SetDepthRange(m_viewport.MinZ, m_viewport.MaxZ);
    const GLint row = TargetRowToGl(static_cast<LONG>(m_viewport.Y), static_cast<LONG>(m_viewport.Height));
    const GLint width = static_cast<GLint>(m_viewport.Width);
    const GLint height = static_cast<GLint>(m_viewport.Height);
    // The window's upper-left clip origin turns its rows round.
    const float ySign = m_drawsIntoWindow ? -1.0f : 1.0f;
    // Whole pixels, with the sub-pixel part in clip space (position_flip.h);
    // the larger whole-pixel viewport is cut back to Direct3D's by the
    // scissor. Drivers with a fractional viewport (glViewportIndexedf) get
    // this path too: the frame is then the same on every driver, where the
    // fractional one rounds the near-plane cuts of a floor otherwise.
    const WholePixelAxis x =
        FitWholePixelAxis(static_cast<double>(m_viewport.X) + offset, width, 1.0f, gl.maxViewportWidth);
    const WholePixelAxis y = FitWholePixelAxis(
        static_cast<double>(row) + static_cast<double>(ySign * offset), height, ySign, gl.maxViewportHeight);
    m_glState.SetViewport({x.start, y.start, x.size, y.size});
    SetViewportConstant({x.offset, y.offset, x.scale, y.scale});
    m_glState.SetScissor({static_cast<GLint>(m_viewport.X), row, width, height});
    m_glState.Enable(GlState::Capability::ScissorTest, true);
}

void Device::SetViewportConstant(const float (&i_value)[4])
{
    if (m_isViewportConstantSet && std::equal(std::begin(i_value), std::end(i_value), m_viewportConstant))
    {
        return;
    }
    MOJOSHADER_glSetVertexShaderUniformF(kViewportRegister, i_value, 1);
    std::copy(std::begin(i_value), std::end(i_value), m_viewportConstant);
    m_isViewportConstantSet = true;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    UpdateCooperation();
    if (!IsOperational())
    {
        return D3DERR_DEVICELOST;
    }
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    // The game renders the frames of its loop's last turns after the user
    // closed the window: they go nowhere, and the back buffer keeps them.
    if (m_isWindowLost || !IsWindowAlive())
    {
        return D3D_OK;
    }

    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    if (drawableWidth > 0 && drawableHeight > 0)
    {
        if (!m_drawsIntoWindow)
        {
            CopyBackBufferToWindow(drawableWidth, drawableHeight);
        }
        SwapWindowBuffers();
        m_isFramePresented = m_drawsIntoWindow;
    }
    // A frame shown ends the loading that matches textures against each
    // other: the shared textures' CPU copies go, GL holds their bytes. And
    // the driver may let go of what its shader compiler built for the
    // shaders of the frames so far (glReleaseShaderCompiler; Mesa's is
    // several MB); a later shader has it built again.
    bool freedMemory = m_textureContents.DropCopies();
    if (m_hasCompiledSinceFrame && gl.ReleaseShaderCompiler != nullptr)
    {
        gl.ReleaseShaderCompiler();
        m_hasCompiledSinceFrame = false;
        freedMemory = true;
    }
    if (freedMemory)
    {
        ReturnFreeHeapPages();
    }
    // The next frame chooses its target at its first Clear or draw: the
    // window may change its size or go full screen before then.
    m_isFrameStarted = false;
    return D3D_OK;
}

void Device::SwapWindowBuffers()
{
    // A surface that is never shown (SDL's offscreen driver) swaps without
    // flushing: the driver would queue frames until its memory fills.
    gl.Flush();
    if (m_windowIsDoubleBuffered)
    {
        SDL_GL_SwapWindow(m_pWindow);
        PortHost::GiveHostItsTurn();
    }
}

void Device::ChooseFrameTarget()
{
    if (m_isFrameStarted)
    {
        return;
    }
    m_isFrameStarted = true;
    m_isFramePresented = false;
    if (m_isWindowLost)
    {
        return;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    // A browser's page resizes the canvas for full screen and back between
    // two frames, and sets GL's viewport to the canvas as it does.
    if (drawableWidth != m_frameDrawableWidth || drawableHeight != m_frameDrawableHeight)
    {
        m_glState.ForgetViewport();
        m_frameDrawableWidth = drawableWidth;
        m_frameDrawableHeight = drawableHeight;
    }
    const bool intoWindow = CanDrawIntoWindow(drawableWidth, drawableHeight);
    if (intoWindow != m_drawsIntoWindow)
    {
        SelectBackBuffer(intoWindow);
    }
}

void Device::KeepLastFrameOf(void* i_pDevice)
{
    static_cast<Device*>(i_pDevice)->KeepLastFrame();
}

void Device::ShowLastFrameOf(void* i_pDevice)
{
    static_cast<Device*>(i_pDevice)->ShowLastFrame();
}

void Device::DropLastFrameOf(void* i_pDevice)
{
    static_cast<Device*>(i_pDevice)->DropLastFrame();
}

void Device::KeepLastFrame()
{
    // The offscreen back buffer holds its last frame until the next one is
    // drawn; a frame drawn into the window and not yet presented is no
    // frame to show.
    if (!m_drawsIntoWindow || !m_isFramePresented || m_isWindowLost || !IsWindowAlive() || !MakeCurrent())
    {
        return;
    }
    DropLastFrame();
    const GLsizei width = static_cast<GLsizei>(m_presentParameters.BackBufferWidth);
    const GLsizei height = static_cast<GLsizei>(m_presentParameters.BackBufferHeight);
    std::vector<DWORD> pixels;
    if (m_windowIsDoubleBuffered)
    {
        // The window shows the frame; its back buffer may not hold it.
        if (!ReadPresentedFrame(&pixels))
        {
            return;
        }
        // Kept with the window's rows, bottom first.
        for (GLsizei top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        {
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top) * width,
                pixels.begin() + static_cast<std::ptrdiff_t>(top + 1) * width,
                pixels.begin() + static_cast<std::ptrdiff_t>(bottom) * width);
        }
    }
    gl.GenTextures(1, &m_keptFrameTexture);
    m_glState.BindTextureForUpload(m_keptFrameTexture);
    m_glState.SetUnpackAlignment(4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
        pixels.empty() ? nullptr : pixels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    m_glState.BindTextureForUpload(0);
    gl.GenFramebuffers(1, &m_keptFrameFramebuffer);
    m_glState.BindFramebuffer(m_keptFrameFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_keptFrameTexture, 0);
    if (pixels.empty())
    {
        // A single-buffered surface is never swapped: it still holds the frame.
        m_glState.Enable(GlState::Capability::ScissorTest, false);
        SetColorWriteMask(0xF);
        m_glState.BindReadFramebuffer(0);
        gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    m_glState.BindFramebuffer(0);
}

void Device::ShowLastFrame()
{
    if (m_isWindowLost || !IsWindowAlive() || !MakeCurrent())
    {
        return;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(m_pWindow, &drawableWidth, &drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0)
    {
        return;
    }
    if (!m_drawsIntoWindow)
    {
        CopyBackBufferToWindow(drawableWidth, drawableHeight);
        SwapWindowBuffers();
        return;
    }
    // Nothing kept (the window was not on screen): the window stays as the
    // window system leaves it rather than showing an undefined back buffer.
    const GLint width = static_cast<GLint>(m_presentParameters.BackBufferWidth);
    const GLint height = static_cast<GLint>(m_presentParameters.BackBufferHeight);
    if (m_keptFrameFramebuffer == 0 || drawableWidth != width || drawableHeight != height)
    {
        return;
    }
    m_glState.Enable(GlState::Capability::ScissorTest, false);
    SetColorWriteMask(0xF);
    m_glState.BindReadFramebuffer(m_keptFrameFramebuffer);
    m_glState.BindDrawFramebuffer(0);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_glState.BindFramebuffer(0);
    SwapWindowBuffers();
}

void Device::DropLastFrame()
{
    if (m_keptFrameFramebuffer == 0 && m_keptFrameTexture == 0)
    {
        return;
    }
    if (!MakeCurrent())
    {
        m_keptFrameFramebuffer = 0;
        m_keptFrameTexture = 0;
        return;
    }
    if (m_keptFrameFramebuffer != 0)
    {
        m_glState.BindFramebuffer(m_drawsIntoWindow ? 0 : m_framebuffer);
        gl.DeleteFramebuffers(1, &m_keptFrameFramebuffer);
        m_keptFrameFramebuffer = 0;
    }
    if (m_keptFrameTexture != 0)
    {
        gl.DeleteTextures(1, &m_keptFrameTexture);
        m_glState.OnTextureDeleted(m_keptFrameTexture);
        m_keptFrameTexture = 0;
    }
}

bool Device::ReadPresentedFrame(std::vector<DWORD>* o_pixels)
{
    std::vector<std::uint32_t> pixels;
    if (!ReadWindowContents(m_pWindow, static_cast<int>(m_presentParameters.BackBufferWidth),
            static_cast<int>(m_presentParameters.BackBufferHeight), &pixels))
    {
        return false;
    }
    o_pixels->assign(pixels.begin(), pixels.end());
    return true;
}

void Device::CopyBackBufferToWindow(int i_drawableWidth, int i_drawableHeight)
{
    m_glState.Enable(GlState::Capability::ScissorTest, false);
    SetColorWriteMask(0xF);
    const GLint width = static_cast<GLint>(m_presentParameters.BackBufferWidth);
    const GLint height = static_cast<GLint>(m_presentParameters.BackBufferHeight);
    m_glState.BindDrawFramebuffer(0);
    const GLenum filter = i_drawableWidth == width && i_drawableHeight == height ? GL_NEAREST : GL_LINEAR;
    const WindowArea area =
        FitBackBuffer(width, height, i_drawableWidth, i_drawableHeight, !m_presentParameters.Windowed);
    if (area.width != i_drawableWidth || area.height != i_drawableHeight)
    {
        // The bars around the picture.
        m_glState.SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // The window's rows go bottom up: the copy flips the back buffer.
    const GLint top = i_drawableHeight - area.top;
    gl.BlitFramebuffer(
        0, 0, width, height, area.left, top, area.left + area.width, top - area.height, GL_COLOR_BUFFER_BIT, filter);
    m_glState.BindFramebuffer(m_framebuffer);
}
}
