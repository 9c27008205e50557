#include "game.h"

#include "controllers.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/collision.h"
#include "engine/debuglines.h"
#include "engine/directionallight.h"
#include "engine/graphics.h"
#include "engine/hashedstring.h"
#include "engine/input.h"
#include "engine/sharedpointers.h"
#include "engine/sprite.h"

#include <windows.h>
#include <mmsystem.h>

#include <vector>

namespace
{
// Made before the entry point runs; the level set-up gives them their values.
Graphics::Camera* s_camera = new Graphics::Camera();
Graphics::DirectionalLight* s_light = new Graphics::DirectionalLight();
MyCameraController* s_cameraController = new MyCameraController();
MyLightController* s_lightController = new MyLightController();
PlayerController* s_playerController = new PlayerController();
// One object serves all 21 tiles: the controllers keep no state.
StaticObjectController* s_staticObjectController = new StaticObjectController();

std::vector<SharedPointer<Engine::Actor>> s_actors;
std::vector<SharedPointer<Graphics::Sprite>> s_sprites;
SharedPointer<Graphics::DebugLines> s_debugLines(new Graphics::DebugLines());
bool s_shouldDrawDebugLines = false;

const float kFastSpeed = 5.0f;
const float kSlowSpeed = 1.0f;
const float kNormalSpeed = 2.5f;
const float kDebugLineHeight = 4.0f;
const D3DCOLOR kDebugLineColor = 0xFFFFFFFF;

struct sTile
{
    const char* typeName;
    float x;
    float z;
};

// The floor: 3 columns (x = -5, 0, 5) by 7 rows (z = 0 to 30), in creation order.
const sTile kLevelTiles[] = {
    {"slow", -5.0f, 0.0f},
    {"fast", 0.0f, 5.0f},
    {"normal", 0.0f, 0.0f},
    {"slow", -5.0f, 5.0f},
    {"fast", 0.0f, 10.0f},
    {"fast", 5.0f, 10.0f},
    {"slow", 5.0f, 5.0f},
    {"normal", 5.0f, 0.0f},
    {"fast", -5.0f, 10.0f},
    {"slow", -5.0f, 15.0f},
    {"slow", 0.0f, 15.0f},
    {"fast", 5.0f, 15.0f},
    {"fast", -5.0f, 20.0f},
    {"fast", 0.0f, 20.0f},
    {"fast", 5.0f, 20.0f},
    {"slow", -5.0f, 25.0f},
    {"fast", 0.0f, 25.0f},
    {"slow", 5.0f, 25.0f},
    {"slow", -5.0f, 30.0f},
    {"endLevel", 0.0f, 30.0f},
    {"slow", 5.0f, 30.0f},
};

const char* MaterialOfTile(const char* i_typeName)
{
    const HashedString typeName(i_typeName);
    if (typeName == HashedString("slow"))
    {
        return "data/redBrick.material";
    }
    if (typeName == HashedString("fast"))
    {
        return "data/greenBrick.material";
    }
    return "data/greyBrick.material";
}

void AddActor(Engine::Actor* i_actor, Engine::ActorController* i_controller)
{
    SharedPointer<Engine::Actor> actor(i_actor);
    actor->SetController(i_controller);
    actor->SetLight(s_light);
    actor->SetCamera(s_camera);
    s_actors.push_back(actor);
    Graphics::AddActor(actor);
    Collision::AddActor(actor);
}

void AddDebugLine(Engine::Actor& i_player)
{
    s_debugLines->SetTransforms(s_camera->GetWorldToView(), s_camera->GetViewToScreen());
    const D3DXVECTOR3 position = i_player.GetPosition();
    const float speed = i_player.GetSpeed();
    const float start[] = {position.x + speed, position.y + kDebugLineHeight, position.z};
    const float end[] = {position.x - speed, position.y + kDebugLineHeight, position.z};
    s_debugLines->AddLine(start, end, kDebugLineColor);
}

// The first active tile under the player sets its speed; the "endLevel" tile
// ends the game whether it is active or not.
void ApplyTileRules(bool* o_quit)
{
    const SharedPointer<Engine::Actor>& player = s_actors[0];
    for (size_t i = 1; i < s_actors.size(); ++i)
    {
        const SharedPointer<Engine::Actor>& tile = s_actors[i];
        if (!Collision::AreColliding(player, tile))
        {
            player->SetSpeed(kNormalSpeed);
            continue;
        }
        const HashedString typeName(tile->GetTypeName());
        if (tile->IsActive())
        {
            if (typeName == HashedString("fast"))
            {
                player->SetSpeed(kFastSpeed);
                return;
            }
            if (typeName == HashedString("slow"))
            {
                player->SetSpeed(kSlowSpeed);
                return;
            }
            if (typeName == HashedString("normal"))
            {
                player->SetSpeed(kNormalSpeed);
                return;
            }
        }
        if (typeName == HashedString("endLevel"))
        {
            *o_quit = true;
            return;
        }
    }
}

template <class T>
void Delete(T*& io_pointer)
{
    delete io_pointer;
    io_pointer = nullptr;
}
}

bool Game::Initialize()
{
    s_camera->Initialize(D3DXVECTOR3(0.0f, 0.0f, -10.0f), 0.1f, 100.0f, 60.0f);
    s_light->Initialize(defaultLightDirection, defaultLightColor);
    s_light->SetController(s_lightController);
    s_camera->SetController(s_cameraController);
    Graphics::SetDebugLines(s_debugLines);

    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 rotationAxis(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 direction(0.0f, 0.0f, -1.0f);
    AddActor(new Engine::Actor("player", zero, zero, zero, rotationAxis, direction, 180.0f, "data/character.material",
                 "data/character.mesh.bin", 2.5f),
        s_playerController);
    for (const sTile& tile : kLevelTiles)
    {
        AddActor(new Engine::Actor(tile.typeName, D3DXVECTOR3(tile.x, 0.0f, tile.z), zero, zero, rotationAxis,
                     direction, 0.0f, MaterialOfTile(tile.typeName), "data/plane.mesh.bin", 1.0f),
            s_staticObjectController);
    }

    SharedPointer<Graphics::Sprite> logo(new Graphics::Sprite(
        "data/logo.dds", Graphics::sRectangle(-1.0f, -0.6f, 1.0f, 0.6f), Graphics::sRectangle(0.0f, 1.0f, 0.0f, 1.0f)));
    s_sprites.push_back(logo);
    Graphics::AddSprite(logo);

    Graphics::LoadContent();
    return PlaySoundA("data/LevelOne.wav", NULL, SND_ASYNC | SND_LOOP) != FALSE;
}

void Game::Update(bool* o_quit)
{
    if (Input::IsKeyDown(VK_F1))
    {
        s_shouldDrawDebugLines = !s_shouldDrawDebugLines;
    }
    Engine::Actor& player = *s_actors[0];
    if (s_shouldDrawDebugLines)
    {
        AddDebugLine(player);
    }
    for (const SharedPointer<Engine::Actor>& actor : s_actors)
    {
        actor->Update();
    }
    s_camera->Follow(player.GetPosition(), player.GetDirection(), player.GetOrientation());
    s_light->Update();
    ApplyTileRules(o_quit);
}

void Game::ShutDown()
{
    s_actors.clear();
    s_sprites.clear();
    Delete(s_camera);
    Delete(s_light);
    Delete(s_cameraController);
    Delete(s_playerController);
    Delete(s_lightController);
    Delete(s_staticObjectController);
}
