// Lost devices and Reset. A full-screen device is lost when its window loses
// the focus or is minimised: from then on it draws nothing, and Present and
// TestCooperativeLevel say D3DERR_DEVICELOST. Once the window is active again
// TestCooperativeLevel says D3DERR_DEVICENOTRESET, until a Reset, which the
// device refuses while any D3DPOOL_DEFAULT resource of it lives. A windowed
// device is never lost.
#include "d3d9/device.h"
#include "d3d9/diagnostics.h"

#include <string>

namespace PortD3D9
{
int Device::WatchWindowEvents(void* i_pDevice, SDL_Event* i_pEvent)
{
    if (i_pEvent->type == SDL_WINDOWEVENT)
    {
        static_cast<Device*>(i_pDevice)->OnWindowEvent(i_pEvent->window);
    }
    return 0;
}

void Device::OnWindowEvent(const SDL_WindowEvent& i_event)
{
    if (m_pWindow == nullptr || m_ownsWindow || i_event.windowID != SDL_GetWindowID(m_pWindow))
    {
        return;
    }
    switch (i_event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_windowHasFocus = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_windowHasFocus = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_windowIsMinimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_windowIsMinimized = false;
        break;
    default:
        return;
    }
    // Seen as the event arrives, so that a loss is kept even when the focus
    // is back before the next frame.
    const bool isActive = m_windowHasFocus && !m_windowIsMinimized;
    if (!isActive && !m_presentParameters.Windowed)
    {
        m_cooperation.Lose();
    }
}

void Device::UpdateCooperation()
{
    if (m_windowHasFocus && !m_windowIsMinimized)
    {
        m_cooperation.Regain();
    }
}

HRESULT Device::TestCooperativeLevel()
{
    UpdateCooperation();
    return m_cooperation.Test();
}

void Device::OnResourceMade(ResourceKind i_kind, D3DPOOL i_pool)
{
    if (i_pool == D3DPOOL_DEFAULT)
    {
        ++m_defaultPoolResources[static_cast<int>(i_kind)];
    }
}

void Device::OnResourceGone(ResourceKind i_kind, D3DPOOL i_pool)
{
    UINT& count = m_defaultPoolResources[static_cast<int>(i_kind)];
    if (i_pool == D3DPOOL_DEFAULT && count > 0)
    {
        --count;
    }
}

namespace
{
// "2 vertex buffers", "1 texture".
std::string Count(UINT i_count, const char* i_singular, const char* i_plural)
{
    return std::to_string(i_count) + " " + (i_count == 1 ? i_singular : i_plural);
}
}

bool Device::RefuseResetForDefaultPool()
{
    const UINT vertexBuffers = m_defaultPoolResources[static_cast<int>(ResourceKind::VertexBuffer)];
    const UINT indexBuffers = m_defaultPoolResources[static_cast<int>(ResourceKind::IndexBuffer)];
    const UINT textures = m_defaultPoolResources[static_cast<int>(ResourceKind::Texture)];
    if (vertexBuffers + indexBuffers + textures == 0)
    {
        return false;
    }
    // An application tries again every frame: the line is written again only
    // when what lives has changed.
    const std::string reason =
        "refused while D3DPOOL_DEFAULT resources live: " + Count(vertexBuffers, "vertex buffer", "vertex buffers")
        + ", " + Count(indexBuffers, "index buffer", "index buffers") + ", " + Count(textures, "texture", "textures")
        + " (release them before Reset)";
    if (reason != m_lastResetRefusal)
    {
        Diagnostics::Report("Reset", "the device", reason);
        m_lastResetRefusal = reason;
    }
    return true;
}

void Device::UnbindEverything()
{
    for (UINT stage = 0; stage < kMaxSamplers; ++stage)
    {
        SetTexture(stage, nullptr);
    }
    for (UINT stream = 0; stream < kMaxStreams; ++stream)
    {
        SetStreamSource(stream, nullptr, 0, 0);
    }
    SetIndices(nullptr);
    SetVertexDeclaration(nullptr);
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    if (pPresentationParameters == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    UpdateCooperation();
    const HRESULT cooperation = m_cooperation.TestReset();
    if (FAILED(cooperation))
    {
        return cooperation;
    }
    if (RefuseResetForDefaultPool())
    {
        return D3DERR_INVALIDCALL;
    }
    m_lastResetRefusal.clear();
    D3DPRESENT_PARAMETERS parameters = *pPresentationParameters;
    const HRESULT check = CheckPresentationParameters(m_creationParameters.BehaviorFlags, &parameters);
    if (FAILED(check))
    {
        return check;
    }
    if (static_cast<LONGLONG>(parameters.BackBufferWidth) > gl.maxRenderbufferSize
        || static_cast<LONGLONG>(parameters.BackBufferHeight) > gl.maxRenderbufferSize)
    {
        return D3DERR_NOTAVAILABLE;
    }
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }

    // The state goes back to the defaults, and the bindings let go of what
    // they hold, before the buffers of the old size go.
    UnbindEverything();
    m_isInScene = false;
    DeleteBackBuffer();
    m_presentParameters = parameters;
    // The window's mode first: the back buffer's path follows from the
    // drawable's size in that mode.
    ApplyWindowMode();
    const HRESULT backBuffer = MakeBackBuffer();
    if (FAILED(backBuffer))
    {
        // Nothing to draw into: the application may try again.
        m_cooperation.OnResetFailed();
        return backBuffer;
    }
    SetDefaultStates();
    m_cooperation.OnResetDone();
    *pPresentationParameters = parameters;
    return D3D_OK;
}
}
