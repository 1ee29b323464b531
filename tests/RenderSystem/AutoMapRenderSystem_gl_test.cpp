// The corner mini-map drawn on a real context into a 1000 x 600 view.
#include "RenderFixture.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "camera/CameraLinks.h"
#include "Scene/ObjectType.h"
#include "platform/ManualClock.h"

namespace {

// Fixture for the mini-map tests: it sizes the framebuffer, the view and the scene's frustum to
// the same 1000 x 600 picture, then draws through paint() and reads the pixels back. Each test
// gets its own m_map, which has no GL objects until its first render. Tests judge the picture by
// counting coloured pixels inside the map's rectangle, so paint() has to run before countInMap()
// or the viewport getters mean anything.
class MiniMapTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is tested here before
        // GL is touched.
        if (HasFatalFailure())
            return;
        resizeFramebuffer(1000, 600);
        m_view->resize(1000, 600);
        // The frustum's half width is 1000 / 600 of its half height, the same ratio as the view,
        // so the scene is not stretched.
        g_sceneMan->resize(-1000.0f / 600.0f, 1000.0f / 600.0f, -1.0f, 1.0f, 1.0f, 10000.0f);
        // The panel counts as shown on a new map, which would put the rectangle at x 630 instead
        // of 850.
        m_map.setSidePanelShown(false);
    }

    // A paint: the camera's matrices, a black picture, then the mini-map.
    void paint()
    {
        loadCamera();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_map.render(g_sceneMan.get());
    }

    // Pixels of the map's inside (the frame left out) that satisfy `test`.
    template <typename Test>
    int countInMap(Test test)
    {
        const QImage img = image();
        int count = 0;
        // The map's y counts from the bottom as GL does, a QImage's rows from the top, hence the
        // flipped row below. Leaving 6 pixels out on each side makes a 141 x 85 map give 129 x 73
        // tested pixels.
        for (int y = m_map.viewportY() + 6; y < m_map.viewportY() + m_map.viewportHeight() - 6; ++y)
            for (int x = m_map.viewportX() + 6; x < m_map.viewportX() + m_map.viewportWidth() - 6; ++x)
                count += test(img.pixel(x, img.height() - 1 - y));
        return count;
    }

    // The two colour tests exclude each other, and the frame's blue (green near 138, blue near
    // 209) passes neither, so a stray frame pixel cannot raise a count.
    static bool reddish(QRgb p) { return qRed(p) > 120 && qGreen(p) < 60 && qBlue(p) < 60; }
    static bool greenish(QRgb p) { return qGreen(p) > 120 && qRed(p) < 60 && qBlue(p) < 60; }

    CAutoMapRenderSystem m_map;
};

}

TEST_F(MiniMapTest, FirstFrameMakesTheTextureAndPlacesTheRectangle)
{
    // Before any frame there is neither a texture nor a rectangle for the cameras; both come from
    // the first render.
    EXPECT_EQ(m_map.getWhiteTexture(), 0u);
    ViewportRect rect;
    EXPECT_FALSE(CameraLinks::get().currentMiniMapViewport(rect));
    paint();
    EXPECT_TRUE(glIsTexture(m_map.getWhiteTexture()));
    // The rectangle ends 9 pixels from the right edge (850 + 141 = 991) and 5 below the top (510 +
    // 85 = 595).
    EXPECT_EQ(m_map.viewportX(), 850);
    EXPECT_EQ(m_map.viewportY(), 510);
    EXPECT_EQ(m_map.viewportWidth(), 141);
    EXPECT_EQ(m_map.viewportHeight(), 85);
    // The mini-map camera takes input where the map was drawn.
    ASSERT_TRUE(CameraLinks::get().currentMiniMapViewport(rect));
    EXPECT_EQ(rect.x, 850);
    EXPECT_EQ(rect.width, 141);

    m_map.setSidePanelShown(true);
    paint();
    // The shown panel moves the map 220 pixels to the left, from 850 to 630, on the next render.
    EXPECT_EQ(m_map.viewportX(), 630);
    m_map.releaseGL();
    EXPECT_EQ(m_map.getWhiteTexture(), 0u);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(MiniMapTest, StateAndMatrixStacksAreGivenBack)
{
    // Known matrices are loaded first, so that the values saved below are the ones a plan frame
    // starts from.
    loadCamera();
    GLint depthBefore[2], viewportBefore[4];
    GLfloat modelViewBefore[16], projectionBefore[16];
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore[0]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore[1]);
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewBefore);
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
    // Mode 2 draws the walk indicator as well. It runs twice because the first walk frame only
    // starts the pulse, and because an unbalanced push would add up over the frames.
    for (int mode : {0, 2, 2}) {
        setViewMode(mode);
        loadCamera();
        m_map.render(g_sceneMan.get());
        GLint depth[2], viewport[4];
        GLfloat modelView[16], projection[16];
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth[0]);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth[1]);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(depth[0], depthBefore[0]) << mode;
        EXPECT_EQ(depth[1], depthBefore[1]) << mode;
        // The arrays are copied into vectors because comparing them directly would compare
        // addresses.
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>(viewportBefore, viewportBefore + 4));
        // Only mode 0 uses the camera the saved matrices came from; in mode 2 loadCamera() has
        // loaded others, so only the stack depths and the viewport can be compared.
        if (mode == 0) {
            glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
            glGetFloatv(GL_PROJECTION_MATRIX, projection);
            EXPECT_EQ(std::vector<float>(modelView, modelView + 16),
                      std::vector<float>(modelViewBefore, modelViewBefore + 16));
            EXPECT_EQ(std::vector<float>(projection, projection + 16),
                      std::vector<float>(projectionBefore, projectionBefore + 16));
        }
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(MiniMapTest, MapShowsFurnitureAndRoomFloorsButNoSlabOrCeiling)
{
    // The four boxes lie apart when seen from above, so none can hide another and each colour
    // count depends only on which kinds are drawn.
    CHomeObject piece;
    piece.setCategory(CategoryFurniture);
    piece.setKind(KindFurniture);
    shapes::box(piece, shapes::material("red", 1, 0, 0), -300, 0, -300, 300, 100, 300);
    CHomeObject ceiling;
    ceiling.setCategory(CategoryBuildingElement);
    ceiling.setKind(KindRoomCeiling);
    shapes::box(ceiling, shapes::material("green", 0, 1, 0), -900, 250, -300, -500, 260, 300);
    CHomeObject slab;
    slab.setCategory(CategoryBuildingElement);
    slab.setKind(KindFloor);
    shapes::box(slab, shapes::material("green", 0, 1, 0), 500, -10, -300, 900, 0, 300);
    CHomeObject roomFloor;
    roomFloor.setCategory(CategoryBuildingElement);
    roomFloor.setKind(KindRoomFloor);
    shapes::box(roomFloor, shapes::material("green2", 0, 1, 0), 600, 0, -900, 900, 1, -600);
    add(&piece);
    add(&ceiling);
    add(&slab);
    add(&roomFloor);
    paint();
    saveImage("minimap-plan");
    EXPECT_GT(countInMap(reddish), 50);
    // The room floor alone gives the green: about a quarter of the red's area.
    const int green = countInMap(greenish);
    EXPECT_GT(green, 5);
    // The red box covers 600 x 600 and the room floor 300 x 300, a quarter. The slab or the
    // ceiling would add 400 x 600, taking green to over nine tenths of red, well past this limit.
    EXPECT_LT(green, countInMap(reddish) / 2);

    // The blue frame runs along the map's edges.
    const QRgb edge = pixel(m_map.viewportX() + 70, m_map.viewportY() + 1);
    // x + 70 is the middle of the 141 wide map, away from the corners of the frame.
    EXPECT_NEAR(qBlue(edge), 209, 3);
    EXPECT_NEAR(qGreen(edge), 138, 3);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(MiniMapTest, MapFollowsThePlanAndTheWalkerButNotTheOrbit)
{
    CCamera* map = g_sceneMan->getMapCamera();
    ASSERT_NE(map, nullptr);
    // Camera 0 is the plan view's, and the test starts in that view; the next paint takes its eye
    // over into the map camera.
    CCamera* plan = g_sceneMan->camera(0);
    plan->setLookAt(VECTOR3D(300, 1000, -200), VECTOR3D(300, 0, -200));
    paint();
    EXPECT_EQ(map->getEye(), VECTOR3D(300, 1000, -200));

    setViewMode(1);
    // The orbit camera is put far from the plan's eye, so a map that followed it would show in the
    // comparison below.
    g_sceneMan->getCurrentCamera()->setLookAt(VECTOR3D(-800, 900, 700), VECTOR3D(0, 0, 0));
    paint();
    EXPECT_EQ(map->getEye(), VECTOR3D(300, 1000, -200));

    setViewMode(2);
    // The walker's eye is at height 170. The map should take its x and z and keep the 1000 left
    // from the plan.
    g_sceneMan->getCurrentCamera()->setLookAt(VECTOR3D(120, 170, 40), VECTOR3D(120, 170, -40));
    paint();
    EXPECT_EQ(map->getEye(), VECTOR3D(120, 1000, 40));  // the height stays
}

TEST_F(MiniMapTest, WalkIndicatorPulsesOnTheInjectedClock)
{
    // The clock stands in before the first paint, so that no frame of the pulse is timed by real
    // time.
    ManualClock clock(1000);
    paint();  // plan view: no indicator
    // The scene is empty, so red can only come from the indicator.
    EXPECT_EQ(countInMap(reddish), 0);
    EXPECT_EQ(m_map.pulse().phase(), 0.0f);

    setViewMode(2);
    g_sceneMan->getCurrentCamera()->setLookAt(VECTOR3D(0, 170, 0), VECTOR3D(0, 170, -100));
    paint();
    EXPECT_GT(countInMap(reddish), 3);  // the arrow where the walker stands
    // The first walk frame only records the time; growth is measured from there.
    EXPECT_EQ(m_map.pulse().phase(), 0.0f);
    clock.advance(400);
    paint();
    // One cycle lasts a second, so 400 ms give a phase of 0.4 and the next 400 ms give 0.8.
    EXPECT_NEAR(m_map.pulse().phase(), 0.4f, 1e-6f);
    clock.advance(400);
    paint();
    EXPECT_NEAR(m_map.pulse().phase(), 0.8f, 1e-6f);
    saveImage("minimap-walk");
    EXPECT_TRUE(m_map.animating());

    // The walker stands still: once the pulse's time is up it rests with the disc gone, and the
    // map no longer changes from frame to frame.
    clock.advance(MiniMapPulse::kRunMs);
    // The jump ends the cycle under way and uses up the run time in one frame, so the pulse rests
    // here instead of starting another cycle.
    paint();
    EXPECT_FALSE(m_map.animating());
    EXPECT_EQ(m_map.pulse().strength(), 0.0f);
    EXPECT_GT(countInMap(reddish), 3) << "the arrow stays";
    // A step or a turn starts it again; another view stops it.
    CCamera* walker = g_sceneMan->getCurrentCamera();
    // Moving the eye by 10 is enough: the render notices that the walker changed since the last
    // frame and stirs the pulse.
    walker->setEye(walker->getEye() + VECTOR3D(0, 0, -10));
    paint();
    EXPECT_TRUE(m_map.animating());
    setViewMode(1);
    paint();
    // The run time is far from over here, so it is the change of view that stops the pulse.
    EXPECT_FALSE(m_map.animating());
    EXPECT_TRUE(drainErrors().empty());
}
