// Compiled with the include path of our D3DX's own sources: what D3DX builds
// on is there.
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include "dds_format.h"
#include "shader_tokens.h"

int UsesInterfacesOnly()
{
    return static_cast<int>(DdsFormat::kHeaderSize);
}
