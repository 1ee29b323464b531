/*
 * Drives a real 800 x 600 GL view over a house and checks what it paints, selects and releases. A
 * test starts from a view that has painted three frames; one that changes the mode, the size or
 * the house, or sends input meant to show, asks for further frames before it reads pixels or
 * counters. The scene manager, the current view and the renderers are shared globals, so the
 * tear-down destroys the view and resets the mode and the lights. Pixels are judged by brightness
 * and redness over regions, not against stored pictures.
 */
#include "view/GLWidget.h"
#include "EditorScreenPoint.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "camera/Camera.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Floor.h"
#include "Scene/Wall.h"
#include "view/GLWidgetBindings.h"
#include "view/GroundSlabView.h"
#include "support/RequestedFrames.h"

#include <GL/glu.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Mean and spread of the luminance of a region.
struct RegionStats
{
    double mean = 0.0;
    double spread = 0.0;
};

// Every second pixel in both directions is sampled. The spread is the standard deviation, from the
// mean of the squares less the square of the mean: half the samples at 0 and half at 100 give 5000
// - 50 * 50 = 2500, so 50. The region must lie inside the image and hold at least one pixel, as
// the sums are divided by the sample count.
RegionStats stats(const QImage& image, const QRect& region)
{
    double sum = 0.0, sumSq = 0.0;
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); y += 2) {
        for (int x = region.left(); x <= region.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            sum += l;
            sumSq += l * l;
            ++n;
        }
    }
    RegionStats s;
    s.mean = sum / n;
    // On a region of one colour rounding can leave the difference slightly below zero; the clamp
    // keeps the root from giving NaN.
    s.spread = std::sqrt(std::max(0.0, sumSq / n - s.mean * s.mean));
    return s;
}

class GLWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<GLWidget>();
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    }
    void TearDown() override
    {
        // The view goes first, while the house still exists. The mode and the lights live in the
        // shared scene and would otherwise carry over into the next test.
        view.reset();
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
    }

    // Where the editor's camera shows a point of the house, in the view's widget coordinates.
    bool shownAt(double x, double y, double z, QPoint* at) const
    {
        return editorScreenPoint(*view, x, y, z, at);
    }

    CHouse house;
    std::unique_ptr<GLWidget> view;
};

} // namespace

TEST_F(GLWidgetTest, PaintsWithTheRenderersSetUpOnce)
{
    EXPECT_EQ(g_glWidget, view.get());
    for (int i = 0; i < 5; ++i) {
        view->requestFrame();
        ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view stopped painting";
    }
    // Three paints in the set-up and five here share one set-up; renderers set up again for each
    // frame would make this 8.
    EXPECT_EQ(view->rendererSetUps(), 1);
    EXPECT_EQ(CImidientlyRS::instance()->lastFrame(), CImidientlyRS::Frame::Fast);
    EXPECT_TRUE(CImidientlyRS::instance()->hasGLResources());
    EXPECT_TRUE(CAutoMapRenderSystem::instance()->hasViewport());
}

TEST_F(GLWidgetTest, OpensOnGroundAndSkyInTheOrbitView)
{
    EXPECT_EQ(g_sceneMan->getViewMode(), GLWidget::kStartViewMode);
    EXPECT_TRUE(GroundSlabView::isSlabShown());
    const QImage frame = view->grabFramebuffer();
    frame.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/glwidget-start.png"));
    // Sky fills the top, the slab the middle: neither black nor one colour.
    const RegionStats whole = stats(frame, QRect(0, 0, 560, 600)); // left of the mini-map
    EXPECT_GT(whole.mean, 30.0);
    EXPECT_GT(whole.spread, 8.0);
    // Sky is taken from the top 60 rows and ground from rows 280 to 319. Only a difference in
    // brightness is asked for, so either may be the lighter one.
    const RegionStats sky = stats(frame, QRect(0, 0, 560, 60));
    const RegionStats ground = stats(frame, QRect(300, 280, 200, 40));
    EXPECT_GT(std::fabs(sky.mean - ground.mean), 5.0);
}

TEST_F(GLWidgetTest, AResizeGivesTheCamerasTheNewAspect)
{
    view->resize(400, 300);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    EXPECT_EQ(g_sceneMan->viewWidth(), 400);
    const QImage frame = view->grabFramebuffer();
    // A grabbed frame is measured in device pixels: a screen ratio of 2 makes it 800 x 600 for the
    // 400 x 300 widget.
    EXPECT_EQ(frame.size(), QSize(400, 300) * view->devicePixelRatio());
    EXPECT_GT(stats(frame, QRect(0, 0, 250, 300)).spread, 8.0);
}

TEST_F(GLWidgetTest, TheWheelMovesTheOrbitCamera)
{
    CCamera* camera = g_sceneMan->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const VECTOR3D before = camera->getEye();
    // An angle delta of 240 is two notches of an ordinary wheel, 120 each. sendEvent() delivers it
    // before returning, so the frames asked for next already follow the event.
    QWheelEvent wheel(QPointF(200, 300), view->mapToGlobal(QPointF(200, 300)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &wheel);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    const VECTOR3D after = camera->getEye();
    EXPECT_FALSE(before.x == after.x && before.y == after.y && before.z == after.z);
}

TEST_F(GLWidgetTest, APressInTheMiniMapStopsThere)
{
    ASSERT_TRUE(CAutoMapRenderSystem::instance()->hasViewport());
    QSignalSpy selected(view.get(), &GLWidget::someFurnitureSelected);
    // The mini-map's rectangle is in GL window coordinates (origin bottom left).
    const auto* map = CAutoMapRenderSystem::instance();
    // Widget rows count from the top, hence the subtraction: in a view 600 high, a map at y = 10
    // and 200 high has its centre at GL row 110 and widget row 490.
    const QPoint inMap(map->viewportX() + map->viewportWidth() / 2,
                       view->height() - (map->viewportY() + map->viewportHeight() / 2));
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, inMap);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, inMap);
    EXPECT_EQ(selected.count(), 0);
    // A press outside the map does emit the signal, with a null piece as the house has no
    // furniture. Without this half, the zero above could just mean a spy that hears nothing.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 400));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 400));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<CFurniture*>(), nullptr);
}

TEST_F(GLWidgetTest, TheRenderersGiveTheirGLObjectsBackWhenTheViewGoes)
{
    // The tear-down's own reset later finds an empty pointer and does nothing.
    view.reset();
    EXPECT_FALSE(CImidientlyRS::instance()->hasGLResources());
    EXPECT_EQ(CAutoMapRenderSystem::instance()->getWhiteTexture(), 0u);
    EXPECT_EQ(g_glWidget, nullptr);
}

TEST_F(GLWidgetTest, NavRectangleClickedFiresOncePerEntryIntoTheWalkThrough)
{
    QSignalSpy entered(view.get(), &GLWidget::navRectangleClicked);
    // Mode 2 is entered from 1, from 0 and from 1 again, so the expected count runs 0, 0, 1, 1, 2,
    // 2, 3. Leaving it must add nothing.
    const int modes[] = {0, 1, 2, 0, 2, 1, 2};
    int expected = 0;
    int previous = g_sceneMan->getViewMode();
    for (int mode : modes) {
        GroundSlabView::switchTo(mode);
        ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
        if (mode == 2 && previous != 2)
            ++expected;
        previous = mode;
        EXPECT_EQ(entered.count(), expected) << "after switching to " << mode;
        // The slab is drawn exactly in the 3D modes, once.
        const auto& list = g_sceneMan->objectListRef();
        // An exact count catches both a slab left behind in mode 0 and a second one added on the
        // way from 1 to 2.
        EXPECT_EQ(int(std::count(list.begin(), list.end(), static_cast<CObject*>(house.groundFloor))), mode == 0 ? 0 : 1);
    }
    EXPECT_EQ(expected, 3);
}

TEST_F(GLWidgetTest, AWallClickedInThePlanViewIsOutlinedAndDeleteRemovesIt)
{
    auto* wall = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(-300, 0), CPlanPoint(300, 0)};
    wall->setEndPoints(ends, 2);
    wall->buildMesh(0, 10000.0, 1000.0);
    house.walls.append(wall);
    g_sceneMan->addObject(wall);
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";

    // The wall's top, where the plan camera shows it.
    QPoint onWall;
    // Plan y is scene z, so the wall on y = 0 lies along z = 0; the middle argument is the height.
    ASSERT_TRUE(shownAt(100.0, 300.0, 0.0, &onWall));
    ASSERT_TRUE(view->rect().contains(onWall));

    QSignalSpy selected(view.get(), &GLWidget::someFurnitureSelected);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, onWall);
    EXPECT_EQ(house.selection, wall);
    EXPECT_EQ(selected.count(), 0) << "the editor took the press";
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    const QImage frame = view->grabFramebuffer();
    frame.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/glwidget-plan-wall-selected.png"));
    // Counted in the 40 rows on each side of the click, clamped to the frame, and in the left half
    // only, which keeps clear of the mini-map.
    int red = 0;
    for (int y = std::max(0, onWall.y() - 40); y < std::min(frame.height(), onWall.y() + 40); ++y)
        for (int x = 0; x < frame.width() / 2; ++x) {
            const QRgb p = frame.pixel(x, y);
            red += (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ? 1 : 0;
        }
    EXPECT_GT(red, 50) << "the outline and the label's text are red";

    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_TRUE(house.walls.isEmpty());
    EXPECT_EQ(house.selection, nullptr);
    ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
}

namespace {

// The mini-map's inside (its frame left out) in a grabbed frame: how many pixels are plainly
// red, and how far the mean red stands above the mean of green and blue.
struct MapColours
{
    int redPixels = 0;
    double redExcess = 0.0;
};

// Two measures, because a tint can escape the first: a pixel of (200, 100, 100) is not counted as
// red, its green being over the limit of 90, yet it adds 100 to the sum behind the red excess.
// Both are taken over the same pixels, so two frames of one view compare directly.
MapColours mapColours(const QImage& frame)
{
    const auto* map = CAutoMapRenderSystem::instance();
    MapColours c;
    double red = 0.0, greenBlue = 0.0;
    int n = 0;
    // The map's rectangle is in GL window coordinates (origin bottom left).
    for (int y = map->viewportY() + 4; y < map->viewportY() + map->viewportHeight() - 4; ++y) {
        for (int x = map->viewportX() + 4; x < map->viewportX() + map->viewportWidth() - 4; ++x) {
            // GL row 0 is the bottom row of the image, so in a frame 600 high row y = 14 is read
            // at 585.
            const QRgb p = frame.pixel(x, frame.height() - 1 - y);
            c.redPixels += (qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90) ? 1 : 0;
            red += qRed(p);
            greenBlue += (qGreen(p) + qBlue(p)) / 2.0;
            ++n;
        }
    }
    c.redExcess = (red - greenBlue) / std::max(n, 1);
    return c;
}

} // namespace

// The red outline of a wall selected in the orbit view is the outline's alone: the mini-map
// draws its rooms and walls in their own colours while the wall is selected and after.
TEST_F(GLWidgetTest, TheMiniMapKeepsItsColoursWhenAWallIsSelectedInTheOrbitView)
{
    // Four walls round the origin, where the mini-map looks.
    const CPlanPoint corners[4] = {CPlanPoint(-500, 400), CPlanPoint(500, 400), CPlanPoint(500, -400),
                                   CPlanPoint(-500, -400)};
    CWall* front = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto* wall = new CWall();
        // The modulo closes the ring: the fourth wall runs from corner 3 back to corner 0.
        const CPlanPoint ends[2] = {corners[i], corners[(i + 1) % 4]};
        wall->setEndPoints(ends, 2);
        wall->buildMesh();
        house.walls.append(wall);
        g_sceneMan->addObject(wall);
        if (i == 0)
            front = wall;
    }
    // Each picture is the frame painted after the change: nothing in the orbit view moves
    // on its own, so that frame shows the change whole.
    GroundSlabView::switchTo(1);
    ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view stopped painting";
    const QImage plain = view->grabFramebuffer();
    plain.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/glwidget-orbit-minimap-plain.png"));
    const MapColours unselected = mapColours(plain);

    // The front wall (towards the orbit camera, at z = 400), halfway up, where the camera shows it.
    QPoint onWall;
    ASSERT_TRUE(shownAt(0.0, front->getHeight() / 2.0, 400.0, &onWall));
    ASSERT_TRUE(view->rect().contains(onWall));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, onWall);
    ASSERT_EQ(house.selection, front);
    ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view stopped painting";
    const QImage selectedFrame = view->grabFramebuffer();
    selectedFrame.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/glwidget-orbit-minimap-wall-selected.png"));
    const MapColours selected = mapColours(selectedFrame);

    // A click on the sky lets the wall go.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(view->width() / 4, 10));
    ASSERT_EQ(house.selection, nullptr);
    ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view stopped painting";
    const QImage releasedFrame = view->grabFramebuffer();
    releasedFrame.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/glwidget-orbit-minimap-released.png"));
    const MapColours released = mapColours(releasedFrame);

    const struct {
        const char* when;
        MapColours colours;
    } cases[] = {{"with the wall selected", selected}, {"after the wall was let go", released}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Fewer red pixels than before are accepted, more than ten extra are not; the mean below
        // is held to 3 levels either way.
        EXPECT_LE(c.colours.redPixels, unselected.redPixels + 10);
        EXPECT_NEAR(c.colours.redExcess, unselected.redExcess, 3.0);
    }
}
