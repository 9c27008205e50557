// Compiled with the include path of our D3DX's own sources, this must fail:
// D3DX builds on the Direct3D 9 interface, never on the port's device.
#include "d3d9/device.h"

int ReachesDevice()
{
    return 0;
}
