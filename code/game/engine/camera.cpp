#include "camera.h"

#include "usersettings.h"

namespace
{
// Degrees to radians, in single precision.
const float kRadiansPerDegree = 0.017453292f;
// Subtracted from the target: 2.5 units above it and 10 behind it.
const D3DXVECTOR3 kFollowOffset(0.0f, -2.5f, 10.0f);
}

Graphics::Camera::Camera() : m_nearPlane(0.0f), m_farPlane(0.0f), m_fieldOfView(0.0f), m_pController(nullptr)
{
}

Graphics::Camera::~Camera()
{
}

void Graphics::Camera::Initialize(D3DXVECTOR3 i_position, float i_nearPlane, float i_farPlane, float i_fieldOfView)
{
    m_position = i_position;
    m_nearPlane = i_nearPlane;
    m_farPlane = i_farPlane;
    m_fieldOfView = i_fieldOfView * kRadiansPerDegree;
}

void Graphics::Camera::SetController(CameraController* i_controller)
{
    if (i_controller != nullptr)
    {
        m_pController = i_controller;
    }
}

void Graphics::Camera::Update()
{
    if (m_pController != nullptr)
    {
        m_pController->Update(this);
    }
}

D3DXVECTOR3 Graphics::Camera::GetPosition() const
{
    return m_position;
}

void Graphics::Camera::SetPosition(D3DXVECTOR3 i_position)
{
    m_position = i_position;
}

void Graphics::Camera::Follow(
    D3DXVECTOR3 i_targetPosition, D3DXVECTOR3 i_targetDirection, D3DXQUATERNION i_targetOrientation)
{
    m_followPosition = i_targetPosition;
    m_followDirection = i_targetDirection;
    m_followOrientation = i_targetOrientation;
    m_position = i_targetPosition - kFollowOffset;
}

D3DXMATRIX Graphics::Camera::GetViewToScreen() const
{
    const float width = static_cast<float>(UserSettings::GetWidth());
    const float height = static_cast<float>(UserSettings::GetHeight());
    const float aspect = width / height;
    D3DXMATRIX transform_viewToScreen;
    D3DXMatrixPerspectiveFovLH(&transform_viewToScreen, m_fieldOfView, aspect, m_nearPlane, m_farPlane);
    return transform_viewToScreen;
}

D3DXMATRIX Graphics::Camera::GetWorldToView() const
{
    D3DXMATRIX transform_viewToWorld;
    D3DXMatrixTransformation(&transform_viewToWorld, nullptr, nullptr, nullptr, nullptr, nullptr, &m_position);
    // The inverse of a rotation and a translation: the transposed rotation,
    // and the translation taken back through it.
    const D3DXMATRIX& m = transform_viewToWorld;
    const D3DXVECTOR3 r1(m._11, m._12, m._13);
    const D3DXVECTOR3 r2(m._21, m._22, m._23);
    const D3DXVECTOR3 r3(m._31, m._32, m._33);
    const D3DXVECTOR3 t(m._41, m._42, m._43);
    return D3DXMATRIX(r1.x, r2.x, r3.x, 0.0f, r1.y, r2.y, r3.y, 0.0f, r1.z, r2.z, r3.z, 0.0f, -D3DXVec3Dot(&t, &r1),
        -D3DXVec3Dot(&t, &r2), -D3DXVec3Dot(&t, &r3), 1.0f);
}
