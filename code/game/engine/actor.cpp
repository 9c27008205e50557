#include "actor.h"

#include "camera.h"
#include "directionallight.h"

namespace
{
// Degrees to radians, taken in single precision.
const float kRadiansPerDegree = 0.017453292f;
}

Engine::Actor::Actor(const char* i_typeName, D3DXVECTOR3 i_position, D3DXVECTOR3 i_spareVector1,
    D3DXVECTOR3 i_spareVector2, D3DXVECTOR3 i_rotationAxis, D3DXVECTOR3 i_direction, float i_rotationAngle,
    const char* i_materialPath, const char* i_meshPath, float i_speed)
    : m_pCamera(nullptr),
      m_pLight(nullptr),
      m_typeName(i_typeName),
      m_meshPath(i_meshPath),
      m_materialPath(i_materialPath),
      m_position(i_position),
      m_spareVector1(i_spareVector1),
      m_spareVector2(i_spareVector2),
      m_rotationAxis(i_rotationAxis),
      m_direction(i_direction),
      m_speed(i_speed),
      m_rotationAngle(i_rotationAngle),
      m_pController(nullptr),
      m_spareFlag(false),
      m_isActive(false)
{
    UpdateOrientation();
}

void Engine::Actor::SetController(ActorController* i_controller)
{
    if (i_controller)
    {
        m_pController = i_controller;
    }
}

void Engine::Actor::SetLight(Graphics::DirectionalLight* i_light)
{
    m_pLight = i_light;
}

void Engine::Actor::SetCamera(Graphics::Camera* i_camera)
{
    m_pCamera = i_camera;
}

void Engine::Actor::LoadMaterial(IDirect3DDevice9* i_device, HWND i_window)
{
    // Each step reports its own failure; the sequence goes on regardless.
    m_material.Load(m_materialPath, i_window, i_device);
    m_material.LoadFragmentShader();
    m_material.LoadVertexShader();
    SetMaterialConstants();
}

void Engine::Actor::SetMaterialConstants()
{
    m_material.SetColorModifier();
    m_material.SetLightColors(defaultAmbientLight, m_pLight->GetColor());
}

bool Engine::Actor::LoadMesh(IDirect3DDevice9* i_device, HWND i_window)
{
    return m_mesh.Load(i_device, i_window, m_meshPath);
}

void Engine::Actor::OnLostDevice()
{
    m_mesh.OnLostDevice();
}

void Engine::Actor::OnResetDevice()
{
    m_mesh.OnResetDevice();
    // Shader constants are the device's state, which a reset may clear.
    m_material.SetDefaultConstants();
    SetMaterialConstants();
}

void Engine::Actor::Update()
{
    if (m_pController)
    {
        m_pController->Update(*this);
    }
}

void Engine::Actor::Draw()
{
    m_material.SetShaders();
    const D3DXMATRIX viewToScreen = m_pCamera->GetViewToScreen();
    const D3DXMATRIX worldToView = m_pCamera->GetWorldToView();
    m_material.SetTransforms(worldToView, viewToScreen);
    m_material.SetTextures();
    m_material.SetLightDirection(m_pLight->GetDirection());
    m_material.SetModelToWorld(GetModelToWorld());
    m_mesh.Bind();
    m_mesh.Draw();
}

D3DXMATRIX Engine::Actor::GetModelToWorld()
{
    UpdateOrientation();
    D3DXMATRIX modelToWorld;
    D3DXMatrixTransformation(&modelToWorld, nullptr, nullptr, nullptr, nullptr, &m_orientation, &m_position);
    return modelToWorld;
}

void Engine::Actor::ToggleTexture()
{
    m_material.ToggleTexture();
}

void Engine::Actor::UpdateOrientation()
{
    D3DXQuaternionRotationAxis(&m_orientation, &m_rotationAxis, m_rotationAngle * kRadiansPerDegree);
}
