// The wrapping IDirect3DDevice9: every method fails first when a test queued
// a failure under its name (for the methods the port's device answered such
// failures for), then forwards to the port's device. It wraps the resources
// the port's device makes, hands the port's objects to the port in place of
// their wrappers, and gives the wrappers back from the getters.
#ifndef PORT_TESTING_WRAPPED_DEVICE_H
#define PORT_TESTING_WRAPPED_DEVICE_H

#include "d3d9/com_object.h"
#include "d3d9/cooperation.h"
#include "d3d9/device.h"

#include <d3d9.h>

#include <unordered_map>

namespace TestControls
{
class WrappedDirect3D;
class WrappedTexture;

// Counts its references as the port's objects do (PortD3D9::ComObject).
class WrappedDevice final : public PortD3D9::ComObject<IDirect3DDevice9>
{
public:
    // Takes over the reference i_pPort comes with; holds i_pDirect3D.
    WrappedDevice(WrappedDirect3D* i_pDirect3D, IDirect3DDevice9* i_pPort);

    IDirect3DDevice9* GetPort() const { return m_pPort; }
    // A resource wrapper is made for a port object, or gone.
    void Remember(IUnknown* i_pPort, IUnknown* i_pWrapper) { m_wrappers[i_pPort] = i_pWrapper; }
    void Forget(IUnknown* i_pPort) { m_wrappers.erase(i_pPort); }
    // The test's own loss, whatever kind of device this is: lost until
    // Regain, then waiting for a Reset, as a full-screen device is while its
    // window is not active and once it is again.
    void Lose() { m_cooperation.Lose(); }
    void Regain() { m_cooperation.Regain(); }
    unsigned CountDefaultPoolBuffersMade() const { return m_defaultPoolBuffersMade; }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT Present(
        const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const RGNDATA* pDirtyRegion) override;

    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
        IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override { return m_pPort->GetViewport(pViewport); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override
    {
        return m_pPort->GetRenderState(State, pValue);
    }
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override
    {
        return m_pPort->GetSamplerState(Sampler, Type, pValue);
    }
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
        UINT NumVertices, UINT startIndex, UINT primCount) override;

    HRESULT CreateVertexDeclaration(
        const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;

    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override
    {
        return m_pPort->SetVertexShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override
    {
        return m_pPort->GetVertexShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override
    {
        return m_pPort->SetVertexShaderConstantI(StartRegister, pConstantData, Vector4iCount);
    }
    HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override
    {
        return m_pPort->GetVertexShaderConstantI(StartRegister, pConstantData, Vector4iCount);
    }
    HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override
    {
        return m_pPort->SetVertexShaderConstantB(StartRegister, pConstantData, BoolCount);
    }
    HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override
    {
        return m_pPort->GetVertexShaderConstantB(StartRegister, pConstantData, BoolCount);
    }

    HRESULT SetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride) override;
    HRESULT GetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;

    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override
    {
        return m_pPort->SetPixelShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override
    {
        return m_pPort->GetPixelShaderConstantF(StartRegister, pConstantData, Vector4fCount);
    }
    HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override
    {
        return m_pPort->SetPixelShaderConstantI(StartRegister, pConstantData, Vector4iCount);
    }
    HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override
    {
        return m_pPort->GetPixelShaderConstantI(StartRegister, pConstantData, Vector4iCount);
    }
    HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override
    {
        return m_pPort->SetPixelShaderConstantB(StartRegister, pConstantData, BoolCount);
    }
    HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override
    {
        return m_pPort->GetPixelShaderConstantB(StartRegister, pConstantData, BoolCount);
    }

private:
    // As many stages as the port's device has.
    static constexpr DWORD kStages = PortD3D9::kMaxSamplers;

    ~WrappedDevice() override;

    // *io_pObject, a port object a Create call made, becomes a new wrapper.
    template <class Wrapper>
    void WrapMade(typename Wrapper::PortInterface** io_pObject);
    // *io_pObject, a port object a getter handed out with a reference,
    // becomes its wrapper (a new one when it has none).
    template <class Wrapper>
    void WrapGot(typename Wrapper::PortInterface** io_pObject);

    WrappedDirect3D* m_pDirect3D;
    IDirect3DDevice9* m_pPort;
    // Every resource wrapper of the device, by the port object it wraps.
    std::unordered_map<IUnknown*, IUnknown*> m_wrappers;
    // The texture wrappers the stages hold, as the port's stages hold theirs.
    WrappedTexture* m_stageTextures[kStages] = {};
    // The test's loss, answered by the same rules as the port's own; while
    // it is operational the port's device answers.
    PortD3D9::Cooperation m_cooperation;
    unsigned m_defaultPoolBuffersMade = 0;
};
}

#endif
