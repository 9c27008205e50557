// The level's source with the tests' accessors: they read its file-scope
// state directly. Linked in place of game.cpp (see code/game/CMakeLists.txt).
#include "game.cpp"

#include "game_inspection.h"

const std::vector<SharedPointer<Engine::Actor>>& Game::GetActors()
{
    return s_actors;
}

const std::vector<SharedPointer<Graphics::Sprite>>& Game::GetSprites()
{
    return s_sprites;
}

Graphics::Camera* Game::GetCamera()
{
    return s_camera;
}

Graphics::DirectionalLight* Game::GetLight()
{
    return s_light;
}

SharedPointer<Graphics::DebugLines> Game::GetDebugLines()
{
    return s_debugLines;
}

bool Game::IsDrawingDebugLines()
{
    return s_shouldDrawDebugLines;
}
