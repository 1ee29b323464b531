/*
 * Holds the state and mathematics the view cameras share. Event handlers only record buttons,
 * positions, wheel and keys; the per-frame update() turns them into motion through the derived
 * classes and then loads both matrices into GL. Placements also store a home view, which the Home
 * key restores. Projection setters fill the shared parameters first, because the frustum planes
 * are computed from them. GLEW's header stays first, as it must precede other GL headers.
 */
#include <GL/glew.h>

#include "camera/Camera.h"

#include "camera/CameraHost.h"
#include "camera/AngleUnits.h"
#include "platform/Clock.h"

#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>

namespace
{
// The vector helpers of GLU's look-at: a zero vector is left as it is.
void normalizeGlu(float v[3])
{
    const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r == 0.0f)
        return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void crossGlu(const float a[3], const float b[3], float result[3])
{
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
}
}

CCamera::CCamera(QWidget* owner) : m_owner(owner)
{
    for (PLANE& plane : frustumPlanes) {
        plane.normal = VECTOR3D();
        plane.d = 0.0f;
    }
}

CCamera::~CCamera() = default;

QWidget* CCamera::owner() const
{
    return m_owner.data();
}

// ---- Per-frame step ----

void CCamera::update(CameraHost*)
{
    updateKeyboard();
    updateMouse();
    // Input has been applied by now, so the matrices loaded are this frame's. The model-view load
    // comes last and leaves GL in GL_MODELVIEW mode for what follows.
    loadProjection();
    loadModelView();
}

void CCamera::updateFrameTime(CameraHost* clock)
{
    const std::uint32_t now = Clock::now();
    // Without a clock there is no start time to measure from, so the frame counts as 0 ms.
    if (!clock) {
        frameTime = 0;
        return;
    }
    // Tick counts wrap: the span is the unsigned difference.
    frameTime = static_cast<int>(now - clock->getStartTime());
    // Moved on only after the difference is taken; the other way round every span would be 0.
    clock->setStartTime(now);
}

void CCamera::afterUpdate(CameraHost*) {}

// ---- Placement ----

VECTOR3D CCamera::upVectorFor(const VECTOR3D& dir)
{
    const VECTOR3D yAxis(0.0f, 1.0f, 0.0f);
    // The cross product vanishes when dir is parallel to the y axis. With +y as the up hint,
    // lookAtMatrix() would then get a zero side vector and a degenerate matrix.
    if (dir.cross(yAxis) == VECTOR3D(0.0f, 0.0f, 0.0f))
        return VECTOR3D(0.0f, 0.0f, -1.0f);
    return yAxis;
}

MATRIX44 CCamera::lookAtMatrix(const VECTOR3D& eyePoint, const VECTOR3D& center, const VECTOR3D& upHint)
{
    float forward[3] = {center.x - eyePoint.x, center.y - eyePoint.y, center.z - eyePoint.z};
    float up[3] = {upHint.x, upHint.y, upHint.z};
    float side[3];
    normalizeGlu(forward);
    crossGlu(forward, up, side);
    normalizeGlu(side);
    // Recomputed from the other two axes, so the three are perpendicular even when upHint was not
    // at right angles to the view.
    crossGlu(side, forward, up);

    // Only the rotation part is assigned below. Entries 3, 7, 11 to 15 keep their constructed
    // values, so the code relies on a new MATRIX44 being the identity.
    MATRIX44 m;
    float* e = m.entries;
    e[0] = side[0];
    e[4] = side[1];
    e[8] = side[2];
    e[1] = up[0];
    e[5] = up[1];
    e[9] = up[2];
    e[2] = -forward[0];
    e[6] = -forward[1];
    e[10] = -forward[2];

    // Then the translation by -eye, multiplied on as GL does it.
    const float x = -eyePoint.x, y = -eyePoint.y, z = -eyePoint.z;
    // For an eye at (0, 0, 5) looking at the origin, e[10] is 1 and z is -5, so e[14] becomes -5:
    // the origin lies 5 units in front of the camera.
    e[12] = e[0] * x + e[4] * y + e[8] * z + e[12];
    e[13] = e[1] * x + e[5] * y + e[9] * z + e[13];
    e[14] = e[2] * x + e[6] * y + e[10] * z + e[14];
    e[15] = e[3] * x + e[7] * y + e[11] * z + e[15];
    return m;
}

void CCamera::setLookAt(const VECTOR3D& newEye, const VECTOR3D& newTarget)
{
    eye = newEye;
    direction = (newTarget - newEye).normalized();
    target = newTarget;

    // Copied from the fields just set, so awayFromHome() is false right after a placement.
    homeEye = eye;
    homeDirection = direction;
    homeTarget = target;

    viewMatrix = lookAtMatrix(eye, target, upVectorFor(direction));
}

void CCamera::updateViewMatrix()
{
    // Any point along direction serves as the centre. Callers that moved the eye or target must
    // have refreshed direction first.
    viewMatrix = lookAtMatrix(eye, eye + direction, upVectorFor(direction));
}

// ---- Projection ----

void CCamera::setPerspective(float fovYDegrees, float aspectRatio, float nearPlane, float farPlane)
{
    fovY = fovYDegrees;
    aspect = aspectRatio;
    nearDist = nearPlane;
    farDist = farPlane;
    // This equals 1 / tan(fovX / 2), from which the next line recovers fovX. With fovY 90 and
    // aspect 2 it is 1 / (1 * 2) = 0.5, and fovX is 2 * atan(2), about 126.9 degrees.
    focalLength = 1.0f / (std::tan(fovY * 0.5f * kDegToRad) * aspect);
    fovX = 2.0f * std::atan(1.0f / focalLength) * kRadToDeg;
    // Reads focalLength, aspect, nearDist and farDist, so it has to follow their assignment.
    computeFrustumPlanes();
    projectionMatrix.setPerspective(fovY, aspect, nearPlane, farPlane);
}

void CCamera::setPerspectiveFrustum(float& boundLeft, float& boundRight, float& boundTop, float& boundBottom,
                                    float left, float right, float top, float bottom, float nearPlane,
                                    float farPlane)
{
    // The caller's fields receive the bounds already multiplied by zoom: a left of -2 at zoom 0.5
    // is stored as -1. homeKeyWithFrustum() depends on this when it divides the zoom out again.
    boundLeft = left * zoom;
    boundRight = right * zoom;
    boundTop = top * zoom;
    boundBottom = bottom * zoom;
    nearDist = nearPlane;
    farDist = farPlane;
    aspect = (boundRight - boundLeft) / (boundTop - boundBottom);
    focalLength = nearPlane;
    fovX = 2.0f * std::atan(aspect / focalLength) * kRadToDeg;
    computeFrustumPlanes();
    projectionMatrix.setFrustum(boundLeft, boundRight, boundBottom, boundTop, nearPlane, farPlane);
}

void CCamera::computeFrustumPlanes()
{
    const float e = focalLength;
    const float a = aspect;
    const float n = nearDist;
    const float f = farDist;
    // Lengths of the unscaled side normals; dividing by them makes the normals unit vectors.
    const float sideLength = std::sqrt(e * e + 1.0f);
    const float heightLength = std::sqrt(e * e + a * a);

    // Normals point into the frustum, so a point p in front of this plane has normal · p + d above
    // 0: with n = 1, the point z = -5 gives 5 - 1 = 4.
    frustumPlanes[0].normal = VECTOR3D(0.0f, 0.0f, -1.0f);
    frustumPlanes[0].d = -n;
    frustumPlanes[1].normal = VECTOR3D(0.0f, 0.0f, 1.0f);
    frustumPlanes[1].d = f;
    // Side planes pass through the eye, the origin of view space, which is why their d is 0.
    frustumPlanes[2].normal = VECTOR3D(e, 0.0f, -1.0f) / sideLength;
    frustumPlanes[2].d = 0.0f;
    frustumPlanes[3].normal = VECTOR3D(-e, 0.0f, -1.0f) / sideLength;
    frustumPlanes[3].d = 0.0f;
    frustumPlanes[4].normal = VECTOR3D(0.0f, e, -a) / heightLength;
    frustumPlanes[4].d = 0.0f;
    frustumPlanes[5].normal = VECTOR3D(0.0f, -e, -a) / heightLength;
    frustumPlanes[5].d = 0.0f;
}

// ---- Settings ----

void CCamera::setInputOptions(bool left, bool middle, bool right, bool spare, bool warp, bool vertical)
{
    // Each button is a separate bit, so the sum works as a mask: left and right give 1 + 2 = 3.
    acceptedButtons = (left ? LeftButton : 0) + (middle ? MiddleButton : 0) + (right ? RightButton : 0);
    spareOption = spare;
    warpCursor = warp;
    verticalMoves = vertical;
}

void CCamera::setSpeeds(float turn, float move, float zoomStepValue)
{
    turnSpeed = turn;
    moveSpeed = move;
    zoomStep = zoomStepValue;
}

void CCamera::setZoom(float z)
{
    // The projection is not rebuilt here; a frustum takes up the new zoom when its bounds are next
    // set.
    zoom = z;
    homeZoom = z;
}

void CCamera::reset()
{
    for (PLANE& plane : frustumPlanes)
        plane.normal = VECTOR3D();
    direction = VECTOR3D();
    eye = VECTOR3D();
    fovY = fovX = aspect = nearDist = farDist = focalLength = 0.0f;
    acceptedButtons = pressedButtons = 0;
    spareOption = warpCursor = verticalMoves = false;
    for (std::uint8_t& key : keys)
        key = 0;
    wheelDelta = 0;
    pressX = pressY = mouseX = mouseY = 0;
    viewMatrix.setIdentity();
    projectionMatrix.setIdentity();
}

// ---- GL matrices ----

void CCamera::loadProjection() const
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMultMatrixf(projectionMatrix);
}

void CCamera::loadModelView() const
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(viewMatrix);
}

void CCamera::multProjectionMatrix() const
{
    // Multiplies onto whichever GL matrix is current; unlike loadProjection(), it neither selects
    // a mode nor clears the stack's top.
    glMultMatrixf(projectionMatrix);
}

void CCamera::multModelViewMatrix() const
{
    glMultMatrixf(viewMatrix);
}

void CCamera::getViewAxes(VECTOR3D* up, VECTOR3D* right, VECTOR3D* back) const
{
    // The view matrix takes scene to view, so the columns of its inverse are the camera's axes
    // expressed in the scene. A null pointer skips that axis.
    const MATRIX44 inverse = viewMatrix.inverse();
    const VECTOR4D c0 = inverse.column(0), c1 = inverse.column(1), c2 = inverse.column(2);
    if (up)
        *up = VECTOR3D(c1.x, c1.y, c1.z);
    if (right)
        *right = VECTOR3D(c0.x, c0.y, c0.z);
    if (back)
        *back = VECTOR3D(c2.x, c2.y, c2.z);
}

VECTOR3D CCamera::getFarCorner() const
{
    // Half the far plane's height is tan(fovY / 2) * farDist. With fovY 90, aspect 2 and farDist
    // 100 the corner is (200, 100, -100).
    const float t = std::tan(fovY * 0.5f * kDegToRad);
    return VECTOR3D(t * farDist * aspect, t * farDist, -farDist);
}

// ---- Input ----

int CCamera::mapKey(int key)
{
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_D:
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_W:
    case Qt::Key_Up:
        return KeyForward;
    case Qt::Key_S:
    case Qt::Key_Down:
        return KeyBack;
    case Qt::Key_E:
    case Qt::Key_PageUp:
        return KeyUp;
    case Qt::Key_Q:
    case Qt::Key_PageDown:
        return KeyDown;
    case Qt::Key_Home:
        return KeyHome;
    case Qt::Key_Control:
        return KeyControl;
    default:
        return KeyNone;
    }
}

bool CCamera::handleKey(int key, int eventType, QKeyEvent* event)
{
    const int index = mapKey(key);
    // Keeps the index inside keys; KeyNone, 255, is dropped here. Such keys are still reported as
    // taken.
    if (index < 0 || index >= 8)
        return true;
    if (eventType == KeyPress) {
        // Sets bit 0 (held) and bit 7 (pressed) together. A release clears only bit 0 and leaves
        // 0x80.
        keys[index] = 0x81;
    } else if (!event || !event->isAutoRepeat()) {
        // Auto-repeated releases keep the key held.
        keys[index] &= static_cast<std::uint8_t>(~1u);
    }
    return true;
}

bool CCamera::handleMouse(int button, int eventType, int x, int y, int wheel)
{
    // Other buttons must not alter the mask, though their press still moves the reference point
    // below.
    const bool knownButton = button == LeftButton || button == RightButton || button == MiddleButton;
    switch (eventType) {
    case MouseRelease:
        if (knownButton)
            pressedButtons &= ~button;
        break;
    case MousePress:
        if (knownButton)
            pressedButtons |= button;
        // Press point and current position start out equal, so a drag begins at zero and does not
        // jump from the previous cursor position.
        pressX = mouseX = x;
        pressY = mouseY = y;
        break;
    case Wheel:
        // The latest delta replaces one still waiting.
        wheelDelta = wheel;
        break;
    case MouseMove:
        // The press point stays put, so several moves between two frames add up to one difference.
        mouseX = x;
        mouseY = y;
        break;
    default:
        break;
    }
    return true;
}

void CCamera::finishMouseStep()
{
    QWidget* widget = owner();
    if (warpCursor && widget) {
        // The press point is in widget coordinates while QCursor::setPos() takes screen
        // coordinates, hence the mapping.
        QCursor::setPos(widget->mapToGlobal(QPoint(pressX, pressY)));
        return;
    }
    // A move from 100 to 110 counts as 10 in this frame and as 0 in the next unless the mouse
    // moves again.
    pressX = mouseX;
    pressY = mouseY;
}

bool CCamera::awayFromHome() const
{
    return eye != homeEye || target != homeTarget || direction != homeDirection;
}

void CCamera::handleHomeKey()
{
    if (!isKeyDown(keys[KeyHome]))
        return;
    // Home acts on every frame while held, so this test avoids placing the camera again when it is
    // already there. The arguments refer to the very fields setLookAt() rewrites, which is
    // harmless because it stores the same values back.
    if (awayFromHome())
        setLookAt(homeEye, homeTarget);
    if (zoom != homeZoom) {
        zoom = homeZoom;
        setPerspective(fovY, aspect, nearDist, farDist);
    }
}

// The bounds are taken by value: setFrustum() overwrites the camera's own fields, which callers
// pass in here.
void CCamera::homeKeyWithFrustum(float boundLeft, float boundRight, float boundTop, float boundBottom)
{
    if (!isKeyDown(keys[KeyHome]))
        return;
    if (awayFromHome())
        setLookAt(homeEye, homeTarget);
    // A zoom of 0 is excluded because the bounds are divided by it.
    if (zoom != homeZoom && zoom != 0.0f) {
        const float z = zoom;
        // Set before setFrustum(), which multiplies by the current zoom. A bound stored as 4 at
        // zoom 2 is passed on as 4 / 2 = 2 and, with homeZoom 1, stored as 2.
        zoom = homeZoom;
        setFrustum(boundLeft / z, boundRight / z, boundTop / z, boundBottom / z, nearDist, farDist);
    }
}
