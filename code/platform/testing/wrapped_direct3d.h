// The wrapping Direct3D the test controls hand out from Direct3DCreate9: an
// IDirect3D9 over the port's whose devices (wrapped_device.h) and resources
// (wrapped_resources.h) forward to the port's, after failing the calls a test
// queued with PortTest::FailNextCall. Reference counts behave as the port's:
// every wrapper counts its own and holds one reference on what it wraps.
#ifndef PORT_TESTING_WRAPPED_DIRECT3D_H
#define PORT_TESTING_WRAPPED_DIRECT3D_H

#include "d3d9/com_object.h"
#include "port_testing.h"

#include <d3d9.h>

struct IPortDeviceInternals;

namespace TestControls
{
class WrappedDevice;

// Counts its references as the port's objects do (PortD3D9::ComObject).
class WrappedDirect3D final : public PortD3D9::ComObject<IDirect3D9>
{
public:
    // Takes over the reference i_pPort comes with.
    explicit WrappedDirect3D(IDirect3D9* i_pPort) : m_pPort(i_pPort) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    UINT GetAdapterCount() override { return m_pPort->GetAdapterCount(); }
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
        D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~WrappedDirect3D() override;

    IDirect3D9* m_pPort;
};

// A wrapper's QueryInterface: the port object's answer, with the wrapper in
// place of the port object itself.
template <class Interface>
HRESULT QueryThroughPort(Interface* i_pPort, Interface* i_pWrapper, REFIID riid, void** ppvObject)
{
    const HRESULT result = i_pPort->QueryInterface(riid, ppvObject);
    if (SUCCEEDED(result) && *ppvObject == static_cast<IUnknown*>(i_pPort))
    {
        i_pPort->Release();
        i_pWrapper->AddRef();
        *ppvObject = i_pWrapper;
    }
    return result;
}

// True (and the queued code as an HRESULT) when a test queued a failure for
// the Direct3D call.
bool TakeFailure(PortTest::Direct3DCall i_call, HRESULT* o_result);

// What a port call did first, for the calls it took queued failures for: the
// wrappers do it in its place. The call is named as in
// PORT_TESTING_DIRECT3D_CALLS (port_testing.h): FAIL_IF_QUEUED(Present).
#define FAIL_IF_QUEUED(call)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        HRESULT failure;                                                                                               \
        if (TestControls::TakeFailure(PortTest::Direct3DCall::call, &failure))                                         \
            return failure;                                                                                            \
    } while (false)

// The wrapping devices alive, in the order they were made.
void OnDeviceMade(WrappedDevice* i_pDevice);
void OnDeviceGone(WrappedDevice* i_pDevice);

// Whether devices decode DXT textures on upload: set on the newest device
// and on every device made afterwards.
void SetCompressedTextureDecoding(bool i_decode);

// The port device's private interface (d3d9/device_internals.h), with a
// reference the caller releases; null for a null device or one without it.
IPortDeviceInternals* InternalsOf(IDirect3DDevice9* i_pDevice);
}

#endif
