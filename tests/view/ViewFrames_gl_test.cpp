// When the 3D view paints: every change shows in a frame (input, a walk with a key held, a wall
// a loader thread inserts, a material read from a house file, a new setting), and a picture that
// stands still is not painted again, in any view and render mode. Time is a manual clock, moved
// on by the test while it waits, so the input span and the animations end however fast or slow
// the machine is; the frames are counted, never timed.
#include "FramesDue.h"
#include "ViewHouseFixture.h"
#include "support/ThreadSignalSpy.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "camera/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "housefile/MaterialEventRelay.h"
#include "housefile/WALLLoaderThread.h"
#include "housefile/WallEvent.h"
#include "platform/ManualClock.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <thread>

namespace {

class ViewFramesTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        clock = std::make_unique<ManualClock>(100000);
        view = std::make_unique<GLWidget>();
        view->resize(480, 360);
        view->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->framesPainted() > 0; }, 60000));
        ASSERT_TRUE(viewtest::settles(*view, tick()));
    }
    void TearDown() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroundSlabView::switchTo(0);
        if (CImidientlyRS* renderer = CImidientlyRS::instance()) {
            renderer->setRenderMode(RENDER_SPEED_PRIORITY);
            renderer->setShadowEnabled(false);
            renderer->storeTimeOfDay(TIME_NOON);
        }
        g_sceneMan->getLights().clear();
        clock.reset();
        HouseFixture::TearDown();
    }

    // Moves the manual clock on between looks at the view: a second each time.
    std::function<void()> tick()
    {
        return [this] { clock->advance(1000); };
    }

    // The view paints nothing more: not while the clock runs on, not while events are handled.
    void expectIdle(const char* what)
    {
        ASSERT_TRUE(viewtest::settles(*view, tick())) << what;
        const int frames = view->framesPainted();
        for (int i = 0; i < 10; ++i) {
            clock->advance(6000);
            QTest::qWait(25);
        }
        EXPECT_EQ(view->framesPainted(), frames) << what << ": painted a picture that stands still";
        EXPECT_FALSE(view->frameScheduled()) << what;
    }

    void press(int key, QEvent::Type type)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), false);
        QApplication::sendEvent(view.get(), &event);
    }

    // A plain wall, listed as the loaders list one.
    CWall* listedWall(CPlanPoint a, CPlanPoint b)
    {
        CWall* wall = placeWall(a, b);
        wall->createModel();
        wall->buildMesh(0, 10000.0, 1000.0);
        g_sceneMan->addObject(wall);
        return wall;
    }

    QTemporaryDir files;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<GLWidget> view;
};

} // namespace

TEST_F(ViewFramesTest, AStillPictureIsNotPaintedAgainInAnyViewOrRenderMode)
{
    listedWall({-300, 0}, {300, 0});
    listedWall({300, 0}, {300, 400});
    struct Case
    {
        const char* what;
        int viewMode;
        int renderMode;
    };
    const Case cases[] = {
        {"plan, speed", 0, RENDER_SPEED_PRIORITY},   {"orbit, speed", 1, RENDER_SPEED_PRIORITY},
        {"walk-through, speed", 2, RENDER_SPEED_PRIORITY}, {"walk-through, effect", 2, RENDER_EFFECT_PRIORITY},
        {"orbit, effect", 1, RENDER_EFFECT_PRIORITY}, {"plan, effect", 0, RENDER_EFFECT_PRIORITY},
    };
    for (const Case& c : cases) {
        GroundSlabView::switchTo(c.viewMode);
        CImidientlyRS::instance()->setRenderMode(c.renderMode);
        // The switch itself shows (the walk-through's mini-map pulses a while, then rests).
        EXPECT_TRUE(viewtest::showsChange(*view, tick())) << c.what;
        expectIdle(c.what);
    }
}

TEST_F(ViewFramesTest, InputShowsAndThePaintingEndsAfterIt)
{
    CCamera* orbit = g_sceneMan->getCurrentCamera();
    ASSERT_NE(orbit, nullptr);
    const VECTOR3D before = orbit->getEye();
    const int frames = view->framesPainted();
    QWheelEvent wheel(QPointF(200, 200), view->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.get(), &wheel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesPainted() > frames; }, 60000));
    EXPECT_NE(orbit->getEye(), before) << "the frame after the wheel shows the camera moved";
    // Frames follow input for a moment, then stop.
    expectIdle("after the wheel");
}

// The walk camera moves with time while a key is held and no event comes (no auto-repeat): the
// view keeps painting until the key goes up, and the walk covers the time the key was held,
// not the pause before it.
TEST_F(ViewFramesTest, AHeldKeyKeepsTheWalkThroughPaintingUntilItGoesUp)
{
    GroundSlabView::switchTo(2);
    ASSERT_TRUE(viewtest::showsChange(*view, tick()));
    expectIdle("walk-through before the key");
    CCamera* walker = g_sceneMan->getCurrentCamera();
    const VECTOR3D start = walker->getEye();

    press(Qt::Key_W, QEvent::KeyPress);
    std::uint32_t held = 0;
    for (int step = 0; step < 30; ++step) {
        const int frames = view->framesPainted();
        clock->advance(100);
        held += 100;
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesPainted() > frames; }, 60000))
            << "no frame " << held << " ms after the key went down";
    }
    // Long past the input span the view still paints: the walker is walking.
    EXPECT_TRUE(view->frameScheduled());
    const int frames = view->framesPainted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesPainted() > frames; }, 60000));
    const float walked = (walker->getEye() - start).length();
    EXPECT_NEAR(walked, 0.5f * float(held), 2.0f) << "half a centimetre a millisecond since the key went down";

    press(Qt::Key_W, QEvent::KeyRelease);
    expectIdle("after the key went up");
    EXPECT_NEAR((walker->getEye() - start).length(), walked, 1.0f);
}

// Changes that come without input: each asks for a frame, the view paints it, and then stops.
TEST_F(ViewFramesTest, ChangesWithoutInputShowInAFrame)
{
    // A house file of one wall, for the loader thread.
    const QString houseFile = files.filePath(QStringLiteral("house.xml"));
    {
        QFile file(houseFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
                   "<ViewCenter viewCenterX=\"0\" viewCenterY=\"0\"/>\n"
                   "<Wall><startPoint x=\"-200\" y=\"-100\"/><endPoint x=\"200\" y=\"-100\"/>"
                   "<thickness>12</thickness></Wall>\n</TessalyProject>\n");
    }
    // A wallpaper beside its description, for a material event.
    const QString paperDir = files.filePath(QStringLiteral("model/3200001"));
    ASSERT_TRUE(QDir().mkpath(paperDir));
    QImage paper(32, 32, QImage::Format_RGB32);
    paper.fill(Qt::darkRed);
    const QString paperPath = paperDir + QStringLiteral("/3200001.jpg");
    ASSERT_TRUE(paper.save(paperPath));
    {
        QFile json(paperDir + QStringLiteral("/3200001.json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QStringLiteral("{\"name\":\"墙纸\",\"categoryname\":\"墙纸\",\"price\":\"12.00\"}").toUtf8());
    }

    CImidientlyRS* renderer = CImidientlyRS::instance();
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"another view mode", [] { GroundSlabView::switchTo(0); }},
        {"the effect render mode", [&] { renderer->setRenderMode(RENDER_EFFECT_PRIORITY); }},
        {"shadows on", [&] { renderer->setShadowEnabled(true); }},
        {"the evening light",
         [&] {
             view->makeCurrent();
             renderer->setTimeOfDay(TIME_EVENING);
             view->doneCurrent();
         }},
        {"a wall inserted by the loader thread",
         [&] {
             WALLLoaderThread loader(houseFile, 1);
             ThreadSignalSpy loaded(&loader, &WALLLoaderThread::WallLoadSuccess);
             loader.loadViewCenter(houseFile);
             loader.start();
             ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000));
             loader.quit();
             loader.wait();
             ASSERT_EQ(house->walls.size(), 1);
         }},
        {"a wallpaper read from a house file, sent from the loader's thread",
         [&] {
             CWall* wall = house->walls.value(0);
             ASSERT_NE(wall, nullptr);
             auto** pair = new WallEventPtr[2];
             pair[0] = new WallEvent;
             pair[0]->wall = wall;
             pair[0]->face = 1;
             pair[0]->matPath = paperPath + ",";
             pair[1] = new WallEvent;
             pair[1]->wall = wall;
             pair[1]->face = 2;
             std::thread([pair] { MaterialEventRelay::instance()->enqueueWallPaper(pair); }).join();
             ASSERT_TRUE(QTest::qWaitFor([wall] { return wall->materialApplied; }, 60000));
         }},
    };
    expectIdle("at the start");
    for (const Change& change : changes) {
        // Some changes run the event loop: their frame may come while they are made.
        const int before = view->framesPainted();
        change.make();
        EXPECT_TRUE(viewtest::showsChange(*view, tick(), before)) << change.what;
        expectIdle(change.what);
    }
}
