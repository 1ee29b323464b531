#include "Scene/WallFixtures.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "rooms/RoomDetectionSlices.h"
#include "Scene/Utils.h"
#include "rooms/RoomDetection.h"

#include <functional>
#include <future>
#include <string>
#include <vector>

using fixtures::HouseTest;

namespace {

// Room detection as the loader threads and the editor run it: with a stop request, and
// without holding the document lock while it searches.
class RoomDetectionThreadsTest : public HouseTest
{
protected:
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

    // Calls a function each time detection gives the lock back between two slices of a copy.
    class CallsBetweenSlices : public RoomDetectionSlices
    {
    public:
        explicit CallsBetweenSlices(std::function<void()> call) : m_call(std::move(call)) {}
        void betweenSlices() override { m_call(); }

    private:
        std::function<void()> m_call;
        Scope m_installed{this};
    };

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
    roomGrid(3);
    removeBetween();
    int looksInAFullRun = 0;
    EXPECT_TRUE(RoomDetection::detectRooms([&looksInAFullRun] {
        ++looksInAFullRun;
        return false;
    }));
    EXPECT_EQ(house->rooms.size(), 8);
    ASSERT_GT(looksInAFullRun, 2);

    session.reset();
    session = std::make_unique<DocumentSession>();
    house = &session->house();
    roomGrid(3);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 9);
    removeBetween();
    const std::vector<RoomState> before = rooms();
    for (const int stopAt : {1, 2, looksInAFullRun / 2, looksInAFullRun - 1}) {
        SCOPED_TRACE(stopAt);
        int looks = 0;
        EXPECT_FALSE(RoomDetection::detectRooms([&looks, stopAt] { return ++looks >= stopAt; }));
        EXPECT_EQ(looks, stopAt); // not asked again once it said stop
        EXPECT_TRUE(rooms() == before);
    }
    RoomDetection::detectRooms();
    EXPECT_EQ(house->rooms.size(), 8);
}

// Every time detection looks at the stop request it is searching, and then another thread
// can take the document lock.
TEST_F(RoomDetectionThreadsTest, SearchRunsWithoutTheLock)
{
    roomGrid(8);
    int looks = 0;
    int lockFree = 0;
    EXPECT_TRUE(RoomDetection::detectRooms([&] {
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
    roomGrid(2);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 4);
    CWall* old = house->walls[0];
    house->walls.remove(0);
    delete old;
    int looks = 0;
    EXPECT_TRUE(RoomDetection::detectRooms([&] {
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

// Walls are copied a slice at a time, with the lock given back between slices, and another
// thread edits the house each time detection has given the lock back, between slices or
// during the search. Every removal made before the rooms are swapped in is in the rooms: each
// joins two rooms of the first column pair, and no room keeps a deleted wall.
TEST_F(RoomDetectionThreadsTest, WallsRemovedWhileTheyAreCopiedAreSeenByTheRooms)
{
    const int n = 20; // 840 walls: several slices
    roomGrid(n);
    std::vector<CWall*> between; // from room (0, y) to room (1, y)
    for (CWall* w : house->walls)
        if (w->startPoint.x == 300 && w->endPoint.x == 300)
            between.push_back(w);
    ASSERT_EQ(between.size(), size_t(n));

    size_t removed = 0;
    int removedBetweenSlices = 0;
    const auto removeOne = [&] {
        if (removed == between.size())
            return false;
        std::async(std::launch::async, [&] {
            DocumentLock lock;
            CWall* w = between[removed++];
            house->walls.removeOne(w);
            delete w;
        }).get();
        return true;
    };
    CallsBetweenSlices slices([&] { removedBetweenSlices += removeOne(); });
    EXPECT_TRUE(RoomDetection::detectRooms([&] {
        removeOne();
        return false;
    }));
    EXPECT_GT(removedBetweenSlices, 0);
    EXPECT_EQ(removed, between.size());
    EXPECT_EQ(house->rooms.size(), n * n - n);
    for (const CRoom* room : house->rooms)
        for (CWall* related : room->relatedWalls)
            EXPECT_TRUE(related == nullptr || house->walls.contains(related));
}

// While a large grid is detected, a paint never waits for more than a slice of the copy:
// detection holds the document lock only to copy the walls and the rooms 128 at a time and,
// at the end, to swap the finished rooms in. Each time it has given the lock back, between
// slices and at every look at the stop request during the search, another thread can take it.
// Both on a house without rooms and again on unchanged walls, where the rooms are copied too
// and every room is matched with the one in place. (How long a paint waits, as a share of the
// detection, is measured by bench/RoomDetectionLockWait_bench.cpp.)
TEST_F(RoomDetectionThreadsTest, TheLockIsGivenBackBetweenSlicesOfALargeGridsCopy)
{
    const int n = 40;
    const int slice = 128;
    roomGrid(n);
    const int walls = house->walls.size();
    for (const char* run : {"new house", "unchanged walls"}) {
        SCOPED_TRACE(run);
        const bool newHouse = run == std::string("new house");
        int gaps = 0;
        int gapsFree = 0;
        int looks = 0;
        int looksFree = 0;
        {
            CallsBetweenSlices slices([&] {
                ++gaps;
                gapsFree += lockFreeForOthers();
            });
            EXPECT_TRUE(RoomDetection::detectRooms([&] {
                ++looks;
                looksFree += lockFreeForOthers();
                return false;
            }));
        }
        // The walls (and the rooms in place) were copied in slices of at most 128.
        const int rooms = newHouse ? 0 : n * n;
        EXPECT_GE(gaps, (walls - 1) / slice + (rooms > 0 ? (rooms - 1) / slice : 0));
        EXPECT_EQ(gapsFree, gaps);
        EXPECT_GT(looks, 2);
        EXPECT_EQ(looksFree, looks);

        ASSERT_EQ(house->rooms.size(), n * n);
        // The rooms are complete: each has its four edges, its floor and its ceiling, drawn.
        for (const CRoom* room : house->rooms) {
            ASSERT_EQ(room->edgeCorners.size(), 32u);
            EXPECT_NE(room->floor, nullptr);
            EXPECT_NE(room->ceiling, nullptr);
        }
        EXPECT_EQ(house->roomFloors.size(), n * n);
        EXPECT_EQ(house->roomCeilings.size(), n * n);
    }
}

} // namespace
