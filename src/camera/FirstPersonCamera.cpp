/*
 * Turns held buttons, the wheel and held keys into a new eye and direction once per frame, then
 * rebuilds the view from them. update() fixes the order: frame time first because the walking step
 * is scaled by it, the mouse before the keyboard so that walking follows the heading just turned,
 * and the matrices last. handleKey() notes when a walk begins, and walkMilliseconds() uses that
 * note once to shorten the first step.
 */
#include "camera/FirstPersonCamera.h"

#include "camera/AngleUnits.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

CFirstPersonCamera::CFirstPersonCamera(QWidget* owner) : CCamera(owner) {}

void CFirstPersonCamera::update(CameraHost* clock)
{
    updateFrameTime(clock);
    updateMouse();
    updateKeyboard();
    updateViewMatrix();
    loadProjection();
    loadModelView();
    afterUpdate(clock);
}

void CFirstPersonCamera::updatePitchFromDirection()
{
    // Measuring against the horizontal length needs no unit vector and gives -90 to 90 degrees:
    // direction (0, 1, -1) gives 45.
    pitch = std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)) * kRadToDeg;
}

void CFirstPersonCamera::setLookAt(const VECTOR3D& newEye, const VECTOR3D& newTarget)
{
    CCamera::setLookAt(newEye, newTarget);
    updatePitchFromDirection();
}

void CFirstPersonCamera::updateViewMatrix()
{
    CCamera::updateViewMatrix();
    // Keeps pitch in step with direction, because the next drag adds to the stored pitch instead
    // of measuring it again.
    updatePitchFromDirection();
}

void CFirstPersonCamera::setFrustum(float l, float r, float t, float b, float nearPlane, float farPlane)
{
    setPerspectiveFrustum(left, right, top, bottom, l, r, t, b, nearPlane, farPlane);
}

void CFirstPersonCamera::reset()
{
    CCamera::reset();
    left = right = bottom = top = 0.0f;
    pitch = 0.0f;
    moveVector = VECTOR3D();
}

void CFirstPersonCamera::handleHomeKey()
{
    homeKeyWithFrustum(left, right, top, bottom);
}

bool CFirstPersonCamera::handleKey(int key, int eventType, QKeyEvent* event)
{
    // Held keys are compared before and after the base call, so a second movement key pressed
    // during a walk does not restart its clock.
    const bool walking = movesOnItsOwn();
    const bool taken = CCamera::handleKey(key, eventType, event);
    if (!walking && movesOnItsOwn()) {
        m_walkStart = Clock::now();
        m_walkStartPending = true;
    }
    return taken;
}

bool CFirstPersonCamera::movesOnItsOwn() const
{
    const bool ground = isKeyDown(keys[KeyForward]) || isKeyDown(keys[KeyBack]) || isKeyDown(keys[KeyLeft]) ||
                        isKeyDown(keys[KeyRight]);
    return ground || (verticalMoves && (isKeyDown(keys[KeyUp]) || isKeyDown(keys[KeyDown])));
}

int CFirstPersonCamera::walkMilliseconds()
{
    if (!m_walkStartPending)
        return frameTime;
    m_walkStartPending = false;
    // Unsigned: the tick counter wraps.
    const std::uint32_t sinceStart = Clock::now() - m_walkStart;
    // The smaller of the two counts: a key pressed 12 ms ago after a pause of 500 ms walks for 12
    // ms.
    return sinceStart < std::uint32_t(frameTime) ? int(sinceStart) : frameTime;
}

void CFirstPersonCamera::updateMouse()
{
    if ((pressedButtons & acceptedButtons) != 0) {
        const int dx = mouseX - pressX;
        const int dy = mouseY - pressY;
        if (dx != 0 || dy != 0) {
            // Dragging right turns right.
            const float a = static_cast<float>(dx) * turnSpeed * kDegToRad;
            // Rotates the heading about y: at 90 degrees, x and z of (0, -1) become (1, 0), the
            // same side that KeyRight walks to.
            const float c = std::cos(a), s = std::sin(a);
            const float x = direction.x, z = direction.z;
            direction.x = x * c - z * s;
            direction.z = x * s + z * c;

            // Dragging down looks down; never straight up or down, so that the
            // horizontal heading survives.
            pitch -= static_cast<float>(dy) * turnSpeed;
            pitch = std::clamp(pitch, -maxPitch, maxPitch);

            const float h = std::sqrt(direction.x * direction.x + direction.z * direction.z);
            const float sinPitch = std::sin(pitch * kDegToRad);
            // Without a horizontal part there is no heading to rescale and h would be a divisor
            // near zero. Otherwise k brings x and z to the cosine of the pitch: at 30 degrees y is
            // 0.5 and the horizontal length 0.866.
            if (h < 0.00001f) {
                direction = VECTOR3D(0.0f, sinPitch, 0.0f);
            } else {
                direction.y = sinPitch;
                const float k = std::sqrt(1.0f - direction.y * direction.y) / h;
                direction.x *= k;
                direction.z *= k;
            }
            direction.normalize();
        }
        finishMouseStep();
    }

    moveVector = VECTOR3D();
    if (wheelDelta != 0) {
        // Flattened and normalized, so looking up or down does not shorten the wheel step. The eye
        // moves here at once; updateKeyboard() clears moveVector before it adds the walking step.
        moveVector = VECTOR3D(direction.x, 0.0f, direction.z).normalized();
        eye += moveVector * (static_cast<float>(wheelDelta) * zoomStep);
        wheelDelta = 0;
    }
}

void CFirstPersonCamera::updateKeyboard()
{
    handleHomeKey();

    moveVector = VECTOR3D();
    const VECTOR3D ahead(direction.x, 0.0f, direction.z);
    if (isKeyDown(keys[KeyForward]))
        moveVector += ahead;
    if (isKeyDown(keys[KeyBack]))
        moveVector -= ahead;
    if (verticalMoves) {
        if (isKeyDown(keys[KeyUp]))
            moveVector.y += direction.y;
        if (isKeyDown(keys[KeyDown]))
            moveVector.y -= direction.y;
    }
    if (isKeyDown(keys[KeyRight]))
        moveVector += VECTOR3D(-direction.z, 0.0f, direction.x);
    if (isKeyDown(keys[KeyLeft]))
        moveVector += VECTOR3D(direction.z, 0.0f, -direction.x);

    // Head bob while walking.
    if (moveVector.x != 0.0f || moveVector.z != 0.0f) {
        // Added before the normalization, so the bob tilts the step without lengthening it. The
        // phase gains about 10 degrees per walked frame, which makes a cycle of 36 frames.
        moveVector.y += 0.02f * std::sin(g_bobPhase);
        g_bobPhase += 0.1745329f;
        if (g_bobPhase > 6.2831855f)
            g_bobPhase -= 6.2831855f;
    }

    // The same speed in every direction, diagonals included, whatever the frame rate.
    moveVector.normalize();
    // Called even when no key moves the eye, so a pending walk start is used up in this frame.
    moveVector *= static_cast<float>(walkMilliseconds()) * moveSpeed;
    eye += moveVector;
}
