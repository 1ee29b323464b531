#include "WallFixtures.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Utils.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using fixtures::HouseTest;

namespace {

// Room detection as the loader threads and the editor run it: with a stop request, and
// without holding the document lock while it searches.
class RoomDetectionThreadsTest : public HouseTest
{
protected:
    // n x n square rooms of 300 x 300, one wall a room side.
    void grid(int n)
    {
        const int step = 300;
        for (int y = 0; y <= n; ++y) {
            for (int x = 0; x <= n; ++x) {
                if (x < n)
                    wall(x * step, y * step, (x + 1) * step, y * step);
                if (y < n)
                    wall(x * step, y * step, x * step, (y + 1) * step);
            }
        }
    }

    // What a room is, for comparing the house's rooms before and after.
    struct RoomState
    {
        CRoom* room;
        std::vector<CPlanPoint> nodes;
        QVector<CWall*> walls;
        CFloor* floor;
        bool operator==(const RoomState& o) const
        {
            return room == o.room && nodes == o.nodes && walls == o.walls && floor == o.floor;
        }
    };
    std::vector<RoomState> rooms() const
    {
        std::vector<RoomState> out;
        for (CRoom* room : house->rooms)
            out.push_back({room, room->nodes, room->relatedWalls, room->floor});
        return out;
    }

    // Whether another thread can take the document lock right now.
    static bool lockFreeForOthers()
    {
        return std::async(std::launch::async, [] {
                   if (!DocumentLock::mutex().try_lock())
                       return false;
                   DocumentLock::mutex().unlock();
                   return true;
               }).get();
    }
};

// A stop request, at any look, ends detection at once with the house's rooms untouched,
// although the walls have changed; detection later finds the change.
TEST_F(RoomDetectionThreadsTest, StopLeavesTheRoomsAsTheyWere)
{
    // The wall between the first two rooms of the grid, which goes: they become one.
    const auto removeBetween = [this] {
        CWall* between = house->walls[3];
        ASSERT_EQ(between->startPoint, CPlanPoint(300, 0));
        ASSERT_EQ(between->endPoint, CPlanPoint(300, 300));
        house->walls.remove(3);
        delete between;
    };
    // How often a whole run on those walls looks at the stop request.
    grid(3);
    removeBetween();
    int looksInAFullRun = 0;
    EXPECT_TRUE(Utils::detectRooms([&looksInAFullRun] {
        ++looksInAFullRun;
        return false;
    }));
    EXPECT_EQ(house->rooms.size(), 8);
    ASSERT_GT(looksInAFullRun, 2);

    session.reset();
    session = std::make_unique<DocumentSession>();
    house = &session->house();
    grid(3);
    Utils::detectRooms();
    ASSERT_EQ(house->rooms.size(), 9);
    removeBetween();
    const std::vector<RoomState> before = rooms();
    for (const int stopAt : {1, 2, looksInAFullRun / 2, looksInAFullRun - 1}) {
        SCOPED_TRACE(stopAt);
        int looks = 0;
        EXPECT_FALSE(Utils::detectRooms([&looks, stopAt] { return ++looks >= stopAt; }));
        EXPECT_EQ(looks, stopAt); // not asked again once it said stop
        EXPECT_TRUE(rooms() == before);
    }
    Utils::detectRooms();
    EXPECT_EQ(house->rooms.size(), 8);
}

// Every time detection looks at the stop request it is searching, and then another thread
// can take the document lock.
TEST_F(RoomDetectionThreadsTest, SearchRunsWithoutTheLock)
{
    grid(8);
    int looks = 0;
    int lockFree = 0;
    EXPECT_TRUE(Utils::detectRooms([&] {
        ++looks;
        lockFree += lockFreeForOthers();
        return false;
    }));
    EXPECT_EQ(house->rooms.size(), 64);
    EXPECT_GT(looks, 2);
    EXPECT_EQ(lockFree, looks);
}

// Walls changed by someone else while detection searched (here: a wall across the first
// room, added under the lock at the second look) are not overlooked: the rooms are those
// of the walls as they are when detection ends, and every related wall is in the house.
TEST_F(RoomDetectionThreadsTest, WallsChangedDuringTheSearchAreSearchedAgain)
{
    grid(2);
    Utils::detectRooms();
    ASSERT_EQ(house->rooms.size(), 4);
    CWall* old = house->walls[0];
    house->walls.remove(0);
    delete old;
    int looks = 0;
    EXPECT_TRUE(Utils::detectRooms([&] {
        if (++looks == 2) {
            std::async(std::launch::async, [this] {
                DocumentLock lock;
                wall(0, 0, 300, 0);
                wall(0, 150, 300, 150);
            }).get();
        }
        return false;
    }));
    EXPECT_EQ(house->rooms.size(), 5);
    for (const CRoom* room : house->rooms)
        for (CWall* related : room->relatedWalls)
            EXPECT_TRUE(related == nullptr || house->walls.contains(related));
}

// Walls are copied a few at a time, with the lock given back between slices, and another
// thread edits the house whenever it gets the lock, between slices or during the search.
// Every removal made before the rooms are swapped in is in the rooms: each joins two rooms
// of the first column pair, and no room keeps a deleted wall.
TEST_F(RoomDetectionThreadsTest, WallsRemovedWhileTheyAreCopiedAreSeenByTheRooms)
{
    const int n = 20; // 840 walls: several slices
    grid(n);
    std::vector<CWall*> between; // from room (0, y) to room (1, y)
    for (CWall* w : house->walls)
        if (w->startPoint.x == 300 && w->endPoint.x == 300)
            between.push_back(w);
    ASSERT_EQ(between.size(), size_t(n));

    auto detection = std::async(std::launch::async, [] { return Utils::detectRooms(std::function<bool()>()); });
    size_t removed = 0;
    while (removed < between.size() &&
           detection.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        {
            DocumentLock lock;
            if (!house->rooms.isEmpty()) // swapped in: later removals are not its concern
                break;
            CWall* w = between[removed++];
            house->walls.removeOne(w);
            delete w;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(detection.get());
    ASSERT_GT(removed, 0u);
    EXPECT_EQ(house->rooms.size(), n * n - int(removed));
    for (const CRoom* room : house->rooms)
        for (CWall* related : room->relatedWalls)
            EXPECT_TRUE(related == nullptr || house->walls.contains(related));
}

// While a large grid is detected on another thread, the GUI thread (here: the test's own)
// gets the document lock within a frame every time it asks: detection holds it only to copy
// the walls and rooms a slice at a time and, at the end, to swap the finished rooms in. Both
// on a house without rooms and again on unchanged walls, where every room is matched with
// the one in place.
TEST_F(RoomDetectionThreadsTest, PaintsWaitOnlyASmallShareOfALargeGridsDetectionForTheLock)
{
    using Clock = std::chrono::steady_clock;
    using ms = std::chrono::milliseconds;
    // Holding the lock for the whole detection (as it once was) keeps a paint waiting for
    // nearly all of it; holding it only to copy and to swap keeps every wait a small part of
    // it. The share, not a number of milliseconds, is asserted, so a loaded machine that
    // slows both alike does not fail the test. A busy machine may still take the processor
    // from either thread for a while, the one holding the lock or the one asking for it, and
    // make one wait long: a detection counts when one of three tries keeps every wait short.
    // Holding the lock throughout fails all three.
    // ThreadSanitizer slows the reads and compares made under the lock far more than the
    // search made without it, so there the shares say nothing about the code; the paints
    // still run against the detection, which is what that build checks.
#if defined(__SANITIZE_THREAD__)
    const bool sharesTell = false;
#else
    const bool sharesTell = true;
#endif
    const auto giveUp = std::chrono::seconds(30);
    const int n = 40;
    const int tries = sharesTell ? 3 : 1;
    struct Measured
    {
        Clock::duration longest{};
        Clock::duration whole{};
        int attempts = 0;
        double share() const { return whole.count() > 0 ? double(longest.count()) / double(whole.count()) : 1.0; }
        bool shortWaits() const { return share() < 0.25; }
    };
    // One detection on another thread, with paints asking for the lock all the while.
    const auto detectWhilePainting = [&] {
        Measured m;
        const Clock::time_point started = Clock::now();
        auto detection =
            std::async(std::launch::async, [] { return Utils::detectRooms(std::function<bool()>()); });
        while (detection.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            const Clock::time_point asked = Clock::now();
            bool got = false;
            while (!(got = DocumentLock::mutex().try_lock()) && Clock::now() - asked < giveUp)
                std::this_thread::yield();
            m.longest = std::max(m.longest, Clock::now() - asked);
            ++m.attempts;
            EXPECT_TRUE(got) << "the lock stayed taken for 30 s";
            if (!got)
                break;
            // A paint's worth of reading under the lock.
            volatile int seen = house->walls.size() + house->rooms.size();
            (void)seen;
            DocumentLock::mutex().unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(detection.get());
        m.whole = Clock::now() - started;
        return m;
    };
    const auto expectCompleteRooms = [&] {
        ASSERT_EQ(house->rooms.size(), n * n);
        // The rooms are complete: each has its four edges, its floor and its ceiling, drawn.
        for (const CRoom* room : house->rooms) {
            ASSERT_EQ(room->edgeRegions.size(), 4);
            EXPECT_NE(room->floor, nullptr);
            EXPECT_NE(room->ceiling, nullptr);
        }
        EXPECT_EQ(house->roomFloors.size(), n * n);
        EXPECT_EQ(house->roomCeilings.size(), n * n);
    };

    for (const char* run : {"new house", "unchanged walls"}) {
        SCOPED_TRACE(run);
        const bool newHouse = run == std::string("new house");
        Measured best;
        for (int t = 0; t < tries && !best.shortWaits(); ++t) {
            if (newHouse) {
                SetUp();
                grid(n);
            }
            const Measured m = detectWhilePainting();
            EXPECT_GT(m.attempts, 0);
            expectCompleteRooms();
            if (t == 0 || m.share() < best.share())
                best = m;
        }
        EXPECT_TRUE(best.shortWaits() || !sharesTell) << "longest wait " << std::chrono::duration_cast<ms>(best.longest).count()
                                       << " ms of a detection of " << std::chrono::duration_cast<ms>(best.whole).count()
                                       << " ms (" << best.attempts << " attempts), the best of " << tries;
    }
}

} // namespace
