// IDirect3D9: the factory of devices.
#ifndef PORT_D3D9_DIRECT3D9_H
#define PORT_D3D9_DIRECT3D9_H

#include "d3d9/com_object.h"

namespace PortD3D9
{
class Direct3D9 final : public ComObject<IDirect3D9>
{
public:
    Direct3D9() = default;

    UINT GetAdapterCount() override { return 1; }
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
        D3DPRESENT_PARAMETERS* pPresentationParameters, IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~Direct3D9() override = default;
};
}

#endif
