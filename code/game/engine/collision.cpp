#include "collision.h"

#include <vector>

namespace
{
std::vector<SharedPointer<Engine::Actor>> s_registeredActors;

// Half the side of every actor's square on the floor, in world units.
const double kHalfExtent = 2.5;
}

bool Collision::Initialize()
{
    return true;
}

void Collision::AddActor(SharedPointer<Engine::Actor> i_actor)
{
    s_registeredActors.push_back(i_actor);
}

bool Collision::AreColliding(SharedPointer<Engine::Actor> i_first, SharedPointer<Engine::Actor> i_second)
{
    const D3DXVECTOR3 a = i_first->GetPosition();
    const D3DXVECTOR3 b = i_second->GetPosition();
    const double ax = a.x, az = a.z, bx = b.x, bz = b.z;
    return ax < bx + kHalfExtent && ax > bx - kHalfExtent && az < bz + kHalfExtent && az > bz - kHalfExtent;
}

bool Collision::ShutDown()
{
    s_registeredActors.clear();
    return true;
}
