/*
 * Exercises the scene manager through scene() and g_sceneMan: its cameras and view modes,
 * resizing, the object list, model use counts, the selection buffer and frame requests. Probe
 * objects add to an int owned by the test when they are destroyed, which lets a test tell
 * unlinking from destroying. The object list holds raw pointers, so after each removal a test
 * either expects the destruction or deletes the object itself. Time comes from a ManualClock where
 * a result depends on it. The last tests build a scene manager of their own and check that the
 * program's one becomes the instance again.
 */
#include "support/SceneFixture.h"

#include "camera/3DDiyViewCamera.h"
#include "camera/FirstPersonCamera.h"
#include "camera/TopOrthoViewCamera.h"
#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/SceneMan.h"
#include "Scene/TexturePass.h"
#include "platform/FrameRequests.h"
#include "platform/ManualClock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// A scene object that reports its destruction.
class CountedObject : public CObject
{
public:
    // The counter is borrowed: it must outlive the object, since the destructor writes through
    // this pointer.
    explicit CountedObject(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedObject() override { ++*m_destroyed; }
    void updateTransform() override {}
    void syncFromTransform() override {}

private:
    int* m_destroyed;
};

// The same counter on top of real furniture, so that the model path bookkeeping of CFurniture runs
// along with it.
class CountedFurniture : public CFurniture
{
public:
    explicit CountedFurniture(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedFurniture() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Compares addresses and never dereferences obj, so a test may also ask about an object that has
// already been destroyed.
bool listed(CObject* obj)
{
    for (CObject* entry : g_sceneMan->objects())
        if (entry == obj)
            return true;
    return false;
}

class SceneManTest : public SceneFixture
{
protected:
    void TearDown() override
    {
        // Objects of a test are its own: unlink whatever it left listed.
        DocumentLock lock;
        // Clearing a list of raw pointers runs no destructor. That matters here, because the
        // counters that the probe objects would write to were locals of the test body and are gone
        // by now. The lock covers this direct access to the live list.
        g_sceneMan->objectListRef().clear();
        g_sceneMan->setSelectedObject(nullptr);
        SceneFixture::TearDown();
    }
};
}

TEST_F(SceneManTest, InitMakesTheCamerasOfEachMode)
{
    // The clock has to exist before the scene is set up, because the start time checked below is
    // read during that setup.
    ManualClock clock(777);
    setUpScene(800, 600);
    EXPECT_EQ(scene().getStartTime(), 777u);
    EXPECT_EQ(scene().getViewMode(), 0);
    EXPECT_EQ(scene().viewWidth(), 800);
    EXPECT_EQ(scene().viewHeight(), 600);
    EXPECT_EQ(scene().widget(), m_view.get());

    auto* plan = dynamic_cast<CTopOrthoViewCamera*>(scene().camera(0));
    auto* map = dynamic_cast<CTopOrthoViewCamera*>(scene().getMapCamera());
    auto* orbit = dynamic_cast<C3DDiyViewCamera*>(scene().camera(1));
    auto* walker = dynamic_cast<CFirstPersonCamera*>(scene().camera(2));
    ASSERT_TRUE(plan && map && orbit && walker);
    // The map view has a plan camera of its own; sharing one object would make a move in either
    // view show in the other.
    EXPECT_NE(plan, map);
    EXPECT_EQ(scene().getCurrentCamera(), plan);
    EXPECT_EQ(scene().getWalkCamera(), walker);
    // Modes run from 0 to 2, and an index just outside either end gives null instead of a camera.
    EXPECT_EQ(scene().camera(3), nullptr);
    EXPECT_EQ(scene().camera(-1), nullptr);

    // One row per camera. The plan and map rows differ only in the accepted buttons, 3 against 1.
    struct Expected {
        CCamera* cam;
        VECTOR3D eye, target;
        int buttons;
        float turn, move, zoomStep;
    };
    const Expected expected[] = {
        {plan, {0, 1000, 0}, {0, 0, 0}, 3, 0.01f, 1.0f, 0.001f},
        {map, {0, 1000, 0}, {0, 0, 0}, 1, 0.01f, 1.0f, 0.001f},
        {orbit, {0, 2000, 2000}, {0, 0, 0}, 3, 0.1f, 1.0f, 1.0f},
        {walker, {0, 170, 1}, {0, 170, 0}, 2, 0.1f, 0.5f, 1.0f},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.cam->getEye(), e.eye);
        EXPECT_EQ(e.cam->getTarget(), e.target);
        // The home position must equal the starting eye, so it has to be recorded when the camera
        // is made.
        EXPECT_EQ(e.cam->homeEye, e.eye);
        EXPECT_EQ(e.cam->acceptedButtons, e.buttons);
        EXPECT_FALSE(e.cam->spareOption || e.cam->warpCursor || e.cam->verticalMoves);
        EXPECT_FLOAT_EQ(e.cam->turnSpeed, e.turn);
        EXPECT_FLOAT_EQ(e.cam->moveSpeed, e.move);
        EXPECT_FLOAT_EQ(e.cam->zoomStep, e.zoomStep);
        EXPECT_FLOAT_EQ(e.cam->zoom, 1.0f);
        EXPECT_EQ(e.cam->owner(), m_view.get());
    }
}

TEST_F(SceneManTest, WalkCameraKeepsItsPlaceWhileAnotherModeIsShown)
{
    scene().setViewMode(0);
    EXPECT_EQ(scene().getCurrentCamera(), scene().camera(0)) << "0 -> 0 changes nothing";

    scene().setViewMode(2);
    CCamera* walker = scene().getCurrentCamera();
    EXPECT_EQ(walker, scene().getWalkCamera());
    walker->setEye(VECTOR3D(420, 170, -35));
    walker->handleKey(Qt::Key_W, CCamera::KeyPress, nullptr);

    scene().setViewMode(1);
    EXPECT_EQ(scene().getViewMode(), 1);
    EXPECT_EQ(scene().getCurrentCamera(), scene().camera(1));
    // The key is released while the orbit view is shown: the walker never hears of it.
    scene().getCurrentCamera()->handleKey(Qt::Key_W, CCamera::KeyRelease, nullptr);

    scene().setViewMode(2);
    EXPECT_EQ(scene().getCurrentCamera(), walker);
    EXPECT_EQ(walker->getEye(), VECTOR3D(420, 170, -35));
    // The release went to the orbit camera, so the walker still counts the key as held. Key state
    // belongs to each camera and a mode change does not reset it.
    EXPECT_TRUE(CCamera::isKeyDown(walker->keys[CCamera::KeyForward]));

    // An unknown mode is ignored as a whole: neither the mode number nor the current camera
    // changes. The values -1 and 3 lie directly outside the valid range.
    for (int bad : {-1, 3, 99}) {
        scene().setViewMode(bad);
        EXPECT_EQ(scene().getViewMode(), 2);
        EXPECT_EQ(scene().getCurrentCamera(), walker);
    }
    scene().setViewMode(0);
    EXPECT_EQ(scene().getCurrentCamera(), scene().camera(0));
}

// The walk camera's clock runs only in the walk-through, so its first frame there measures the
// whole time spent in the other views. A key held since before that time walks all of it; a key
// pressed after it walks only from the press (the view paints nothing while nothing moves, so
// the time since the last frame may be a long pause).
TEST_F(SceneManTest, FirstWalkFrameMeasuresTheTimeSpentInOtherViews)
{
    struct Case
    {
        const char* what;
        bool heldBeforeLeaving;
        float walked;
    };
    // Distances are time multiplied by the walker's speed of 0.5. Held throughout: 1540 * 0.5 +
    // 3040 * 0.5 = 770 + 1520 = 2290. Pressed on return: 40 * 0.5 = 20, although that frame also
    // measures 3040.
    const Case cases[] = {
        {"W held since before the other views", true, 1540.0f * 0.5f + 3040.0f * 0.5f},
        {"W pressed on coming back", false, 40.0f * 0.5f},
    };
    for (const Case& c : cases) {
        // Each case sets up its scene again under a clock starting at 1000, so the expected start
        // time is the same for both rows.
        ManualClock clock(1000);
        setUpScene(800, 600);
        scene().setViewMode(2);
        CCamera* walker = scene().getCurrentCamera();
        const float startZ = walker->getEye().z;
        if (c.heldBeforeLeaving)
            walker->handleKey(Qt::Key_W, CCamera::KeyPress, nullptr);
        clock.advance(1540);
        // The frame time must be measured before the keyboard step, which turns it into a
        // distance. With no key down, as in the second case, this first pair of calls only moves
        // the time stamp on.
        walker->updateFrameTime(&scene());
        walker->updateKeyboard();
        scene().setViewMode(0);
        clock.advance(3000); // in the plan view
        scene().setViewMode(2);
        if (!c.heldBeforeLeaving)
            walker->handleKey(Qt::Key_W, CCamera::KeyPress, nullptr);
        clock.advance(40);
        walker->updateFrameTime(&scene());
        walker->updateKeyboard();
        // No frame was measured in the plan view, so the last one spans 3000 + 40 = 3040.
        EXPECT_EQ(walker->frameTime, 3040) << c.what;
        // Measuring a frame moves the scene's start time to the present: 1000 + 1540 + 3000 + 40 =
        // 5580.
        EXPECT_EQ(scene().getStartTime(), 5580u) << c.what;
        // The walker starts at z = 1 looking at z = 0, so walking forward lowers z and the
        // difference is positive.
        EXPECT_NEAR(startZ - walker->getEye().z, c.walked, 0.05f) << c.what;
    }
}

TEST_F(SceneManTest, ResizeGivesPlanBoundsAndAspect)
{
    struct Case {
        int width, height;
        float halfWidth, aspect;
    };
    // The plan keeps a half-height of 1000 and takes its half-width from the ratio: 800 / 600 *
    // 1000 = 1333.33, and for the upright 600 x 900 view 666.67. The perspective cameras take the
    // bare ratio.
    const Case cases[] = {{800, 600, 1333.33f, 1.3333f}, {1000, 600, 1666.67f, 1.6667f}, {600, 900, 666.67f, 0.6667f}};
    for (const Case& c : cases) {
        const float ratio = static_cast<float>(c.width) / static_cast<float>(c.height);
        scene().resize(-ratio, ratio, -1.0f, 1.0f, 1.0f, 10000.0f);
        // Both plan cameras have to follow a resize, including the map's, which is not among the
        // cameras reached by mode number.
        for (int i : {0, 1}) {
            auto* plan = static_cast<CTopOrthoViewCamera*>(i == 0 ? scene().camera(0) : scene().getMapCamera());
            EXPECT_NEAR(plan->right, c.halfWidth, 0.01f) << c.width << "x" << c.height;
            EXPECT_NEAR(plan->left, -c.halfWidth, 0.01f);
            EXPECT_FLOAT_EQ(plan->top, 1000.0f);
            EXPECT_FLOAT_EQ(plan->bottom, -1000.0f);
            EXPECT_FLOAT_EQ(plan->nearDist, 1.0f);
            EXPECT_FLOAT_EQ(plan->farDist, 10000.0f);
        }
        for (CCamera* cam : {scene().camera(1), scene().camera(2)}) {
            EXPECT_NEAR(cam->aspect, c.aspect, 0.0001f);
            EXPECT_FLOAT_EQ(cam->fovY, 45.0f);
            EXPECT_FLOAT_EQ(cam->farDist, 10000.0f);
        }
    }

    // A view without height: half-width 1 for the plan, square perspective.
    scene().resize(-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 10000.0f);
    EXPECT_FLOAT_EQ(static_cast<CTopOrthoViewCamera*>(scene().camera(0))->right, 1.0f);
    EXPECT_FLOAT_EQ(scene().camera(1)->aspect, 1.0f);
    // Dividing by the zero height would give an infinite or undefined number; the check makes sure
    // that none reaches the walker's focal length.
    EXPECT_TRUE(std::isfinite(scene().camera(2)->focalLength));
}

TEST_F(SceneManTest, RemoveObjectUnlinksAndDestroysOnlyWhenAsked)
{
    int destroyed = 0;
    auto* a = new CountedObject(&destroyed);
    auto* b = new CountedObject(&destroyed);
    scene().addObject(a);
    scene().addObject(b);
    EXPECT_EQ(scene().objects(), (std::list<CObject*>{a, b}));

    // A null object is ignored even with destruction requested, and the list stays as it was.
    scene().removeObject(nullptr, true);
    EXPECT_EQ(scene().objects().size(), 2u);

    scene().setSelectedObject(a);
    // Without destruction the object goes back to the caller, which is why the test deletes a
    // itself further down.
    scene().removeObject(a, false);
    EXPECT_FALSE(listed(a));
    EXPECT_EQ(scene().getSelectedObject(), nullptr) << "removing the selection clears it";
    EXPECT_EQ(destroyed, 0);

    // Not listed any more: left alive even when destruction is asked for.
    scene().removeObject(a, true);
    EXPECT_EQ(destroyed, 0);
    delete a;
    // The delete above was counted too, so the counter starts afresh for the removals that follow.
    destroyed = 0;

    scene().setSelectedObject(b);
    auto* c = new CountedObject(&destroyed);
    scene().addObject(c);
    scene().removeObject(c, true);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene().getSelectedObject(), b) << "another object's removal keeps the selection";
    EXPECT_EQ(scene().objects(), std::list<CObject*>{b});

    // Listed twice: without destruction one entry goes, with it every entry.
    scene().addObject(b);
    // One of the two entries goes and the object stays alive, so the remaining entry is still
    // valid.
    scene().removeObject(b, false);
    EXPECT_EQ(scene().objects(), std::list<CObject*>{b});
    scene().addObject(b);
    scene().removeObject(b, true);
    // One for c and one for b: although b was listed twice it is destroyed once. Both entries must
    // go, or the list would keep a pointer to a dead object.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(scene().objects().empty());
}


// Removing many objects at once does what removing each would: the first entry of each
// goes (a second entry stays), others keep their order, nothing is destroyed, and a
// selection among them is cleared.
TEST_F(SceneManTest, RemoveObjectsUnlinksTheFirstEntryOfEach)
{
    int destroyed = 0;
    // The unique_ptrs own the objects, so a removal that destroyed one would lead to a second
    // delete. The counter is declared before them and therefore outlives them.
    std::vector<std::unique_ptr<CountedObject>> objs;
    for (int i = 0; i < 5; ++i)
        objs.push_back(std::make_unique<CountedObject>(&destroyed));
    CObject* a = objs[0].get();
    CObject* b = objs[1].get();
    CObject* c = objs[2].get();
    CObject* d = objs[3].get();
    CObject* unlisted = objs[4].get();
    for (CObject* obj : {a, b, c, a, d, b})
        scene().addObject(obj);
    scene().setSelectedObject(c);
    // From a, b, c, a, d, b the first a, b and c go, which leaves a, d, b. The order of the
    // request does not matter, and the unlisted object is skipped.
    scene().removeObjects({a, c, b, unlisted});
    EXPECT_EQ(scene().objects(), (std::list<CObject*>{a, d, b}));
    EXPECT_EQ(scene().getSelectedObject(), nullptr);
    EXPECT_EQ(destroyed, 0);

    scene().setSelectedObject(d);
    // An empty request changes nothing. The next one takes the b that was left over as a second
    // entry.
    scene().removeObjects({});
    scene().removeObjects({b});
    EXPECT_EQ(scene().objects(), (std::list<CObject*>{a, d}));
    EXPECT_EQ(scene().getSelectedObject(), d) << "another object's removal keeps the selection";
    scene().removeObjects({a, d});
    EXPECT_TRUE(scene().objects().empty());
}
TEST_F(SceneManTest, RemovingFurnitureGivesItsModelUseBack)
{
    const QString path = QStringLiteral("../UserModel/sofa.3ds");
    // The use counts are global, so an entry left for this path by something else would shift the
    // numbers below.
    g_modelUseCounts.remove(path);
    int destroyed = 0;
    auto* first = new CountedFurniture(&destroyed);
    auto* second = new CountedFurniture(&destroyed);
    first->setModelPath(path);
    second->setModelPath(path);
    // Setting the path is what counts a use; listing the furniture afterwards adds none, as the
    // step from 2 to 1 below shows.
    ASSERT_EQ(g_modelUseCounts.value(path), 2);
    scene().addObject(first);
    scene().addObject(second);

    scene().removeObject(first, true);
    EXPECT_EQ(g_modelUseCounts.value(path), 1);
    EXPECT_FALSE(listed(first));
    // Nobody owns it any more: destroyed, not leaked.
    EXPECT_EQ(destroyed, 1);

    scene().removeObject(second, true);
    EXPECT_EQ(destroyed, 2);
    // When the last use is given back the entry itself disappears instead of staying at 0.
    EXPECT_FALSE(g_modelUseCounts.contains(path));

    // Unlinking without destruction keeps the use.
    auto* kept = new CountedFurniture(&destroyed);
    kept->setModelPath(path);
    scene().addObject(kept);
    scene().removeObject(kept, false);
    EXPECT_EQ(g_modelUseCounts.value(path), 1);
    delete kept;
    g_modelUseCounts.remove(path);
}

TEST_F(SceneManTest, AnUncountedModelPathIsNeverCountedBelowZero)
{
    const QString path = QStringLiteral("../UserModel/lamp.3ds");
    int destroyed = 0;
    auto* piece = new CountedFurniture(&destroyed);
    piece->setModelPath(path);
    // Drops the entry while the piece still carries the path, so its removal has no use to give
    // back. It must then create neither a zero nor a negative entry.
    g_modelUseCounts.remove(path);
    scene().addObject(piece);
    scene().removeObject(piece, true);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(g_modelUseCounts.contains(path));

    // The same for a piece without any model path.
    auto* bare = new CountedFurniture(&destroyed);
    const int entries = g_modelUseCounts.size();
    scene().addObject(bare);
    scene().removeObject(bare, true);
    EXPECT_EQ(destroyed, 2);
    // An unchanged size shows that the removal added no entry under any key.
    EXPECT_EQ(g_modelUseCounts.size(), entries);
    EXPECT_FALSE(g_modelUseCounts.contains(QString()));
}

TEST_F(SceneManTest, SelectionBufferAndLights)
{
    GLuint* buffer = scene().getSelectBuffer();
    // Fills every slot with a different non-zero value, so a clear that misses part of the buffer
    // fails at the index it left.
    for (int i = 0; i < CSceneMan::selectBufferSize; ++i)
        buffer[i] = 0xABCD0000u + static_cast<GLuint>(i);
    scene().clearSelectBuffer();
    for (int i = 0; i < CSceneMan::selectBufferSize; ++i)
        ASSERT_EQ(buffer[i], 0u) << i;

    EXPECT_FALSE(scene().hasLight(GL_LIGHT0));
    CLight light;
    light.setLightId(GL_LIGHT0);
    // The light is added straight to the manager's own collection, and hasLight() then finds it by
    // its id.
    scene().getLights().push_back(light);
    EXPECT_TRUE(scene().hasLight(GL_LIGHT0));
    EXPECT_FALSE(scene().hasLight(GL_LIGHT1));
}

TEST_F(SceneManTest, LoaderThreadAppendsWhileTheGuiThreadReads)
{
    constexpr int count = 5000;
    int destroyed = 0;
    std::vector<CObject*> made;
    // The pointers are kept in creation order, which later serves as the expected list order and
    // as the way to remove every object.
    made.reserve(count);
    for (int i = 0; i < count; ++i)
        made.push_back(new CountedObject(&destroyed));

    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (CObject* obj : made)
            g_sceneMan->addObject(obj);
        done = true;
    });
    // The GUI thread keeps drawing from copies, and edits the list under the lock.
    std::size_t seen = 0;
    // The loop may run many times or not at all, depending on the threads; the checks after the
    // join hold either way. The flag is set after the last append.
    while (!done) {
        const std::list<CObject*> copy = g_sceneMan->objects();
        // The loader only appends, so no copy may be shorter than the one before it.
        EXPECT_GE(copy.size(), seen);
        seen = copy.size();
        // Taken after the copy and released at the end of each round. The live list may have grown
        // in between but cannot have shrunk, so its count is at least that of the copy.
        DocumentLock lock;
        std::size_t n = 0;
        for (CObject* obj : g_sceneMan->objectListRef())
            n += obj != nullptr;
        EXPECT_GE(n, seen);
    }
    loader.join();

    const std::list<CObject*> all = g_sceneMan->objects();
    // Has to stop the test on a mismatch: std::equal takes its length from the list and would read
    // past the end of made if the list were longer.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(std::equal(all.begin(), all.end(), made.begin())) << "in insertion order";
    for (CObject* obj : made)
        g_sceneMan->removeObject(obj, true);
    EXPECT_EQ(destroyed, count);
}

TEST(SceneManLifetime, DestroysListedObjectsAndCamerasAndGivesTheInstanceBack)
{
    // Run in a child process, whose leak check at exit also covers the cameras. Once the
    // test's scene manager goes, the program's one is the instance again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child would not reach the parent, so every condition is folded
    // into the exit code, 0 only if all hold. The count is read after the inner scope ends, when
    // the scene manager has destroyed its two objects. std::exit runs the exit handlers, among
    // them the leak check.
    EXPECT_EXIT(
        {
            int destroyed = 0;
            bool wasInstance = false;
            CSceneMan* const program = g_sceneMan;
            {
                CSceneMan scene;
                wasInstance = CSceneMan::instance() == &scene;
                scene.init(nullptr);
                scene.addObject(new CountedObject(&destroyed));
                scene.addObject(new CountedObject(&destroyed));
                scene.createCameras(); // again: the first cameras go
            }
            std::exit(wasInstance && destroyed == 2 && program && CSceneMan::instance() == program ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Code outside the scene manager reaches it only through g_sceneMan, so a test's own scene
// manager is the one the rest of the scene works on while it lives.
TEST(SceneManName, ReachesATestsOwnSceneManagerAndThenTheProgramsAgain)
{
    // A plain pointer, taken before the second manager exists: g_sceneMan follows the current
    // instance, so comparing it only with itself later would prove nothing.
    CSceneMan* const program = g_sceneMan;
    ASSERT_NE(program, nullptr);
    int destroyed = 0;
    {
        CSceneMan own;
        own.addObject(new CountedObject(&destroyed));
        own.addObject(new CountedObject(&destroyed));
        // The pass is given no scene, so a count of 2 means it found the objects of own through
        // g_sceneMan.
        const TexturePass pass;
        EXPECT_EQ(pass.count(), 2);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(g_sceneMan.get(), program);
}

// What the view shows changes with the drawing list, the selection and the view mode: each
// change asks for a frame, from whichever thread makes it; what changes nothing asks for none.
TEST_F(SceneManTest, ChangesOfWhatIsShownAskForAFrame)
{
    int destroyed = 0;
    auto* a = new CountedObject(&destroyed);
    auto* b = new CountedObject(&destroyed);
    auto* c = new CountedObject(&destroyed);
    // Atomic because the loader step makes its change, and so its request, on another thread. The
    // receiver refers to this counter and is declared after it, so it goes first.
    std::atomic<int> requests{0};
    FrameRequests::Scope receiver([&] { ++requests; });
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int requests;
    };
    // The steps build on each other and must keep this order: the selection of a is what makes the
    // next step a repetition. Unlinking a also clears the selection, yet asks for one frame, and
    // so does listing three objects together. The loader step joins its thread so that its request
    // is in before the count is read.
    const Step steps[] = {
        {"an object listed", [&] { g_sceneMan->addObject(a); }, 1},
        {"an object listed by a loader thread", [&] { std::thread([&] { g_sceneMan->addObject(b); }).join(); }, 1},
        {"a selection", [&] { g_sceneMan->setSelectedObject(a); }, 1},
        {"the same selection again", [&] { g_sceneMan->setSelectedObject(a); }, 0},
        {"another view mode", [&] { g_sceneMan->setViewMode(2); }, 1},
        {"the same view mode", [&] { g_sceneMan->setViewMode(2); }, 0},
        {"an object unlinked", [&] { g_sceneMan->removeObject(a, false); }, 1},
        {"an object that is not listed", [&] { g_sceneMan->removeObject(a, false); }, 0},
        {"objects unlinked together", [&] { g_sceneMan->removeObjects({b}); }, 1},
        {"none of them listed", [&] { g_sceneMan->removeObjects({a, b}); }, 0},
        {"objects listed together", [&] { g_sceneMan->addObjects({c, a, b}); }, 1},
        {"no objects listed together", [&] { g_sceneMan->addObjects({}); }, 0},
    };
    for (const Step& step : steps) {
        // Counts the requests of this step alone, so one wrong step does not spoil the results of
        // those after it.
        const int before = requests.load();
        step.change();
        EXPECT_EQ(requests.load() - before, step.requests) << step.what;
    }
    EXPECT_EQ(g_sceneMan->objects(), (std::list<CObject*>{c, a, b})) << "in the order given";
    // Unlinks the objects before the deletes, so the scene never holds pointers to destroyed ones.
    g_sceneMan->removeObjects({a, b, c});
    delete a;
    delete b;
    delete c;
}
