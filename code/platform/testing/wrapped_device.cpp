/*
 * Stands between an application and the port's IDirect3DDevice9, so that tests can make calls fail
 * or lose the device. Port objects replace wrappers on the way down, and wrappers replace port
 * objects on the way back: WrapMade serves the Create calls, and WrapGot serves the getters by
 * looking in m_wrappers for an existing wrapper. Textures need more, because a stage keeps one
 * alive after the application has released it, so m_stageTextures mirrors the port's stages with
 * stage references. Reset and the destructor empty that mirror after the port's device has let its
 * own textures go.
 */
#include "wrapped_device.h"

#include "wrapped_direct3d.h"
#include "wrapped_resources.h"

namespace TestControls
{

WrappedDevice::WrappedDevice(WrappedDirect3D* i_pDirect3D, IDirect3DDevice9* i_pPort)
    : m_pDirect3D(i_pDirect3D),
      m_pPort(i_pPort)
{
    // GetDirect3D hands this object out, so it has to live as long as the device; the destructor
    // gives the reference back.
    m_pDirect3D->AddRef();
    // From here on the test controls can find the device, and it counts as the newest one.
    OnDeviceMade(this);
}

// A resource wrapper with application references holds one on the device, so the textures still in
// m_stageTextures have nothing but stage references by now.
WrappedDevice::~WrappedDevice()
{
    // The device leaves the list first, so no lookup by a test finds one that is half torn down.
    OnDeviceGone(this);
    // The port's device lets go of the textures its stages hold; the
    // wrappers of those the application has released go with them.
    m_pPort->Release();
    for (WrappedTexture* texture : m_stageTextures)
    {
        if (texture != nullptr)
        {
            // A texture set on two stages is met twice: its stage count goes from 2 to 1, then to
            // 0, and the second call deletes it.
            texture->DropWithDevice();
        }
    }
    m_pDirect3D->Release();
}

HRESULT WrappedDevice::QueryInterface(REFIID riid, void** ppvObject)
{
    // The private interface and anything else the port's device answers;
    // the device itself is the wrapper.
    return QueryThroughPort<IDirect3DDevice9>(m_pPort, this, riid, ppvObject);
}

// The new wrapper takes over the reference the Create call returned, so no AddRef is needed, and
// its constructor enters it in m_wrappers. There is no lookup, as the port object is taken to be
// new.
template <class Wrapper>
void WrappedDevice::WrapMade(typename Wrapper::PortInterface** io_pObject)
{
    if (*io_pObject != nullptr)
    {
        *io_pObject = new Wrapper(this, *io_pObject);
    }
}

// The getter added a reference to the port object, and it must end up accounted for once: a new
// wrapper keeps it as its own, and an existing one settles it in TakeGotReference. The application
// gets back the pointer it set for as long as that wrapper lives.
template <class Wrapper>
void WrappedDevice::WrapGot(typename Wrapper::PortInterface** io_pObject)
{
    // Nothing is set in the port's device, so the null goes back to the application as it is.
    if (*io_pObject == nullptr)
    {
        return;
    }
    const auto found = m_wrappers.find(*io_pObject);
    if (found == m_wrappers.end())
    {
        *io_pObject = new Wrapper(this, *io_pObject);
        return;
    }
    // The map holds plain IUnknown pointers, so this cast relies on the caller naming the wrapper
    // type that was made for this kind of port object.
    Wrapper* const wrapper = static_cast<Wrapper*>(found->second);
    wrapper->TakeGotReference();
    *io_pObject = wrapper;
}

HRESULT WrappedDevice::TestCooperativeLevel()
{
    FAIL_IF_QUEUED(TestCooperativeLevel);
    // A loss the test asked for hides the port's answer: the port's device is asked only when
    // m_cooperation reports no failure.
    const HRESULT own = m_cooperation.Test();
    return FAILED(own) ? own : m_pPort->TestCooperativeLevel();
}

HRESULT WrappedDevice::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    FAIL_IF_QUEUED(Reset);
    // A refusal here leaves the port's device untouched and the stage textures in place.
    const HRESULT cooperation = m_cooperation.TestReset();
    if (FAILED(cooperation))
    {
        return cooperation;
    }
    const HRESULT result = m_pPort->Reset(pPresentationParameters);
    // When the port's Reset fails, OnResetDone is not reached, so the wrapper still waits for a
    // successful Reset if it did before.
    if (FAILED(result))
    {
        return result;
    }
    m_cooperation.OnResetDone();
    // The port's stages let go of their textures: so do the wrapper's.
    for (WrappedTexture*& texture : m_stageTextures)
    {
        WrappedTexture* const previous = texture;
        // The slot is cleared before the release, which may delete the wrapper, so it never points
        // at a deleted one.
        texture = nullptr;
        if (previous != nullptr)
        {
            previous->ReleaseStageReference();
        }
    }
    return result;
}

HRESULT WrappedDevice::GetDirect3D(IDirect3D9** ppD3D9)
{
    // The port answers with its own Direct3D and a reference on it. That reference is given back
    // and one on the wrapper is handed out in its place, which keeps the count the caller must
    // release at one.
    const HRESULT result = m_pPort->GetDirect3D(ppD3D9);
    if (SUCCEEDED(result))
    {
        (*ppD3D9)->Release();
        m_pDirect3D->AddRef();
        *ppD3D9 = m_pDirect3D;
    }
    return result;
}

HRESULT WrappedDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters)
{
    FAIL_IF_QUEUED(GetCreationParameters);
    return m_pPort->GetCreationParameters(pParameters);
}

HRESULT WrappedDevice::Present(
    const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const RGNDATA* pDirtyRegion)
{
    // The queued failure is tested before the loss, so a test gets its own code even from a lost
    // device.
    FAIL_IF_QUEUED(Present);
    // Drawing still reaches the port's back buffer, where a test sees it,
    // but a lost device shows nothing.
    const HRESULT cooperation = m_cooperation.TestPresent();
    if (FAILED(cooperation))
    {
        return cooperation;
    }
    return m_pPort->Present(pSourceRect, pDestRect, hDestWindowOverride, pDirtyRegion);
}

HRESULT WrappedDevice::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle)
{
    // Returning here means that the port makes nothing and ppTexture is not written.
    FAIL_IF_QUEUED(CreateTexture);
    const HRESULT result = m_pPort->CreateTexture(Width, Height, Levels, Usage, Format, Pool, ppTexture, pSharedHandle);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedTexture>(ppTexture);
    }
    return result;
}

HRESULT WrappedDevice::CreateVertexBuffer(
    UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
{
    FAIL_IF_QUEUED(CreateVertexBuffer);
    const HRESULT result = m_pPort->CreateVertexBuffer(Length, Usage, FVF, Pool, ppVertexBuffer, pSharedHandle);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedVertexBuffer>(ppVertexBuffer);
    }
    if (SUCCEEDED(result) && Pool == D3DPOOL_DEFAULT)
    {
        // This counts creations, not living buffers, and a release does not lower it: a
        // default-pool buffer made, released and made again counts 2, while one from another pool
        // counts 0.
        ++m_defaultPoolBuffersMade;
    }
    return result;
}

HRESULT WrappedDevice::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
{
    FAIL_IF_QUEUED(CreateIndexBuffer);
    const HRESULT result = m_pPort->CreateIndexBuffer(Length, Usage, Format, Pool, ppIndexBuffer, pSharedHandle);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedIndexBuffer>(ppIndexBuffer);
    }
    // Index buffers share the counter with vertex buffers.
    if (SUCCEEDED(result) && Pool == D3DPOOL_DEFAULT)
    {
        ++m_defaultPoolBuffersMade;
    }
    return result;
}

HRESULT WrappedDevice::BeginScene()
{
    FAIL_IF_QUEUED(BeginScene);
    return m_pPort->BeginScene();
}

HRESULT WrappedDevice::EndScene()
{
    FAIL_IF_QUEUED(EndScene);
    return m_pPort->EndScene();
}

HRESULT WrappedDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil)
{
    FAIL_IF_QUEUED(Clear);
    return m_pPort->Clear(Count, pRects, Flags, Color, Z, Stencil);
}

HRESULT WrappedDevice::SetViewport(const D3DVIEWPORT9* pViewport)
{
    FAIL_IF_QUEUED(SetViewport);
    return m_pPort->SetViewport(pViewport);
}

HRESULT WrappedDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    // The wrapper keeps no copy of render states, so after a queued failure GetRenderState still
    // reads the port's earlier value.
    FAIL_IF_QUEUED(SetRenderState);
    return m_pPort->SetRenderState(State, Value);
}

HRESULT WrappedDevice::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture)
{
    // The port's stage is read, not m_stageTextures. If the application has already released the
    // texture, WrapGot finds the wrapper the stage kept and gives it an application reference
    // again.
    const HRESULT result = m_pPort->GetTexture(Stage, ppTexture);
    if (SUCCEEDED(result) && *ppTexture != nullptr)
    {
        // Every texture of the port is a 2-D texture.
        IDirect3DTexture9* texture = static_cast<IDirect3DTexture9*>(*ppTexture);
        WrapGot<WrappedTexture>(&texture);
        *ppTexture = texture;
    }
    return result;
}

HRESULT WrappedDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    FAIL_IF_QUEUED(SetTexture);
    // The texture must be a wrapper, as the downcast is not checked. It goes through
    // IDirect3DTexture9 because WrappedTexture derives from that interface.
    WrappedTexture* const texture =
        pTexture != nullptr ? static_cast<WrappedTexture*>(static_cast<IDirect3DTexture9*>(pTexture)) : nullptr;
    const HRESULT result = m_pPort->SetTexture(Stage, texture != nullptr ? texture->GetPort() : nullptr);
    // A refused call changes no stage, so the mirror stays as it was. The range test keeps a stage
    // number of kStages or more from indexing past the array.
    if (FAILED(result) || Stage >= kStages)
    {
        return result;
    }
    // The stage holds its wrapper as the port's stage holds the port texture.
    WrappedTexture* const previous = m_stageTextures[Stage];
    // Setting the same texture again, or null on an empty stage, leaves one stage reference per
    // slot, so the counts must not move.
    if (texture == previous)
    {
        return result;
    }
    if (texture != nullptr)
    {
        texture->AddStageReference();
    }
    // The slot changes before the old texture is released. If the application has let go of
    // texture A and then sets B on A's only stage, B gains a stage reference, A drops to 0 and is
    // deleted, and the slot already names B.
    m_stageTextures[Stage] = texture;
    if (previous != nullptr)
    {
        previous->ReleaseStageReference();
    }
    return result;
}

HRESULT WrappedDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
{
    FAIL_IF_QUEUED(SetSamplerState);
    return m_pPort->SetSamplerState(Sampler, Type, Value);
}

HRESULT WrappedDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    // A queued failure skips the drawing itself, so the port's back buffer keeps its contents.
    FAIL_IF_QUEUED(DrawPrimitive);
    return m_pPort->DrawPrimitive(PrimitiveType, StartVertex, PrimitiveCount);
}

HRESULT WrappedDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
    UINT NumVertices, UINT startIndex, UINT primCount)
{
    FAIL_IF_QUEUED(DrawIndexedPrimitive);
    return m_pPort->DrawIndexedPrimitive(
        PrimitiveType, BaseVertexIndex, MinVertexIndex, NumVertices, startIndex, primCount);
}

HRESULT WrappedDevice::CreateVertexDeclaration(
    const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl)
{
    FAIL_IF_QUEUED(CreateVertexDeclaration);
    const HRESULT result = m_pPort->CreateVertexDeclaration(pVertexElements, ppDecl);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedVertexDeclaration>(ppDecl);
    }
    return result;
}

HRESULT WrappedDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl)
{
    FAIL_IF_QUEUED(SetVertexDeclaration);
    // Declarations, shaders and buffers have no mirror like m_stageTextures, so setting one adds
    // no reference to its wrapper.
    return m_pPort->SetVertexDeclaration(Unwrap<WrappedVertexDeclaration>(pDecl));
}

HRESULT WrappedDevice::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl)
{
    const HRESULT result = m_pPort->GetVertexDeclaration(ppDecl);
    if (SUCCEEDED(result))
    {
        WrapGot<WrappedVertexDeclaration>(ppDecl);
    }
    return result;
}

HRESULT WrappedDevice::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader)
{
    FAIL_IF_QUEUED(CreateVertexShader);
    const HRESULT result = m_pPort->CreateVertexShader(pFunction, ppShader);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedVertexShader>(ppShader);
    }
    return result;
}

HRESULT WrappedDevice::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    FAIL_IF_QUEUED(SetVertexShader);
    return m_pPort->SetVertexShader(Unwrap<WrappedVertexShader>(pShader));
}

HRESULT WrappedDevice::GetVertexShader(IDirect3DVertexShader9** ppShader)
{
    const HRESULT result = m_pPort->GetVertexShader(ppShader);
    if (SUCCEEDED(result))
    {
        // If the application released the shader's wrapper completely while the port kept the
        // shader set, that wrapper is gone, and this makes a new one at a different address.
        WrapGot<WrappedVertexShader>(ppShader);
    }
    return result;
}

HRESULT WrappedDevice::SetStreamSource(
    UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride)
{
    FAIL_IF_QUEUED(SetStreamSource);
    // The buffer alone is exchanged for the port's; offset and stride pass through unchanged, and
    // GetStreamSource returns them as the port reports them.
    return m_pPort->SetStreamSource(StreamNumber, Unwrap<WrappedVertexBuffer>(pStreamData), OffsetInBytes, Stride);
}

HRESULT WrappedDevice::GetStreamSource(
    UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride)
{
    const HRESULT result = m_pPort->GetStreamSource(StreamNumber, ppStreamData, pOffsetInBytes, pStride);
    if (SUCCEEDED(result))
    {
        WrapGot<WrappedVertexBuffer>(ppStreamData);
    }
    return result;
}

HRESULT WrappedDevice::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    FAIL_IF_QUEUED(SetIndices);
    return m_pPort->SetIndices(Unwrap<WrappedIndexBuffer>(pIndexData));
}

HRESULT WrappedDevice::GetIndices(IDirect3DIndexBuffer9** ppIndexData)
{
    const HRESULT result = m_pPort->GetIndices(ppIndexData);
    if (SUCCEEDED(result))
    {
        // The caller owns one reference on the wrapper it gets here, and has to release it as with
        // any Direct3D getter.
        WrapGot<WrappedIndexBuffer>(ppIndexData);
    }
    return result;
}

HRESULT WrappedDevice::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader)
{
    FAIL_IF_QUEUED(CreatePixelShader);
    const HRESULT result = m_pPort->CreatePixelShader(pFunction, ppShader);
    if (SUCCEEDED(result))
    {
        WrapMade<WrappedPixelShader>(ppShader);
    }
    return result;
}

HRESULT WrappedDevice::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    FAIL_IF_QUEUED(SetPixelShader);
    // The port's device must see its own shader object, since it knows nothing of the wrappers.
    return m_pPort->SetPixelShader(Unwrap<WrappedPixelShader>(pShader));
}

HRESULT WrappedDevice::GetPixelShader(IDirect3DPixelShader9** ppShader)
{
    const HRESULT result = m_pPort->GetPixelShader(ppShader);
    if (SUCCEEDED(result))
    {
        WrapGot<WrappedPixelShader>(ppShader);
    }
    return result;
}
}
