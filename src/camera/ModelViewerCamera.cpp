/*
 * Keeps the eye on a sphere around target, described by distance, polar and azimuth, from which a
 * drag recomputes eye and direction. setLookAt() has to fill that state first, since updateMouse()
 * steps from the stored angles and not from the eye. The wheel changes the radius within the
 * limits derived there, and the view matrix is rebuilt only when the eye has moved.
 */
#include "camera/ModelViewerCamera.h"

#include "camera/OrbitSteps.h"

CModelViewerCamera::CModelViewerCamera(QWidget* owner) : CCamera(owner) {}

void CModelViewerCamera::update(CameraHost* clock)
{
    updateFrameTime(clock);
    updateKeyboard();
    updateMouse();
    loadProjection();
    loadModelView();
    afterUpdate(clock);
}

void CModelViewerCamera::setLookAt(const VECTOR3D& newEye, const VECTOR3D& newTarget)
{
    CCamera::setLookAt(newEye, newTarget);
    distance = (newTarget - newEye).length();
    OrbitSteps::anglesFromDirection(direction, polar, azimuth);

    // These limits are the model viewer's own: a near limit under 1 becomes 50 and a far
    // limit over 10 becomes 5000.
    minDistance = 0.1f * distance;
    if (minDistance < 1.0f)
        minDistance = 50.0f;
    // A distance of 200 gives a near limit of 20 and a far limit of 5000.
    maxDistance = 10.0f * distance;
    if (maxDistance > 10.0f)
        maxDistance = 5000.0f;
}

void CModelViewerCamera::setFrustum(float l, float r, float t, float b, float nearPlane, float farPlane)
{
    setPerspectiveFrustum(left, right, top, bottom, l, r, t, b, nearPlane, farPlane);
}

void CModelViewerCamera::reset()
{
    CCamera::reset();
    left = right = bottom = top = 0.0f;
    distance = polar = azimuth = 0.0f;
    target = VECTOR3D();
    maxDistance = 9999999.0f;
    minDistance = 0.0f;
}

// Accepting a candidate also stores its distance, so that the next drag orbits at the new radius;
// a refused one changes nothing.
bool CModelViewerCamera::checkDistance(const VECTOR3D& candidate)
{
    const float d = (candidate - target).length();
    if (d < minDistance || d > maxDistance)
        return false;
    distance = d;
    return true;
}

void CModelViewerCamera::updateMouse()
{
    const VECTOR3D oldEye = eye;
    const int dx = mouseX - pressX;
    const int dy = mouseY - pressY;

    // Any accepted button orbits; the eye may pass below the target.
    if ((pressedButtons & acceptedButtons) != 0 && (dx != 0 || dy != 0)) {
        const float p = polar + static_cast<float>(dy) * turnSpeed;
        // At a pole the azimuth would no longer affect the eye's position. A step past the range
        // is dropped whole, not clamped: polar 170 plus 15 stays 170, while the azimuth still
        // turns.
        if (p <= 179.99998f && p >= 0.00001f)
            polar = p;
        azimuth = OrbitSteps::turnAzimuth(azimuth, static_cast<float>(dx) * turnSpeed);
        eye = OrbitSteps::eyeOnSphere(target, distance, polar, azimuth);
        direction = (target - eye).normalized();
    }

    if (wheelDelta != 0) {
        const VECTOR3D candidate = eye + direction * (static_cast<float>(wheelDelta) * zoomStep);
        if (checkDistance(candidate))
            eye = candidate;
        wheelDelta = 0;
    }

    finishMouseStep();

    if (eye != oldEye)
        updateViewMatrix();
}

void CModelViewerCamera::updateKeyboard()
{
    handleHomeKey();
}

void CModelViewerCamera::handleHomeKey()
{
    homeKeyWithFrustum(left, right, top, bottom);
}
