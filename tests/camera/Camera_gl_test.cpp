/*
 * Compares the matrices the cameras compute with those GL and GLU build from the same input. One
 * side comes from setLookAt, setPerspective or setFrustum, the other is built on GL's matrix stack
 * and read back with readGLMatrixStack. The last two tests turn this round: update() loads the
 * camera's matrices into GL and the stacks are read to see what arrived. Matrix mode and stacks
 * are GL state that outlives a camera, so the fixture leaves identity matrices behind.
 */
#include "support/GLMatrixStack.h"
#include "support/GLTestFixture.h"

#include "camera/3DDiyViewCamera.h"
#include "camera/FirstPersonCamera.h"
#include "camera/ModelViewerCamera.h"
#include "camera/TopOrthoViewCamera.h"
#include "Scene/SceneMan.h"
#include "platform/ManualClock.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Every element within 1e-6 of the largest magnitude in its column (translations sum
// products of the rotation part with the eye, so they are compared at the eye's scale).
::testing::AssertionResult closeTo(const MATRIX44& ours, const MATRIX44& gl)
{
    for (int k = 0; k < 16; ++k) {
        // Elements lie column by column, so 0 to 3 are the first column and 12 to 15 the one with
        // the translation.
        const int column = k / 4;
        // Starting at 1 keeps the tolerance at 1e-6 or more for columns of small entries; a column
        // holding 12000 is allowed 0.012.
        float scale = 1.0f;
        for (int r = 0; r < 4; ++r)
            scale = std::max({scale, std::fabs(ours.entries[column * 4 + r]), std::fabs(gl.entries[column * 4 + r])});
        const float a = ours.entries[k], b = gl.entries[k];
        if (std::fabs(a - b) > 1e-6f * scale)
            return ::testing::AssertionFailure() << "element " << k << ": ours " << a << ", GL " << b;
    }
    return ::testing::AssertionSuccess();
}

class CameraGLTest : public GLTestFixture
{
protected:
    void TearDown() override
    {
        // A GL error raised by the test body fails the test here, before the base class tears
        // down.
        EXPECT_TRUE(drainErrors().empty());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLTestFixture::TearDown();
    }

    // gluLookAt multiplies the current matrix, so it needs an identity to start from. Push and pop
    // keep what was on the modelview stack, but the matrix mode is left at GL_MODELVIEW.
    static MATRIX44 gluLookAtMatrix(const VECTOR3D& eye, const VECTOR3D& center, const VECTOR3D& up)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, center.x, center.y, center.z, up.x, up.y, up.z);
        const MATRIX44 m = readGLMatrixStack(GL_MODELVIEW_MATRIX);
        glPopMatrix();
        return m;
    }
};
}

TEST_F(CameraGLTest, ViewMatrixEqualsGluLookAt)
{
    struct Case {
        VECTOR3D eye, target;
    };
    const Case cases[] = {
        {{0, 1000, 0}, {0, 0, 0}},        // plan: straight down, -z at the top
        {{0, -500, 0}, {0, 0, 0}},        // straight up
        {{0, 2000, 2000}, {0, 0, 0}},     // orbit
        {{0, 170, 1}, {0, 170, 0}},       // walker
        {{1234.5f, 170, -876.25f}, {0, 170, 0}},
        {{-3000, 4500, 12000}, {250, 80, -40}},
        {{10, 20, 30}, {10.5f, 19, 31}},
    };
    for (const Case& c : cases) {
        CTopOrthoViewCamera cam(nullptr);
        cam.setLookAt(c.eye, c.target);
        // Both sides use the camera's choice of up vector. Looking straight up or down, +y would
        // be parallel to the view and gluLookAt could not build a usable matrix from it.
        const VECTOR3D up = CCamera::upVectorFor(cam.getDirection());
        EXPECT_TRUE(closeTo(cam.getModelViewMatrix(), gluLookAtMatrix(c.eye, c.target, up)))
            << c.eye.x << "," << c.eye.y << "," << c.eye.z;

        // Moved eye, same direction: gluLookAt(eye, eye + direction, up).
        const VECTOR3D moved = c.eye + VECTOR3D(-70.5f, 12, 333);
        cam.setEye(moved);
        cam.updateViewMatrix();
        EXPECT_TRUE(closeTo(cam.getModelViewMatrix(), gluLookAtMatrix(moved, moved + cam.getDirection(), up)));
    }
}

TEST_F(CameraGLTest, ProjectionsEqualGluPerspectiveGlFrustumAndGlOrtho)
{
    // Set once for the whole test: the loads, the GL calls and the read-backs below work on the
    // projection stack.
    glMatrixMode(GL_PROJECTION);

    struct Perspective {
        float fovY, aspect, n, f;
    };
    const Perspective perspectives[] = {{45, 1.3333f, 1, 10000}, {45, 1920.0f / 1080.0f, 1, 10000}, {60, 0.75f, 5, 500}};
    for (const Perspective& p : perspectives) {
        C3DDiyViewCamera cam(nullptr);
        cam.setPerspective(p.fovY, p.aspect, p.n, p.f);
        // gluPerspective, like glOrtho and glFrustum below, multiplies the current matrix, so the
        // result of the pass before has to be cleared.
        glLoadIdentity();
        gluPerspective(p.fovY, p.aspect, p.n, p.f);
        EXPECT_TRUE(closeTo(cam.getProjectionMatrix(), readGLMatrixStack(GL_PROJECTION_MATRIX))) << p.aspect;
    }

    // Top comes before bottom, as in setFrustum; glOrtho and glFrustum take bottom first, hence
    // the changed order in those calls.
    struct Bounds {
        float l, r, t, b, n, f, zoom;
    };
    const Bounds bounds[] = {
        {-1333.33f, 1333.33f, 1000, -1000, 1, 10000, 1.0f},
        {-1777.78f, 1777.78f, 1000, -1000, 1, 10000, 0.37f},
        {-1, 1, 0.75f, -0.75f, 1, 10000, 2.5f},
    };
    for (const Bounds& b : bounds) {
        CTopOrthoViewCamera plan(nullptr);
        plan.setZoom(b.zoom);
        plan.setFrustum(b.l, b.r, b.t, b.b, b.n, b.f);
        glLoadIdentity();
        // Zoom scales the four side bounds and leaves near and far alone: 1777.78 at zoom 0.37
        // becomes about 657.78.
        glOrtho(b.l * b.zoom, b.r * b.zoom, b.b * b.zoom, b.t * b.zoom, b.n, b.f);
        EXPECT_TRUE(closeTo(plan.getProjectionMatrix(), readGLMatrixStack(GL_PROJECTION_MATRIX))) << b.zoom;

        CFirstPersonCamera walker(nullptr);
        walker.setZoom(b.zoom);
        walker.setFrustum(b.l, b.r, b.t, b.b, b.n, b.f);
        glLoadIdentity();
        glFrustum(b.l * b.zoom, b.r * b.zoom, b.b * b.zoom, b.t * b.zoom, b.n, b.f);
        EXPECT_TRUE(closeTo(walker.getProjectionMatrix(), readGLMatrixStack(GL_PROJECTION_MATRIX))) << b.zoom;
    }
}

TEST_F(CameraGLTest, UpdateLoadsBothMatricesIntoGL)
{
    // Clock and start time agree, so no time has passed when update() measures the frame.
    ManualClock clock(100);
    g_sceneMan->setStartTime(100);

    std::unique_ptr<CCamera> cameras[] = {
        std::make_unique<CTopOrthoViewCamera>(nullptr),
        std::make_unique<C3DDiyViewCamera>(nullptr),
        std::make_unique<CFirstPersonCamera>(nullptr),
        std::make_unique<CModelViewerCamera>(nullptr),
    };
    for (auto& cam : cameras) {
        cam->setLookAt(VECTOR3D(300, 900, 1200), VECTOR3D(10, 0, -20));
        // Each camera gets both kinds of projection. The checks compare GL with the camera's own
        // matrix, so they need not know which one it uses.
        cam->setPerspective(45, 1.5f, 1, 10000);
        cam->setFrustum(-1500, 1500, 1000, -1000, 1, 10000);
        // Something left on the stacks by earlier drawing.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glRotatef(30, 1, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(5, 6, 7);

        // Has to replace what is on both stacks; multiplying would keep the rotation and the shift
        // put there above.
        cam->update(g_sceneMan.get());
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        // The loads and multiplications further down rely on this mode, as they act on whichever
        // stack is current.
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_TRUE(closeTo(readGLMatrixStack(GL_PROJECTION_MATRIX), cam->getProjectionMatrix()));
        EXPECT_TRUE(closeTo(readGLMatrixStack(GL_MODELVIEW_MATRIX), cam->getModelViewMatrix()));

        // The mult operations put the camera's matrices on top of what is there.
        glLoadIdentity();
        glTranslatef(1, 2, 3);
        cam->multModelViewMatrix();
        MATRIX44 shift;
        shift.setTranslation(VECTOR3D(1, 2, 3));
        // GL multiplies new matrices on the right, so the shift that was there first stands on the
        // left.
        EXPECT_TRUE(closeTo(readGLMatrixStack(GL_MODELVIEW_MATRIX), shift * cam->getModelViewMatrix()));
    }
}

TEST_F(CameraGLTest, WalkCameraUpdateMeasuresTimeAndWalks)
{
    ManualClock clock(1000);
    g_sceneMan->setStartTime(1000);
    // A global, so an earlier test may have left another value in it.
    g_bobPhase = 0.0f;
    CFirstPersonCamera walker(nullptr);
    walker.setLookAt(VECTOR3D(0, 170, 1), VECTOR3D(0, 170, 0));
    walker.setSpeeds(0.1f, 0.5f, 1.0f);
    walker.setPerspective(45, 1.5f, 1, 10000);
    walker.handleKey(Qt::Key_W, CCamera::KeyPress, nullptr);

    // 40 ms at a move speed of 0.5 make 20 units along -z, so the eye goes from z = 1 to z = -19.
    clock.advance(40);
    walker.update(g_sceneMan.get());
    EXPECT_EQ(walker.frameTime, 40);
    // The start time moves on with the frame, so the next one is measured from here.
    EXPECT_EQ(g_sceneMan->getStartTime(), 1040u);
    EXPECT_NEAR(walker.getEye().z, 1.0f - 20.0f, 1e-4f);
    // The loaded view is the walked one.
    const MATRIX44 loaded = readGLMatrixStack(GL_MODELVIEW_MATRIX);
    EXPECT_TRUE(closeTo(loaded, gluLookAtMatrix(walker.getEye(), walker.getEye() + walker.getDirection(),
                                                VECTOR3D(0, 1, 0))));
}
