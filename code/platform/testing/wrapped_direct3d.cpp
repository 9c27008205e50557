/*
 * Hands out the wrapping Direct3D and keeps the list of living wrapping devices through which
 * tests reach them. WrapDirect3D starts the chain, CreateDevice wraps what the port makes, and the
 * device's constructor and destructor keep the list current through OnDeviceMade and OnDeviceGone.
 * The PortTest functions at the end act on that list, so a device pointer is compared with living
 * wrappers before it is used as one.
 */
#include "wrapped_direct3d.h"

#include "controls.h"
#include "d3d9/device_internals.h"
#include "port_testing.h"
#include "wrapped_device.h"

#include <algorithm>
#include <vector>

namespace TestControls
{
namespace
{
// Devices the game's file-scope objects hold are released after main
// returns: the list is made on first use and never destroyed.
std::vector<WrappedDevice*>& Devices()
{
    static std::vector<WrappedDevice*>* const devices = new std::vector<WrappedDevice*>();
    return *devices;
}

bool s_decodeCompressedTextures = false;

void ApplyDecoding(IDirect3DDevice9* i_pPortDevice, bool i_decode)
{
    // InternalsOf returns a reference, which is released below once the setting is made; a device
    // without the private interface is left alone.
    IPortDeviceInternals* const internals = InternalsOf(i_pPortDevice);
    if (internals == nullptr)
    {
        return;
    }
    internals->DecodeCompressedTextures(i_decode);
    internals->Release();
}
}

// Taking a failure uses PortTest's queue, and o_result is written only when the answer is true. A
// code such as 0x88760868 (D3DERR_DEVICELOST) turns negative in the cast, so FAILED holds for it.
bool TakeFailure(PortTest::Direct3DCall i_call, HRESULT* o_result)
{
    DWORD code = 0;
    if (!PortTest::TakeInjectedFailure(i_call, &code))
    {
        return false;
    }
    *o_result = static_cast<HRESULT>(code);
    return true;
}

void OnDeviceMade(WrappedDevice* i_pDevice)
{
    Devices().push_back(i_pDevice);
}

void OnDeviceGone(WrappedDevice* i_pDevice)
{
    std::vector<WrappedDevice*>& devices = Devices();
    // Removing keeps the order of the others, so the last entry is still the newest: with A, B and
    // C alive, B becomes the newest when C goes.
    devices.erase(std::remove(devices.begin(), devices.end(), i_pDevice), devices.end());
}

void SetCompressedTextureDecoding(bool i_decode)
{
    // The flag is kept even when no device is alive, since CreateDevice applies it to later ones.
    // Devices older than the newest keep their setting.
    s_decodeCompressedTextures = i_decode;
    if (!Devices().empty())
    {
        ApplyDecoding(Devices().back()->GetPort(), i_decode);
    }
}

IPortDeviceInternals* InternalsOf(IDirect3DDevice9* i_pDevice)
{
    void* internals = nullptr;
    if (i_pDevice == nullptr || FAILED(i_pDevice->QueryInterface(IID_IPortDeviceInternals, &internals)))
    {
        return nullptr;
    }
    return static_cast<IPortDeviceInternals*>(internals);
}

IDirect3D9* WrapDirect3D(IDirect3D9* i_portInterface)
{
    HRESULT failure;
    if (TakeFailure(PortTest::Direct3DCall::Direct3DCreate9, &failure))
    {
        // This function owns the reference passed in, so it has to drop it when no wrapper takes
        // it over. The queued code is lost, as Direct3DCreate9 can report failure only by null.
        i_portInterface->Release();
        return nullptr;
    }
    return new WrappedDirect3D(i_portInterface);
}

WrappedDirect3D::~WrappedDirect3D()
{
    m_pPort->Release();
}

HRESULT WrappedDirect3D::QueryInterface(REFIID riid, void** ppvObject)
{
    return QueryThroughPort<IDirect3D9>(m_pPort, this, riid, ppvObject);
}

HRESULT WrappedDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
    D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface)
{
    FAIL_IF_QUEUED(CreateDevice);
    const HRESULT result = m_pPort->CreateDevice(
        Adapter, DeviceType, hFocusWindow, BehaviorFlags, pPresentationParameters, ppReturnedDeviceInterface);
    if (SUCCEEDED(result) && *ppReturnedDeviceInterface != nullptr)
    {
        // The setting is applied while the pointer still names the port's device; the wrapper then
        // takes over the reference that came with it.
        ApplyDecoding(*ppReturnedDeviceInterface, s_decodeCompressedTextures);
        *ppReturnedDeviceInterface = new WrappedDevice(this, *ppReturnedDeviceInterface);
    }
    return result;
}
}

IDirect3DDevice9* PortTest::GetNewestDevice()
{
    const std::vector<TestControls::WrappedDevice*>& devices = TestControls::Devices();
    // No reference is added, so the pointer is good only while someone else keeps the device
    // alive.
    return devices.empty() ? nullptr : devices.back();
}

namespace
{
// The wrapping device a test names: one of those alive, never a cast of
// something else.
TestControls::WrappedDevice* FindWrapper(IDirect3DDevice9* i_device)
{
    // Only addresses are compared, so a null pointer or the port's own device simply finds
    // nothing, and the callers below then do nothing or answer 0.
    for (TestControls::WrappedDevice* device : TestControls::Devices())
    {
        if (device == i_device)
        {
            return device;
        }
    }
    return nullptr;
}
}

void PortTest::LoseDevice(IDirect3DDevice9* i_device)
{
    if (TestControls::WrappedDevice* device = FindWrapper(i_device))
    {
        device->Lose();
    }
}

void PortTest::RegainDevice(IDirect3DDevice9* i_device)
{
    if (TestControls::WrappedDevice* device = FindWrapper(i_device))
    {
        device->Regain();
    }
}

unsigned PortTest::CountDefaultPoolBuffersMade(IDirect3DDevice9* i_device)
{
    TestControls::WrappedDevice* const device = FindWrapper(i_device);
    return device != nullptr ? device->CountDefaultPoolBuffersMade() : 0;
}
