// The test control that reads a device's back buffer.
#include "d3d9/device.h"

#include <port_testing.h>

bool PortTest::ReadBackBuffer(IDirect3DDevice9* i_device, UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels)
{
    if (i_device == nullptr || o_width == nullptr || o_height == nullptr || o_pixels == nullptr)
        return false;
    // Every IDirect3DDevice9 of the port is a PortD3D9::Device.
    return static_cast<PortD3D9::Device*>(i_device)->ReadBackBuffer(o_width, o_height, o_pixels);
}
