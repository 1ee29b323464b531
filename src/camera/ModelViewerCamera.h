#pragma once

#include "camera/Camera.h"

// An orbit camera without panning: any accepted button held orbits (the eye may go below
// the target), the wheel moves towards or away from the target.
class CModelViewerCamera : public CCamera
{
public:
    explicit CModelViewerCamera(QWidget* owner);

    void update(CameraHost* clock) override;
    void setLookAt(const VECTOR3D& eye, const VECTOR3D& target) override;
    void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) override;
    void reset() override;
    void updateMouse() override;
    void updateKeyboard() override;
    void handleHomeKey() override;

    bool checkDistance(const VECTOR3D& eye);

    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float distance = 0.0f;
    float polar = 0.0f;
    float azimuth = 0.0f;
    float maxDistance = 9999999.0f;
    float minDistance = 0.0f;
};
