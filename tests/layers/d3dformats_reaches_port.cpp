// Compiled with the include path of d3dformats' own sources, this must fail:
// d3dformats sits on the Windows API alone, below the port that builds on it.
#include "d3d9/device.h"

int ReachesPort()
{
    return 0;
}
