#pragma once

#include "math/MATRIX44.h"
#include "math/PLANE.h"
#include "math/VECTOR3D.h"

#include <QPointer>

#include <cstdint>

class CameraHost;
class QKeyEvent;
class QWidget;

// Base of the cameras of the view modes.
//
// A camera holds an eye, a unit view direction and a target, the projection parameters,
// the view and projection matrices, and the state of the mouse buttons, the mouse
// position, the wheel and eight keys. The event handlers only record input; update(),
// called once at the start of every paint, turns what was gathered since the previous
// frame into motion and loads the projection and view matrices into GL.
//
// The matrices are computed directly (they equal what gluLookAt, gluPerspective,
// glFrustum and glOrtho build), so placing a camera or giving it a projection needs no GL
// context; only update(), loadProjection(), loadModelView() and the mult...Matrix() calls
// touch GL. GUI thread only.
class CCamera
{
public:
    // Indices into keys, as mapKey() gives them.
    enum CameraKey : int {
        KeyLeft = 0,
        KeyRight = 1,
        KeyForward = 2,
        KeyBack = 3,
        KeyUp = 4,
        KeyDown = 5,
        KeyHome = 6,
        KeyControl = 7,
        KeyNone = 255,
    };

    // Qt event types handed to handleMouse() and handleKey().
    enum EventType : int {
        MousePress = 2,
        MouseRelease = 3,
        MouseMove = 5,
        KeyPress = 6,
        KeyRelease = 7,
        Wheel = 31,
    };

    // Mouse buttons, as Qt numbers them.
    enum Button : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

    explicit CCamera(QWidget* owner);
    virtual ~CCamera();

    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The per-frame step. clock is the camera's host (the scene manager), whose start time
    // is the walk camera's frame clock.
    virtual void update(CameraHost* clock);
    // Places the camera; every placement becomes the new home view.
    virtual void setLookAt(const VECTOR3D& eye, const VECTOR3D& target);
    virtual void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) = 0;
    // Zeroes the projection, the input state and the placement except the target, the home
    // view, the speeds and the zoom. Afterwards no button is accepted until setInputOptions().
    virtual void reset();
    // Records a mouse event (eventType: 2 press, 3 release, 5 move, 31 wheel; button 1, 2 or 4;
    // widget coordinates, y down). Returns whether the camera took the event.
    virtual bool handleMouse(int button, int eventType, int x, int y, int wheelDelta);
    // Records a key event (6 press, 7 release); event may be null. Returns whether taken.
    virtual bool handleKey(int key, int eventType, QKeyEvent* event);
    // viewMatrix from eye and direction (the target is not used).
    virtual void updateViewMatrix();
    // The CameraKey of a Qt key code, KeyNone for keys the cameras do not use.
    virtual int mapKey(int key);
    virtual void updateMouse() = 0;
    virtual void updateKeyboard() = 0;
    // While Home is held: back to the home view and zoom.
    virtual void handleHomeKey();
    // frameTime = now - the clock's start time; the start time becomes now.
    virtual void updateFrameTime(CameraHost* clock);
    virtual void afterUpdate(CameraHost* clock);
    // Whether the next update() moves the camera without new input (the walk camera with a
    // movement key held): the view keeps painting while the current camera does.
    virtual bool movesOnItsOwn() const { return false; }

    // acceptedButtons from the three buttons, and the three flags.
    void setInputOptions(bool left, bool middle, bool right, bool spare, bool warp, bool vertical);
    void setSpeeds(float turn, float move, float zoomStepValue);
    // zoom and homeZoom.
    void setZoom(float z);
    void setPerspective(float fovYDegrees, float aspectRatio, float nearPlane, float farPlane);
    void computeFrustumPlanes();

    // Load or multiply the GL matrices (need the 3D view's context current).
    void loadProjection() const;
    void loadModelView() const;
    void multProjectionMatrix() const;
    void multModelViewMatrix() const;

    MATRIX44 getModelViewMatrix() const { return viewMatrix; }
    MATRIX44 getProjectionMatrix() const { return projectionMatrix; }
    float getFarClipZ() const { return -farDist; }
    VECTOR3D getEye() const { return eye; }
    // Replaces the eye only; the view follows at the next updateViewMatrix().
    void setEye(const VECTOR3D& e) { eye = e; }
    VECTOR3D getDirection() const { return direction; }
    VECTOR3D getTarget() const { return target; }
    // The camera's axes in the scene: columns 1, 0 and 2 of the inverse view matrix.
    void getViewAxes(VECTOR3D* up, VECTOR3D* right, VECTOR3D* back) const;
    // Top-right corner of the far plane in view space.
    VECTOR3D getFarCorner() const;
    static bool isKeyDown(std::uint8_t state) { return (state & 1) != 0; }

    // The up vector used to build the view: +y, or -z when looking straight up or down.
    static VECTOR3D upVectorFor(const VECTOR3D& direction);
    // The matrix gluLookAt(eye, center, up) multiplies onto the stack, computed as GLU does.
    static MATRIX44 lookAtMatrix(const VECTOR3D& eye, const VECTOR3D& center, const VECTOR3D& up);

    // The GL view (null once it is gone).
    QWidget* owner() const;

    // ---- State ----
    VECTOR3D homeEye;
    VECTOR3D homeDirection;
    VECTOR3D homeTarget;
    VECTOR3D eye;
    // Unit view direction.
    VECTOR3D direction;
    VECTOR3D target;
    // Fields of view in degrees.
    float fovY = 0.0f;
    float fovX = 0.0f;
    float nearDist = 0.0f;
    float farDist = 0.0f;
    float aspect = 0.0f;
    float focalLength = 0.0f;
    // Column-major, as GL takes them.
    MATRIX44 viewMatrix;
    MATRIX44 projectionMatrix;
    // View-space planes: near, far, left, right, bottom, top.
    PLANE frustumPlanes[6];
    // Buttons the camera reacts to and buttons held (1 left, 2 right, 4 middle).
    int acceptedButtons = 0;
    int pressedButtons = 0;
    // Stored and not consulted.
    bool spareOption = false;
    // The walk camera's up and down keys move along the view direction's height.
    bool verticalMoves = false;
    // Key states by CameraKey; bit 0 = held, bit 7 = pressed since the last reset.
    std::uint8_t keys[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // After each mouse step the cursor is put back at the press point.
    bool warpCursor = false;
    // Reference point of drags and the latest mouse position (widget pixels, y down).
    int pressX = 0;
    int pressY = 0;
    int mouseX = 0;
    int mouseY = 0;
    // Wheel delta waiting for the next frame (120 a notch).
    int wheelDelta = 0;
    // Degrees per pixel of drag.
    float turnSpeed = 0.01f;
    // Movement per pixel of drag, or per millisecond (walk camera).
    float moveSpeed = 5.0f;
    // Zoom change or distance per wheel unit.
    float zoomStep = 0.1f;
    // Scale of the frustum bounds (plan camera) and the value Home restores.
    float zoom = 1.0f;
    float homeZoom = 1.0f;
    // Milliseconds between the two latest frames.
    int frameTime = 0;

protected:
    // The perspective frustum of the walk, orbit and model-viewer cameras: the bounds are
    // stored multiplied by zoom in the four references.
    void setPerspectiveFrustum(float& boundLeft, float& boundRight, float& boundTop, float& boundBottom, float left,
                               float right, float top, float bottom, float nearPlane, float farPlane);
    // The Home key of the four cameras: their frustum is given again divided by the old zoom.
    void homeKeyWithFrustum(float boundLeft, float boundRight, float boundTop, float boundBottom);
    // Ends a mouse step: the cursor goes back to the press point (warpCursor), or the press
    // point moves to the latest position, so that the next frame measures only new motion.
    void finishMouseStep();
    // Whether eye, target or direction differs from the home view.
    bool awayFromHome() const;

private:
    QPointer<QWidget> m_owner;
};
