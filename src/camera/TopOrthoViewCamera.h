#pragma once

#include "camera/Camera.h"

struct ViewportRect;

// Orthographic camera looking down on the plan: the plan view, and (a second object) the
// corner mini-map. A left or right drag pans, the wheel zooms. The mini-map camera takes
// only input inside the mini-map rectangle, where a click jumps into the walk-through at
// the clicked point.
class CTopOrthoViewCamera : public CCamera
{
public:
    explicit CTopOrthoViewCamera(QWidget* owner);

    void update(CameraHost* clock) override;
    // Orthographic bounds = the arguments times zoom; angles, aspect and planes unchanged.
    void setFrustum(float left, float right, float top, float bottom, float nearPlane, float farPlane) override;
    void reset() override;
    bool handleMouse(int button, int eventType, int x, int y, int wheelDelta) override;
    void updateMouse() override;
    void updateKeyboard() override;
    void handleHomeKey() override;

    // Frustum bounds as last given, times zoom.
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;

private:
    // Whether this is the scene manager's mini-map camera.
    bool isMapCamera() const;
    // The mini-map rectangle in widget pixels (y down): x0..x1, y0..y1 inclusive; false
    // when there is no mini-map rectangle.
    bool mapRectInWidget(ViewportRect& rect, int& x0, int& x1, int& y0, int& y1) const;
    // Steps of updateMouse().
    bool enterWalkThroughAtClick();
    void applyWheelZoom();
};
