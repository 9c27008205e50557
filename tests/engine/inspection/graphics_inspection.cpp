// The graphics context's source with the tests' accessor. Linked in place
// of engine/graphics.cpp (see code/game/CMakeLists.txt).
#include "engine/graphics.cpp"

#include "graphics_inspection.h"

IDirect3DDevice9* Graphics::GetDevice()
{
    return s_direct3dDevice;
}
