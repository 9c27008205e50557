// One visible object of the scene: the player or a floor tile. It owns its
// mesh and material, keeps its placement, borrows the camera, the light and
// an optional controller that runs once per frame.
#ifndef ENGINE_ACTOR_H
#define ENGINE_ACTOR_H

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include "material.h"
#include "mesh.h"

namespace Graphics
{
class Camera;
class DirectionalLight;
}

namespace Engine
{
class Actor;

class ActorController
{
public:
    virtual void Update(Actor& i_actor) = 0;
    virtual ~ActorController() = default;
};

class Actor
{
public:
    // The three strings are borrowed and must outlive the actor. Nothing is
    // loaded here.
    Actor(const char* i_typeName, D3DXVECTOR3 i_position, D3DXVECTOR3 i_spareVector1, D3DXVECTOR3 i_spareVector2,
        D3DXVECTOR3 i_rotationAxis, D3DXVECTOR3 i_direction, float i_rotationAngle, const char* i_materialPath,
        const char* i_meshPath, float i_speed);
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // A null controller is ignored and the previous one stays.
    void SetController(ActorController* i_controller);
    void SetLight(Graphics::DirectionalLight* i_light);
    void SetCamera(Graphics::Camera* i_camera);

    // The camera and the light must be set before loading and drawing.
    void LoadMaterial(IDirect3DDevice9* i_device, HWND i_window);
    bool LoadMesh(IDirect3DDevice9* i_device, HWND i_window);

    void Update();
    void Draw();
    // Around a reset of a lost device: the mesh lets its buffers go, then
    // makes them again, and the constants loading set are set again.
    void OnLostDevice();
    void OnResetDevice();
    // Recomputes the orientation from the axis and the angle first.
    D3DXMATRIX GetModelToWorld();
    void ToggleTexture();

    D3DXVECTOR3 GetPosition() const { return m_position; }
    void SetPosition(D3DXVECTOR3 i_position) { m_position = i_position; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float i_speed) { m_speed = i_speed; }
    // Degrees; reaches the orientation at the next GetModelToWorld.
    float GetRotationAngle() const { return m_rotationAngle; }
    void SetRotationAngle(float i_rotationAngle) { m_rotationAngle = i_rotationAngle; }
    D3DXQUATERNION GetOrientation() const { return m_orientation; }
    void SetOrientation(D3DXQUATERNION i_orientation) { m_orientation = i_orientation; }
    D3DXVECTOR3 GetDirection() const { return m_direction; }
    const char* GetTypeName() const { return m_typeName; }
    bool IsActive() const { return m_isActive; }
    void SetActive(bool i_isActive) { m_isActive = i_isActive; }
    D3DXVECTOR3 GetSpareVector1() const { return m_spareVector1; }
    D3DXVECTOR3 GetSpareVector2() const { return m_spareVector2; }
    void SetSpareVector2(D3DXVECTOR3 i_vector) { m_spareVector2 = i_vector; }
    bool GetSpareFlag() const { return m_spareFlag; }
    void SetSpareFlag(bool i_flag) { m_spareFlag = i_flag; }

    const Material& GetMaterial() const { return m_material; }
    const char* GetMaterialPath() const { return m_materialPath; }
    const char* GetMeshPath() const { return m_meshPath; }
    ActorController* GetController() const { return m_pController; }

private:
    void UpdateOrientation();
    // The constants the material sets once it is loaded, and again after a
    // reset of the device.
    void SetMaterialConstants();

    // Declared before the mesh so that the mesh is destroyed first.
    Material m_material;
    Mesh m_mesh;
    Graphics::Camera* m_pCamera;
    Graphics::DirectionalLight* m_pLight;
    const char* m_typeName;
    const char* m_meshPath;
    const char* m_materialPath;
    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_spareVector1;
    D3DXVECTOR3 m_spareVector2;
    D3DXVECTOR3 m_rotationAxis;
    D3DXVECTOR3 m_direction;
    D3DXQUATERNION m_orientation;
    float m_speed;
    float m_rotationAngle;
    ActorController* m_pController;
    bool m_spareFlag;
    bool m_isActive;
};
}

#endif
