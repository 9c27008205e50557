// The tests' view of the level's state (code/game/game.cpp), as it is. The
// game has no such accessors: game_inspection.cpp compiles the level's own
// source with them.
#ifndef TESTS_INSPECTION_GAME_INSPECTION_H
#define TESTS_INSPECTION_GAME_INSPECTION_H

#include "game.h"

#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/debuglines.h"
#include "engine/directionallight.h"
#include "engine/sharedpointers.h"
#include "engine/sprite.h"

#include <vector>

namespace Game
{
const std::vector<SharedPointer<Engine::Actor>>& GetActors();
const std::vector<SharedPointer<Graphics::Sprite>>& GetSprites();
Graphics::Camera* GetCamera();
Graphics::DirectionalLight* GetLight();
SharedPointer<Graphics::DebugLines> GetDebugLines();
bool IsDrawingDebugLines();
}

#endif
