// The scene's one camera. It never rotates: it looks along +z with +y up, so
// its view depends on its position alone. The projection follows the window's
// aspect ratio from the user settings.
#ifndef ENGINE_CAMERA_H
#define ENGINE_CAMERA_H

#include <d3dx9.h>

namespace Graphics
{
class Camera;

// A behaviour that moves the camera.
class CameraController
{
public:
    virtual void Update(Camera* i_camera) = 0;
    virtual ~CameraController() {}
};

class Camera
{
public:
    // Leaves the vectors unset: Initialize must run before any other use.
    Camera();
    ~Camera();

    // i_fieldOfView is the vertical field of view in degrees.
    void Initialize(D3DXVECTOR3 i_position, float i_nearPlane, float i_farPlane, float i_fieldOfView);
    // A null controller is ignored: the previous one stays.
    void SetController(CameraController* i_controller);
    // Runs the controller, if any.
    void Update();

    D3DXVECTOR3 GetPosition() const;
    void SetPosition(D3DXVECTOR3 i_position);
    // Places the eye 2.5 units above and 10 units behind (towards -z) the
    // target. The direction and the orientation are only stored.
    void Follow(D3DXVECTOR3 i_targetPosition, D3DXVECTOR3 i_targetDirection, D3DXQUATERNION i_targetOrientation);

    // Both matrices are rebuilt at every call (row vectors, left-handed).
    D3DXMATRIX GetViewToScreen() const;
    D3DXMATRIX GetWorldToView() const;

private:
    D3DXVECTOR3 m_position;
    float m_nearPlane;
    float m_farPlane;
    float m_fieldOfView;
    CameraController* m_pController;
    D3DXVECTOR3 m_followPosition;
    D3DXVECTOR3 m_followDirection;
    D3DXQUATERNION m_followOrientation;
};
}

#endif
