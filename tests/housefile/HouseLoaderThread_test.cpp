// The two loader threads driven as the main window drives them, with the GUI thread reading
// the document meanwhile (this test runs clean under ThreadSanitizer).
#include "HouseFileFixtures.h"

#include "RenderSystem/StdoutCapture.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/HeldHouseLoad.h"
#include "housefile/WALLLoaderThread.h"
#include "housefile/XMLLoaderThread.h"

#include "Scene/ModelSource.h"
#include "platform/WarningBox.h"
#include "support/LargeModels3DS.h"

#include <QScopeGuard>
#include <QTextCodec>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace housefixtures;

namespace {

// What reaches the main window, by queued delivery.
struct Reports
{
    // Plain integers are enough: the lambdas that raise them have the fixture's receiver as
    // context, so they run on the GUI thread. When a test calls a load function directly on that
    // thread, the same connections deliver at once, before the call returns.
    int wallSuccess = 0;
    int wallFailed = 0;
    int wallCancelled = 0;
    int furnitureCancelled = 0;
    int furnitureSuccess = 0;
    int furnitureFailed = 0;
    int started = 0;
    QStringList failedPaths;
};

// Creates the loaders, counts their signals and owns the threads. A test makes a loader with one
// of the helpers, starts it or calls its load function directly, waits with waitFor, and then ends
// the thread with quit and wait, because a loader that has reported stays in its event loop.
class HouseLoaderThreads : public HouseFileTest
{
protected:
    // Also cleans up after a test that left early through a failed ASSERT. A QThread must not be
    // deleted while it runs, hence quit and wait first, and the base class comes last so that no
    // loader is still at work when the document is taken down. For a thread that was never
    // started, wait returns at once.
    void TearDown() override
    {
        for (HouseLoaderThread* t : threads) {
            t->quit();
            t->wait();
            delete t;
        }
        threads.clear();
        HouseFileTest::TearDown();
    }

    WALLLoaderThread* wallLoader(const QString& path)
    {
        auto* t = new WALLLoaderThread(path, 1);
        // Registered before anything else can fail, so that TearDown finds the thread whatever
        // happens to the test.
        threads.push_back(t);
        QObject::connect(t, &WALLLoaderThread::WallLoadSuccess, &receiver, [this] { ++reports.wallSuccess; });
        QObject::connect(t, &WALLLoaderThread::WallLoadFailed, &receiver, [this](const QString& p) {
            ++reports.wallFailed;
            reports.failedPaths << p;
        });
        QObject::connect(t, &WALLLoaderThread::startLoadThread, &receiver, [this] { ++reports.started; });
        QObject::connect(t, &WALLLoaderThread::WallLoadCancelled, &receiver, [this] { ++reports.wallCancelled; });
        return t;
    }

    FurnitureLoaderThread* furnitureLoader(const QString& path)
    {
        auto* t = new FurnitureLoaderThread(path, 1);
        threads.push_back(t);
        QObject::connect(t, &FurnitureLoaderThread::FurnitureLoadSuccess, &receiver,
                         [this] { ++reports.furnitureSuccess; });
        QObject::connect(t, &FurnitureLoaderThread::FurnitureLoadFailed, &receiver,
                         [this](const QString& p) {
                             ++reports.furnitureFailed;
                             // Both loaders append to the same list, so a file that fails for
                             // walls and furniture leaves its path there twice.
                             reports.failedPaths << p;
                         });
        QObject::connect(t, &FurnitureLoaderThread::FurnitureLoadCancelled, &receiver,
                         [this] { ++reports.furnitureCancelled; });
        return t;
    }

    // A house of `walls` walls in a row, each with a door and a window, `pieces` pieces of
    // furniture, the first wall's faces textured.
    QString houseFile(int walls, int pieces)
    {
        const QString door = model(QStringLiteral("1100001"));
        const QString window = model(QStringLiteral("2200001"));
        const QString chair = model(QStringLiteral("3300001"), R"({"width":500,"height":900,"length":450})");
        QByteArray body;
        for (int i = 0; i < walls; ++i) {
            // Wall i runs from 400 * i to 400 * i + 400, so each wall starts where the one before
            // it ends. The inner points match the openings at position plus and minus width: 100
            // and 80 give 20 and 180, 300 and 50 give 250 and 350. Whoever moves an opening should
            // keep the points in step.
            body += "<Wall><startPoint x=\"" + QByteArray::number(400 * i) + "\" y=\"0\"/><endPoint x=\"" +
                    QByteArray::number(400 * i + 400) + "\" y=\"0\"/><thickness>12</thickness>"
                    "<doorOrWindowInWall points=\"0 20 180 250 350 400 \"/>";
            // Only the first wall carries materials, so a load of this house sends one pair of
            // wall events, however many walls it has.
            if (i == 0)
                body += "<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"a.jpg,;b.jpg,\" "
                        "texWidth=\"60;80\" texHeight=\"60;80\"/>";
            body += "<WallDoor><position>100</position><width>80</width><bottom>0</bottom>"
                    "<height>200</height><filePath>" + door.toUtf8() + "</filePath></WallDoor>"
                    "<WallWindow><position>300</position><width>50</width><top>200</top>"
                    "<bottom>90</bottom><filePath>" + window.toUtf8() + "</filePath></WallWindow></Wall>\n";
        }
        for (int i = 0; i < pieces; ++i)
            body += "<Furniture><center x=\"" + QByteArray::number(50 * i) + "\" y=\"40\" z=\"60\"/>"
                    "<yAngle>90</yAngle><filePath>" + chair.toUtf8() + "</filePath></Furniture>\n";
        // The name is fixed, so a second call within one test overwrites the first house. The view
        // centre lies at x = 400, which the pre-pass check relies on.
        return writeFile(QStringLiteral("house.xml"),
                         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
                         "<ViewCenter viewCenterX=\"400\" viewCenterY=\"0\"/>\n" + body + "</TessalyProject>\n");
    }

    bool waitFor(const std::function<bool()>& done)
    {
        // qWaitFor keeps the event loop turning while it polls, which is what lets queued signals
        // and timers arrive. After 60 seconds it gives up and returns false, so callers wrap it in
        // ASSERT_TRUE.
        return QTest::qWaitFor(done, 60000);
    }

    QObject receiver;
    Reports reports;
    std::vector<HouseLoaderThread*> threads;
};

TEST_F(HouseLoaderThreads, AMissingFileFailsOnceAndStartsNoThread)
{
    const QString path = dir.filePath(QStringLiteral("none.xml"));
    WALLLoaderThread* walls = wallLoader(path);
    const std::string out = capturedStdout([&] { walls->loadViewCenter(path); });
    EXPECT_NE(out.find("Could not load house file '" + path.toStdString() + "'. Error='"), std::string::npos) << out;
    EXPECT_NE(out.find("'.\n"), std::string::npos);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.wallFailed, 1);
    EXPECT_EQ(reports.failedPaths, QStringList{path});
    EXPECT_EQ(reports.started, 0);
    // Neither running nor finished: together the two checks mean that the thread was never started
    // at all.
    EXPECT_FALSE(walls->isRunning());
    EXPECT_FALSE(walls->isFinished());
}

TEST_F(HouseLoaderThreads, BothLoadersFillTheHouseWhileTheGuiThreadReadsIt)
{
    const int wallCount = 12;
    const int pieceCount = 10;
    const QString path = houseFile(wallCount, pieceCount);
    WALLLoaderThread* walls = wallLoader(path);
    FurnitureLoaderThread* furniture = furnitureLoader(path);
    // The main window's slot starts both threads inside the pre-pass.
    QObject::connect(walls, &WALLLoaderThread::startLoadThread, &receiver, [&] {
        walls->start(QThread::HighestPriority);
        furniture->start(QThread::HighestPriority);
    });
    // The view applies wall materials on the GUI thread, under the document lock.
    int facesSeen = 0;
    // The receiver set below holds references to locals of this test. The guard takes it out again
    // on every way out, also when an ASSERT returns early.
    const auto forget = qScopeGuard([] { MaterialEventRelay::instance()->setWallReceiver(nullptr); });
    MaterialEventRelay::instance()->setWallReceiver([&](WallEventPtr* pair) {
        {
            // The wall must already belong to the house when its event arrives, since the receiver
            // writes straight into it. The block ends the lock before the pair is released.
            DocumentLock lock;
            EXPECT_TRUE(house->walls.contains(pair[0]->wall));
            pair[0]->wall->texWidth[0] = pair[0]->texWidth;
            facesSeen += 2;
        }
        WallEvent::release(pair);
    });
    // Meanwhile the GUI thread walks the document as painting does.
    QTimer painter;
    int paints = 0;
    QObject::connect(&painter, &QTimer::timeout, [&] {
        // The counts of the house and the length of the scene list are compared under one lock, so
        // they belong to the same moment. The + 1 tolerates a single object that is in the scene
        // list but not yet in the house; an object listed twice over and over would break the
        // bound.
        DocumentLock lock;
        int openings = 0;
        for (const CWall* w : house->walls)
            openings += w->openingCount();
        const std::list<CObject*>& list = CSceneMan::instance()->objectListRef();
        EXPECT_LE(int(list.size()), house->walls.size() + openings + house->furniture.size() + 1);
        ++paints;
    });
    painter.start(1);

    // The furniture loader stands still before its first piece until the GUI thread has walked
    // the document meanwhile; the wall loader is not held, so that its work and the walks are
    // ordered by nothing but the document lock (as the race detector must see them).
    HeldHouseLoad hold({HouseLoadStep::FurnitureBegins});
    // Runs the pre-pass on this thread: it sets the view centre and emits startLoadThread, whose
    // slot above starts both threads before the call returns. The hold therefore has to exist
    // already, or the furniture loader could pass its first step unheld.
    walls->loadViewCenter(path);
    EXPECT_EQ(house->viewCentreX, 400.0);
    // Polled through waitFor and not with the blocking waitUntilHeld, because the painter's timer
    // and the wall events need the event loop meanwhile.
    ASSERT_TRUE(waitFor([&] { return hold.holding(HouseLoadStep::FurnitureBegins); }));
    // Timer ticks before the hold prove nothing about it. Only a count that rises past this one
    // shows a walk through the document while the furniture loader stood still.
    const int paintsAtHold = paints;
    ASSERT_TRUE(waitFor([&] { return paints > paintsAtHold; }));
    {
        // Locked in a block of its own: keeping the lock during the waits below would shut out the
        // loaders, which need it to go on.
        DocumentLock lock;
        EXPECT_TRUE(house->furniture.isEmpty());
    }
    hold.releaseAll();
    ASSERT_TRUE(waitFor([&] { return reports.wallSuccess == 1 && reports.furnitureSuccess == 1; }));
    EXPECT_FALSE(hold.outlasted());
    painter.stop();
    for (HouseLoaderThread* t : {static_cast<HouseLoaderThread*>(walls), static_cast<HouseLoaderThread*>(furniture)}) {
        t->quit();
        EXPECT_TRUE(t->wait(10000));
    }
    // Both threads have ended, so nothing new can be posted; what is still queued is delivered
    // before the counters are compared.
    deliverEvents();
    EXPECT_EQ(reports.started, 1);
    EXPECT_EQ(reports.wallFailed + reports.furnitureFailed, 0);
    // One textured wall, one pair of events, two faces.
    EXPECT_EQ(facesSeen, 2);

    DocumentLock lock;
    EXPECT_EQ(house->filePath, path);
    ASSERT_EQ(house->walls.size(), wallCount);
    ASSERT_EQ(house->furniture.size(), pieceCount);
    // Adds up what the scene should hold: a wall with its door and its window makes three, a piece
    // of furniture one. For 12 walls and 10 pieces that is 12 * 3 + 10 = 46, and the equality
    // further down leaves no room for strays.
    size_t objects = 0;
    for (int i = 0; i < wallCount; ++i) {
        const CWall* w = house->walls.at(i);
        EXPECT_EQ(w->startPoint.x, 400 * i);
        EXPECT_EQ(listedTimes(w), 1);
        ASSERT_EQ(w->openingCount(), 2);
        for (const CHomeObject* op : w->openings)
            EXPECT_EQ(listedTimes(op), 1);
        objects += 3;
    }
    for (int i = 0; i < pieceCount; ++i) {
        EXPECT_EQ(house->furniture.at(i)->x, 50.0 * i);  // file order
        EXPECT_EQ(listedTimes(house->furniture.at(i)), 1);
        EXPECT_EQ(house->furniture.at(i)->modelScale, 90.0f);
        ++objects;
    }
    EXPECT_EQ(CSceneMan::instance()->objects().size(), objects);
    // The first value of texWidth="60;80", as the receiver above copied it from the first event of
    // the pair.
    EXPECT_EQ(house->walls.first()->texWidth[0], 60.0);
    // All ten pieces name the same chair, so its model is counted ten times under a single path.
    EXPECT_EQ(g_modelUseCounts.value(house->furniture.first()->getModelPath()), pieceCount);
    // Doors, windows and chairs: one bill record each, counted.
    ASSERT_EQ(house->modelBill.items().size(), 3);
    // Twelve walls give 12 doors of 1100001 and 12 windows of 2200001, and the ten pieces give 10
    // chairs of 3300001.
    for (const MaterialInfo& item : house->modelBill.items())
        EXPECT_EQ(item.count, item.id == QLatin1String("3300001") ? pieceCount : wallCount);
}

TEST_F(HouseLoaderThreads, AFileWithWallsOnlyStillReportsFurnitureSuccess)
{
    const QString path = houseFile(1, 0);
    FurnitureLoaderThread* furniture = furnitureLoader(path);
    furniture->start();
    ASSERT_TRUE(waitFor([&] { return reports.furnitureSuccess == 1; }));
    EXPECT_EQ(reports.furnitureFailed, 0);
    // The loader waits in its event loop until told to quit.
    EXPECT_TRUE(furniture->isRunning());
    furniture->quit();
    EXPECT_TRUE(furniture->wait(10000));
    EXPECT_TRUE(house->furniture.isEmpty());
    // The file has a wall, but this loader reads furniture only and must leave the walls to the
    // other thread.
    EXPECT_TRUE(house->walls.isEmpty());
}

TEST_F(HouseLoaderThreads, EmptyPathsAndBrokenFilesFailOnceAndReadNothing)
{
    const QString broken = writeFile(QStringLiteral("broken.xml"), "<TessalyProject><Wall>");
    const QString bad = writeFile(QStringLiteral("bad.xml"),
                                  "<TessalyProject><Wall><height>tall</height></Wall></TessalyProject>");
    for (const QString& path : {QString(), broken, bad}) {
        SCOPED_TRACE(path.toStdString());
        // The threads of the previous path have ended by now, so the counters start from zero for
        // each path.
        reports = Reports();
        WALLLoaderThread* walls = wallLoader(path);
        FurnitureLoaderThread* furniture = furnitureLoader(path);
        capturedStdout([&] {
            walls->start();
            furniture->start();
            // The furniture loader reads a file whose walls are refused: it succeeds.
            const int expectedFurnitureFailures = path == bad ? 0 : 1;
            // An ASSERT inside this lambda leaves only the lambda; the checks after the capture
            // still run. Failure and success of the furniture loader are summed because either one
            // ends its load, and which of them it was is checked next.
            ASSERT_TRUE(waitFor([&] {
                return reports.wallFailed == 1
                       && reports.furnitureFailed + reports.furnitureSuccess == 1;
            }));
            EXPECT_EQ(reports.furnitureFailed, expectedFurnitureFailures);
        });
        EXPECT_EQ(reports.wallSuccess, 0);
        for (const QString& p : reports.failedPaths)
            EXPECT_EQ(p, path);
        EXPECT_FALSE(walls->errorString().isEmpty());
        walls->quit();
        furniture->quit();
        EXPECT_TRUE(walls->wait(10000));
        EXPECT_TRUE(furniture->wait(10000));
        EXPECT_EQ(reports.wallFailed, 1);
        EXPECT_TRUE(house->walls.isEmpty());
        // Holds for bad.xml too, where the furniture loader succeeds: the file contains no
        // furniture, and its refused wall must not get into the scene.
        EXPECT_TRUE(CSceneMan::instance()->objects().empty());
    }
}

// Every loader fails the same way, whichever step refuses the file: one standard-output line
// whose reason is the loader's error, one failure signal with the path, and nothing read.
TEST_F(HouseLoaderThreads, EveryLoaderFailsTheSameWayAtEveryStep)
{
    // One way of loading. The load function casts to the concrete loader that make has just
    // created, so the two must be kept as a pair. It is called on the test's own thread, without
    // starting the loader.
    struct Loader
    {
        const char* name;
        std::function<HouseLoaderThread*(const QString&)> make;
        std::function<void(HouseLoaderThread*, const QString&)> load;
    };
    // Counts every loader's failure in wallFailed, so that one set of checks serves all of them.
    // The furniture loader is built by hand below for that reason, as furnitureLoader would count
    // in furnitureFailed.
    const auto countFailure = [this](const QString& p) {
        ++reports.wallFailed;
        reports.failedPaths << p;
    };
    const std::vector<Loader> loaders = {
        {"wall pre-pass",
         [&](const QString& p) -> HouseLoaderThread* { return wallLoader(p); },
         [](HouseLoaderThread* t, const QString& p) { static_cast<WALLLoaderThread*>(t)->loadViewCenter(p); }},
        {"walls",
         [&](const QString& p) -> HouseLoaderThread* { return wallLoader(p); },
         [](HouseLoaderThread* t, const QString& p) { static_cast<WALLLoaderThread*>(t)->loadWalls(p); }},
        {"furniture",
         [&](const QString& p) -> HouseLoaderThread* {
             auto* t = new FurnitureLoaderThread(p, 1);
             threads.push_back(t);
             QObject::connect(t, &FurnitureLoaderThread::FurnitureLoadFailed, &receiver, countFailure);
             return t;
         },
         [](HouseLoaderThread* t, const QString& p) { static_cast<FurnitureLoaderThread*>(t)->loadFurniture(p); }},
        {"one pass",
         [&](const QString& p) -> HouseLoaderThread* {
             auto* t = new XMLLoaderThread(p, 1);
             threads.push_back(t);
             QObject::connect(t, &XMLLoaderThread::xmlLoadFailed, &receiver, countFailure);
             return t;
         },
         [](HouseLoaderThread* t, const QString& p) { static_cast<XMLLoaderThread*>(t)->loadHouse(p); }},
    };
    struct File
    {
        // The names in the failing list have to match the loader names above letter for letter,
        // since the loop looks them up as text. A room that does not read fails the wall loader as
        // well, because rooms are read along with the walls.
        QString path;
        // The loaders the file fails (a file whose walls are refused still has sound furniture).
        std::vector<std::string> failing;
    };
    const std::vector<File> files = {
        {dir.filePath(QStringLiteral("none.xml")), {"wall pre-pass", "walls", "furniture", "one pass"}},
        {writeFile(QStringLiteral("broken.xml"), "<TessalyProject><Wall>"),
         {"wall pre-pass", "walls", "furniture", "one pass"}},
        {writeFile(QStringLiteral("bad.xml"), "<TessalyProject><Wall><height>tall</height></Wall></TessalyProject>"),
         {"wall pre-pass", "walls", "one pass"}},
        {writeFile(QStringLiteral("badroom.xml"), "<TessalyProject><Room><Floor Type=\"x\"/></Room></TessalyProject>"),
         {"wall pre-pass", "walls", "one pass"}},
    };
    for (const File& file : files) {
        for (const Loader& loader : loaders) {
            const bool fails = std::find(file.failing.begin(), file.failing.end(), loader.name) != file.failing.end();
            // Leaves out the furniture loader for bad.xml and badroom.xml, so 14 of the 16 pairs
            // are run.
            if (!fails)
                continue;
            SCOPED_TRACE(file.path.toStdString() + " / " + loader.name);
            reports = Reports();
            HouseLoaderThread* t = loader.make(file.path);
            const std::string out = capturedStdout([&] { loader.load(t, file.path); });
            const std::string reason = t->errorString().toStdString();
            EXPECT_FALSE(reason.empty());
            // The line names the file that failed.
            EXPECT_EQ(out, "Could not load house file '" + file.path.toStdString() + "'. Error='" + reason + "'.\n");
            // No event processing is needed first: the load ran on the receiver's own thread, so
            // the signal was delivered inside the call.
            EXPECT_EQ(reports.wallFailed, 1);
            EXPECT_EQ(reports.failedPaths, QStringList{file.path});
            EXPECT_EQ(reports.started + reports.wallSuccess, 0);
            DocumentLock lock;
            EXPECT_TRUE(house->walls.isEmpty());
            EXPECT_TRUE(house->furniture.isEmpty());
            EXPECT_TRUE(CSceneMan::instance()->objects().empty());
        }
    }
}

TEST_F(HouseLoaderThreads, AStopRequestEndsALoadWithoutTerminatingIt)
{
    const QString path = houseFile(60, 60);
    WALLLoaderThread* walls = wallLoader(path);
    FurnitureLoaderThread* furniture = furnitureLoader(path);
    // Stopped in the middle: the walls are in, the pieces and the rooms are still to come.
    HeldHouseLoad hold({HouseLoadStep::WallsBuilt, HouseLoadStep::FurnitureBegins});
    // Neither load goes through the pre-pass here; the threads are started directly, with the hold
    // already in place.
    walls->start();
    furniture->start();
    // Both threads must stand at their steps before either is asked to stop. That fixes what has
    // been read, so the exact counts below do not depend on timing. Nothing needs the event loop
    // at this point, so the blocking wait will do.
    ASSERT_TRUE(hold.waitUntilHeld(HouseLoadStep::WallsBuilt, std::chrono::minutes(1)));
    ASSERT_TRUE(hold.waitUntilHeld(HouseLoadStep::FurnitureBegins, std::chrono::minutes(1)));
    walls->requestStop();
    furniture->requestStop();
    // Without quit() and without a release: the stop request alone ends both threads.
    EXPECT_TRUE(walls->wait(30000));
    EXPECT_TRUE(furniture->wait(30000));
    EXPECT_FALSE(hold.outlasted());
    // wait blocks without turning the event loop, so the cancellation signals of the two ended
    // threads are still queued until now.
    deliverEvents();
    EXPECT_EQ(reports.wallCancelled, 1);
    EXPECT_EQ(reports.furnitureCancelled, 1);
    EXPECT_EQ(reports.wallSuccess + reports.wallFailed + reports.furnitureSuccess + reports.furnitureFailed, 0);
    EXPECT_TRUE(walls->wasCancelled());
    EXPECT_TRUE(furniture->wasCancelled());

    // What was read before the stop is whole and listed once; nothing came after it.
    DocumentLock lock;
    // The wall loader was stopped after its last wall and before the rooms, hence all sixty walls
    // and no room.
    EXPECT_EQ(house->walls.size(), 60);
    for (const CWall* w : house->walls) {
        EXPECT_EQ(listedTimes(w), 1);
        EXPECT_EQ(w->openingCount(), 2);
    }
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_TRUE(house->rooms.isEmpty());
    // Part of a house does not name the file.
    EXPECT_NE(house->filePath, path);
}

TEST_F(HouseLoaderThreads, RoomsAreFoundOnTheWallThreadAndTheirFloorsSent)
{
    // A closed 400 x 300 room; its stored floor names the four walls.
    const QByteArray walls =
        "<Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"400\" y=\"0\"/></Wall>"
        "<Wall><startPoint x=\"400\" y=\"0\"/><endPoint x=\"400\" y=\"300\"/></Wall>"
        "<Wall><startPoint x=\"400\" y=\"300\"/><endPoint x=\"0\" y=\"300\"/></Wall>"
        "<Wall><startPoint x=\"0\" y=\"300\"/><endPoint x=\"0\" y=\"0\"/></Wall>";
    // The ids are positions of the walls in file order, from 0. The four walls close the room only
    // because each one starts exactly where the one before it ends, and the last ends at the start
    // of the first.
    const QString path = writeFile(
        QStringLiteral("room.xml"),
        "<TessalyProject>" + walls +
            "<Room><RelatedWallIds ids=\"0 1 2 3 \"/><Floor matPath=\"f.jpg,\" Type=\"-1\" "
            "texWidth=\"120\" texHeight=\"20\" angle=\"1.5\"/></Room></TessalyProject>");
    WALLLoaderThread* loader = wallLoader(path);
    loader->start();
    ASSERT_TRUE(waitFor([&] { return reports.wallSuccess == 1; }));
    // Waited for separately, since the floor arrives through its own event and not with the
    // success signal.
    ASSERT_TRUE(waitFor([&] { return !floorEvents.empty(); }));
    loader->quit();
    EXPECT_TRUE(loader->wait(10000));
    deliverEvents();

    DocumentLock lock;
    ASSERT_EQ(house->rooms.size(), 1);
    ASSERT_EQ(floorEvents.size(), 1u);
    EXPECT_EQ(floorEvents[0]->roomIndex, 0);
    // The event carries the values of the Floor element unchanged, the -1 and the trailing comma
    // of the path included.
    EXPECT_EQ(floorEvents[0]->type, -1);
    EXPECT_EQ(floorEvents[0]->texWidth, 120.0);
    EXPECT_EQ(floorEvents[0]->texHeight, 20.0);
    EXPECT_EQ(floorEvents[0]->angle, 1.5);
    EXPECT_EQ(floorEvents[0]->matPath, QStringLiteral("f.jpg,"));
    for (const CWall* w : house->walls)
        EXPECT_EQ(listedTimes(w), 1);
    // Covers every object in the scene, so anything listed twice while the rooms were found would
    // show up, not only a wall.
    for (const CObject* obj : CSceneMan::instance()->objects())
        EXPECT_EQ(listedTimes(obj), 1);
}

TEST_F(HouseLoaderThreads, TheOnePassLoaderReplacesTheOpenDesign)
{
    const QString path = houseFile(2, 3);
    // Loading the same file twice: the second load replaces the first design, not adds to it.
    for (int round = 0; round < 2; ++round) {
        auto* loader = new XMLLoaderThread(path, 1);
        threads.push_back(loader);
        int done = 0;
        QObject::connect(loader, &XMLLoaderThread::xmlLoadSuccess, &receiver, [&] { ++done; });
        loader->start();
        ASSERT_TRUE(waitFor([&] { return done == 1; }));
        loader->quit();
        EXPECT_TRUE(loader->wait(10000));
        // Belongs to one round of the loop and is released at its end, before the next loader
        // needs the document.
        DocumentLock lock;
        EXPECT_EQ(house->walls.size(), 2);
        EXPECT_EQ(house->furniture.size(), 3);
        // Two walls with two openings each and three pieces make 2 * 3 + 3 = 9. After the second
        // round it is still 9; a load that added to the open design would give 18.
        EXPECT_EQ(CSceneMan::instance()->objects().size(), 2u * 3 + 3);
    }
}

// The model readers of the session, with the paths they are asked for recorded and, from
// the n-th read on, memory running out inside the reader.
class RecordingReaders : public ModelSource
{
public:
    // Takes the reader that is current at this moment as the one to forward to. The object must
    // therefore be built before the Scope that installs it, or it would forward to itself without
    // end. With failFrom at 0 no read fails.
    explicit RecordingReaders(int failFrom = 0) : m_real(ModelSource::current()), m_failFrom(failFrom) {}

    bool read3DS(CHomeObject* obj, const char* path) override
    {
        {
            // The mutex covers only the list. The model itself is read after the block, so loaders
            // on several threads do not wait for each other's reads. The path is noted before the
            // read can throw, so failed reads are recorded too.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_paths << QByteArray(path);
        }
        // With m_failFrom = 3 the first two reads go through, and the third and each later one
        // throws. Reads are counted only when a limit is set.
        if (m_failFrom > 0 && ++m_reads >= m_failFrom)
            throw std::bad_alloc();
        return m_real->read3DS(obj, path);
    }
    CDrawableModel* cachedModel(const QString& path) override { return m_real->cachedModel(path); }

    QList<QByteArray> paths() const
    {
        // Returns a copy made under the lock, so a caller can look through it while loaders go on
        // adding.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_paths;
    }

private:
    // Borrowed, not owned: the session's reader has to outlive this object.
    ModelSource* m_real;
    const int m_failFrom;
    std::atomic<int> m_reads{0};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_paths;
};

// The three ways a house is loaded, each on its own thread, with its reports counted.
struct LoaderKind
{
    const char* name;
    std::function<HouseLoaderThread*(const QString&)> make;
    // The three pointers lead into counters of the fixture, so a test can check any kind of loader
    // with the same lines.
    int* success;
    int* failed;
    int* cancelled;
};

class LoaderOutcomes : public HouseLoaderThreads
{
protected:
    std::vector<LoaderKind> kinds()
    {
        // Every call builds the table anew, but the pointers always refer to the same counters.
        // Those keep their values from one loop to the next unless a test sets them back.
        return {
            {"walls", [this](const QString& p) -> HouseLoaderThread* { return wallLoader(p); },
             &reports.wallSuccess, &reports.wallFailed, &reports.wallCancelled},
            {"furniture", [this](const QString& p) -> HouseLoaderThread* { return furnitureLoader(p); },
             &reports.furnitureSuccess, &reports.furnitureFailed, &reports.furnitureCancelled},
            {"one pass",
             [this](const QString& p) -> HouseLoaderThread* {
                 auto* t = new XMLLoaderThread(p, 1);
                 threads.push_back(t);
                 QObject::connect(t, &XMLLoaderThread::xmlLoadSuccess, &receiver, [this] { ++onePass[0]; });
                 QObject::connect(t, &XMLLoaderThread::xmlLoadFailed, &receiver, [this] { ++onePass[1]; });
                 QObject::connect(t, &XMLLoaderThread::xmlLoadCancelled, &receiver, [this] { ++onePass[2]; });
                 return t;
             },
             &onePass[0], &onePass[1], &onePass[2]},
        };
    }

    void resetDocument()
    {
        // The order matters: events still queued or kept from the last load may point to walls of
        // the old house, so they are delivered and released before that house is replaced. The
        // counters are not reset here.
        deliverEvents();
        releaseEvents();
        replaceHouse(std::make_unique<CHouse>());
    }

    // Success, failure and cancellation of the one-pass loader, in that order.
    int onePass[3] = {0, 0, 0};
};

// Cancelling while walls or furniture are being built: the loader reports cancellation, not
// success, and the house no longer names the file, whose contents it holds only in part.
TEST_F(LoaderOutcomes, AStopDuringTheLoadReportsCancellationNeverSuccess)
{
    const int walls = 300;
    const int pieces = 300;
    const QString path = houseFile(walls, pieces);
    for (const LoaderKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        resetDocument();
        // Zeroed after resetDocument, which may still deliver signals of the previous loader; the
        // other way round they would be counted for this one.
        reports = Reports();
        onePass[0] = onePass[1] = onePass[2] = 0;
        HouseLoaderThread* loader = kind.make(path);
        loader->start();
        // Stopped once the first objects are in the house.
        ASSERT_TRUE(waitFor([&] {
            // Taken anew for every poll and dropped in between, so the loader can go on adding
            // objects while the test watches.
            DocumentLock lock;
            return !house->walls.isEmpty() || !house->furniture.isEmpty();
        }));
        loader->requestStop();
        EXPECT_TRUE(loader->wait(60000));
        // The cancellation was queued by a thread that has ended; it reaches the counters only
        // here.
        deliverEvents();
        EXPECT_EQ(*kind.success, 0);
        EXPECT_EQ(*kind.failed, 0);
        EXPECT_EQ(*kind.cancelled, 1);
        EXPECT_TRUE(loader->wasCancelled());
        DocumentLock lock;
        EXPECT_LT(house->walls.size() + house->furniture.size(), walls + pieces) << "the load was not stopped";
        EXPECT_TRUE(house->filePath.isEmpty()) << house->filePath.toStdString();
    }
    // The same loaders left alone report success and keep the file's name.
    for (const LoaderKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        resetDocument();
        // The success counters are still at zero, as the loop above reset them for each kind and
        // allowed no success. The new house overwrites house.xml, and each kind alone, the
        // furniture loader included, must leave that name in the document.
        HouseLoaderThread* loader = kind.make(houseFile(3, 3));
        loader->start();
        ASSERT_TRUE(waitFor([&] { return *kind.success == 1; }));
        loader->quit();
        EXPECT_TRUE(loader->wait(10000));
        EXPECT_FALSE(loader->wasCancelled());
        DocumentLock lock;
        EXPECT_EQ(house->filePath, dir.filePath(QStringLiteral("house.xml")));
    }
}

// Memory running out while a model is read: the loader fails with the user's message, the
// thread ends normally, and the program goes on to load again.
TEST_F(LoaderOutcomes, RunningOutOfMemoryFailsTheLoadAndTheProgramGoesOn)
{
    const QString path = houseFile(4, 4);
    for (const LoaderKind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        resetDocument();
        // A new reader for each kind, so that every load gets two reads before memory runs out. It
        // is built while the previous Scope is already gone and thus forwards to the session's own
        // reader.
        RecordingReaders exhausted(3);
        ModelSource::Scope use(&exhausted);
        HouseLoaderThread* loader = kind.make(path);
        const std::string out = capturedStdout([&] {
            loader->start();
            ASSERT_TRUE(waitFor([&] { return *kind.failed == 1; }));
        });
        // The counters are not reset between the kinds; that works because each kind has three of
        // its own.
        EXPECT_EQ(*kind.success + *kind.cancelled, 0);
        EXPECT_EQ(loader->errorString(), HouseLoaderThread::outOfMemoryMessage());
        EXPECT_NE(out.find("内存不足"), std::string::npos) << out;
        loader->quit();
        // The thread has to be over before this round ends, since the reader it uses is a local of
        // the loop body.
        EXPECT_TRUE(loader->wait(10000));
        DocumentLock lock;
        EXPECT_TRUE(house->filePath.isEmpty());
    }
    // On the caller's thread too (the pre-pass reads no model; the one-pass load does).
    resetDocument();
    // Fails at the very first read. The loader below is never started: loadHouse runs on this
    // thread, so the exception has to be caught inside the load function itself and not only
    // around a thread's work.
    RecordingReaders exhausted(1);
    ModelSource::Scope use(&exhausted);
    XMLLoaderThread direct(path, 0);
    bool failed = false;
    QObject::connect(&direct, &XMLLoaderThread::xmlLoadFailed, [&] { failed = true; });
    capturedStdout([&] { direct.loadHouse(path); });
    EXPECT_TRUE(failed);
    EXPECT_EQ(direct.errorString(), HouseLoaderThread::outOfMemoryMessage());
}

// An old house file written in GB18030 names its models in GB18030, and the copied model
// files keep GB18030 names: they load. A model that is missing or does not read is listed,
// not dropped unseen.
TEST_F(LoaderOutcomes, ModelsWhoseNamesAreNotUtf8LoadAndThoseThatDoNotAreListed)
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    ASSERT_NE(gb, nullptr);
    const QString cube = model(QStringLiteral("cube"));
    QFile source(cube);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray cubeBytes = source.readAll();
    // <dir>/模型/沙发/沙发.3DS and <dir>/模型/门/木门.3DS, named in GB18030 bytes.
    const QString sofa = dir.filePath(QStringLiteral("模型/沙发/沙发.3DS"));
    const QString door = dir.filePath(QStringLiteral("模型/门/木门.3DS"));
    const QString broken = dir.filePath(QStringLiteral("模型/坏/坏.3DS"));
    const QString missing = dir.filePath(QStringLiteral("模型/无/无.3DS"));
    const auto writeNative = [&](const QString& path, const QByteArray& bytes) {
        // Only the part below the temporary directory is put into GB18030; the directory already
        // exists under its own encoded name. The + 1 skips the slash between the two.
        const QByteArray native = QFile::encodeName(dir.path()) + '/' + gb->fromUnicode(path.mid(dir.path().size() + 1));
        // Creates each directory on the way down, for the sofa first 模型 and then 模型/沙发. The result
        // of mkdir is not looked at, since 模型 is already there from the second file on. Searching
        // the bytes for a slash works because no multi-byte character of GB18030 contains that
        // byte.
        for (int slash = native.indexOf('/', QFile::encodeName(dir.path()).size() + 1); slash > 0;
             slash = native.indexOf('/', slash + 1))
            ::mkdir(native.left(slash).constData(), 0755);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
        // Qt looks for the name in its own file name encoding; finding it would mean that the test
        // no longer covers the case it is meant for.
        ASSERT_FALSE(QFile::exists(path)) << "the name should not be UTF-8 on disk";
    };
    writeNative(sofa, cubeBytes);
    writeNative(door, cubeBytes);
    // Present on disk but not a model, whereas the path in missing is never written. The two take
    // different ways to the same list.
    writeNative(broken, QByteArray("not a 3DS model"));

    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<TessalyProject>\n"
        "<Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"400\" y=\"0\"/><thickness>12</thickness>"
        "<WallDoor><position>100</position><width>40</width><bottom>0</bottom><height>200</height>"
        "<filePath>%1</filePath></WallDoor></Wall>\n"
        "<Furniture><center x=\"10\" y=\"0\" z=\"10\"/><filePath>%2</filePath></Furniture>\n"
        "<Furniture><center x=\"20\" y=\"0\" z=\"20\"/><filePath>%3</filePath></Furniture>\n"
        "<Furniture><center x=\"30\" y=\"0\" z=\"30\"/><filePath>%4</filePath></Furniture>\n"
        "</TessalyProject>\n").arg(door, sofa, broken, missing);
    // The four paths are filled in by a single arg call, so a percent sign inside one path is not
    // taken for the next placeholder. Then the whole text, paths included, is encoded at once.
    const QString path = writeFile(QStringLiteral("old.xml"), gb->fromUnicode(text));

    RecordingReaders recording;
    ModelSource::Scope use(&recording);
    // The reader's own warning box about the broken model, recorded instead of shown.
    QStringList warnings;
    WarningPresenterFunction recordWarnings([&](const QString&, const QString& text) { warnings << text; });
    WarningPresenter::Scope presenter(&recordWarnings);
    XMLLoaderThread loader(path, 0);
    bool loaded = false;
    QObject::connect(&loader, &XMLLoaderThread::xmlLoadSuccess, [&] { loaded = true; });
    loader.loadHouse(path);
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    {
        DocumentLock lock;
        ASSERT_EQ(house->walls.size(), 1);
        ASSERT_EQ(house->walls.first()->openingCount(), 1);
        ASSERT_EQ(house->furniture.size(), 1);
        // The document keeps the path as the house file spells it in Unicode; only what is handed
        // to the reader is in the bytes of the disk.
        EXPECT_EQ(house->furniture.first()->getModelPath(), sofa);
    }
    // The readers were handed the GB18030 bytes of the files.
    EXPECT_TRUE(recording.paths().contains(QFile::encodeName(dir.path()) + '/' +
                                           gb->fromUnicode(QStringLiteral("模型/沙发/沙发.3DS"))));
    // Listed in file order, one entry for each piece that was left out.
    EXPECT_EQ(loader.skippedModels(), (QStringList{broken, missing}));
    // QTemporaryDir cannot remove names that are not UTF-8.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(dir.path()).toStdString()));
}

// A model beyond the model bounds is refused with its message, naming the file, and its piece is
// left out and listed; the design opens with the rest. Several pieces of it each are refused.
TEST_F(LoaderOutcomes, APieceWhoseModelIsTooLargeIsLeftOutAndTheDesignOpens)
{
    const QString sofa = model(QStringLiteral("2000001"));
    QDir().mkpath(dir.filePath(QStringLiteral("model/2000002")));
    // The sofa is a sound model and the control of this test: it has to survive next to the
    // refused one.
    const QString huge = dir.filePath(QStringLiteral("model/2000002/2000002.3DS"));
    // Sixteen meshes of 65,535 faces each, left as holes of a sparse file.
    ASSERT_TRUE(largemodels::writeModel(QFile::encodeName(huge).toStdString(), 16, 1, 65535));
    // %2 appears twice, so two pieces share the large model.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<TessalyProject>\n"
        "<Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"400\" y=\"0\"/><thickness>12</thickness></Wall>\n"
        "<Furniture><center x=\"10\" y=\"0\" z=\"10\"/><filePath>%1</filePath></Furniture>\n"
        "<Furniture><center x=\"20\" y=\"0\" z=\"20\"/><filePath>%2</filePath></Furniture>\n"
        "<Furniture><center x=\"30\" y=\"0\" z=\"30\"/><filePath>%2</filePath></Furniture>\n"
        "</TessalyProject>\n").arg(sofa, huge);
    const QString path = writeFile(QStringLiteral("huge.xml"), text.toUtf8());

    QStringList warnings;
    WarningPresenterFunction recordWarnings([&](const QString&, const QString& message) { warnings << message; });
    WarningPresenter::Scope presenter(&recordWarnings);
    XMLLoaderThread loader(path, 0);
    bool loaded = false;
    QObject::connect(&loader, &XMLLoaderThread::xmlLoadSuccess, [&] { loaded = true; });
    loader.loadHouse(path);
    deliverEvents();
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();
    {
        DocumentLock lock;
        EXPECT_EQ(house->walls.size(), 1);
        ASSERT_EQ(house->furniture.size(), 1);
        EXPECT_EQ(house->furniture.first()->getModelPath(), sofa);
    }
    // One entry per piece, not per model: the same path is listed twice, and the warning comes
    // twice as well.
    EXPECT_EQ(loader.skippedModels(), (QStringList{huge, huge}));
    // 16 meshes of 65,535 faces make 1,048,560, just over the bound of 1,000,000; fifteen would
    // make 983,025 and be accepted by this bound.
    const QString refusal = QStringLiteral("模型过大：%1 有 1048560 个面，最多可有 1000000 个。").arg(huge);
    EXPECT_EQ(warnings, (QStringList{refusal, refusal}));
}

}  // namespace
