#pragma once

#include "camera/Camera.h"

// Head-bob phase shared by all walk cameras, radians.
extern float g_bobPhase;

// The walk-through camera: a right drag looks around, W/S/A/D and the arrow keys walk at
// moveSpeed per millisecond of frame time, the wheel steps along the view direction on
// the ground. The target is not moved; the view comes from eye and direction.
class CFirstPersonCamera : public CCamera
{
public:
    explicit CFirstPersonCamera(QWidget* owner);

    void update(CameraHost* clock) override;
    void setLookAt(const VECTOR3D& eye, const VECTOR3D& target) override;
    void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) override;
    void reset() override;
    void updateViewMatrix() override;
    void updateMouse() override;
    void updateKeyboard() override;
    void handleHomeKey() override;
    // A movement key pressed while none was held starts the walk at that moment.
    bool handleKey(int key, int eventType, QKeyEvent* event) override;
    // A movement key is held (up and down count only with vertical moves).
    bool movesOnItsOwn() const override;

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
    // Milliseconds to walk this frame: the frame time, or only the time since the walk began
    // when it began after the previous frame. The view paints no frames while nothing moves,
    // so the first step after a pause must not cover the pause.
    int walkMilliseconds();

    std::uint32_t m_walkStart = 0;
    bool m_walkStartPending = false;
};
