#include "wrapped_resources.h"

#include "wrapped_device.h"
#include "wrapped_direct3d.h"

namespace TestControls
{
template <class Interface>
WrappedChild<Interface>::WrappedChild(WrappedDevice* i_pDevice, Interface* i_pPort)
    : m_pDevice(i_pDevice),
      m_pPort(i_pPort)
{
    m_pDevice->AddRef();
    m_pDevice->Remember(m_pPort, this);
}

template <class Interface>
HRESULT WrappedChild<Interface>::QueryInterface(REFIID riid, void** ppvObject)
{
    return QueryThroughPort<Interface>(m_pPort, this, riid, ppvObject);
}

template <class Interface>
ULONG WrappedChild<Interface>::AddRef()
{
    return ++m_references;
}

template <class Interface>
ULONG WrappedChild<Interface>::Release()
{
    if (m_references == 0)
    {
        return 0;  // released once too often, as the port ignores it
    }
    const ULONG remaining = --m_references;
    if (remaining != 0)
    {
        return remaining;
    }
    // The device goes last: it may take a stage-held wrapper with it.
    WrappedDevice* const device = m_pDevice;
    m_pPort->Release();
    if (m_stageReferences == 0)
    {
        device->Forget(m_pPort);
        delete this;
    }
    device->Release();
    return 0;
}

template <class Interface>
HRESULT WrappedChild<Interface>::GetDevice(IDirect3DDevice9** ppDevice)
{
    const HRESULT result = m_pPort->GetDevice(ppDevice);
    if (SUCCEEDED(result))
    {
        (*ppDevice)->Release();
        m_pDevice->AddRef();
        *ppDevice = m_pDevice;
    }
    return result;
}

template <class Interface>
void WrappedChild<Interface>::TakeGotReference()
{
    if (m_references++ == 0)
    {
        m_pDevice->AddRef();
    }
    else
    {
        m_pPort->Release();
    }
}

template <class Interface>
void WrappedChild<Interface>::ReleaseStageReference()
{
    // The port's stage let go of the port object first: with no application
    // reference left, both are gone now.
    if (--m_stageReferences == 0 && m_references == 0)
    {
        m_pDevice->Forget(m_pPort);
        delete this;
    }
}

template <class Interface>
void WrappedChild<Interface>::DropWithDevice()
{
    if (--m_stageReferences == 0 && m_references == 0)
    {
        delete this;
    }
}

template class WrappedChild<IDirect3DVertexBuffer9>;
template class WrappedChild<IDirect3DIndexBuffer9>;
template class WrappedChild<IDirect3DTexture9>;
template class WrappedChild<IDirect3DVertexDeclaration9>;
template class WrappedChild<IDirect3DVertexShader9>;
template class WrappedChild<IDirect3DPixelShader9>;

HRESULT WrappedVertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    FAIL_IF_QUEUED(VertexBufferLock);
    return m_pPort->Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT WrappedVertexBuffer::Unlock()
{
    FAIL_IF_QUEUED(VertexBufferUnlock);
    return m_pPort->Unlock();
}

HRESULT WrappedIndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    FAIL_IF_QUEUED(IndexBufferLock);
    return m_pPort->Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT WrappedIndexBuffer::Unlock()
{
    FAIL_IF_QUEUED(IndexBufferUnlock);
    return m_pPort->Unlock();
}

HRESULT WrappedTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags)
{
    FAIL_IF_QUEUED(TextureLockRect);
    return m_pPort->LockRect(Level, pLockedRect, pRect, Flags);
}

HRESULT WrappedTexture::UnlockRect(UINT Level)
{
    FAIL_IF_QUEUED(TextureUnlockRect);
    return m_pPort->UnlockRect(Level);
}
}
