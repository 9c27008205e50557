// The wrapping Direct3D the test controls hand out from Direct3DCreate9: an
// IDirect3D9 over the port's whose devices (wrapped_device.h) and resources
// (wrapped_resources.h) forward to the port's, after failing the calls a test
// queued with PortTest::FailNextCall. Reference counts behave as the port's:
// every wrapper counts its own and holds one reference on what it wraps.
#ifndef PORT_TESTING_WRAPPED_DIRECT3D_H
#define PORT_TESTING_WRAPPED_DIRECT3D_H

#include <d3d9.h>

namespace TestControls
{
class WrappedDevice;

class WrappedDirect3D final : public IDirect3D9
{
public:
    // Takes over the reference i_pPort comes with.
    explicit WrappedDirect3D(IDirect3D9* i_pPort) : m_pPort(i_pPort) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return m_pPort->GetAdapterCount(); }
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~WrappedDirect3D();
    WrappedDirect3D(const WrappedDirect3D&) = delete;
    WrappedDirect3D& operator=(const WrappedDirect3D&) = delete;

    IDirect3D9* m_pPort;
    ULONG m_references = 1;
};

// True (and the queued code as an HRESULT) when a test queued a failure for
// the named Direct3D call.
bool TakeFailure(const char* i_name, HRESULT* o_result);

// The wrapping devices alive, in the order they were made.
void OnDeviceMade(WrappedDevice* i_pDevice);
void OnDeviceGone(WrappedDevice* i_pDevice);

// Whether devices decode DXT textures on upload: set on the newest device
// and on every device made afterwards.
void SetCompressedTextureDecoding(bool i_decode);
}

#endif
