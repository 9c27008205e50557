// The wrappers of a wrapping device's resources: vertex and index buffers,
// textures, vertex declarations and shaders. Each forwards to the port's
// object it wraps and answers GetDevice with the wrapping device.
//
// A wrapper counts its own references, starting at 1, and holds exactly one
// reference on its port object and one on its device while the application
// holds any. A texture wrapper also counts the wrapping device's stages that
// hold it, as the port's texture counts the port device's: released by the
// application while bound, it stays (holding nothing) until its last stage
// lets go, so that GetTexture gives the same wrapper back.
#ifndef PORT_TESTING_WRAPPED_RESOURCES_H
#define PORT_TESTING_WRAPPED_RESOURCES_H

#include <d3d9.h>

namespace TestControls
{
class WrappedDevice;

template <class Interface>
class WrappedChild : public Interface
{
public:
    typedef Interface PortInterface;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;

    Interface* GetPort() const { return m_pPort; }
    // A getter of the device handed the port object out again, with a
    // reference: it becomes the wrapper's own when the application had let
    // go of the wrapper, and is given back otherwise.
    void TakeGotReference();
    // A stage of the wrapping device holds the wrapper, or lets go of it.
    void AddStageReference() { ++m_stageReferences; }
    void ReleaseStageReference();
    // The device goes: its stages let go of the wrappers nobody else holds.
    void DropWithDevice();

protected:
    // Takes over the reference i_pPort comes with.
    WrappedChild(WrappedDevice* i_pDevice, Interface* i_pPort);
    virtual ~WrappedChild() = default;
    WrappedChild(const WrappedChild&) = delete;
    WrappedChild& operator=(const WrappedChild&) = delete;

    WrappedDevice* m_pDevice;
    Interface* m_pPort;

private:
    ULONG m_references = 1;
    UINT m_stageReferences = 0;
};

class WrappedVertexBuffer final : public WrappedChild<IDirect3DVertexBuffer9>
{
public:
    WrappedVertexBuffer(WrappedDevice* i_pDevice, IDirect3DVertexBuffer9* i_pPort) : WrappedChild(i_pDevice, i_pPort) {}
    D3DRESOURCETYPE GetType() override { return m_pPort->GetType(); }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override { return m_pPort->GetDesc(pDesc); }
};

class WrappedIndexBuffer final : public WrappedChild<IDirect3DIndexBuffer9>
{
public:
    WrappedIndexBuffer(WrappedDevice* i_pDevice, IDirect3DIndexBuffer9* i_pPort) : WrappedChild(i_pDevice, i_pPort) {}
    D3DRESOURCETYPE GetType() override { return m_pPort->GetType(); }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override { return m_pPort->GetDesc(pDesc); }
};

class WrappedTexture final : public WrappedChild<IDirect3DTexture9>
{
public:
    WrappedTexture(WrappedDevice* i_pDevice, IDirect3DTexture9* i_pPort) : WrappedChild(i_pDevice, i_pPort) {}
    D3DRESOURCETYPE GetType() override { return m_pPort->GetType(); }
    DWORD GetLevelCount() override { return m_pPort->GetLevelCount(); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override { return m_pPort->GetLevelDesc(Level, pDesc); }
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;
};

class WrappedVertexDeclaration final : public WrappedChild<IDirect3DVertexDeclaration9>
{
public:
    WrappedVertexDeclaration(WrappedDevice* i_pDevice, IDirect3DVertexDeclaration9* i_pPort)
        : WrappedChild(i_pDevice, i_pPort)
    {
    }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override
    {
        return m_pPort->GetDeclaration(pElement, pNumElements);
    }
};

class WrappedVertexShader final : public WrappedChild<IDirect3DVertexShader9>
{
public:
    WrappedVertexShader(WrappedDevice* i_pDevice, IDirect3DVertexShader9* i_pPort) : WrappedChild(i_pDevice, i_pPort) {}
    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override { return m_pPort->GetFunction(pData, pSizeOfData); }
};

class WrappedPixelShader final : public WrappedChild<IDirect3DPixelShader9>
{
public:
    WrappedPixelShader(WrappedDevice* i_pDevice, IDirect3DPixelShader9* i_pPort) : WrappedChild(i_pDevice, i_pPort) {}
    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override { return m_pPort->GetFunction(pData, pSizeOfData); }
};

// The port object behind a wrapper handed in by the application (null for null).
template <class Wrapper>
typename Wrapper::PortInterface* Unwrap(typename Wrapper::PortInterface* i_pWrapper)
{
    return i_pWrapper != nullptr ? static_cast<Wrapper*>(i_pWrapper)->GetPort() : nullptr;
}
}

#endif
