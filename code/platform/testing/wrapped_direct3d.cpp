// Placeholder until the wrapping interface is written.
#include "controls.h"
#include "port_testing.h"

IDirect3D9* TestControls::WrapDirect3D(IDirect3D9* i_portInterface)
{
    return i_portInterface;
}

IDirect3DDevice9* PortTest::GetNewestDevice()
{
    return nullptr;
}
