/*
 * Pans by moving the eye in x and z, zooms by rescaling the orthographic bounds, and turns a click
 * in the mini-map into a jump to the walk-through. handleMouse() filters input for the mini-map
 * camera and leaves button and wheel state for updateMouse() to use up in the next frame. There
 * the jump is tried first and ends the step, so the same click does not also pan. The mini-map's
 * rectangle comes from CameraLinks, the view height and the cameras from CameraHost.
 */
#include "camera/TopOrthoViewCamera.h"

#include "camera/CameraLinks.h"
#include "camera/CameraHost.h"

CTopOrthoViewCamera::CTopOrthoViewCamera(QWidget* owner) : CCamera(owner) {}

void CTopOrthoViewCamera::update(CameraHost*)
{
    updateKeyboard();
    updateMouse();
    loadProjection();
    loadModelView();
}

void CTopOrthoViewCamera::setFrustum(float l, float r, float t, float b, float nearPlane, float farPlane)
{
    left = l * zoom;
    right = r * zoom;
    top = t * zoom;
    bottom = b * zoom;
    nearDist = nearPlane;
    farDist = farPlane;
    projectionMatrix.setOrtho(left, right, bottom, top, nearPlane, farPlane);
}

void CTopOrthoViewCamera::reset()
{
    CCamera::reset();
    left = right = bottom = top = 0.0f;
}

bool CTopOrthoViewCamera::isMapCamera() const
{
    const CameraHost* scene = CameraHost::instance();
    return scene && scene->getMapCamera() == this;
}

bool CTopOrthoViewCamera::mapRectInWidget(ViewportRect& rect, int& x0, int& x1, int& y0, int& y1) const
{
    if (!CameraLinks::get().currentMiniMapViewport(rect))
        return false;
    const int viewHeight = CameraHost::instance() ? CameraHost::instance()->viewHeight() : 0;
    x0 = rect.x;
    x1 = rect.x + rect.width;
    // Flips y from bottom-up to top-down: in a view 600 high, a rectangle at y 10 with height 100
    // covers rows 490 to 590.
    y0 = viewHeight - rect.y - rect.height;
    y1 = viewHeight - rect.y;
    return true;
}

bool CTopOrthoViewCamera::handleMouse(int button, int eventType, int x, int y, int wheel)
{
    if (!isMapCamera())
        return CCamera::handleMouse(button, eventType, x, y, wheel);

    ViewportRect rect;
    int x0, x1, y0, y1;
    if (!mapRectInWidget(rect, x0, x1, y0, y1))
        return false;
    if (x < x0 || x > x1 || y < y0 || y > y1)
        return false;
    CCamera::handleMouse(button, eventType, x, y, wheel);
    // Taken when it leaves work for the next frame: a wheel delta or an accepted button.
    return wheelDelta != 0 || (pressedButtons & acceptedButtons) != 0;
}

bool CTopOrthoViewCamera::enterWalkThroughAtClick()
{
    // Passing isMapCamera() also proves that a host exists, which the unchecked use of scene below
    // relies on.
    if (!isMapCamera() || (pressedButtons & acceptedButtons) == 0)
        return false;
    ViewportRect rect;
    int x0, x1, y0, y1;
    if (!mapRectInWidget(rect, x0, x1, y0, y1))
        return false;
    if (pressX < x0 || pressX > x1 || pressY < y0 || pressY > y1)
        return false;

    // Pixels to plan units: the map shows left..right by bottom..top around its eye.
    const int offsetX = (pressX - rect.x) - rect.width / 2;
    const int offsetY = (pressY - y0) - rect.height / 2;
    // With right at 500 and a map 200 pixels wide, a click 50 pixels right of the middle lands 250
    // units from the eye. Taking right * 2 as the full width needs bounds that are symmetric about
    // the eye, and likewise top * 2 for the height.
    const float u = static_cast<float>(offsetX) * right * 2.0f / static_cast<float>(rect.width);
    const float v = static_cast<float>(offsetY) * top * 2.0f / static_cast<float>(rect.height);
    const float x = eye.x + u;
    const float z = eye.z + v;

    CameraHost* scene = CameraHost::instance();
    // The mode changes before getCurrentCamera() is asked, because the camera to place is the one
    // current in the walk-through. The editor is then given the mode that the scene manager
    // reports.
    scene->setViewMode(2);
    CameraLinks::get().switchEditorViewMode(scene->getViewMode());

    // The walker stands at the clicked point at eye height and looks towards the point
    // above the origin.
    if (CCamera* walker = scene->getCurrentCamera()) {
        const VECTOR3D standAt(x, 170.0f, z);
        VECTOR3D lookAt(0.0f, 170.0f, 0.0f);
        if (lookAt == standAt) {
            // Standing on that very point leaves no direction to look in: keep the
            // walker's heading (or look along -z).
            VECTOR3D heading(walker->getDirection().x, 0.0f, walker->getDirection().z);
            if (heading == VECTOR3D())
                heading = VECTOR3D(0.0f, 0.0f, -1.0f);
            lookAt = standAt + heading.normalized();
        }
        walker->setLookAt(standAt, lookAt);
    }
    // Uses up the click; a button still marked as pressed would trigger the jump again at the next
    // updateMouse().
    pressedButtons = 0;
    return true;
}

void CTopOrthoViewCamera::applyWheelZoom()
{
    const float z = zoom;
    zoom -= static_cast<float>(wheelDelta) * zoomStep;
    // A step that leaves the range is dropped whole: at zoom 4.9 a step of 0.2 outwards changes
    // nothing. Smaller values narrow the bounds and so enlarge the plan.
    if (zoom < 0.01f || zoom > 5.0f) {
        zoom = z;
        wheelDelta = 0;
    }
    if (wheelDelta != 0) {
        // The stored bounds already contain the old zoom, and setFrustum() multiplies by the new
        // one. Going from zoom 2 to 1.5, a left of -200 is passed as -100 and stored as -150.
        if (z != 0.0f)
            setFrustum(left / z, right / z, top / z, bottom / z, nearDist, farDist);
        wheelDelta = 0;
    }
}

void CTopOrthoViewCamera::updateMouse()
{
    if (enterWalkThroughAtClick())
        return;

    applyWheelZoom();

    if ((pressedButtons & acceptedButtons) != 0) {
        const int dx = mouseX - pressX;
        const int dy = mouseY - pressY;
        if (dx != 0 || dy != 0) {
            // The plan follows the cursor whatever the zoom.
            eye.x -= static_cast<float>(dx) * moveSpeed;
            eye.z -= static_cast<float>(dy) * moveSpeed;
            updateViewMatrix();
        }
    }
    finishMouseStep();
}

void CTopOrthoViewCamera::updateKeyboard()
{
    handleHomeKey();
}

void CTopOrthoViewCamera::handleHomeKey()
{
    homeKeyWithFrustum(left, right, top, bottom);
}
