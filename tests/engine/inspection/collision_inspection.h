// The tests' view of the collision registry (code/game/engine/collision.cpp).
// The game has no such accessor: collision_inspection.cpp compiles the
// module's own source with it.
#ifndef TESTS_INSPECTION_COLLISION_INSPECTION_H
#define TESTS_INSPECTION_COLLISION_INSPECTION_H

#include "engine/collision.h"

#include <vector>

namespace Collision
{
const std::vector<SharedPointer<Engine::Actor>>& GetRegisteredActors();
}

#endif
