// The tests' view of the graphics context (code/game/engine/graphics.cpp).
// The game has no such accessor: graphics_inspection.cpp compiles the
// module's own source with it.
#ifndef TESTS_INSPECTION_GRAPHICS_INSPECTION_H
#define TESTS_INSPECTION_GRAPHICS_INSPECTION_H

#include "engine/graphics.h"

namespace Graphics
{
// The device made by Initialize, or null once ShutDown has let go of it.
// Tests read frames through it.
IDirect3DDevice9* GetDevice();
}

#endif
