/*
 * Exercises two cameras that circle a target point, one of which pans with the left button instead
 * of orbiting. The eye's place is held as a distance, a polar angle from straight up and an
 * azimuth about the vertical, and expectOnSphere() rebuilds the eye from those three to catch any
 * drift between them. The template helpers send events and then call updateMouse() themselves,
 * since the update is what applies the motion. No clock is involved.
 */
#include "camera/3DDiyViewCamera.h"
#include "camera/ModelViewerCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The orbit camera as the scene manager makes it.
void configureOrbit(C3DDiyViewCamera& cam)
{
    // The distance is the square root of 2000 * 2000 + 2000 * 2000, or 2828.43, at 45 degrees from
    // straight up; the tests count from these figures.
    cam.setLookAt(VECTOR3D(0, 2000, 2000), VECTOR3D(0, 0, 0));
    cam.setZoom(1.0f);
    cam.setInputOptions(true, false, true, false, false, false);
    cam.setSpeeds(0.1f, 1.0f, 1.0f);
}

template <typename Camera>
void dragWith(Camera& cam, int button, int dx, int dy)
{
    cam.handleMouse(button, CCamera::MousePress, 500, 300, 0);
    cam.handleMouse(0, CCamera::MouseMove, 500 + dx, 300 + dy, 0);
    // The update has to run while the button is still down, because the held button decides
    // between orbit and pan.
    cam.updateMouse();
    cam.handleMouse(button, CCamera::MouseRelease, 500 + dx, 300 + dy, 0);
}

template <typename Camera>
void wheel(Camera& cam, int delta)
{
    cam.handleMouse(0, CCamera::Wheel, 0, 0, delta);
    cam.updateMouse();
}

template <typename Camera>
void expectOnSphere(const Camera& cam)
{
    // Polar 0 is straight up and azimuth 0 is +z, turning towards +x: polar 90, azimuth 90 and
    // distance 100 give an offset of (100, 0, 0).
    const float p = cam.polar * 0.01745329f, a = cam.azimuth * 0.01745329f;
    const VECTOR3D expected =
        cam.getTarget() + VECTOR3D(std::sin(p) * std::sin(a), std::cos(p), std::sin(p) * std::cos(a)) * cam.distance;
    EXPECT_NEAR(cam.getEye().x, expected.x, 0.05f);
    EXPECT_NEAR(cam.getEye().y, expected.y, 0.05f);
    EXPECT_NEAR(cam.getEye().z, expected.z, 0.05f);
    const VECTOR3D towardsTarget = (cam.getTarget() - cam.getEye()).normalized();
    EXPECT_NEAR(cam.getDirection().x, towardsTarget.x, 1e-5f);
    EXPECT_NEAR(cam.getDirection().y, towardsTarget.y, 1e-5f);
    EXPECT_NEAR(cam.getDirection().z, towardsTarget.z, 1e-5f);
}
}

TEST(OrbitCamera, PlacementGivesSphericalCoordinatesAndWheelLimits)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    EXPECT_NEAR(cam.distance, 2828.43f, 0.01f);
    EXPECT_NEAR(cam.polar, 45.0f, 1e-4f);
    EXPECT_NEAR(cam.azimuth, 0.0f, 1e-4f);
    EXPECT_NEAR(cam.minDistance, 282.843f, 0.001f);
    EXPECT_FLOAT_EQ(cam.maxDistance, 5000.0f);
    EXPECT_FLOAT_EQ(cam.polarLimit, 90.0f);

    struct Case {
        VECTOR3D eye, target;
        float polar, azimuth, minDistance, maxDistance;
    };
    // The near limit is a tenth of the distance but at least 50, the far one twenty times it but
    // at most 5000. For (0, 100, -100) the distance is 141.42, so 14.1 becomes 50 and the far
    // limit is 2828.43.
    const Case cases[] = {
        {{100, 0, 0}, {0, 0, 0}, 90.0f, 90.0f, 50.0f, 2000.0f},    // near: limits raised to 50
        {{0, 100, -100}, {0, 0, 0}, 45.0f, 180.0f, 50.0f, 2828.43f},
        {{-300, 400, 0}, {0, 0, 0}, 36.8699f, -90.0f, 50.0f, 5000.0f},
        {{0, 0, 50000}, {0, 0, 0}, 90.0f, 0.0f, 5000.0f, 5000.0f},
    };
    for (const Case& c : cases) {
        cam.setLookAt(c.eye, c.target);
        EXPECT_NEAR(cam.polar, c.polar, 1e-3f) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
        EXPECT_NEAR(std::fabs(cam.azimuth), std::fabs(c.azimuth), 1e-3f);
        EXPECT_NEAR(cam.minDistance, c.minDistance, 0.01f);
        EXPECT_NEAR(cam.maxDistance, c.maxDistance, 0.01f);
    }
}

TEST(OrbitCamera, WheelStaysWithinItsRange)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    // 21 notches bring 2828.43 down to 308.43; the next would reach 188.43, under the limit, and
    // is dropped whole. On the way out 39 notches reach 4988.43 and the 40th is dropped.
    for (int i = 0; i < 40; ++i)
        wheel(cam, 120);
    EXPECT_GE(cam.distance, 282.84f);
    EXPECT_LT(cam.distance, 282.84f + 120.0f) << "stops at the last step that fits";
    EXPECT_NEAR((cam.getEye() - cam.getTarget()).length(), cam.distance, 0.01f);
    EXPECT_EQ(cam.wheelDelta, 0);

    for (int i = 0; i < 60; ++i)
        wheel(cam, -120);
    EXPECT_LE(cam.distance, 5000.0f);
    EXPECT_GT(cam.distance, 5000.0f - 120.0f);
    EXPECT_NEAR(cam.polar, 45.0f, 1e-3f) << "the wheel moves along the view direction";

    // Placed beyond the far limit, the wheel cannot move it.
    cam.setLookAt(VECTOR3D(0, 0, 6000), VECTOR3D(0, 0, 0));
    const VECTOR3D placed = cam.getEye();
    // Either step would still end outside the limit, at 5880 or 6120, so both are refused.
    wheel(cam, 120);
    wheel(cam, -120);
    EXPECT_EQ(cam.getEye(), placed);
}

TEST(OrbitCamera, RightDragOrbitsAboutTheTarget)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);

    dragWith(cam, 2, 150, 100); // azimuth +15, polar +10
    EXPECT_NEAR(cam.azimuth, 15.0f, 1e-4f);
    EXPECT_NEAR(cam.polar, 55.0f, 1e-4f);
    EXPECT_NEAR(cam.distance, 2828.43f, 0.01f);
    expectOnSphere(cam);
    EXPECT_EQ(cam.getTarget(), VECTOR3D(0, 0, 0));

    // Azimuth 10 turned by -15 stores 355.
    cam.azimuth = 10.0f;
    // The stored angle stays within one turn: 10 - 15 = -5 becomes 355, and the next drag's 365
    // becomes 5.
    dragWith(cam, 2, -150, 0);
    EXPECT_FLOAT_EQ(cam.azimuth, 355.0f);
    dragWith(cam, 2, 100, 0);
    EXPECT_NEAR(cam.azimuth, 5.0f, 1e-3f);
    expectOnSphere(cam);
}

TEST(OrbitCamera, PolarStepsReachingALimitAreRefusedNotClamped)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    struct Case {
        int dy;
        float polar;
    };
    const Case cases[] = {
        {450, 45.0f},   // 90 is the limit itself
        {440, 89.0f},   // below it
        {20, 89.0f},    // 91: refused
        {-890, 89.0f},  // 0: refused
        {-880, 1.0f},
    };
    for (const Case& c : cases) {
        // Each case also drags 50 pixels sideways, 5 degrees, which counts even when the polar
        // part is refused; five cases make the 25 checked after the loop.
        dragWith(cam, 2, 50, c.dy);
        EXPECT_NEAR(cam.polar, c.polar, 1e-3f) << "dy " << c.dy;
        expectOnSphere(cam);
    }
    // The azimuth part of every refused step still turned.
    EXPECT_NEAR(cam.azimuth, 25.0f, 1e-3f);
}

TEST(OrbitCamera, LeftDragPansEyeAndTarget)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    const VECTOR3D direction = cam.getDirection();
    // The scene follows the pointer: 10 pixels right moves eye and target 10 units left, and as
    // both move alike the direction stays.
    dragWith(cam, 1, 10, 0);
    EXPECT_NEAR(cam.getTarget().x, -10.0f, 1e-3f);
    EXPECT_NEAR(cam.getEye().x, -10.0f, 1e-3f);
    EXPECT_NEAR(cam.getDirection().x, direction.x, 1e-6f);
    EXPECT_NEAR(cam.getDirection().z, direction.z, 1e-6f);

    // Dragging down moves the scene down: eye and target go up the screen's up axis.
    VECTOR3D up, right;
    cam.getPanAxes(&up, &right);
    const VECTOR3D before = cam.getTarget();
    dragWith(cam, 1, 0, 20);
    const VECTOR3D moved = cam.getTarget() - before;
    EXPECT_NEAR(moved.x, up.x * 20, 1e-3f);
    EXPECT_NEAR(moved.y, up.y * 20, 1e-3f);
    EXPECT_NEAR(moved.z, up.z * 20, 1e-3f);
    // The view follows the new eye.
    const VECTOR4D t = cam.viewMatrix.transform(VECTOR4D(cam.getTarget().x, cam.getTarget().y, cam.getTarget().z, 1));
    // The target has to land in the middle of the view. dragWith() does not call
    // updateViewMatrix(), so the pan must refresh the matrix itself.
    EXPECT_NEAR(t.x, 0.0f, 1e-2f);
    EXPECT_NEAR(t.y, 0.0f, 1e-2f);
}

TEST(OrbitCamera, HomeKeyReturnsToTheLastPlacementWithItsLimits)
{
    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    dragWith(cam, 2, 300, 100);
    for (int i = 0; i < 5; ++i)
        wheel(cam, 120);
    // Home takes effect in updateKeyboard(). It has to undo a turn of 30 by 10 degrees and 600
    // units of wheel.
    cam.handleKey(Qt::Key_Home, CCamera::KeyPress, nullptr);
    cam.updateKeyboard();
    EXPECT_EQ(cam.getEye(), VECTOR3D(0, 2000, 2000));
    EXPECT_NEAR(cam.distance, 2828.43f, 0.01f);
    EXPECT_NEAR(cam.polar, 45.0f, 1e-4f);
    EXPECT_NEAR(cam.azimuth, 0.0f, 1e-4f);
    EXPECT_NEAR(cam.minDistance, 282.843f, 0.001f);
}

TEST(OrbitCamera, ResetAndSecondConstructor)
{
    C3DDiyViewCamera limited(nullptr, 60.0f);
    EXPECT_FLOAT_EQ(limited.polarLimit, 60.0f);
    EXPECT_EQ(limited.distance + limited.polar + limited.azimuth, 0.0f);

    C3DDiyViewCamera cam(nullptr);
    configureOrbit(cam);
    // The polar limit goes to 60, not back to the 90 of a configured camera, and the distance
    // limits open wide until a placement sets them.
    cam.reset();
    EXPECT_EQ(cam.getTarget(), VECTOR3D());
    EXPECT_EQ(cam.distance + cam.polar + cam.azimuth, 0.0f);
    EXPECT_FLOAT_EQ(cam.polarLimit, 60.0f);
    EXPECT_FLOAT_EQ(cam.minDistance, 0.0f);
    EXPECT_FLOAT_EQ(cam.maxDistance, 9999999.0f);
}

TEST(ModelViewerCamera, LimitsAreItsOwn)
{
    CModelViewerCamera cam(nullptr);
    struct Case {
        VECTOR3D eye;
        float minDistance, maxDistance;
    };
    // The near limit is a tenth of the distance, replaced by 50 when under 1, so 20 keeps its 2.
    // The far limit starts as ten times the distance and becomes 5000 once over 10: 5 gives 50,
    // hence 5000.
    const Case cases[] = {
        {{0, 2000, 2000}, 282.843f, 5000.0f},
        {{0, 0, 5}, 50.0f, 5000.0f},    // 0.5 is under 1: 50
        {{0, 0, 0.5f}, 50.0f, 5.0f},    // 5 is not over 10: kept
        {{0, 0, 20}, 2.0f, 5000.0f},
    };
    for (const Case& c : cases) {
        cam.setLookAt(c.eye, VECTOR3D(0, 0, 0));
        EXPECT_NEAR(cam.minDistance, c.minDistance, 0.001f) << c.eye.z;
        EXPECT_NEAR(cam.maxDistance, c.maxDistance, 0.001f) << c.eye.z;
    }
}

TEST(ModelViewerCamera, AnyButtonOrbitsAndTheEyeMayGoBelowTheTarget)
{
    CModelViewerCamera cam(nullptr);
    cam.setLookAt(VECTOR3D(0, 2000, 2000), VECTOR3D(0, 0, 0));
    cam.setInputOptions(true, false, true, false, false, false);
    cam.setSpeeds(0.1f, 1.0f, 1.0f);

    dragWith(cam, 1, 0, 900); // left button orbits (no pan): polar 45 -> 135
    EXPECT_NEAR(cam.polar, 135.0f, 1e-3f);
    EXPECT_LT(cam.getEye().y, 0.0f);
    EXPECT_EQ(cam.getTarget(), VECTOR3D(0, 0, 0));
    expectOnSphere(cam);

    // Both ends of the half circle are shut out: 135 + 45 = 180 and 135 - 135 = 0 would put the
    // eye on the vertical through the target.
    dragWith(cam, 2, 0, 450); // 180: refused
    EXPECT_NEAR(cam.polar, 135.0f, 1e-3f);
    dragWith(cam, 2, 0, -1350); // 0: refused
    EXPECT_NEAR(cam.polar, 135.0f, 1e-3f);

    const VECTOR3D eye = cam.getEye();
    for (int i = 0; i < 100; ++i)
        wheel(cam, 120);
    EXPECT_GE(cam.distance, cam.minDistance);
    EXPECT_LT((cam.getEye() - cam.getTarget()).length(), (eye - cam.getTarget()).length());
}
