/*
 * Checks a top-down orthographic camera in two roles: a plan view that pans and zooms, and a
 * mini-map that sends the walking camera to a clicked point. The plan tests build their own
 * camera, while the mini-map tests use the scene's map camera, whose rectangle and mode callback
 * are reached through the shared CameraLinks. A click goes from widget pixels through the
 * rectangle and the map's extents to a ground point, and the scene then changes to view mode 2.
 * Events are sent with handleMouse(), whose result says whether the camera took them, and are
 * acted on in updateMouse().
 */
#include "support/SceneFixture.h"

#include "camera/TopOrthoViewCamera.h"

#include <cmath>
#include <vector>

namespace
{
// A plan camera as the scene manager makes it, for a 1000-unit-high view.
void configurePlanCamera(CTopOrthoViewCamera& cam, float zoom)
{
    cam.setLookAt(VECTOR3D(0, 1000, 0), VECTOR3D(0, 0, 0));
    // The zoom is set before the frustum, whose extents are multiplied by it: at zoom 2 the 1500
    // below becomes 3000.
    cam.setZoom(zoom);
    cam.setInputOptions(true, false, true, false, false, false);
    cam.setSpeeds(0.01f, 1.0f, 0.001f);
    cam.setFrustum(-1500.0f, 1500.0f, 1000.0f, -1000.0f, 1.0f, 10000.0f);
}

// The mini-map of a 1000 x 600 view with the side panel shown.
const ViewportRect miniMap{630, 510, 141, 85};
}

TEST(TopOrthoViewCamera, FrustumIsOrthographicAndScaledByZoom)
{
    CTopOrthoViewCamera cam(nullptr);
    configurePlanCamera(cam, 2.0f);
    EXPECT_FLOAT_EQ(cam.left, -3000.0f);
    EXPECT_FLOAT_EQ(cam.right, 3000.0f);
    EXPECT_FLOAT_EQ(cam.top, 2000.0f);
    EXPECT_FLOAT_EQ(cam.bottom, -2000.0f);
    MATRIX44 ortho;
    // The matrix takes bottom before top, while the camera's setFrustum() takes top first.
    ortho.setOrtho(-3000, 3000, -2000, 2000, 1, 10000);
    EXPECT_EQ(cam.projectionMatrix, ortho);
    EXPECT_EQ(cam.aspect, 0.0f) << "angles and aspect are left alone";
    EXPECT_EQ(cam.frustumPlanes[0].normal, VECTOR3D());
}

TEST(TopOrthoViewCamera, WheelZoomsWithinLimits)
{
    struct Case {
        float zoom;
        int wheel;
        float expectedZoom;
    };
    // A wheel unit is worth 0.001 of zoom, so a notch changes it by 0.12: 1 - 0.12 = 0.88. A step
    // past a limit is dropped whole, not cut short at the limit.
    const Case cases[] = {
        {0.02f, 120, 0.02f},   // 0.02 - 0.12 is below 0.01: refused
        {4.95f, -120, 4.95f},  // 5.07 is above 5: refused
        {1.0f, 120, 0.88f},    // one notch forward zooms in
        {1.0f, -120, 1.12f},
    };
    for (const Case& c : cases) {
        CTopOrthoViewCamera cam(nullptr);
        configurePlanCamera(cam, c.zoom);
        const float rightBefore = cam.right;
        cam.handleMouse(0, CCamera::Wheel, 10, 10, c.wheel);
        cam.updateMouse();
        EXPECT_NEAR(cam.zoom, c.expectedZoom, 1e-5f) << "zoom " << c.zoom << " wheel " << c.wheel;
        EXPECT_EQ(cam.wheelDelta, 0) << "the delta is used up or discarded";
        // Dividing by the first zoom gives the plain extent of 1500, which the new zoom scales
        // again: 1500 * 0.88 = 1320.
        EXPECT_NEAR(cam.right, rightBefore / c.zoom * cam.zoom, 1e-2f);
        EXPECT_FLOAT_EQ(cam.homeZoom, c.zoom);
    }
}

TEST(TopOrthoViewCamera, DragPansByMoveSpeedAtAnyZoom)
{
    struct Case {
        float zoom;
        int dx, dy;
        int button;
        float expectedX, expectedZ;
    };
    // One pixel moves the eye one unit the other way, and the zoom plays no part: 10 pixels right
    // gives -10 at zoom 0.5, 1 and 2 alike.
    const Case cases[] = {
        {1.0f, 10, 0, 1, -10.0f, 0.0f},  {2.0f, 10, 0, 1, -10.0f, 0.0f}, {0.5f, 10, 0, 2, -10.0f, 0.0f},
        {1.0f, -4, 7, 1, 4.0f, -7.0f},   {1.0f, 10, 0, 4, 0.0f, 0.0f},  // middle is not accepted
    };
    for (const Case& c : cases) {
        CTopOrthoViewCamera cam(nullptr);
        configurePlanCamera(cam, c.zoom);
        cam.handleMouse(c.button, CCamera::MousePress, 200, 100, 0);
        cam.handleMouse(0, CCamera::MouseMove, 200 + c.dx, 100 + c.dy, 0);
        cam.updateMouse();
        EXPECT_FLOAT_EQ(cam.getEye().x, c.expectedX) << "zoom " << c.zoom << " button " << c.button;
        EXPECT_FLOAT_EQ(cam.getEye().z, c.expectedZ);
        EXPECT_FLOAT_EQ(cam.getEye().y, 1000.0f);
        // The next frame measures only new motion.
        EXPECT_EQ(cam.pressX, 200 + c.dx);
        EXPECT_EQ(cam.pressY, 100 + c.dy);
        // The view follows: the eye is straight above the view's origin.
        const VECTOR4D o = cam.viewMatrix.transform(VECTOR4D(c.expectedX, 0, c.expectedZ, 1));
        // updateViewMatrix() is not called in this test, so the pan has to refresh the matrix
        // itself.
        EXPECT_NEAR(o.x, 0.0f, 1e-3f);
        EXPECT_NEAR(o.y, 0.0f, 1e-3f);
    }
}

TEST(TopOrthoViewCamera, HomeKeyRestoresPlacementAndZoom)
{
    CTopOrthoViewCamera cam(nullptr);
    configurePlanCamera(cam, 1.0f);
    // Wheel and drag are both waiting when updateMouse() runs, and that one call must apply the
    // two of them.
    cam.handleMouse(0, CCamera::Wheel, 0, 0, 120);
    cam.handleMouse(1, CCamera::MousePress, 0, 0, 0);
    cam.handleMouse(0, CCamera::MouseMove, 30, 0, 0);
    cam.updateMouse();
    ASSERT_NEAR(cam.zoom, 0.88f, 1e-5f);
    ASSERT_FLOAT_EQ(cam.getEye().x, -30.0f);

    cam.handleKey(Qt::Key_Home, CCamera::KeyPress, nullptr);
    cam.updateKeyboard();
    EXPECT_EQ(cam.getEye(), VECTOR3D(0, 1000, 0));
    EXPECT_FLOAT_EQ(cam.zoom, 1.0f);
    EXPECT_NEAR(cam.right, 1500.0f, 1e-2f);
    EXPECT_NEAR(cam.top, 1000.0f, 1e-2f);
}

class MiniMapCameraTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        scene().resize(-1000.0f / 600.0f, 1000.0f / 600.0f, -1.0f, 1.0f, 1.0f, 10000.0f);
        // The rectangle's y counts up from the bottom of the 600-pixel view, so its top edge is at
        // 600 - 510 - 85 = 5 in widget pixels and its bottom edge at 90.
        setMiniMap(miniMap);
        // The callback keeps a pointer to this fixture, so it must not be called once the fixture
        // is gone.
        CameraLinks::get().setEditorViewMode = [this](int mode) { editorModes.push_back(mode); };
    }
    CTopOrthoViewCamera* map() { return static_cast<CTopOrthoViewCamera*>(scene().getMapCamera()); }
    std::vector<int> editorModes;
};

TEST_F(MiniMapCameraTest, TakesOnlyEventsInsideItsRectangle)
{
    struct Case {
        int x, y;
        bool inside;
    };
    // The rectangle covers x 630..771 and y 5..90 (widget pixels, y down), edges included.
    const Case cases[] = {
        {630, 5, true},   {771, 90, true},   {700, 47, true},  {629, 47, false},
        {772, 47, false}, {700, 4, false},   {700, 91, false}, {600, 47, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that -1 and 0 afterwards prove a declined press left no trace.
        map()->pressedButtons = 0;
        map()->pressX = map()->pressY = -1;
        EXPECT_EQ(map()->handleMouse(1, CCamera::MousePress, c.x, c.y, 0), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(map()->pressX, c.inside ? c.x : -1) << "declined events are not recorded";
        EXPECT_EQ(map()->pressedButtons, c.inside ? 1 : 0);
    }

    // Inside but neither a wheel nor an accepted button: recorded, not taken.
    map()->pressedButtons = 0;
    // A false result lets the event go on to another camera, even though this one has noted the
    // button.
    EXPECT_FALSE(map()->handleMouse(2, CCamera::MousePress, 700, 47, 0));
    EXPECT_EQ(map()->pressedButtons, 2);
    map()->pressedButtons = 0;
    EXPECT_FALSE(map()->handleMouse(0, CCamera::MouseMove, 701, 48, 0));
    EXPECT_EQ(map()->mouseX, 701);
    EXPECT_TRUE(map()->handleMouse(0, CCamera::Wheel, 701, 48, 120));
    EXPECT_EQ(map()->wheelDelta, 120);
    EXPECT_TRUE(map()->handleMouse(0, CCamera::MouseMove, 702, 48, 0)) << "a wheel delta is still waiting";

    // The plan camera is not the mini-map camera: it takes everything.
    EXPECT_TRUE(scene().camera(0)->handleMouse(1, CCamera::MousePress, 10, 500, 0));
}

TEST_F(MiniMapCameraTest, WithoutAMiniMapRectangleNothingIsTaken)
{
    CameraLinks::get().miniMapViewport = nullptr;
    EXPECT_FALSE(map()->handleMouse(1, CCamera::MousePress, 700, 47, 0));
    // With zero width the left edge x = 630 would still pass a test that includes the edges, so an
    // empty rectangle has to be turned down on its own.
    setMiniMap(ViewportRect{630, 510, 0, 85});
    EXPECT_FALSE(map()->handleMouse(1, CCamera::MousePress, 630, 47, 0));
    EXPECT_EQ(map()->pressedButtons, 0);
}

TEST_F(MiniMapCameraTest, ClickEntersTheWalkThroughAtTheClickedPoint)
{
    struct Case {
        int x, y;
        float expectedX, expectedZ;
    };
    // The map shows -1666.67..1666.67 by -1000..1000 around its eye (300, 1000, -200).
    const float right = 1000.0f * 1000.0f / 600.0f;
    // For (735, 68) the click is 105 - 70 = 35 pixels right of the centre and 63 - 42 = 21 below
    // it: 35 * 3333.33 / 141 = 827.42 and 21 * 2000 / 85 = 494.12, so the walker lands at x
    // 1127.42, z 294.12.
    const Case cases[] = {
        {700, 47, 300.0f, -200.0f},  // the centre (70 = 141 / 2 and 42 = 85 / 2 pixels in)
        {735, 68, 300.0f + 35 * right * 2 / 141, -200.0f + 21 * 1000.0f * 2 / 85},
        {630, 5, 300.0f - 70 * right * 2 / 141, -200.0f - 42 * 1000.0f * 2 / 85},
    };
    for (const Case& c : cases) {
        // The previous click left the scene in walking mode, so each case builds it anew and then
        // sets the rectangle and callback again.
        setUpScene(1000, 600);
        scene().resize(-1000.0f / 600.0f, 1000.0f / 600.0f, -1.0f, 1.0f, 1.0f, 10000.0f);
        setMiniMap(miniMap);
        editorModes.clear();
        CameraLinks::get().setEditorViewMode = [this](int mode) { editorModes.push_back(mode); };

        map()->setEye(VECTOR3D(300, 1000, -200));
        map()->updateViewMatrix();
        ASSERT_TRUE(map()->handleMouse(1, CCamera::MousePress, c.x, c.y, 0));
        map()->updateMouse();

        EXPECT_EQ(scene().getViewMode(), 2);
        EXPECT_EQ(editorModes, std::vector<int>{2});
        CCamera* walker = scene().getCurrentCamera();
        ASSERT_EQ(walker, scene().getWalkCamera());
        EXPECT_NEAR(walker->getEye().x, c.expectedX, 1e-2f) << c.x << "," << c.y;
        // The walker gets its own eye height, not the map camera's 1000.
        EXPECT_FLOAT_EQ(walker->getEye().y, 170.0f);
        EXPECT_NEAR(walker->getEye().z, c.expectedZ, 1e-2f);
        // The aim point is the origin raised to the walker's height, which keeps the new heading
        // level.
        const VECTOR3D towardsOrigin = (VECTOR3D(0, 170, 0) - walker->getEye()).normalized();
        EXPECT_NEAR(walker->getDirection().x, towardsOrigin.x, 1e-5f);
        EXPECT_NEAR(walker->getDirection().z, towardsOrigin.z, 1e-5f);
        // The press is used up, so another updateMouse() has no click left to act on.
        EXPECT_EQ(map()->pressedButtons, 0);
    }
}

TEST_F(MiniMapCameraTest, ClickOnThePointTheWalkerLooksAtKeepsItsHeading)
{
    // The map is over the origin, so its centre is the point above the origin that the
    // walker would look at: the walker keeps the heading it had.
    ASSERT_EQ(map()->getEye(), VECTOR3D(0, 1000, 0));
    // Read before the click, because eye and aim point then coincide at (0, 170, 0): their
    // difference has no length and gives no direction, and the unit length check below would catch
    // a heading made from it.
    const VECTOR3D heading = scene().getWalkCamera()->getDirection();
    ASSERT_TRUE(map()->handleMouse(1, CCamera::MousePress, 700, 47, 0));
    map()->updateMouse();
    CCamera* walker = scene().getCurrentCamera();
    EXPECT_EQ(walker->getEye(), VECTOR3D(0, 170, 0));
    EXPECT_EQ(walker->getDirection(), heading);
    EXPECT_NEAR(walker->getDirection().length(), 1.0f, 1e-6f);
}

TEST_F(MiniMapCameraTest, WheelOverTheMapZoomsIt)
{
    const float rightBefore = map()->right;
    ASSERT_TRUE(map()->handleMouse(0, CCamera::Wheel, 700, 47, -120));
    map()->updateMouse();
    // A wheel turn over the map must not count as a click, so the view mode stays as it was.
    EXPECT_EQ(scene().getViewMode(), 0);
    EXPECT_NEAR(map()->zoom, 1.12f, 1e-5f);
    EXPECT_NEAR(map()->right, rightBefore * 1.12f, 1e-2f);
}
