#include "directionallight.h"

const D3DXVECTOR3 defaultAmbientLight(0.2f, 0.2f, 0.2f);
const D3DXVECTOR3 defaultLightColor(1.0f, 1.0f, 1.0f);
const D3DXVECTOR3 defaultLightDirection(0.0f, -1.0f, 0.0f);

Graphics::DirectionalLight::DirectionalLight() : m_pController(nullptr)
{
}

Graphics::DirectionalLight::~DirectionalLight()
{
}

void Graphics::DirectionalLight::Initialize(D3DXVECTOR3 i_direction, D3DXVECTOR3 i_color)
{
    D3DXVec3Normalize(&m_direction, &i_direction);
    m_color = i_color;
}

void Graphics::DirectionalLight::SetDirection(D3DXVECTOR3 i_direction)
{
    D3DXVec3Normalize(&m_direction, &i_direction);
}

D3DXVECTOR3 Graphics::DirectionalLight::GetDirection() const
{
    return m_direction;
}

void Graphics::DirectionalLight::SetColor(D3DXVECTOR3 i_color)
{
    m_color = i_color;
}

D3DXVECTOR3 Graphics::DirectionalLight::GetColor() const
{
    return m_color;
}

void Graphics::DirectionalLight::SetController(DirectionalLightController* i_controller)
{
    if (i_controller != nullptr)
    {
        m_pController = i_controller;
    }
}

void Graphics::DirectionalLight::Update()
{
    if (m_pController != nullptr)
    {
        m_pController->Update(this);
    }
}
