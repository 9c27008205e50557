// The game's behaviour objects: they read the keyboard and the left mouse
// button once per frame and move, turn or switch what they are attached to.
// They hold no state, so one object can drive many actors.
#ifndef GAME_CONTROLLERS_H
#define GAME_CONTROLLERS_H

#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/directionallight.h"

// Walks the player with W, A, S, D (scaled by its speed and the frame time),
// turns it with Q and E, and flips its active flag with the left button.
class PlayerController : public Engine::ActorController
{
public:
    void Update(Engine::Actor& i_actor) override;
};

// Flips a tile's active flag and switches its texture with the left button.
class StaticObjectController : public Engine::ActorController
{
public:
    void Update(Engine::Actor& i_actor) override;
};

// Turns the light with J, L (x), K, I (z) and O, U (y).
class MyLightController : public Graphics::DirectionalLightController
{
public:
    void Update(Graphics::DirectionalLight* i_light) override;
};

// Moves the camera with A, D (x) and W, S (y). Attached to the camera, whose
// own update the game never runs.
class MyCameraController : public Graphics::CameraController
{
public:
    void Update(Graphics::Camera* i_camera) override;
};

#endif
