// Rooms measured as a person measures them: partitions that end at a wall's face (as plans
// traced or read from files do) meet that wall's axis, narrow shafts take the faces that
// face them, and floor, ceiling and bill use the floor between the wall faces.
#include "DrawnWalls.h"
#include "WallFixtures.h"

#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Utils.h"
#include "rooms/RoomDetection.h"

#include <algorithm>
#include <vector>

using fixtures::axisArea;
using fixtures::drawWall;
using fixtures::HouseTest;

namespace {

class RoomFloorTest : public HouseTest
{
protected:
    // A wall listed in the house as a file would list it: no trimming, splitting or joints.
    CWall* wall(CPlanPoint a, CPlanPoint b, int halfThickness)
    {
        auto* w = new CWall();
        w->setHalfThickness(halfThickness);
        const CPlanPoint ends[2] = {a, b};
        w->setEndPoints(ends, 2);
        house->walls.append(w);
        return w;
    }

    // Walls round a rectangle, counter-clockwise (the room on face 2 of each) or clockwise
    // (on face 1).
    void box(int x0, int y0, int x1, int y1, int halfThickness, bool clockwise = false)
    {
        const CPlanPoint ring[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int k = 0; k < 4; ++k) {
            const CPlanPoint a = ring[k];
            const CPlanPoint b = ring[(k + 1) % 4];
            if (clockwise)
                wall(b, a, halfThickness);
            else
                wall(a, b, halfThickness);
        }
    }

    void joinAll()
    {
        for (CWall* w : house->walls)
            Utils::updateWallJoints(w);
    }

    CRoom* roomAt(int x, int y) const
    {
        for (CRoom* room : house->rooms)
            if (room->containsPoint(x, y))
                return room;
        return nullptr;
    }

    // The inner outline as a sorted list of points (its start point is the cycle's).
    static std::vector<CPlanPoint> innerPoints(const CRoom& room)
    {
        std::vector<CPlanPoint> pts(room.innerOutline.begin(), room.innerOutline.begin() + room.nodeCount);
        std::sort(pts.begin(), pts.end(), [](const CPlanPoint& a, const CPlanPoint& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        return pts;
    }

    static std::vector<CPlanPoint> rect(int x0, int y0, int x1, int y1)
    {
        return {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
    }

    // A tiled floor (60 x 60, one product laid straight) on a room, with its product in
    // the bill.
    void tileFloor(CRoom* room)
    {
        MaterialInfo tile = fixtures::product("tile-60", 0);
        tile.width = 600;
        tile.length = 600;
        room->floorMaterial.setName("tile60");
        room->floorTexWidth = 60;
        room->floorTexHeight = 60;
        room->applyFloorMaterial();
        room->floor->products = {tile};
        CHouse::recountProducts(room->floor->products, room->floor->tileCount);
        house->surfaceBill.add(room->floor->products);
    }

    int billedTiles() const
    {
        int count = 0;
        for (const MaterialInfo& item : house->surfaceBill.records)
            count += item.count;
        return count;
    }
};

// ---- Ends off the host's axis ----

TEST_F(RoomFloorTest, PartitionsEndingAtTheHostsFaceMeetItsAxis)
{
    // A 600 x 400 box of walls 24 thick and a partition at x = 300, its ends where a
    // tracing puts them: at the faces, inside the walls, or one on the axis.
    const struct {
        const char* name;
        CPlanPoint from;
        CPlanPoint to;
    } rows[] = {
        {"at both faces", {300, 12}, {300, 388}},
        {"inside both walls", {300, 5}, {300, 395}},
        {"at one face, on the other axis", {300, 400}, {300, 12}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        box(0, 0, 600, 400, 12);
        joinAll();
        CWall* partition = wall(row.from, row.to, 12);
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 2);
        CRoom* left = roomAt(100, 200);
        CRoom* right = roomAt(500, 200);
        ASSERT_TRUE(left && right);
        for (CRoom* room : {left, right}) {
            EXPECT_EQ(room->nodeCount, 4);
            EXPECT_EQ(axisArea(*room), 120000.0);
            EXPECT_TRUE(room->relatedWalls.contains(partition));
            EXPECT_FALSE(room->relatedWalls.contains(nullptr));
        }
        EXPECT_EQ(innerPoints(*left), rect(13, 13, 287, 387));
        EXPECT_EQ(innerPoints(*right), rect(313, 13, 587, 387));
        EXPECT_EQ(left->getArea(), 274.0 * 374.0);
        // Detection leaves the partition as it was.
        EXPECT_EQ(partition->startPoint, row.from);
        EXPECT_EQ(partition->endPoint, row.to);
        TearDown();
    }
    SetUp();
}

TEST_F(RoomFloorTest, ASlantedPartitionEndingInsideAWallMeetsTheAxisAlongItsOwnLine)
{
    box(0, 0, 600, 400, 12);
    joinAll();
    // From the top wall's axis down to 8 cm into the bottom wall, running 1 in 4.
    wall({300, 400}, {400, 8}, 12);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 2);
    CRoom* left = roomAt(100, 200);
    ASSERT_NE(left, nullptr);
    // The partition's line meets the bottom axis at (402, 0).
    const std::vector<CPlanPoint> nodes(left->nodes.begin(), left->nodes.begin() + left->nodeCount);
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), CPlanPoint(402, 0)), nodes.end());
    EXPECT_EQ(left->nodeCount, 4);
    EXPECT_EQ(axisArea(*left), (300.0 + 402.0) / 2 * 400.0);
}

TEST_F(RoomFloorTest, AnEdgeIsRelatedToTheWallAlongItNotToAWallAcrossIt)
{
    // A pier 40 thick across the bottom edge, listed first: its footprint holds the
    // edge's midpoint, but it runs across the edge.
    CWall* pier = wall({200, -60}, {200, 60}, 20);
    box(0, 0, 400, 300, 15);
    // The same room given either way round.
    const std::vector<CPlanPoint> ring = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        std::vector<CPlanPoint> pts = ring;
        if (reversed)
            std::reverse(pts.begin(), pts.end());
        CRoom room;
        room.setPolygon(4, pts.data());
        room.relateWalls(house->walls);
        EXPECT_FALSE(room.relatedWalls.contains(pier));
        EXPECT_TRUE(room.relatedWalls.contains(house->walls[1]));
        EXPECT_EQ(innerPoints(room), rect(16, 16, 384, 284));
        EXPECT_EQ(room.getArea(), 368.0 * 268.0);
    }
}

// ---- Narrow rooms ----

TEST_F(RoomFloorTest, ANarrowShaftTakesTheFacesThatFaceIt)
{
    // Axes 31 x 38 apart with walls 10 thick: 21 x 28 cm between the faces, the walls
    // running either way round.
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        SetUp();
        box(0, 0, 31, 38, 5, clockwise);
        joinAll();
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 1);
        CRoom* shaft = house->rooms[0];
        for (int i = 0; i < shaft->nodeCount; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(shaft->relatedWalls[i], nullptr);
            EXPECT_EQ(shaft->sideFlags[size_t(i)], clockwise ? 1 : 0);
        }
        EXPECT_EQ(innerPoints(*shaft), rect(6, 6, 25, 32));
        EXPECT_EQ(shaft->getArea(), 19.0 * 26.0);
        TearDown();
    }
    SetUp();
}

TEST_F(RoomFloorTest, AShaftInTheCornerOfARoomTakesTheFacesThatFaceIt)
{
    // A flat with walls 24 thick and a shaft of partitions 10 thick in its corner, its
    // axes 30 x 36, the partitions' face 1 toward the shaft: a side probe of 40 cm from
    // their edges would leave it.
    box(0, 0, 500, 400, 12);
    joinAll();
    wall({30, 36}, {30, 0}, 5);
    wall({0, 36}, {30, 36}, 5);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 2);
    CRoom* shaft = roomAt(15, 18);
    CRoom* flat = roomAt(250, 200);
    ASSERT_TRUE(shaft && flat);
    EXPECT_EQ(innerPoints(*shaft), rect(13, 13, 24, 30));
    EXPECT_EQ(shaft->getArea(), 11.0 * 17.0);
    // The flat around it is an L: the shaft's walls face it with their other sides.
    EXPECT_EQ(flat->getArea(), 474.0 * 374.0 - (36.0 - 13.0 + 6.0) * (30.0 - 13.0 + 6.0));
}

// ---- Areas and quantities ----

TEST_F(RoomFloorTest, RoomFloorAndCeilingAreasAreTheFloorBetweenTheWallFaces)
{
    box(0, 0, 400, 400, 15);
    joinAll();
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 1);
    CRoom* room = house->rooms[0];
    // Inside the inner outline, 1 cm off each face: 368 x 368.
    EXPECT_EQ(room->getArea(), 368.0 * 368.0);
    EXPECT_EQ(axisArea(*room), 160000.0);
    ASSERT_NE(room->floor, nullptr);
    ASSERT_NE(room->ceiling, nullptr);
    EXPECT_EQ(room->floor->area, 368.0 * 368.0);
    EXPECT_EQ(room->ceiling->area, 368.0 * 368.0);
    // The drawn floor keeps the polygon through the axes.
    EXPECT_EQ(room->floor->pointCount(), 4);

    tileFloor(room);
    // 135424 / 3600 = 37.6 tiles, rounded up from a tenth: 38.
    EXPECT_EQ(room->floor->tileCount, 38);
    EXPECT_EQ(billedTiles(), 38);
}

TEST_F(RoomFloorTest, ThickerWallsShrinkTheFloorOfTheRoomTheyKeep)
{
    box(0, 0, 400, 400, 15);
    joinAll();
    RoomDetection::detectRooms();
    CRoom* room = house->rooms[0];
    tileFloor(room);
    ASSERT_EQ(billedTiles(), 38);

    for (CWall* w : house->walls)
        w->setHalfThickness(25);
    joinAll();
    RoomDetection::detectRooms();
    // Same axes: the room and its floor stay, measured anew.
    ASSERT_EQ(house->rooms.size(), 1);
    EXPECT_EQ(house->rooms[0], room);
    EXPECT_EQ(room->getArea(), 348.0 * 348.0);
    ASSERT_NE(room->floor, nullptr);
    EXPECT_EQ(room->floor->area, 348.0 * 348.0);
    EXPECT_EQ(room->ceiling->area, 348.0 * 348.0);
    EXPECT_EQ(innerPoints(*room), rect(26, 26, 374, 374));
    // 121104 / 3600 = 33.6: 34 tiles, and the bill follows.
    EXPECT_EQ(room->floor->tileCount, 34);
    EXPECT_EQ(billedTiles(), 34);
}

TEST_F(RoomFloorTest, ASplitRoomIsBilledByTheFloorsOfItsParts)
{
    box(0, 0, 400, 400, 15);
    joinAll();
    RoomDetection::detectRooms();
    tileFloor(house->rooms[0]);
    wall({200, 0}, {200, 400}, 15);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 2);
    for (const CRoom* half : house->rooms) {
        // 168 x 368 between the faces: 17.2 tiles, 18.
        EXPECT_EQ(half->getArea(), 168.0 * 368.0);
        ASSERT_NE(half->floor, nullptr);
        EXPECT_EQ(half->floor->tileCount, 18);
    }
    EXPECT_EQ(billedTiles(), 36);
}

// ---- Walls drawn onto a wall ----

TEST_F(RoomFloorTest, AWallDrawnFromAFreePointOntoAWallStaysAsDrawn)
{
    const struct {
        const char* name;
        CPlanPoint from;
        CPlanPoint to;
        CPlanPoint end;
    } rows[] = {
        {"60 cm onto the axis", {200, 60}, {200, 0}, {200, 0}},
        {"100 cm onto the axis", {200, 100}, {200, 0}, {200, 0}},
        {"150 cm onto the axis", {200, 150}, {200, 0}, {200, 0}},
        {"onto the face", {200, 100}, {200, 15}, {200, 15}},
        // Across the wall: trimmed at the end that meets it, not at the free start.
        {"across it", {200, 100}, {200, -30}, {200, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        ASSERT_NE(drawWall(*house, {0, 0}, {400, 0}), nullptr);
        CWall* drawn = drawWall(*house, row.from, row.to);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(house->walls.contains(drawn));
        EXPECT_EQ(drawn->startPoint, row.from);
        EXPECT_EQ(drawn->endPoint, row.end);
        // The wall it ends on is split where the drawn wall's line meets its axis.
        int meeting = 0;
        for (const CWall* w : house->walls)
            meeting += w != drawn && (w->startPoint == CPlanPoint(200, 0) || w->endPoint == CPlanPoint(200, 0));
        EXPECT_EQ(meeting, 2);
        TearDown();
    }
    SetUp();
}

} // namespace
