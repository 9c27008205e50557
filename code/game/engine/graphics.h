// The graphics context: the Direct3D 9 interface and device of the main
// window, the three things drawn each frame (actors, sprites, one debug-lines
// object) and the frame itself. The compiled shader loader of the same module
// is declared in engine/shaders.h.
#ifndef ENGINE_GRAPHICS_H
#define ENGINE_GRAPHICS_H

#include <windows.h>
#include <d3d9.h>

#include "sharedpointers.h"

namespace Engine
{
class Actor;
}

namespace Graphics
{
class Sprite;
class DebugLines;

// Starts the frame timer, creates the interface and the device for i_window
// and makes the eight samplers filter linearly. False (after a message box
// owned by i_window) when the interface or the device cannot be created.
bool Initialize(HWND i_window);

// The lists share their entries with the caller; entries are never removed.
void AddActor(SharedPointer<Engine::Actor> i_actor);
void AddSprite(SharedPointer<Sprite> i_sprite);
// Replaces the debug-lines object (the previous one is let go).
void SetDebugLines(SharedPointer<DebugLines> i_debugLines);

// Loads every registered actor (material, then mesh), sprite and the debug
// lines, in that order. Each reports its own failures.
void LoadContent();

// Draws one frame: debug lines (while F1 has toggled them on), the actors,
// then the sprites over everything, and presents it.
void Render();

// Releases the device and the interface. Safe before Initialize and twice.
// Always true. The draw lists keep their entries until the program ends;
// their Direct3D objects keep the device alive until they are released.
bool ShutDown();
}

#endif
