#include "d3d9/direct3d9.h"

#include "d3d9/device.h"
#include "hooks/port_hooks.h"

namespace PortD3D9
{
HRESULT Direct3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
    D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface)
{
    if (ppReturnedDeviceInterface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    if (Adapter != D3DADAPTER_DEFAULT || pPresentationParameters == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    if (DeviceType != D3DDEVTYPE_HAL)
    {
        return D3DERR_NOTAVAILABLE;
    }

    Device* device = nullptr;
    const HRESULT result = Device::Create(this, hFocusWindow, BehaviorFlags, pPresentationParameters, &device);
    if (FAILED(result))
    {
        return result;
    }
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
}
}

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION)
    {
        return nullptr;
    }
    IDirect3D9* const direct3D = new PortD3D9::Direct3D9();
    const PortHooks::Table* const hooks = PortHooks::g_installed;
    if (__builtin_expect(hooks == nullptr, 1))
    {
        return direct3D;
    }
    return hooks->direct3DCreated(direct3D);
}
