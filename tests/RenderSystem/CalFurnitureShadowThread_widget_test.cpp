// Furniture shadow threads and the busy dialog that waits for them.
#include "RenderSystem/CalFurnitureShadowThread.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/SceneMan.h"
#include "Scene/MeshFixtures.h"
#include "mesh/tModel.h"
#include "platform/FrameRequests.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Two triangles sharing an edge, the second turned the other way round.
std::shared_ptr<tModel> twoTriangles()
{
    // The square's corners 0 to 3 lie in the plane z = 0 and the faces 0-1-2 and 0-2-3 share the
    // edge between corners 0 and 2. That gives the first face a plane with a z part and one
    // neighbour, which hasShadowData() looks for.
    auto model = std::make_shared<tModel>();
    fixtures::addMesh(*model,
                      fixtures::makeMesh("piece", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}));
    return model;
}

// Fixture with two pieces in the global scene and a renderer that has shadows turned on. Each
// piece has its own model, so the two threads work on separate meshes. Reports are handled on the
// test's thread while it processes events, so a test decides when they arrive by choosing between
// wait(), processEvents() and the renderer's own waiting.
class ShadowThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& piece : m_pieces) {
            piece = std::make_unique<CFurniture>();
            piece->model = twoTriangles();
            // The scene gets a plain pointer; the fixture stays the owner.
            g_sceneMan->addObject(piece.get());
        }
        m_renderer.setScene(g_sceneMan.get());
        m_renderer.setShadowEnabled(true);
        // Whatever goes wrong, no dialog keeps the test waiting; two minutes, only a guard
        // against a hang (a busy machine may take a while over the shadow data).
        m_guard = new QTimer();
        m_guard->setSingleShot(true);
        // The timer fires only while events are processed, so it can end a dialog that never
        // closes but not a blocking thread->wait(). The flag tells such a forced end from a normal
        // one.
        QObject::connect(m_guard, &QTimer::timeout, [this] {
            m_timedOut = true;
            if (QProgressDialog* dialog = m_renderer.shadowProgressDialog())
                dialog->reject();
        });
        m_guard->start(120000);
    }

    void TearDown() override
    {
        // The timer goes first, since its handler uses this fixture.
        delete m_guard;
        // The global scene outlives the fixture, so its list is emptied before the pieces are
        // destroyed.
        g_sceneMan->objectListRef().clear();
        // Thread objects delete themselves once their report is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool hasShadowData(const CFurniture& piece)
    {
        // The third edge of face 0 runs from corner 2 back to corner 0, the shared one. Neighbours
        // count from 1 here, so the value 2 is the second of the two faces.
        const t3DFace& face = piece.model->objects[0].faces[0];
        return face.plane[2] != 0.0f && face.neighbour[2] == 2;
    }

    CImidientlyRS m_renderer;
    std::unique_ptr<CFurniture> m_pieces[2];
    QTimer* m_guard = nullptr;
    bool m_timedOut = false;
};

}

TEST_F(ShadowThreadTest, PiecesWithTheirFlagStartNoThread)
{
    // A floor with its flag off is the counterpart to the pieces, whose flags are turned on below.
    CFloor slab;
    slab.model = twoTriangles();
    g_sceneMan->addObject(&slab);
    for (auto& piece : m_pieces)
        piece->setShadowsEnabled(true);
    m_renderer.StartFurnitureShadowThreads();
    EXPECT_TRUE(m_renderer.shadowThreads().empty());
    EXPECT_EQ(m_renderer.pendingShadowThreadCount(), 0);
    EXPECT_FALSE(m_renderer.isComputingShadows());
    // Floors whose flag is off are switched at once, on the calling thread.
    EXPECT_TRUE(slab.shadowsEnabled);
    // The plane is filled in as well, so the shadow data was computed before the call returned and
    // not only the flag set.
    EXPECT_NE(slab.model->objects[0].faces[0].plane[2], 0.0f);
    // With nothing pending the wait returns without opening a dialog.
    m_renderer.waitForFurnitureShadowThreads();
    EXPECT_EQ(m_renderer.shadowProgressDialog(), nullptr);
}

TEST_F(ShadowThreadTest, TheLastThreadClosesTheDialog)
{
    // Each report asks the view for a frame: the piece's shadow is drawn from then on.
    int frameRequests = 0;
    // Frame requests are counted as long as this scope lives, so it has to exist before the
    // reports are handled.
    FrameRequests::Scope receiver([&] { ++frameRequests; });
    m_renderer.StartFurnitureShadowThreads();
    EXPECT_TRUE(m_renderer.isComputingShadows());
    EXPECT_EQ(m_renderer.pendingShadowThreadCount(), 2);
    // A copy, because the renderer's list empties as the reports come in.
    const std::vector<CalFurnitureShadowThread*> threads = m_renderer.shadowThreads();
    ASSERT_EQ(threads.size(), 2u);
    for (auto& piece : m_pieces)
        EXPECT_TRUE(m_renderer.isShadowBusy(piece.get()));
    // These pointers turn null when the threads are deleted, which is checked at the end.
    QPointer<CalFurnitureShadowThread> first(threads[0]), second(threads[1]);
    // Waiting blocks without processing events: both threads are done afterwards, yet neither
    // report has been handled, so the handlers connected below still see both.
    for (CalFurnitureShadowThread* thread : threads)
        thread->wait();

    // Runs after the renderer has counted down the first report, whichever thread's
    // arrives first.
    bool openAfterFirst = false;
    // -1 is no possible count, so a handler that never ran cannot pass for a result.
    int pendingAfterFirst = -1;
    int reports = 0;
    for (CalFurnitureShadowThread* thread : threads) {
        // Slots run in the order they were connected, so the renderer's own handler, connected
        // when the threads were started, comes before this one.
        QObject::connect(thread, &CalFurnitureShadowThread::myfinished, [&](CFurniture*) {
            if (++reports > 1)
                return;
            QProgressDialog* dialog = m_renderer.shadowProgressDialog();
            openAfterFirst = dialog && dialog->isVisible();
            pendingAfterFirst = m_renderer.pendingShadowThreadCount();
        });
    }
    m_renderer.waitForFurnitureShadowThreads();

    EXPECT_FALSE(m_timedOut);
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(openAfterFirst);
    // One of two reports is in, so one is left and the dialog has to stay open.
    EXPECT_EQ(pendingAfterFirst, 1);
    EXPECT_EQ(frameRequests, 2);
    EXPECT_EQ(m_renderer.shadowProgressDialog(), nullptr);
    EXPECT_FALSE(m_renderer.isComputingShadows());
    EXPECT_EQ(m_renderer.pendingShadowThreadCount(), 0);
    EXPECT_TRUE(m_renderer.shadowThreads().empty());
    for (auto& piece : m_pieces) {
        EXPECT_FALSE(m_renderer.isShadowBusy(piece.get()));
        EXPECT_TRUE(piece->shadowsEnabled);
        EXPECT_TRUE(hasShadowData(*piece));
    }
    // Deferred deletes are carried out only when asked for here or by an event loop, so they are
    // pushed through before the pointers are tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(ShadowThreadTest, NoDialogWhenEveryThreadReportedBeforeIt)
{
    m_renderer.StartFurnitureShadowThreads();
    // The list can be walked directly: waiting handles no events, so nothing is removed from it
    // meanwhile.
    for (CalFurnitureShadowThread* thread : m_renderer.shadowThreads())
        thread->wait();
    // The reports arrive while no dialog is open.
    QCoreApplication::processEvents();
    // A second round picks up events that were posted while the first was running.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_renderer.pendingShadowThreadCount(), 0);
    m_renderer.waitForFurnitureShadowThreads();
    EXPECT_FALSE(m_timedOut);
    EXPECT_EQ(m_renderer.shadowProgressDialog(), nullptr);
    EXPECT_FALSE(m_renderer.isComputingShadows());
}

TEST_F(ShadowThreadTest, AThreadHandsTheFlagToItsPiece)
{
    CFurniture& piece = *m_pieces[0];
    // The flag starts as true and the cached position as a real one, so both changes made through
    // the thread can be seen.
    piece.setShadowsEnabled(true);
    piece.shadowCachePosition = VECTOR3D(1, 2, 3);
    QPointer<CalFurnitureShadowThread> thread(new CalFurnitureShadowThread(&piece, false, nullptr));
    CFurniture* reported = nullptr;
    QObject::connect(thread.data(), &CalFurnitureShadowThread::myfinished, [&](CFurniture* p) { reported = p; });
    thread->start();
    thread->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(reported, &piece);
    EXPECT_FALSE(piece.shadowsEnabled);
    // The x coordinate alone marks the cache as empty, which makes the old shadow position invalid
    // once the flag has changed.
    EXPECT_EQ(piece.shadowCachePosition.x, CObject::noShadowCache);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(thread.isNull());
}
