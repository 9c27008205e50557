#include "controllers.h"

#include "engine/input.h"
#include "engine/time.h"

#include <windows.h>

namespace
{
// Degrees added or taken per update while E or Q is held; not scaled by time.
const float kPlayerRotationStep = 10.0f;
const float kLightTurningRate = 1.0f;
const float kCameraMovementRate = 1.0f;

struct sKeyOffset
{
    int virtualKey;
    D3DXVECTOR3 offset;
};

// Adds the offsets of the held keys in the order given, so opposite keys cancel.
template <size_t count>
D3DXVECTOR3 SumHeldKeys(const sKeyOffset (&i_keys)[count])
{
    D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
    for (const sKeyOffset& key : i_keys)
    {
        if (Input::IsKeyDown(key.virtualKey))
        {
            sum += key.offset;
        }
    }
    return sum;
}
}

void PlayerController::Update(Engine::Actor& i_actor)
{
    static const sKeyOffset keys[] = {
        {'A', D3DXVECTOR3(-1.0f, 0.0f, 0.0f)},
        {'D', D3DXVECTOR3(1.0f, 0.0f, 0.0f)},
        {'W', D3DXVECTOR3(0.0f, 0.0f, 1.0f)},
        {'S', D3DXVECTOR3(0.0f, 0.0f, -1.0f)},
    };
    D3DXVECTOR3 offset = SumHeldKeys(keys);
    float angle = i_actor.GetRotationAngle();
    if (Input::IsKeyDown('E'))
    {
        angle += kPlayerRotationStep;
        i_actor.SetRotationAngle(angle);
    }
    if (Input::IsKeyDown('Q'))
    {
        angle -= kPlayerRotationStep;
        i_actor.SetRotationAngle(angle);
    }
    if (Input::IsMouseButtonDown(VK_LBUTTON))
    {
        i_actor.SetActive(!i_actor.IsActive());
    }
    offset *= i_actor.GetSpeed() * Time::GetFrameSeconds();
    i_actor.SetPosition(i_actor.GetPosition() + offset);
}

void StaticObjectController::Update(Engine::Actor& i_actor)
{
    if (Input::IsMouseButtonDown(VK_LBUTTON))
    {
        i_actor.SetActive(!i_actor.IsActive());
        i_actor.ToggleTexture();
    }
}

void MyLightController::Update(Graphics::DirectionalLight* i_light)
{
    static const sKeyOffset keys[] = {
        {'L', D3DXVECTOR3(-1.0f, 0.0f, 0.0f)},
        {'J', D3DXVECTOR3(1.0f, 0.0f, 0.0f)},
        {'K', D3DXVECTOR3(0.0f, 0.0f, 1.0f)},
        {'I', D3DXVECTOR3(0.0f, 0.0f, -1.0f)},
        {'O', D3DXVECTOR3(0.0f, 1.0f, 0.0f)},
        {'U', D3DXVECTOR3(0.0f, -1.0f, 0.0f)},
    };
    const D3DXVECTOR3 offset = SumHeldKeys(keys) * (Time::GetFrameSeconds() * kLightTurningRate);
    i_light->SetDirection(i_light->GetDirection() + offset);
}

void MyCameraController::Update(Graphics::Camera* i_camera)
{
    static const sKeyOffset keys[] = {
        {'A', D3DXVECTOR3(-1.0f, 0.0f, 0.0f)},
        {'D', D3DXVECTOR3(1.0f, 0.0f, 0.0f)},
        {'W', D3DXVECTOR3(0.0f, 1.0f, 0.0f)},
        {'S', D3DXVECTOR3(0.0f, -1.0f, 0.0f)},
    };
    const D3DXVECTOR3 offset = SumHeldKeys(keys) * (Time::GetFrameSeconds() * kCameraMovementRate);
    i_camera->SetPosition(i_camera->GetPosition() + offset);
}
