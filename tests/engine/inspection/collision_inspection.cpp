// The collision module's source with the tests' accessor. Linked in place of
// engine/collision.cpp (see code/game/CMakeLists.txt).
#include "engine/collision.cpp"

#include "collision_inspection.h"

const std::vector<SharedPointer<Engine::Actor>>& Collision::GetRegisteredActors()
{
    return s_registeredActors;
}
