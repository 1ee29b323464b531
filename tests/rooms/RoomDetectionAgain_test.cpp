#include "Scene/WallFixtures.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Utils.h"
#include "platform/RegionHandle.h"
#include "rooms/RoomDetection.h"

#include <QRegion>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <tuple>
#include <vector>

using fixtures::HouseTest;

namespace {

// Detecting rooms again after an edit must leave the house with the rooms that a first
// detection on the edited walls gives: the rooms that detection leaves as they are as well
// as those it makes anew.
class RoomDetectionAgainTest : public HouseTest
{
protected:
    // What a room is, down to the parts that a room left as it is keeps from before: walls
    // by their place in the house's list, regions by their cells.
    struct RoomPicture
    {
        std::vector<std::pair<int, int>> nodes;
        QRegion cells;
        std::vector<int> walls;
        std::vector<int> sideFlags;
        std::vector<std::pair<int, int>> inner;
        QRegion innerCells;
        double area = 0.0;
        int ceilingHeight = 0;
        std::vector<double> edgeFrom;
        std::vector<double> edgeTo;
        std::vector<QRegion> edgeParts;
        std::vector<int> edgeCorners;
        QRegion floorCells;
        double floorArea = -1.0;
        QRegion ceilingCells;
        double ceilingAt = -1.0;
        double ceilingArea = -1.0;
    };

    static std::vector<std::pair<int, int>> pairsOf(const std::vector<CPlanPoint>& points)
    {
        std::vector<std::pair<int, int>> out;
        for (const CPlanPoint& p : points)
            out.emplace_back(p.x, p.y);
        return out;
    }

    RoomPicture pictureOf(const CRoom& room) const
    {
        RoomPicture p;
        p.nodes = pairsOf(room.nodes);
        p.cells = room.region.handle().region();
        for (CWall* w : room.relatedWalls)
            p.walls.push_back(house->walls.indexOf(w));
        p.sideFlags = room.sideFlags;
        p.inner = pairsOf(room.innerOutline);
        p.innerCells = room.innerRegion.handle().region();
        p.area = room.getArea();
        p.ceilingHeight = room.getCeilingHeight();
        p.edgeFrom.assign(room.edgeFrom.begin(), room.edgeFrom.end());
        p.edgeTo.assign(room.edgeTo.begin(), room.edgeTo.end());
        for (int j = 0; j < room.nodeCount; ++j)
            p.edgeParts.push_back(room.edgeRegion(j).handle().region());
        p.edgeCorners = room.edgeCorners;
        if (room.floor) {
            p.floorCells = room.floor->region.handle().region();
            p.floorArea = room.floor->area;
        }
        if (room.ceiling) {
            p.ceilingCells = room.ceiling->region.handle().region();
            p.ceilingAt = room.ceiling->height;
            p.ceilingArea = room.ceiling->area;
        }
        return p;
    }

    // The house's rooms in the order of their nodes.
    std::vector<RoomPicture> picture() const
    {
        std::vector<RoomPicture> out;
        for (const CRoom* room : house->rooms)
            out.push_back(pictureOf(*room));
        std::sort(out.begin(), out.end(), [](const RoomPicture& a, const RoomPicture& b) { return a.nodes < b.nodes; });
        return out;
    }

    static void expectSame(const std::vector<RoomPicture>& got, const std::vector<RoomPicture>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            const RoomPicture& a = got[i];
            const RoomPicture& b = want[i];
            EXPECT_EQ(a.nodes, b.nodes);
            EXPECT_TRUE(a.cells == b.cells);
            EXPECT_EQ(a.walls, b.walls);
            EXPECT_EQ(a.sideFlags, b.sideFlags);
            EXPECT_EQ(a.inner, b.inner);
            EXPECT_TRUE(a.innerCells == b.innerCells);
            EXPECT_EQ(a.area, b.area);
            EXPECT_EQ(a.ceilingHeight, b.ceilingHeight);
            EXPECT_EQ(a.edgeFrom, b.edgeFrom);
            EXPECT_EQ(a.edgeTo, b.edgeTo);
            EXPECT_TRUE(a.edgeParts == b.edgeParts);
            EXPECT_EQ(a.edgeCorners, b.edgeCorners);
            EXPECT_TRUE(a.floorCells == b.floorCells);
            EXPECT_EQ(a.floorArea, b.floorArea);
            EXPECT_TRUE(a.ceilingCells == b.ceilingCells);
            EXPECT_EQ(a.ceilingAt, b.ceilingAt);
            EXPECT_EQ(a.ceilingArea, b.ceilingArea);
        }
    }


    // 2 x 2 square rooms of 300 x 300, one wall a room side. Walls 3 and 8 run between
    // rooms, walls 0 and 1 along the outside.
    void grid() { roomGrid(2); }

    // The rooms a first detection gives on the grid with the edit made, in a house of its own.
    std::vector<RoomPicture> firstDetectionAfter(const std::function<void(CHouse&)>& edit)
    {
        SetUp();
        grid();
        edit(*house);
        RoomDetection::detectRooms();
        return picture();
    }
};

struct WallEdit
{
    const char* name;
    std::function<void(CHouse&)> apply;
};

// A wall made anew in the same place: the rooms' edges belong to the new wall.
void remakeWall(CHouse& house, int index)
{
    CWall* old = house.walls[index];
    auto* again = new CWall();
    const CPlanPoint ends[2] = {old->startPoint, old->endPoint};
    again->setEndPoints(ends, 2);
    house.removeWall(old);
    house.walls.insert(index, again);
}

TEST_F(RoomDetectionAgainTest, DetectingAgainAfterAnEditGivesTheRoomsOfAFirstDetection)
{
    const WallEdit edits[] = {
        {"nothing", [](CHouse&) {}},
        {"a wall between rooms thicker", [](CHouse& h) { h.walls[3]->setHalfThickness(25); }},
        {"an outside wall thinner", [](CHouse& h) { h.walls[0]->setHalfThickness(5); }},
        {"an outside wall taller", [](CHouse& h) { h.walls[1]->setHeight(320); }},
        {"every wall taller", [](CHouse& h) {
             for (CWall* w : h.walls)
                 w->setHeight(310);
         }},
        // The faces' corners move, the axes and thicknesses stay.
        {"walls joined at their ends", [](CHouse& h) { Utils::joinWallEnds(h.walls); }},
        {"a wall between rooms made anew", [](CHouse& h) { remakeWall(h, 8); }},
        {"an outside wall made anew", [](CHouse& h) { remakeWall(h, 0); }},
        {"a wall between rooms removed", [](CHouse& h) { h.removeWall(h.walls[3]); }},
        {"a wall between rooms moved", [](CHouse& h) {
             CWall* w = h.walls[3];
             const CPlanPoint ends[2] = {CPlanPoint(250, 0), CPlanPoint(250, 300)};
             w->setEndPoints(ends, 2);
         }},
    };
    for (const WallEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::vector<RoomPicture> want = firstDetectionAfter(edit.apply);

        SetUp();
        grid();
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 4);
        edit.apply(*house);
        RoomDetection::detectRooms();
        expectSame(picture(), want);
        // And once more on the same walls.
        RoomDetection::detectRooms();
        expectSame(picture(), want);
    }
}

struct RoomChange
{
    const char* name;
    std::function<void(CHouse&, std::unique_ptr<CRoom>&)> apply;
};

// Detection compares the rooms found with the house's rooms as they were when it copied the
// walls; rooms changed while it searched are compared again, so a room is never left as it
// was copied when it is no longer so.
TEST_F(RoomDetectionAgainTest, RoomsChangedDuringTheSearchAreComparedAgain)
{
    const RoomChange changes[] = {
        {"a room's ceiling height", [](CHouse& h, std::unique_ptr<CRoom>&) { h.rooms[0]->setCeilingHeight(5); }},
        {"a room's floor area", [](CHouse& h, std::unique_ptr<CRoom>&) { h.rooms[1]->area = 1.0; }},
        {"a room's wall at an edge forgotten",
         [](CHouse& h, std::unique_ptr<CRoom>&) { h.rooms[2]->relatedWalls[0] = nullptr; }},
        {"a room's edge part at another place",
         [](CHouse& h, std::unique_ptr<CRoom>&) { h.rooms[3]->edgeTo[1] = 7.0; }},
        {"a room taken out of the house",
         [](CHouse& h, std::unique_ptr<CRoom>& taken) { taken.reset(h.rooms.takeAt(0)); }},
    };
    for (const RoomChange& change : changes) {
        SCOPED_TRACE(change.name);
        const std::vector<RoomPicture> want = firstDetectionAfter([](CHouse&) {});

        SetUp();
        grid();
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 4);
        std::unique_ptr<CRoom> taken;
        int looks = 0;
        EXPECT_TRUE(RoomDetection::detectRooms([&] {
            // The second look comes after the walls and rooms were copied.
            if (++looks == 2) {
                std::async(std::launch::async, [&] {
                    DocumentLock lock;
                    change.apply(*house, taken);
                }).get();
            }
            return false;
        }));
        EXPECT_GE(looks, 2);
        expectSame(picture(), want);
    }
}

// A few long walls crossed by walls that each span the plan from the first long wall to the
// last, so that the first and last long walls border every room; with crossing walls far
// apart, the farther rooms lie beyond the coordinates a region takes and have no region.
struct LongWallsShape
{
    const char* name;
    int longWalls;
    int crossingWalls;
    int apart;
};

TEST_F(RoomDetectionAgainTest, RoomsAlongLongWallsCrossedByWallsSpanningThePlan)
{
    const LongWallsShape shapes[] = {
        {"3 long walls, 6 crossing walls", 3, 6, 300},
        {"8 long walls, 12 crossing walls", 8, 12, 300},
        {"4 long walls, 7 crossing walls beyond the regions' coordinates", 4, 7, 300000},
    };
    for (const LongWallsShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        SetUp();
        const int height = (shape.crossingWalls - 1) * shape.apart;
        const int width = (shape.longWalls - 1) * 300;
        for (int i = 0; i < shape.longWalls; ++i)
            wall(i * 300, 0, i * 300, height);
        for (int k = 0; k < shape.crossingWalls; ++k)
            wall(0, k * shape.apart, width, k * shape.apart);
        RoomDetection::detectRooms();
        ASSERT_FALSE(house->rooms.isEmpty());
        const bool regionsBeyond = height > RegionHandle::coordinateLimit;
        int withoutRegion = 0;
        for (const CRoom* room : house->rooms) {
            ASSERT_GT(room->nodeCount, 2);
            ASSERT_EQ(room->relatedWalls.size(), room->nodeCount);
            withoutRegion += room->region.handle().isValid() ? 0 : 1;
            for (int j = 0; j < room->nodeCount; ++j) {
                SCOPED_TRACE(testing::Message() << "edge " << j);
                // Each edge lies along the axis of its wall, and its part is that wall's face.
                const CWall* along = room->relatedWalls[j];
                ASSERT_NE(along, nullptr);
                const CPlanPoint& a = room->nodes[size_t(j)];
                const CPlanPoint& b = room->nodes[size_t(j) + 1];
                const bool upright = along->startPoint.x == along->endPoint.x;
                EXPECT_EQ(upright ? a.x : a.y, upright ? along->startPoint.x : along->startPoint.y);
                EXPECT_EQ(upright ? b.x : b.y, upright ? along->startPoint.x : along->startPoint.y);
                const CHouse::WallFace face = CHouse::faceOf(*along);
                EXPECT_EQ(room->edgeTo[j], face.length);
                EXPECT_TRUE(std::equal(face.corners, face.corners + 8, room->edgeCorners.begin() + 8 * j));
            }
        }
        EXPECT_EQ(withoutRegion > 0, regionsBeyond);
        const std::vector<RoomPicture> first = picture();
        const QVector<CRoom*> rooms = house->rooms;
        // A room without a region keeps its own floor and ceiling, and the look laid on them.
        struct OwnSurfaces
        {
            CRoom* room;
            CFloor* floor;
            CCeiling* ceiling;
        };
        std::vector<OwnSurfaces> beyond;
        for (CRoom* room : house->rooms)
            if (!room->region.handle().isValid())
                beyond.push_back({room, room->floor, room->ceiling});
        if (!beyond.empty()) {
            beyond.front().room->floorTexWidth = 55.0;
            beyond.front().room->floorTexHeight = 45.0;
            beyond.front().room->applyFloorMaterial();
        }

        // Again on the same walls: the same rooms, each left as it is (the floor of a room
        // with a region that an earlier room's floor holds takes that one's look anew: the
        // rooms overlap where walls cross without a joint).
        for (int again = 0; again < 2; ++again) {
            SCOPED_TRACE(testing::Message() << "again " << again);
            RoomDetection::detectRooms();
            expectSame(picture(), first);
            ASSERT_EQ(house->rooms, rooms);
            for (const OwnSurfaces& own : beyond) {
                EXPECT_EQ(own.room->floor, own.floor);
                EXPECT_EQ(own.room->ceiling, own.ceiling);
                EXPECT_TRUE(house->roomFloors.contains(own.floor));
                EXPECT_TRUE(house->roomCeilings.contains(own.ceiling));
            }
            if (!beyond.empty()) {
                const CFloor* laid = beyond.front().floor;
                EXPECT_TRUE(laid->materialApplied);
                EXPECT_EQ(laid->tileWidth, 55.0);
                EXPECT_TRUE(house->shownFloors.contains(beyond.front().floor));
            }
        }

        // Taller walls: no room keeps its ceiling at the old height.
        for (CWall* w : house->walls)
            w->setHeight(w->getHeight() + 40);
        RoomDetection::detectRooms();
        for (const CRoom* room : house->rooms) {
            ASSERT_NE(room->ceiling, nullptr);
            EXPECT_EQ(room->ceiling->height, room->getCeilingHeight());
            EXPECT_EQ(room->getCeilingHeight(), first.front().ceilingHeight + 40);
        }
    }
}

} // namespace
