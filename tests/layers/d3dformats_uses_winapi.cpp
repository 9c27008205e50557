// Compiled with the include path of d3dformats' own sources: the Windows API
// it is written against is there (on Linux our declarations, code/winapi).
#include <d3d9.h>
#include <windows.h>

#include "dds_format.h"

int UsesTheWindowsApi()
{
    return static_cast<int>(DdsFormat::kHeaderSize);
}
