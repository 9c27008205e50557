#include "d3d9/direct3d9.h"

#include "d3d9/device.h"

namespace PortD3D9
{
HRESULT Direct3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                D3DPRESENT_PARAMETERS* pPresentationParameters,
                                IDirect3DDevice9** ppReturnedDeviceInterface)
{
    HRESULT injected;
    if (TakeInjectedFailure("CreateDevice", &injected))
        return injected;
    if (ppReturnedDeviceInterface == nullptr)
        return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    if (Adapter != D3DADAPTER_DEFAULT || pPresentationParameters == nullptr)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;

    Device* device = nullptr;
    const HRESULT result = Device::Create(this, hFocusWindow, BehaviorFlags, pPresentationParameters, &device);
    if (FAILED(result))
        return result;
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
}
}

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion)
{
    HRESULT injected;
    if (PortD3D9::TakeInjectedFailure("Direct3DCreate9", &injected))
        return nullptr;
    if (SDKVersion != D3D_SDK_VERSION)
        return nullptr;
    return new PortD3D9::Direct3D9();
}
