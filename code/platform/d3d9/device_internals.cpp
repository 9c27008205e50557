// The device's private interface, and QueryInterface, which hands it out.
#include "d3d9/device.h"
#include "d3d9/pixel_order.h"
#include "d3d9/window_contents.h"

#include <algorithm>

namespace PortD3D9
{
HRESULT Device::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    if (IsSameId(riid, IID_IUnknown) || IsSameId(riid, IID_IDirect3DDevice9))
    {
        *ppvObject = static_cast<IDirect3DDevice9*>(this);
    }
    else if (IsSameId(riid, IID_IPortDeviceInternals))
    {
        *ppvObject = static_cast<IPortDeviceInternals*>(&m_internals);
    }
    else
    {
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The internals' identity is the device's.
HRESULT Device::Internals::QueryInterface(REFIID riid, void** ppvObject)
{
    return m_device.QueryInterface(riid, ppvObject);
}

ULONG Device::Internals::AddRef()
{
    return m_device.AddRef();
}

ULONG Device::Internals::Release()
{
    return m_device.Release();
}

bool Device::Internals::ReadBackBuffer(UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels)
{
    if (o_width == nullptr || o_height == nullptr || o_pixels == nullptr || !m_device.MakeCurrent())
    {
        return false;
    }
    const UINT width = m_device.m_presentParameters.BackBufferWidth;
    const UINT height = m_device.m_presentParameters.BackBufferHeight;
    o_pixels->resize(static_cast<size_t>(width) * height);
    const bool isWindow = m_device.m_drawsIntoWindow;
    // After Present a double-buffered window's back buffer is undefined (a
    // driver may discard it at the swap): the frame is read from the window.
    if (isWindow && m_device.m_isFramePresented && m_device.m_windowIsDoubleBuffered
        && m_device.ReadPresentedFrame(o_pixels))
    {
        *o_width = width;
        *o_height = height;
        return true;
    }
    m_device.m_glState.BindReadFramebuffer(isWindow ? 0 : m_device.m_framebuffer);
    m_device.m_glState.SetPackAlignment(4);
    // Little-endian 0xAARRGGBB words are the bytes B, G, R, A. The offscreen
    // buffer's GL rows are top first, as Direct3D numbers them; the window's
    // come bottom first and are turned round. After Present a surface that
    // is never swapped still holds the frame presented.
    if (gl.hasBgra)
    {
        gl.ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
            GL_UNSIGNED_INT_8_8_8_8_REV, o_pixels->data());
    }
    else
    {
        // GL_RGBA bytes, which every GL reads: R and B change places.
        gl.ReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
            o_pixels->data());
        SwapRedAndBlue(reinterpret_cast<BYTE*>(o_pixels->data()), o_pixels->size());
    }
    if (isWindow)
    {
        for (UINT top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        {
            std::swap_ranges(o_pixels->begin() + static_cast<std::ptrdiff_t>(top) * width,
                o_pixels->begin() + static_cast<std::ptrdiff_t>(top + 1) * width,
                o_pixels->begin() + static_cast<std::ptrdiff_t>(bottom) * width);
        }
    }
    *o_width = width;
    *o_height = height;
    return true;
}

void Device::Internals::GetPresentParameters(D3DPRESENT_PARAMETERS* o_parameters)
{
    if (o_parameters != nullptr)
    {
        *o_parameters = m_device.m_presentParameters;
    }
}

std::size_t Device::Internals::CountSharedTextures()
{
    return m_device.m_textureContents.GetCount();
}

std::size_t Device::Internals::CountSharedTextureCopies()
{
    return m_device.m_textureContents.CountCopies();
}

void Device::Internals::DecodeCompressedTextures(bool i_decode)
{
    m_device.m_decodeCompressedTextures = i_decode;
}

bool Device::Internals::UseDepthFallback()
{
    Device& device = m_device;
    if (!device.m_glShaders.empty() || !device.MakeCurrent())
    {
        return false;
    }
    device.m_epilogue.convertsDepth = true;
    int drawableWidth = 0;
    int drawableHeight = 0;
    GetDrawableSize(device.m_pWindow, &drawableWidth, &drawableHeight);
    const bool wasIntoWindow = device.m_drawsIntoWindow;
    if (FAILED(device.SelectBackBuffer(device.CanDrawIntoWindow(drawableWidth, drawableHeight))))
    {
        return false;
    }
    if (device.m_drawsIntoWindow != wasIntoWindow)
    {
        device.ClearFirstFrame();
    }
    return true;
}
}
