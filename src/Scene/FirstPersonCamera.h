#pragma once

#include "Scene/Camera.h"

// Head-bob phase shared by all walk cameras, radians.
extern float g_bobPhase;

// The walk-through camera: a right drag looks around, W/S/A/D and the arrow keys walk at
// moveSpeed per millisecond of frame time, the wheel steps along the view direction on
// the ground. The target is not moved; the view comes from eye and direction.
class CFirstPersonCamera : public CCamera
{
public:
    explicit CFirstPersonCamera(QWidget* owner);

    void update(CSceneMan* clock) override;
    void setLookAt(const VECTOR3D& eye, const VECTOR3D& target) override;
    void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) override;
    void reset() override;
    void updateViewMatrix() override;
    void updateMouse() override;
    void updateKeyboard() override;
    void handleHomeKey() override;

    // Highest pitch up or down, degrees.
    static constexpr float maxPitch = 85.0f;

    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    // Degrees, positive looking up.
    float pitch = 0.0f;
    // The motion of the current frame.
    VECTOR3D moveVector;

private:
    void updatePitchFromDirection();
};
