// Compiled with the game's own include path: the declared interfaces and the
// engine are there.
#include <d3d9.h>
#include <d3dx9.h>
#include <mmsystem.h>
#include <windows.h>

#include "engine/graphics.h"

int UsesTheDeclaredInterfaces()
{
    return static_cast<int>(sizeof(D3DPRESENT_PARAMETERS));
}
