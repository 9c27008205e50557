// Overlap of actors on the floor plane, and the registry of the actors that
// take part in collisions. Every actor occupies the square of side 5 centred
// on its position in the x-z plane.
#ifndef ENGINE_COLLISION_H
#define ENGINE_COLLISION_H

#include "actor.h"
#include "sharedpointers.h"

namespace Collision
{
// Always true.
bool Initialize();
// The registry keeps one reference to the actor until ShutDown.
void AddActor(SharedPointer<Engine::Actor> i_actor);
// True when |a.x - b.x| < 2.5 and |a.z - b.z| < 2.5; y plays no part.
bool AreColliding(SharedPointer<Engine::Actor> i_first, SharedPointer<Engine::Actor> i_second);
// Empties the registry. Always true; may be called more than once.
bool ShutDown();
}

#endif
