#pragma once

#include "camera/Camera.h"

// The 3D orbit view's camera: the eye moves on a sphere about the target. A left drag
// pans eye and target, a right drag orbits, the wheel moves towards or away from the
// target within limits derived from the last placement.
class C3DDiyViewCamera : public CCamera
{
public:
    explicit C3DDiyViewCamera(QWidget* owner);
    C3DDiyViewCamera(QWidget* owner, float polarLimit);

    void update(CameraHost* clock) override;
    // Also derives distance, polar, azimuth and the wheel's distance limits.
    void setLookAt(const VECTOR3D& eye, const VECTOR3D& target) override;
    void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) override;
    void reset() override;
    void updateMouse() override;
    void updateKeyboard() override;
    void handleHomeKey() override;

    // When |eye - target| lies in [minDistance, maxDistance], stores it as distance and
    // returns true; otherwise false.
    bool checkDistance(const VECTOR3D& eye);
    // Columns 1 and 0 of the inverse view matrix.
    void getPanAxes(VECTOR3D* up, VECTOR3D* right) const;

    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    // The eye about the target: polar degrees from +y, azimuth degrees about y from +z
    // towards +x.
    float distance = 0.0f;
    float polar = 0.0f;
    float azimuth = 0.0f;
    float maxDistance = 9999999.0f;
    float minDistance = 0.0f;
    // polar stays below it.
    float polarLimit = 90.0f;
};
