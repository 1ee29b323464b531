/*
 * Drives a walking camera with made-up key, mouse and clock input and checks its eye, heading,
 * pitch and projection. Events are sent first, then frame() moves a hand-driven clock and runs the
 * time, mouse, keyboard and view matrix steps, so results depend on the milliseconds given and not
 * on real time. The camera starts at height 170 looking along -z, so walking forward shows up as a
 * falling z. The head bob phase is a global outside the camera, so it has to be zeroed where an
 * exact height matters.
 */
#include "support/SceneFixture.h"

#include "camera/FirstPersonCamera.h"
#include "platform/ManualClock.h"

#include <cmath>
#include <initializer_list>

namespace
{
class WalkCameraTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // As the scene manager makes it.
        walker.setLookAt(VECTOR3D(0, 170, 1), VECTOR3D(0, 170, 0));
        // With these flags button 2 is accepted and button 1 is not; the last flag, vertical
        // movement, starts off.
        walker.setInputOptions(false, false, true, false, false, false);
        // 0.1 degree per dragged pixel, 0.5 units per millisecond of walking, 1 unit per wheel
        // unit.
        walker.setSpeeds(0.1f, 0.5f, 1.0f);
        scene().setStartTime(clock.milliseconds());
    }

    // One frame of motion after ms milliseconds (the GL loading of update() left out).
    void frame(std::uint32_t ms)
    {
        clock.advance(ms);
        // The elapsed time must be known before the keyboard step, which scales the walk by it;
        // the matrix comes last to pick up the final eye.
        walker.updateFrameTime(&scene());
        walker.updateMouse();
        walker.updateKeyboard();
        walker.updateViewMatrix();
    }

    void hold(std::initializer_list<int> keys)
    {
        for (int key : keys)
            walker.handleKey(key, CCamera::KeyPress, nullptr);
    }

    void drag(int dx, int dy)
    {
        // The button is left down, so the offset waits for the next frame(). Each call presses at
        // 400,300 again, so a second drag is measured afresh from there.
        walker.handleMouse(2, CCamera::MousePress, 400, 300, 0);
        walker.handleMouse(0, CCamera::MouseMove, 400 + dx, 300 + dy, 0);
    }

    ManualClock clock{5000};
    CFirstPersonCamera walker{nullptr};
};
}

TEST_F(WalkCameraTest, DiagonalWalkIsAsFastAsStraight)
{
    struct Case {
        std::initializer_list<int> keys;
        VECTOR3D heading;
    };
    const float r = std::sqrt(0.5f);
    // A 100 ms frame covers 50 units: W with D gives 35.36 on x and -35.36 on z, where two full
    // steps added together would make 70.7.
    const Case cases[] = {
        {{Qt::Key_W}, {0, 0, -1}},
        {{Qt::Key_W, Qt::Key_D}, {r, 0, -r}},
        {{Qt::Key_Up, Qt::Key_Left}, {-r, 0, -r}},
        {{Qt::Key_S}, {0, 0, 1}},
        {{Qt::Key_S, Qt::Key_A}, {-r, 0, r}},
    };
    for (const Case& c : cases) {
        walker.setLookAt(VECTOR3D(0, 170, 1), VECTOR3D(0, 170, 0));
        for (std::uint8_t& key : walker.keys)
            key = 0;
        g_bobPhase = 0.0f;
        hold(c.keys);
        const VECTOR3D start = walker.getEye();
        frame(100);
        const VECTOR3D moved = walker.getEye() - start;
        // 0.5 cm per millisecond whatever the direction; the head bob starts at phase 0.
        EXPECT_NEAR(moved.length(), 50.0f, 1e-3f);
        EXPECT_NEAR(moved.x, 50.0f * c.heading.x, 1e-3f);
        EXPECT_NEAR(moved.z, 50.0f * c.heading.z, 1e-3f);
        EXPECT_EQ(walker.getDirection(), VECTOR3D(0, 0, -1)) << "walking does not turn";
    }
}

TEST_F(WalkCameraTest, SpeedDoesNotDependOnTheFrameRate)
{
    hold({Qt::Key_W});
    const VECTOR3D start = walker.getEye();
    // 1000 / 60 is 16 in integers, so the loop covers 960 ms and the extra frame the remaining 40.
    for (int i = 0; i < 60; ++i)
        frame(1000 / 60);
    frame(1000 - 60 * (1000 / 60));
    // One second at 0.5 cm per millisecond; the head bob only nods the eye.
    EXPECT_NEAR(start.z - walker.getEye().z, 500.0f, 0.5f);
    EXPECT_NEAR(walker.getEye().y, 170.0f, 2.0f);
}

TEST_F(WalkCameraTest, NoTimeNoMotion)
{
    hold({Qt::Key_W, Qt::Key_D});
    const VECTOR3D start = walker.getEye();
    frame(0);
    EXPECT_EQ(walker.frameTime, 0);
    EXPECT_EQ(walker.getEye(), start);
}

TEST_F(WalkCameraTest, RightDragTurnsAndPitchStopsAt85Degrees)
{
    // Right by 900 pixels at 0.1 degree a pixel: a quarter turn to the right.
    drag(900, 0);
    frame(16);
    EXPECT_NEAR(walker.getDirection().x, 1.0f, 1e-5f);
    EXPECT_NEAR(walker.getDirection().z, 0.0f, 1e-5f);
    EXPECT_EQ(walker.pressX, walker.mouseX) << "the press point follows";

    struct Case {
        int dy;
        float pitch;
    };
    // Traced at 0.1 degree a pixel: 0 - 20 = -20, then the stops at -85 and 85, 300 more degrees
    // change nothing, and 85 - 100 = -15. Pixels past a stop are not remembered.
    const Case cases[] = {{200, -20.0f}, {100000, -85.0f}, {-100000, 85.0f}, {-3000, 85.0f}, {1000, -15.0f}};
    for (const Case& c : cases) {
        drag(0, c.dy);
        frame(16);
        EXPECT_NEAR(walker.pitch, c.pitch, 1e-3f) << "dy " << c.dy;
        const VECTOR3D d = walker.getDirection();
        EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
        EXPECT_NEAR(d.y, std::sin(c.pitch * 0.01745329f), 1e-4f);
        // The horizontal heading survives, still to the right.
        EXPECT_GT(d.x, 0.08f);
        EXPECT_NEAR(d.z, 0.0f, 1e-4f);
    }
}

TEST_F(WalkCameraTest, DragWithAButtonItDoesNotAcceptIsIgnored)
{
    walker.handleMouse(1, CCamera::MousePress, 400, 300, 0);
    walker.handleMouse(0, CCamera::MouseMove, 900, 300, 0);
    frame(16);
    EXPECT_EQ(walker.getDirection(), VECTOR3D(0, 0, -1));
}

TEST_F(WalkCameraTest, WheelStepsAlongTheGround)
{
    drag(0, 450); // look 45 degrees down
    frame(16);
    walker.handleMouse(0, CCamera::MouseRelease, 0, 0, 0);
    walker.handleMouse(2, CCamera::MouseRelease, 0, 0, 0);
    const VECTOR3D start = walker.getEye();
    walker.handleMouse(0, CCamera::Wheel, 0, 0, 120);
    frame(16);
    // The full 120 units go along -z; a step along the 45 degree view would give about 85 on z and
    // lower the eye too.
    EXPECT_NEAR(walker.getEye().z - start.z, -120.0f, 1e-3f);
    EXPECT_FLOAT_EQ(walker.getEye().y, start.y);
    EXPECT_EQ(walker.wheelDelta, 0);
}

TEST_F(WalkCameraTest, VerticalKeysFollowTheViewHeightWhenEnabled)
{
    drag(0, -300); // look 30 degrees up
    frame(16);
    walker.handleMouse(2, CCamera::MouseRelease, 0, 0, 0);
    hold({Qt::Key_E});
    VECTOR3D start = walker.getEye();
    frame(100);
    EXPECT_EQ(walker.getEye(), start) << "off by default";

    walker.verticalMoves = true;
    frame(100);
    EXPECT_NEAR(walker.getEye().y - start.y, 50.0f, 1e-3f);
    // E must be up first, or it would work against PageDown.
    walker.handleKey(Qt::Key_E, CCamera::KeyRelease, nullptr);
    hold({Qt::Key_PageDown});
    start = walker.getEye();
    frame(100);
    EXPECT_NEAR(walker.getEye().y - start.y, -50.0f, 1e-3f);
}

TEST_F(WalkCameraTest, HeadBobAdvancesOnlyWhileWalking)
{
    frame(16);
    EXPECT_EQ(g_bobPhase, 0.0f);
    hold({Qt::Key_W});
    frame(16);
    EXPECT_NEAR(g_bobPhase, 0.1745329f, 1e-6f);
    for (int i = 0; i < 40; ++i)
        frame(16);
    // 40 more steps of 10 degrees would reach 410, so the phase has to wrap at a full circle to
    // stay in range.
    EXPECT_GE(g_bobPhase, 0.0f);
    EXPECT_LE(g_bobPhase, 6.2831855f);
}

TEST_F(WalkCameraTest, HomeKeyReturnsToThePlacement)
{
    drag(300, 200);
    hold({Qt::Key_W});
    frame(100);
    ASSERT_NE(walker.getEye(), walker.homeEye);
    // Key and button are let go first, so the frame that handles Home adds no walking or turning
    // of its own.
    walker.handleKey(Qt::Key_W, CCamera::KeyRelease, nullptr);
    walker.handleMouse(2, CCamera::MouseRelease, 0, 0, 0);
    hold({Qt::Key_Home});
    frame(16);
    EXPECT_EQ(walker.getEye(), VECTOR3D(0, 170, 1));
    EXPECT_EQ(walker.getDirection(), VECTOR3D(0, 0, -1));
    EXPECT_FLOAT_EQ(walker.pitch, 0.0f);
}

TEST_F(WalkCameraTest, PerspectiveFrustumGivesAspectAndFieldOfView)
{
    walker.setZoom(2.0f);
    // Top comes before bottom, unlike in the matrix call below. Zoom 2 doubles the extents to 2
    // and 1, and with the near plane at 1 the horizontal angle is 2 * atan(2), about 126.9
    // degrees.
    walker.setFrustum(-1.0f, 1.0f, 0.5f, -0.5f, 1.0f, 1000.0f);
    EXPECT_FLOAT_EQ(walker.right, 2.0f);
    EXPECT_FLOAT_EQ(walker.top, 1.0f);
    EXPECT_FLOAT_EQ(walker.aspect, 2.0f);
    EXPECT_FLOAT_EQ(walker.focalLength, 1.0f);
    EXPECT_NEAR(walker.fovX, 2.0f * std::atan(2.0f) * 57.29578f, 1e-3f);
    MATRIX44 frustum;
    frustum.setFrustum(-2, 2, -1, 1, 1, 1000);
    EXPECT_EQ(walker.projectionMatrix, frustum);
}

// The view paints nothing while nothing moves, so the frame after a pause measures the pause:
// a walk begun in it covers only the time since its key went down, and once walking every
// frame's whole time counts again.
TEST_F(WalkCameraTest, AWalkBegunAfterAPauseCoversOnlyTheTimeSinceThePress)
{
    frame(16);
    clock.advance(60000); // nothing moved: no frames
    hold({Qt::Key_W});
    const VECTOR3D start = walker.getEye();
    frame(30);
    // The frame time still holds the whole pause, while the walk uses 30 ms * 0.5 = 15 units; the
    // next 16 ms add 8 to make 23.
    EXPECT_EQ(walker.frameTime, 60030);
    EXPECT_NEAR(start.z - walker.getEye().z, 15.0f, 1e-3f);
    frame(16);
    EXPECT_NEAR(start.z - walker.getEye().z, 23.0f, 1e-2f);
    // A second key while walking does not restart the walk's clock.
    const VECTOR3D beforeTurn = walker.getEye();
    // W stays down, so these 10 ms count along with the next 10: 20 * 0.5 = 10 units, though D
    // joined halfway.
    clock.advance(10);
    hold({Qt::Key_D});
    frame(10);
    EXPECT_NEAR((walker.getEye() - beforeTurn).length(), 10.0f, 1e-2f);
}

TEST_F(WalkCameraTest, MovesOnItsOwnWhileAMovementKeyIsHeld)
{
    struct Case
    {
        int key;
        bool vertical;
        bool moves;
    };
    // E and PageDown count only with the vertical flag; Home, Control and Delete do not count even
    // while held.
    const Case cases[] = {
        {Qt::Key_W, false, true},     {Qt::Key_S, false, true},      {Qt::Key_A, false, true},
        {Qt::Key_Right, false, true}, {Qt::Key_E, false, false},     {Qt::Key_E, true, true},
        {Qt::Key_PageDown, true, true}, {Qt::Key_Home, false, false}, {Qt::Key_Control, false, false},
        {Qt::Key_Delete, false, false},
    };
    for (const Case& c : cases) {
        for (std::uint8_t& key : walker.keys)
            key = 0;
        walker.setInputOptions(false, false, true, false, false, c.vertical);
        EXPECT_FALSE(walker.movesOnItsOwn());
        walker.handleKey(c.key, CCamera::KeyPress, nullptr);
        EXPECT_EQ(walker.movesOnItsOwn(), c.moves) << c.key;
        walker.handleKey(c.key, CCamera::KeyRelease, nullptr);
        EXPECT_FALSE(walker.movesOnItsOwn()) << c.key;
    }
}
