/*
 * Checks the camera base class by calling it and reading its fields: projection and frustum
 * planes, placement, recorded input, the home key, reset and frame time. A small subclass fills in
 * the overrides and counts calls, and two helpers compare points and vectors. Several operations
 * only record something for later: setEye waits for updateViewMatrix, and keys taken by handleKey
 * act when updateKeyboard runs, so the order of calls in the tests matters. Frame times are
 * measured against the global scene manager's start time, which the test sets itself.
 */
#include "camera/Camera.h"
#include "Scene/SceneMan.h"
#include "platform/ManualClock.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The smallest concrete camera: the base behaviour, with calls of the virtual placement
// and projection operations counted.
class ProbeCamera : public CCamera
{
public:
    ProbeCamera() : CCamera(nullptr) {}
    void setFrustum(float, float, float, float, float, float) override { ++frustumCalls; }
    void updateMouse() override {}
    // Runs the home key handling and nothing else, so no other key moves this camera.
    void updateKeyboard() override { handleHomeKey(); }
    // Counts and then does the real work, which lets the home key test see whether the camera was
    // placed again.
    void setLookAt(const VECTOR3D& e, const VECTOR3D& t) override
    {
        ++lookAtCalls;
        CCamera::setLookAt(e, t);
    }
    int lookAtCalls = 0;
    int frustumCalls = 0;
};

// Takes a world point into view space, where the eye is the origin and the view runs along -z.
// With w = 1 the translation applies; a view matrix leaves w at 1, so no division is needed.
VECTOR3D viewSpace(const CCamera& cam, const VECTOR3D& p)
{
    const VECTOR4D v = cam.viewMatrix.transform(VECTOR4D(p.x, p.y, p.z, 1.0f));
    return VECTOR3D(v.x, v.y, v.z);
}

// The default tolerance suits unit vectors; points with coordinates in the hundreds are compared
// with 1e-3.
void expectNear(const VECTOR3D& actual, const VECTOR3D& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}

TEST(Camera, PerspectiveGivesFocalLengthFieldOfViewAndNearPlane)
{
    ProbeCamera cam;
    cam.setPerspective(45.0f, 1.3333f, 1.0f, 10000.0f);
    // 1 / tan(22.5°) = 2.4142, divided by the aspect 1.3333 gives 1.8107. The horizontal angle
    // follows as 2 * atan(1 / 1.8107) = 57.82 degrees.
    EXPECT_NEAR(cam.focalLength, 1.8107f, 0.0001f);
    EXPECT_NEAR(cam.fovX, 57.82f, 0.005f);
    EXPECT_FLOAT_EQ(cam.fovY, 45.0f);
    EXPECT_FLOAT_EQ(cam.aspect, 1.3333f);
    // Negative because the view runs along -z: the far plane lies at z = -10000.
    EXPECT_FLOAT_EQ(cam.getFarClipZ(), -10000.0f);

    // A point on the near plane lands on the near side of the clip cube, one on the far
    // plane on the far side.
    const VECTOR4D nearPoint = cam.projectionMatrix.transform(VECTOR4D(0, 0, -1, 1));
    const VECTOR4D farPoint = cam.projectionMatrix.transform(VECTOR4D(0, 0, -10000, 1));
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
}

TEST(Camera, FrustumPlanes)
{
    ProbeCamera cam;
    cam.setPerspective(60.0f, 1.5f, 10.0f, 5000.0f);
    const float e = cam.focalLength, a = 1.5f;
    // Normals point into the view and the distance is normal · p + d. A point at z = -15 is 15 -
    // 10 = 5 in front of the near plane, one at z = -5 is 5 behind it.
    EXPECT_EQ(cam.frustumPlanes[0].normal, VECTOR3D(0, 0, -1));
    EXPECT_FLOAT_EQ(cam.frustumPlanes[0].d, -10.0f);
    EXPECT_EQ(cam.frustumPlanes[1].normal, VECTOR3D(0, 0, 1));
    EXPECT_FLOAT_EQ(cam.frustumPlanes[1].d, 5000.0f);
    const float side = std::sqrt(e * e + 1), height = std::sqrt(e * e + a * a);
    const VECTOR3D normals[] = {{e / side, 0, -1 / side},
                                {-e / side, 0, -1 / side},
                                {0, e / height, -a / height},
                                {0, -e / height, -a / height}};
    for (int i = 2; i < 6; ++i) {
        EXPECT_NEAR(cam.frustumPlanes[i].normal.x, normals[i - 2].x, 1e-6f) << "plane " << i;
        EXPECT_NEAR(cam.frustumPlanes[i].normal.y, normals[i - 2].y, 1e-6f) << "plane " << i;
        EXPECT_NEAR(cam.frustumPlanes[i].normal.z, normals[i - 2].z, 1e-6f) << "plane " << i;
        // The side planes pass through the eye, which is the origin of view space, so their d is
        // 0.
        EXPECT_EQ(cam.frustumPlanes[i].d, 0.0f);
    }

    // What lies inside the view is in front of every plane; beyond the near, far, left
    // or right bound it is behind that plane.
    const float t = std::tan(30.0f * 0.01745329f);
    const float depth = 100.0f;
    // With t = 0.577 and depth 100 the half height is 57.7 and the half width 86.6.
    const float halfHeight = depth * t, halfWidth = depth * t * a;
    const VECTOR3D inside[] = {{0, 0, -depth}, {0.9f * halfWidth, 0.9f * halfHeight, -depth}, {0, 0, -4999}};
    for (const VECTOR3D& p : inside)
        for (int i = 0; i < 6; ++i)
            EXPECT_GT(cam.frustumPlanes[i].distance(p), 0.0f) << "plane " << i << " at " << p.x << "," << p.y;
    struct Outside {
        VECTOR3D p;
        int plane;
    };
    // For the left plane x is -95.3 and the focal length 1.1547, so 1.1547 * -95.3 + 100 is about
    // -10 and the distance is negative.
    const Outside outside[] = {
        {{0, 0, -5}, 0},
        {{0, 0, -5001}, 1},
        {{-1.1f * halfWidth, 0, -depth}, 2},
        {{1.1f * halfWidth, 0, -depth}, 3},
    };
    for (const Outside& o : outside)
        EXPECT_LT(cam.frustumPlanes[o.plane].distance(o.p), 0.0f) << "plane " << o.plane;
}

TEST(Camera, LookAtSetsDirectionHomeViewAndMatrix)
{
    ProbeCamera cam;
    cam.setLookAt(VECTOR3D(100, 200, 300), VECTOR3D(100, 200, 0));
    expectNear(cam.getDirection(), VECTOR3D(0, 0, -1));
    // setLookAt also records its arguments as the home view, the placement the Home key brings
    // back.
    EXPECT_EQ(cam.homeEye, VECTOR3D(100, 200, 300));
    EXPECT_EQ(cam.homeTarget, VECTOR3D(100, 200, 0));
    EXPECT_EQ(cam.homeDirection, cam.getDirection());
    // The eye goes to the origin of view space, the target straight ahead.
    expectNear(viewSpace(cam, VECTOR3D(100, 200, 300)), VECTOR3D(0, 0, 0), 1e-3f);
    // The target is 300 away, straight ahead, which is z = -300 in view space.
    expectNear(viewSpace(cam, VECTOR3D(100, 200, 0)), VECTOR3D(0, 0, -300), 1e-3f);

    VECTOR3D up, right, back;
    cam.getViewAxes(&up, &right, &back);
    expectNear(up, VECTOR3D(0, 1, 0));
    expectNear(right, VECTOR3D(1, 0, 0));
    // Points against the direction of view: looking along -z, back is +z.
    expectNear(back, VECTOR3D(0, 0, 1));
}

TEST(Camera, LookingStraightDownPutsMinusZAtTheTop)
{
    ProbeCamera cam;
    cam.setLookAt(VECTOR3D(0, 1000, 0), VECTOR3D(0, 0, 0));
    EXPECT_EQ(cam.getDirection(), VECTOR3D(0, -1, 0));
    // Looking along the y axis, +y would be parallel to the view and give no right vector, so -z
    // takes its place, for straight up as well as straight down.
    EXPECT_EQ(CCamera::upVectorFor(cam.getDirection()), VECTOR3D(0, 0, -1));
    EXPECT_EQ(CCamera::upVectorFor(VECTOR3D(0, 1, 0)), VECTOR3D(0, 0, -1));
    // The special case is narrow: a lean of 0.001 is enough to bring back +y.
    EXPECT_EQ(CCamera::upVectorFor(VECTOR3D(0.001f, -1, 0)), VECTOR3D(0, 1, 0));

    const VECTOR3D north = viewSpace(cam, VECTOR3D(0, 0, -100));
    const VECTOR3D east = viewSpace(cam, VECTOR3D(100, 0, 0));
    EXPECT_NEAR(north.y, 100.0f, 1e-3f) << "-z is up on the screen";
    EXPECT_NEAR(east.x, 100.0f, 1e-3f) << "+x is right on the screen";
}

TEST(Camera, SetEyeAndUpdateViewMatrixMoveTheViewOnly)
{
    ProbeCamera cam;
    cam.setLookAt(VECTOR3D(0, 170, 1), VECTOR3D(0, 170, 0));
    const MATRIX44 before = cam.viewMatrix;
    cam.setEye(VECTOR3D(500, 170, 1));
    EXPECT_EQ(cam.viewMatrix, before) << "the matrix waits for updateViewMatrix";
    cam.updateViewMatrix();
    EXPECT_EQ(cam.getDirection(), VECTOR3D(0, 0, -1));
    // Moving the eye must not move the home view, or the Home key would have nowhere to return to.
    EXPECT_EQ(cam.homeEye, VECTOR3D(0, 170, 1));
    // The new eye is at z = 1, so a point at z = -99 lies 100 ahead of it.
    expectNear(viewSpace(cam, VECTOR3D(500, 170, -99)), VECTOR3D(0, 0, -100), 1e-3f);
}

TEST(Camera, FarCornerIsTheTopRightOfTheFarPlane)
{
    ProbeCamera cam;
    cam.setPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    // Half of 90 degrees has a tangent of 1, so the half height at distance 100 is 100, and the
    // aspect of 2 makes the half width 200.
    expectNear(cam.getFarCorner(), VECTOR3D(200, 100, -100), 1e-3f);
}

TEST(Camera, MouseEventsAreRecordedForTheNextFrame)
{
    ProbeCamera cam;
    cam.setInputOptions(false, false, true, false, false, false);
    // Buttons are bits with Qt's values: 1 left, 2 right, 4 middle.
    EXPECT_EQ(cam.acceptedButtons, 2);

    // A left press on a right-button camera is still recorded.
    EXPECT_TRUE(cam.handleMouse(1, CCamera::MousePress, 40, 50, 0));
    EXPECT_EQ(cam.pressedButtons, 1);
    EXPECT_EQ(cam.pressX, 40);
    EXPECT_EQ(cam.pressY, 50);
    EXPECT_EQ(cam.mouseX, 40);
    // Recording ignores acceptedButtons; the mask is applied where the input is used, and here it
    // leaves nothing.
    EXPECT_EQ(cam.pressedButtons & cam.acceptedButtons, 0);

    EXPECT_TRUE(cam.handleMouse(4, CCamera::MousePress, 41, 51, 0));
    // 1 | 4: a second press adds its bit to the one already held.
    EXPECT_EQ(cam.pressedButtons, 5);
    EXPECT_TRUE(cam.handleMouse(0, CCamera::MouseMove, 60, 70, 0));
    EXPECT_EQ(cam.mouseX, 60);
    EXPECT_EQ(cam.mouseY, 70);
    // The press position is that of the latest press, and the move to 60, 70 has not changed it.
    EXPECT_EQ(cam.pressX, 41);

    // A release that names no button changes nothing; a named one clears its bit.
    EXPECT_TRUE(cam.handleMouse(0, CCamera::MouseRelease, 60, 70, 0));
    EXPECT_EQ(cam.pressedButtons, 5);
    // Bit 8 is not held, so clearing it leaves 5; releasing button 1 then leaves 4.
    EXPECT_TRUE(cam.handleMouse(8, CCamera::MouseRelease, 60, 70, 0));
    EXPECT_EQ(cam.pressedButtons, 5);
    EXPECT_TRUE(cam.handleMouse(1, CCamera::MouseRelease, 60, 70, 0));
    EXPECT_EQ(cam.pressedButtons, 4);

    // Two wheel events in one frame: the second replaces the first.
    cam.handleMouse(0, CCamera::Wheel, 0, 0, 120);
    cam.handleMouse(0, CCamera::Wheel, 0, 0, -240);
    // Adding the two up would have given -120.
    EXPECT_EQ(cam.wheelDelta, -240);
}

TEST(Camera, KeysMapToCameraKeys)
{
    ProbeCamera cam;
    struct Case {
        int key;
        int index;
    };
    // Movement keys come in pairs that share an index, and 255 stands for a key the camera does
    // not use. Qt key codes for letters are those of the capitals, so 'w' is not Key_W.
    const Case cases[] = {
        {Qt::Key_A, 0},      {Qt::Key_Left, 0},     {Qt::Key_D, 1},        {Qt::Key_Right, 1},
        {Qt::Key_W, 2},      {Qt::Key_Up, 2},       {Qt::Key_S, 3},        {Qt::Key_Down, 3},
        {Qt::Key_E, 4},      {Qt::Key_PageUp, 4},   {Qt::Key_Q, 5},        {Qt::Key_PageDown, 5},
        {Qt::Key_Home, 6},   {Qt::Key_Control, 7},  {Qt::Key_Delete, 255}, {Qt::Key_Space, 255},
        {Qt::Key_Escape, 255}, {'w', 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cam.mapKey(c.key), c.index) << "key " << c.key;
}

TEST(Camera, KeyPressesAndReleases)
{
    ProbeCamera cam;
    // Delete maps to 255, which is no slot of the key table, so the press is accepted but must
    // write nothing there.
    EXPECT_TRUE(cam.handleKey(Qt::Key_Delete, CCamera::KeyPress, nullptr));
    for (std::uint8_t state : cam.keys)
        EXPECT_EQ(state, 0);

    EXPECT_TRUE(cam.handleKey(Qt::Key_W, CCamera::KeyPress, nullptr));
    // A press sets two bits: 0x01 says the key is down, 0x80 stays set after the release. A state
    // other than 0 therefore does not mean held; isKeyDown has to be asked.
    EXPECT_EQ(cam.keys[CCamera::KeyForward], 0x81);
    EXPECT_TRUE(CCamera::isKeyDown(cam.keys[CCamera::KeyForward]));

    // The last argument marks an auto-repeat. Such releases can arrive while the key is still
    // held, and obeying them would stop the movement.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QString(), true);
    cam.handleKey(Qt::Key_W, CCamera::KeyRelease, &repeat);
    EXPECT_TRUE(CCamera::isKeyDown(cam.keys[CCamera::KeyForward])) << "auto-repeated releases are ignored";

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QString(), false);
    cam.handleKey(Qt::Key_W, CCamera::KeyRelease, &release);
    EXPECT_FALSE(CCamera::isKeyDown(cam.keys[CCamera::KeyForward]));
    EXPECT_EQ(cam.keys[CCamera::KeyForward], 0x80);

    cam.handleKey(Qt::Key_Left, CCamera::KeyPress, nullptr);
    // Left and A share one slot, so releasing A ends what pressing Left began.
    cam.handleKey(Qt::Key_A, CCamera::KeyRelease, nullptr);
    EXPECT_FALSE(CCamera::isKeyDown(cam.keys[CCamera::KeyLeft])) << "a release without an event releases";
}

TEST(Camera, HomeKeyRestoresTheLastPlacementAndZoom)
{
    ProbeCamera cam;
    cam.setPerspective(45.0f, 1.5f, 1.0f, 1000.0f);
    cam.setLookAt(VECTOR3D(0, 100, 100), VECTOR3D(0, 0, 0));
    cam.setZoom(1.0f);
    // The setup has already placed the camera, so later checks count from here.
    const int placements = cam.lookAtCalls;

    cam.handleKey(Qt::Key_Home, CCamera::KeyPress, nullptr);
    cam.updateKeyboard();
    EXPECT_EQ(cam.lookAtCalls, placements) << "already home: nothing to do";

    cam.setEye(VECTOR3D(50, 50, 50));
    // Written to the field directly, and Home has to bring back the 1 given to setZoom before.
    cam.zoom = 2.0f;
    // The Home key is still held from the press above, so the camera, now moved away, is put back
    // without a new press.
    cam.updateKeyboard();
    EXPECT_EQ(cam.lookAtCalls, placements + 1);
    EXPECT_EQ(cam.getEye(), VECTOR3D(0, 100, 100));
    EXPECT_FLOAT_EQ(cam.zoom, 1.0f);
    EXPECT_FLOAT_EQ(cam.aspect, 1.5f);

    // Not held: nothing.
    cam.handleKey(Qt::Key_Home, CCamera::KeyRelease, nullptr);
    cam.setEye(VECTOR3D(1, 2, 3));
    cam.updateKeyboard();
    EXPECT_EQ(cam.getEye(), VECTOR3D(1, 2, 3));
}

TEST(Camera, ResetKeepsTargetHomeSpeedsAndZoom)
{
    ProbeCamera cam;
    cam.setLookAt(VECTOR3D(0, 100, 100), VECTOR3D(5, 0, 0));
    cam.setPerspective(45.0f, 1.5f, 1.0f, 1000.0f);
    cam.setInputOptions(true, true, true, true, true, true);
    cam.setSpeeds(0.3f, 2.0f, 0.5f);
    cam.setZoom(3.0f);
    cam.handleKey(Qt::Key_W, CCamera::KeyPress, nullptr);
    cam.handleMouse(1, CCamera::MousePress, 10, 20, 0);
    cam.handleMouse(0, CCamera::Wheel, 0, 0, 120);

    cam.reset();
    EXPECT_EQ(cam.getEye(), VECTOR3D());
    EXPECT_EQ(cam.getDirection(), VECTOR3D());
    // Target and home view survive while eye and direction are zeroed, so the camera has to be
    // placed again, and its projection set again, before it is used.
    EXPECT_EQ(cam.getTarget(), VECTOR3D(5, 0, 0));
    EXPECT_EQ(cam.homeEye, VECTOR3D(0, 100, 100));
    EXPECT_EQ(cam.acceptedButtons, 0);
    EXPECT_EQ(cam.pressedButtons, 0);
    EXPECT_FALSE(cam.warpCursor || cam.verticalMoves || cam.spareOption);
    EXPECT_EQ(cam.keys[CCamera::KeyForward], 0);
    EXPECT_EQ(cam.wheelDelta, 0);
    // None of these was given a negative value, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(cam.pressX + cam.pressY + cam.mouseX + cam.mouseY, 0);
    EXPECT_EQ(cam.fovY + cam.fovX + cam.aspect + cam.nearDist + cam.farDist + cam.focalLength, 0.0f);
    EXPECT_EQ(cam.viewMatrix, MATRIX44());
    EXPECT_EQ(cam.projectionMatrix, MATRIX44());
    for (const PLANE& plane : cam.frustumPlanes)
        EXPECT_EQ(plane.normal, VECTOR3D());
    EXPECT_FLOAT_EQ(cam.turnSpeed, 0.3f);
    EXPECT_FLOAT_EQ(cam.moveSpeed, 2.0f);
    EXPECT_FLOAT_EQ(cam.zoomStep, 0.5f);
    EXPECT_FLOAT_EQ(cam.zoom, 3.0f);
}

// Defaults that hold until setSpeeds or setZoom is called; reset() does not bring them back.
TEST(Camera, ConstructionValues)
{
    ProbeCamera cam;
    EXPECT_FLOAT_EQ(cam.turnSpeed, 0.01f);
    EXPECT_FLOAT_EQ(cam.moveSpeed, 5.0f);
    EXPECT_FLOAT_EQ(cam.zoomStep, 0.1f);
    EXPECT_FLOAT_EQ(cam.zoom, 1.0f);
    EXPECT_EQ(cam.frameTime, 0);
    EXPECT_EQ(cam.viewMatrix, MATRIX44());
}

TEST(Camera, FrameTimeIsMeasuredFromTheClocksStartTime)
{
    ManualClock clock(1000);
    CSceneMan& scene = *g_sceneMan;
    ProbeCamera cam;

    // The start time acts as the end of the last frame. updateFrameTime takes the clock minus this
    // value, 1016 - 1000 = 16, and then stores the clock's time as the new start.
    scene.setStartTime(1000);
    clock.advance(16);
    cam.updateFrameTime(&scene);
    EXPECT_EQ(cam.frameTime, 16);
    EXPECT_EQ(scene.getStartTime(), 1016u);

    cam.updateFrameTime(&scene);
    EXPECT_EQ(cam.frameTime, 0) << "two frames in one millisecond";

    // The tick counter wraps.
    clock.set(0xFFFFFFF0u);
    scene.setStartTime(0xFFFFFFF0u);
    clock.set(0x10u);
    cam.updateFrameTime(&scene);
    // Unsigned 32-bit subtraction carries across the wrap: 0x10 - 0xFFFFFFF0 is 0x20, which is 32.
    EXPECT_EQ(cam.frameTime, 32);

    // Without a scene there is no start time to measure from, so the frame time is set to 0 and
    // does not keep the 32 from before.
    cam.updateFrameTime(nullptr);
    EXPECT_EQ(cam.frameTime, 0);
}
