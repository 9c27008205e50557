// The scene's one light: a direction (kept at unit length) and a colour, the
// same everywhere. Also the engine's default lighting constants.
#ifndef ENGINE_DIRECTIONALLIGHT_H
#define ENGINE_DIRECTIONALLIGHT_H

#include <d3dx9.h>

namespace Graphics
{
class DirectionalLight;

// A behaviour that turns or recolours the light.
class DirectionalLightController
{
public:
    virtual void Update(DirectionalLight* i_light) = 0;
    virtual ~DirectionalLightController() {}
};

class DirectionalLight
{
public:
    // Leaves the vectors unset: Initialize must run before any other use.
    DirectionalLight();
    ~DirectionalLight();

    // Stores the direction normalised and the colour as given.
    void Initialize(D3DXVECTOR3 i_direction, D3DXVECTOR3 i_color);
    // Stores the direction normalised.
    void SetDirection(D3DXVECTOR3 i_direction);
    D3DXVECTOR3 GetDirection() const;
    void SetColor(D3DXVECTOR3 i_color);
    D3DXVECTOR3 GetColor() const;
    // A null controller is ignored: the previous one stays.
    void SetController(DirectionalLightController* i_controller);
    // Runs the controller, if any.
    void Update();

private:
    D3DXVECTOR3 m_direction;
    D3DXVECTOR3 m_color;
    DirectionalLightController* m_pController;
};
}

// Every material's ambient colour, and the level's light colour and direction
// (straight down).
extern const D3DXVECTOR3 defaultAmbientLight;
extern const D3DXVECTOR3 defaultLightColor;
extern const D3DXVECTOR3 defaultLightDirection;

#endif
