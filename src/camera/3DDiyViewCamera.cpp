/*
 * Turns recorded mouse input into pan, orbit and zoom around a target. The eye is described twice,
 * as a point and as distance, polar and azimuth, and each motion must keep the two in step.
 * update() applies the input first and then loads the matrices, so a frame is drawn with its own
 * motion.
 */
#include "camera/3DDiyViewCamera.h"

#include "camera/OrbitSteps.h"

C3DDiyViewCamera::C3DDiyViewCamera(QWidget* owner) : CCamera(owner) {}

C3DDiyViewCamera::C3DDiyViewCamera(QWidget* owner, float limit) : CCamera(owner), polarLimit(limit) {}

void C3DDiyViewCamera::update(CameraHost*)
{
    updateKeyboard();
    updateMouse();
    loadProjection();
    loadModelView();
}

void C3DDiyViewCamera::setLookAt(const VECTOR3D& newEye, const VECTOR3D& newTarget)
{
    // Must come first: the base class sets direction, from which the angles below are derived.
    CCamera::setLookAt(newEye, newTarget);
    distance = (newTarget - newEye).length();
    OrbitSteps::anglesFromDirection(direction, polar, azimuth);

    // The wheel range is a tenth to twenty times the starting distance, held to 50 and 5000: a
    // distance of 300 gives 30 and 6000, hence 50 to 5000.
    minDistance = 0.1f * distance;
    if (minDistance < 50.0f)
        minDistance = 50.0f;
    maxDistance = 20.0f * distance;
    if (maxDistance > 5000.0f)
        maxDistance = 5000.0f;
}

void C3DDiyViewCamera::setFrustum(float l, float r, float t, float b, float nearPlane, float farPlane)
{
    setPerspectiveFrustum(left, right, top, bottom, l, r, t, b, nearPlane, farPlane);
}

void C3DDiyViewCamera::reset()
{
    CCamera::reset();
    left = right = bottom = top = 0.0f;
    distance = polar = azimuth = 0.0f;
    target = VECTOR3D();
    maxDistance = 9999999.0f;
    minDistance = 0.0f;
    polarLimit = 60.0f;
}

bool C3DDiyViewCamera::checkDistance(const VECTOR3D& candidate)
{
    const float d = (candidate - target).length();
    if (d < minDistance || d > maxDistance)
        return false;
    // Stored only on success, so a refused step leaves the orbit radius matching the eye.
    distance = d;
    return true;
}

void C3DDiyViewCamera::getPanAxes(VECTOR3D* up, VECTOR3D* rightAxis) const
{
    getViewAxes(up, rightAxis, nullptr);
}

void C3DDiyViewCamera::updateMouse()
{
    const VECTOR3D oldEye = eye;
    const VECTOR3D oldTarget = target;
    const int dx = mouseX - pressX;
    const int dy = mouseY - pressY;
    const bool dragged = dx != 0 || dy != 0;
    const int held = pressedButtons & acceptedButtons;

    // Left drag pans: the scene follows the cursor.
    if ((held & LeftButton) != 0 && dragged) {
        VECTOR3D up, rightAxis;
        getPanAxes(&up, &rightAxis);
        const VECTOR3D across = rightAxis * static_cast<float>(dx) * moveSpeed;
        const VECTOR3D upwards = up * static_cast<float>(dy) * moveSpeed;
        // Eye and target shift by the same vector, so distance, polar and azimuth stay valid.
        target -= across;
        target += upwards;
        eye -= across;
        eye += upwards;
        direction = (target - eye).normalized();
    }

    // Right drag orbits about the target. A polar step reaching 0 or the limit is refused
    // (not clamped); the azimuth part of the step still turns.
    if ((held & RightButton) != 0 && dragged) {
        const float p = polar + static_cast<float>(dy) * turnSpeed;
        if (p > 0.00001f && polarLimit > p + 0.00001f)
            polar = p;
        azimuth = OrbitSteps::turnAzimuth(azimuth, static_cast<float>(dx) * turnSpeed);
        eye = OrbitSteps::eyeOnSphere(target, distance, polar, azimuth);
        // updateViewMatrix() looks along direction and not at target, so direction has to be
        // refreshed after the eye moves.
        direction = (target - eye).normalized();
    }

    // Wheel: forward moves towards the target, within the distance limits.
    if (wheelDelta != 0) {
        // One notch of 120 at a zoomStep of 0.1 moves the eye 12 units.
        const VECTOR3D candidate = eye + direction * (static_cast<float>(wheelDelta) * zoomStep);
        if (checkDistance(candidate))
            eye = candidate;
        // Cleared even when the step was refused, or it would be tried again every frame.
        wheelDelta = 0;
    }

    finishMouseStep();

    if (eye != oldEye || target != oldTarget)
        updateViewMatrix();
}

void C3DDiyViewCamera::updateKeyboard()
{
    handleHomeKey();
}

void C3DDiyViewCamera::handleHomeKey()
{
    homeKeyWithFrustum(left, right, top, bottom);
}
