#include "Scene/WallFixtures.h"

#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/SurfaceRegions.h"
#include "Scene/Utils.h"
#include "rooms/RoomDetection.h"
#include "walledit/WallSplitting.h"
#include "walledit/WallTrimming.h"

#include <QVector>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using fixtures::HouseTest;
using fixtures::inDrawingList;

namespace {

// Room detection on walls built in the house, each with square cuts at both ends
// (the ends meet exactly where the walls join).
class RoomDetectionTest : public HouseTest
{
protected:
    // A wall drawn in the house editor: trimmed against the walls it meets, splitting
    // the walls it ends on, joined to its neighbours; then rooms are detected and every
    // wall is rebuilt. Null when the editor would refuse the wall.
    CWall* draw(int x0, int y0, int x1, int y1)
    {
        CWall drawn;
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        drawn.setEndPoints(ends, 2);
        WallTrimming::trimWallStart(&drawn);
        WallTrimming::trimWallEnd(&drawn);
        WallTrimming::trimWallsAtWall(&drawn);
        if (!drawn.isValid())
            return nullptr;
        auto* copy = new CWall(drawn, 0);
        copy->createModel();
        if (!WallSplitting::splitWallsAtEnds(copy, false) || !copy->isValid()) {
            delete copy;
            return nullptr;
        }
        house->walls.append(copy);
        Utils::updateWallJoints(copy);
        detect();
        for (CWall* w : house->walls)
            w->buildMesh(0, 0.0, 0.0);
        return copy;
    }

    // The 400 x 400 square of the plan, counter-clockwise from the origin.
    void square()
    {
        wall(0, 0, 400, 0);
        wall(400, 0, 400, 400);
        wall(400, 400, 0, 400);
        wall(0, 400, 0, 0);
    }

    // Detection that must leave the wall list (walls, order, ends) as it found it.
    void detect()
    {
        const QVector<CWall*> before = house->walls;
        std::vector<std::pair<CPlanPoint, CPlanPoint>> ends;
        for (CWall* w : before)
            ends.emplace_back(w->startPoint, w->endPoint);
        const int counter = house->wallIdCounter;
        RoomDetection::detectRooms();
        ASSERT_EQ(house->walls, before);
        for (int i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i]->startPoint, ends[size_t(i)].first);
            EXPECT_EQ(before[i]->endPoint, ends[size_t(i)].second);
        }
        EXPECT_EQ(house->wallIdCounter, counter);
    }

    // The rooms' floor areas (inside the wall faces), smallest first.
    std::vector<double> areas() const
    {
        std::vector<double> out;
        for (const CRoom* room : house->rooms)
            out.push_back(room->getArea());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The areas of the rooms' polygons through the wall axes, smallest first.
    std::vector<double> axisAreas() const
    {
        std::vector<double> out;
        for (const CRoom* room : house->rooms)
            out.push_back(room->getAxisArea());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Room floors and ceilings in the drawing list.
    int drawnOfKind(int kind) const
    {
        int n = 0;
        for (const CObject* obj : CSceneMan::instance()->objects())
            n += obj->getKind() == kind ? 1 : 0;
        return n;
    }

    // The room that holds a plan point.
    CRoom* roomAt(int x, int y) const
    {
        for (CRoom* room : house->rooms)
            if (room->containsPoint(x, y))
                return room;
        return nullptr;
    }
};

TEST_F(RoomDetectionTest, ASquareGivesOneRoomWithItsFloorAndCeiling)
{
    square();
    detect();
    ASSERT_EQ(house->rooms.size(), 1);
    CRoom* room = house->rooms[0];
    EXPECT_EQ(room->nodeCount, 4);
    // The polygon runs through the wall axes; the floor lies inside the inner outline,
    // 1 cm off the faces of the walls 30 thick: 368 x 368.
    EXPECT_EQ(room->getAxisArea(), 160000.0);
    EXPECT_EQ(room->getArea(), 368.0 * 368.0);
    EXPECT_EQ(room->getCeilingHeight(), 299);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(room->relatedWalls[k] != nullptr, true);
    EXPECT_EQ(room->edgeTo[0], 400.0);
    // Each edge's region is the quad of its wall part's face corners, made when asked for.
    ASSERT_EQ(room->edgeCorners.size(), 32u);
    for (int k = 0; k < 4; ++k) {
        const int* c = room->edgeCorners.data() + 8 * k;
        const CPlanPoint quad[4] = {CPlanPoint(c[0], c[1]), CPlanPoint(c[2], c[3]), CPlanPoint(c[4], c[5]),
                                    CPlanPoint(c[6], c[7])};
        CRgn want;
        want.createPolygonRgn(quad, 4, ALTERNATE);
        EXPECT_FALSE(want.handle().region().isEmpty());
        EXPECT_EQ(room->edgeRegion(k).handle().region(), want.handle().region()) << "edge " << k;
        EXPECT_EQ(&room->edgeRegion(k), &room->edgeRegion(k)) << "made once";
        want.deleteObject();
    }
    EXPECT_TRUE(room->edgeRegion(4).handle().isNull());
    EXPECT_TRUE(room->edgeRegion(-1).handle().isNull());

    ASSERT_EQ(house->roomFloors.size(), 1);
    ASSERT_EQ(house->roomCeilings.size(), 1);
    CFloor* floor = house->roomFloors[0];
    CCeiling* ceiling = house->roomCeilings[0];
    EXPECT_EQ(room->floor, floor);
    EXPECT_EQ(room->ceiling, ceiling);
    EXPECT_EQ(floor->getCategory(), 11115);
    EXPECT_EQ(floor->getKind(), 11125);
    EXPECT_EQ(ceiling->getKind(), 11127);
    EXPECT_EQ(ceiling->height, 299.0);
    EXPECT_EQ(floor->area, 368.0 * 368.0);
    EXPECT_EQ(ceiling->area, 368.0 * 368.0);
    // A fresh floor waits for a material; ceilings are always drawn.
    EXPECT_FALSE(inDrawingList(floor));
    EXPECT_TRUE(inDrawingList(ceiling));
    EXPECT_TRUE(house->shownFloors.isEmpty());
    EXPECT_EQ(house->shownCeilings, QList<CCeiling*>{ceiling});
}

// Each material's name with its index list.
std::vector<std::pair<std::string, std::vector<unsigned int>>> indexListsOf(const CObject& surface)
{
    std::vector<std::pair<std::string, std::vector<unsigned int>>> out;
    for (const auto& [material, indices] : surface.indexLists)
        out.emplace_back(material.name, indices);
    return out;
}

// A new room's floor and ceiling count their tiles at once and build their meshes when first
// used: the ceiling, which is listed for drawing, when the list is taken; the floor, which
// waits for a material, when it is picked. Either way the mesh is the one built at once.
TEST_F(RoomDetectionTest, ANewRoomsSurfacesAreMeshedOnFirstUseAsTheyWouldBeAtOnce)
{
    square();
    detect();
    ASSERT_EQ(house->rooms.size(), 1);
    const CRoom* room = house->rooms[0];
    CFloor* floor = room->floor;
    CCeiling* ceiling = room->ceiling;
    ASSERT_TRUE(floor && ceiling);
    EXPECT_TRUE(floor->meshDeferred());
    EXPECT_TRUE(ceiling->meshDeferred());
    EXPECT_TRUE(floor->vertices.empty());

    CFloor floorAtOnce;
    floorAtOnce.setPolygon(room->outline.data(), room->outlineCount, room->region);
    floorAtOnce.area = room->getArea();
    floorAtOnce.buildTiledMesh();
    CCeiling ceilingAtOnce;
    ceilingAtOnce.ceilingMaterial.setDiffuse(0.5f, 0.5f, 0.5f);
    ceilingAtOnce.setPolygon(room->outline.data(), room->outlineCount, room->region, room->getCeilingHeight());
    ceilingAtOnce.area = room->getArea();
    ceilingAtOnce.buildMesh();
    EXPECT_EQ(floor->tileCount, floorAtOnce.tileCount);
    EXPECT_EQ(ceiling->tileCount, ceilingAtOnce.tileCount);

    const std::list<CObject*> drawn = CSceneMan::instance()->objects();
    EXPECT_FALSE(ceiling->meshDeferred());
    ASSERT_EQ(ceiling->vertices.size(), 18u);
    EXPECT_EQ(ceiling->vertices, ceilingAtOnce.vertices);
    EXPECT_EQ(ceiling->texCoords, ceilingAtOnce.texCoords);
    EXPECT_EQ(indexListsOf(*ceiling), indexListsOf(ceilingAtOnce));
    EXPECT_TRUE(floor->meshDeferred()) << "a floor not drawn waits";

    floor->finishDeferredMesh();
    EXPECT_FALSE(floor->meshDeferred());
    ASSERT_EQ(floor->vertices.size(), 18u);
    EXPECT_EQ(floor->vertices, floorAtOnce.vertices);
    EXPECT_EQ(floor->normals, floorAtOnce.normals);
    EXPECT_EQ(indexListsOf(*floor), indexListsOf(floorAtOnce));
}

// Walls listed twice can enclose one region twice (here the footprints of a broken house
// file, whose corners are not those of their ends): one house room keeps one floor and one
// ceiling, and the surfaces made for the duplicate are freed (the leak checker sees them).
TEST_F(RoomDetectionTest, WallsListedTwiceGiveOneRoomPerRegionWithOneFloorAndCeiling)
{
    const auto skewed = [this](const std::array<int, 10>& c, double slope0, double slope1) {
        CWall* w = wall(0, 0, 400, 300);
        for (int k = 0; k < 5; ++k)
            w->cornerPoints[k] = CPlanPoint(c[size_t(2 * k)], c[size_t(2 * k + 1)]);
        for (auto& side : w->sideSlope) {
            side[0] = slope0;
            side[1] = slope1;
        }
    };
    const std::array<int, 10> cut = {9, -12, -9, 12, 391, 312, 409, 288, 9, -12};
    const std::array<int, 10> folded = {400, -12, 400, -12, 391, 312, 409, 288, 9, -12};
    for (int copy = 0; copy < 2; ++copy) {
        wall(0, 0, 400, 0);
        wall(0, 0, 40, 0);
        skewed(cut, 0.6, -0.8);
        skewed(folded, 0.0, -1.0);
        wall(0, 0, 0, 0);
        skewed(folded, 0.0, -1.0);
        skewed(folded, 0.0, -1.0);
        wall(0, 0, 0, 0);
        skewed(cut, 0.6, -0.8);
    }
    detect();
    const int rooms = house->rooms.size();
    ASSERT_GT(rooms, 0);
    EXPECT_EQ(house->roomFloors.size(), rooms);
    EXPECT_EQ(house->roomCeilings.size(), rooms);
    EXPECT_EQ(drawnOfKind(11127), rooms);
    detect();
    EXPECT_EQ(house->rooms.size(), rooms);
    EXPECT_EQ(drawnOfKind(11127), rooms);
}

TEST_F(RoomDetectionTest, RoomsOfWallsDrawnInTheEditor)
{
    ASSERT_NE(draw(0, 0, 400, 0), nullptr);
    ASSERT_NE(draw(400, 0, 400, 400), nullptr);
    ASSERT_NE(draw(400, 400, 0, 400), nullptr);
    EXPECT_TRUE(house->rooms.isEmpty());
    ASSERT_NE(draw(0, 400, 0, 0), nullptr);
    ASSERT_EQ(house->walls.size(), 4);
    // The corners are mitred, not square.
    EXPECT_NE(house->walls[0]->cornerPoints[2].y, house->walls[0]->cornerPoints[3].y);
    ASSERT_EQ(house->rooms.size(), 1);
    EXPECT_EQ(house->rooms[0]->nodeCount, 4);
    EXPECT_EQ(house->rooms[0]->getAxisArea(), 160000.0);
    EXPECT_EQ(house->rooms[0]->getArea(), 368.0 * 368.0);
    ASSERT_EQ(house->roomFloors.size(), 1);
    ASSERT_EQ(house->roomCeilings.size(), 1);
    EXPECT_EQ(house->roomFloors[0]->getKind(), 11125);
    EXPECT_EQ(house->roomCeilings[0]->getKind(), 11127);
    EXPECT_EQ(house->roomCeilings[0]->height, 299.0);

    // A wall across: the walls it ends on are split where it meets them.
    ASSERT_NE(draw(200, 0, 200, 400), nullptr);
    EXPECT_EQ(house->walls.size(), 7);
    ASSERT_EQ(house->rooms.size(), 2);
    EXPECT_EQ(axisAreas(), (std::vector<double>{80000.0, 80000.0}));
    EXPECT_EQ(areas(), (std::vector<double>{168.0 * 368.0, 168.0 * 368.0}));

    const QVector<CRoom*> rooms = house->rooms;
    const QList<CFloor*> floors = house->roomFloors;
    const QList<CCeiling*> ceilings = house->roomCeilings;
    detect();
    EXPECT_EQ(house->rooms, rooms);
    EXPECT_EQ(house->roomFloors, floors);
    EXPECT_EQ(house->roomCeilings, ceilings);

    // An overshoot drawn past the far wall stays as drawn and changes no room.
    CWall* overshoot = draw(300, 200, 450, 200);
    ASSERT_NE(overshoot, nullptr);
    EXPECT_EQ(house->rooms, rooms);
}

TEST_F(RoomDetectionTest, AWallAcrossSplitsTheRoomAndDetectingAgainChangesNothing)
{
    square();
    detect();
    wall(200, 0, 200, 400);
    detect();
    ASSERT_EQ(house->rooms.size(), 2);
    EXPECT_EQ(axisAreas(), (std::vector<double>{80000.0, 80000.0}));
    EXPECT_EQ(areas(), (std::vector<double>{168.0 * 368.0, 168.0 * 368.0}));
    for (const CRoom* room : house->rooms)
        EXPECT_EQ(room->nodeCount, 4);
    EXPECT_EQ(drawnOfKind(KindRoomCeiling), 2);

    const QVector<CRoom*> rooms = house->rooms;
    const QList<CFloor*> floors = house->roomFloors;
    const QList<CCeiling*> ceilings = house->roomCeilings;
    const std::list<CObject*> drawn = CSceneMan::instance()->objects();
    detect();
    EXPECT_EQ(house->rooms, rooms);
    EXPECT_EQ(house->roomFloors, floors);
    EXPECT_EQ(house->roomCeilings, ceilings);
    EXPECT_EQ(CSceneMan::instance()->objects(), drawn);
}

// Walls that run past their last junction, and walls that hang free.
TEST_F(RoomDetectionTest, OvershootsAndFreeWallsDoNotChangeTheRoom)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 4>> extra;
    };
    const Case cases[] = {
        {"overshoot of 50 past the far wall", {}},
        {"free-standing wall inside", {{100, 100, 300, 100}}},
        {"free-standing wall outside", {{600, 0, 600, 400}}},
        {"wall hanging off a corner", {{400, 400, 600, 600}}},
        {"wall hanging off a side", {{0, 200, -300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The bottom wall runs 50 past the right wall, which ends on its side (a T).
        CWall* bottom = wall(0, 0, 450, 0);
        wall(400, 0, 400, 400);
        wall(400, 400, 0, 400);
        wall(0, 400, 0, 0);
        for (const auto& e : c.extra)
            wall(e[0], e[1], e[2], e[3]);
        detect();
        ASSERT_EQ(house->rooms.size(), 1);
        EXPECT_EQ(house->rooms[0]->getAxisArea(), 160000.0);
        EXPECT_EQ(house->rooms[0]->getArea(), 368.0 * 368.0);
        EXPECT_EQ(house->rooms[0]->nodeCount, 4);
        // The edge along the bottom is related to the bottom wall itself, not to the
        // trimmed stand-in of detection.
        EXPECT_TRUE(house->rooms[0]->relatedWalls.contains(bottom));
        EXPECT_EQ(bottom->getLength(), 450.0);
        TearDown();
    }
    SetUp();
}

TEST_F(RoomDetectionTest, AFreeStandingWallKeepsTheRoomAsItWas)
{
    square();
    detect();
    CRoom* room = house->rooms[0];
    CFloor* floor = room->floor;
    CCeiling* ceiling = room->ceiling;
    wall(100, 100, 300, 100);
    detect();
    EXPECT_EQ(house->rooms, QVector<CRoom*>{room});
    EXPECT_EQ(room->floor, floor);
    EXPECT_EQ(room->ceiling, ceiling);
    EXPECT_EQ(room->nodeCount, 4);
    EXPECT_FALSE(room->relatedWalls.contains(house->walls[4]));
}

// The floor of a rectangular room lies 1 cm inside the faces of its square walls, whole
// centimetres at every corner, whatever the room's proportions.
TEST_F(RoomDetectionTest, ARectangularRoomsFloorFollowsTheWallFaces)
{
    const std::array<int, 2> sizes[] = {{400, 400}, {100, 110}, {300, 230}, {1000, 470}, {9600, 9600}, {2710, 90}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        SetUp();
        wall(0, 0, w, 0);
        wall(w, 0, w, h);
        wall(w, h, 0, h);
        wall(0, h, 0, 0);
        detect();
        ASSERT_EQ(house->rooms.size(), 1);
        const CRoom* room = house->rooms[0];
        ASSERT_EQ(room->innerOutline.size(), 5u);
        std::vector<std::pair<int, int>> corners;
        for (int k = 0; k < 4; ++k)
            corners.emplace_back(room->innerOutline[size_t(k)].x, room->innerOutline[size_t(k)].y);
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{16, 16}, {16, h - 16}, {w - 16, 16}, {w - 16, h - 16}}));
        EXPECT_EQ(room->getArea(), double(w - 32) * (h - 32));
        EXPECT_EQ(room->innerRegion.handle().region(), QRegion(16, 16, w - 32, h - 32));
        TearDown();
    }
    SetUp();
}

// A room's floor and ceiling are cut into the triangles of its outline, the ceiling taking
// the floor's: the same triangles the ceiling cuts for itself, on an L and a U.
TEST_F(RoomDetectionTest, ARoomsCeilingHasTheTrianglesOfItsOutline)
{
    const std::vector<std::vector<std::array<int, 2>>> outlines = {
        {{0, 0}, {600, 0}, {600, 300}, {300, 300}, {300, 500}, {0, 500}},
        {{0, 0}, {200, 0}, {200, 300}, {400, 300}, {400, 0}, {600, 0}, {600, 500}, {0, 500}},
    };
    for (const auto& outline : outlines) {
        SetUp();
        for (size_t k = 0; k < outline.size(); ++k) {
            const auto& a = outline[k];
            const auto& b = outline[(k + 1) % outline.size()];
            wall(a[0], a[1], b[0], b[1]);
        }
        detect();
        ASSERT_EQ(house->rooms.size(), 1);
        const CRoom* room = house->rooms[0];
        ASSERT_EQ(house->roomCeilings.size(), 1);
        ASSERT_EQ(house->roomFloors.size(), 1);
        const CCeiling* ceiling = house->roomCeilings[0];
        EXPECT_EQ(ceiling->triangles.size(), size_t(3 * (outline.size() - 2)));
        EXPECT_EQ(ceiling->triangles, house->roomFloors[0]->triangles);
        CCeiling alone;
        alone.setPolygon(room->outline.data(), room->outlineCount, room->region, room->getCeilingHeight());
        EXPECT_EQ(ceiling->triangles, alone.triangles);
        TearDown();
    }
    SetUp();
}

// Two walls that meet a wall 10 cm apart from opposite sides each end inside the other's
// footprint: the rooms on both sides stay square, their sides along the walls' axes.
TEST_F(RoomDetectionTest, WallsMeetingAWallCloseTogetherFromOppositeSidesLeaveSquareRooms)
{
    struct Case
    {
        const char* name;
        std::array<int, 4> left, right;
    };
    const Case cases[] = {
        {"both drawn rightwards", {0, 200, 300, 200}, {300, 210, 600, 210}},
        {"both drawn leftwards", {300, 200, 0, 200}, {600, 210, 300, 210}},
        {"drawn towards each other", {0, 200, 300, 200}, {600, 210, 300, 210}},
        {"drawn away from each other", {300, 200, 0, 200}, {300, 210, 600, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        wall(0, 0, 600, 0);
        wall(600, 0, 600, 400);
        wall(600, 400, 0, 400);
        wall(0, 400, 0, 0);
        wall(300, 0, 300, 400);
        wall(c.left[0], c.left[1], c.left[2], c.left[3]);
        wall(c.right[0], c.right[1], c.right[2], c.right[3]);
        detect();
        ASSERT_EQ(house->rooms.size(), 4);
        for (const CRoom* room : house->rooms) {
            ASSERT_GE(room->nodeCount, 4);
            for (int k = 0; k < room->nodeCount; ++k) {
                const CPlanPoint a = room->nodes[size_t(k)];
                const CPlanPoint b = room->nodes[size_t(k) + 1];
                EXPECT_TRUE(a.x == b.x || a.y == b.y) << a.x << "," << a.y << " to " << b.x << "," << b.y;
            }
        }
        // 300 wide: 200 and 200 on the left, 210 and 190 on the right; inside the faces
        // (walls 30 thick, the floor 1 cm off them) 268 wide and 32 less high.
        EXPECT_EQ(axisAreas(), (std::vector<double>{300.0 * 190, 300.0 * 200, 300.0 * 200, 300.0 * 210}));
        EXPECT_EQ(areas(), (std::vector<double>{268.0 * 158, 268.0 * 168, 268.0 * 168, 268.0 * 178}));
        EXPECT_EQ(roomAt(450, 300)->region.handle().region(), QRegion(300, 210, 300, 190));
        EXPECT_EQ(roomAt(150, 100)->region.handle().region(), QRegion(0, 0, 300, 200));
        TearDown();
    }
    SetUp();
}

TEST_F(RoomDetectionTest, WallsThatEncloseNothingGiveNoRoom)
{
    wall(0, 0, 400, 0);
    wall(400, 0, 400, 400);
    wall(400, 400, 0, 400);
    detect();
    EXPECT_TRUE(house->rooms.isEmpty());
    EXPECT_TRUE(house->roomFloors.isEmpty());
    EXPECT_TRUE(house->roomCeilings.isEmpty());
}

TEST_F(RoomDetectionTest, MovingAWallReplacesOnlyTheRoomWhoseOutlineChanged)
{
    // Two rooms side by side sharing the wall at x = 400.
    square();
    CWall* bottom = wall(400, 0, 800, 0);
    CWall* right = wall(800, 0, 800, 400);
    CWall* top = wall(800, 400, 400, 400);
    detect();
    ASSERT_EQ(house->rooms.size(), 2);
    CRoom* left = roomAt(200, 200);
    CRoom* moved = roomAt(600, 200);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(moved, nullptr);
    left->setName(QStringLiteral("客厅"));
    left->floorMaterial.setName("oak");
    moved->setName(QStringLiteral("卧室"));
    CFloor* leftFloor = left->floor;
    house->selection = left;

    const CPlanPoint b[2] = {CPlanPoint(400, 0), CPlanPoint(900, 0)};
    bottom->setEndPoints(b, 2);
    const CPlanPoint r[2] = {CPlanPoint(900, 0), CPlanPoint(900, 400)};
    right->setEndPoints(r, 2);
    const CPlanPoint t[2] = {CPlanPoint(900, 400), CPlanPoint(400, 400)};
    top->setEndPoints(t, 2);
    detect();

    ASSERT_EQ(house->rooms.size(), 2);
    EXPECT_EQ(house->rooms[0], left);
    EXPECT_EQ(left->getName(), QStringLiteral("客厅"));
    EXPECT_EQ(left->floorMaterial.name, "oak");
    EXPECT_EQ(left->floor, leftFloor);
    // The selected room is let go even though it survived.
    EXPECT_EQ(house->selection, nullptr);
    CRoom* grown = roomAt(850, 200);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->getName(), QStringLiteral("未命名房间"));
    EXPECT_EQ(grown->getAxisArea(), 200000.0);
    EXPECT_EQ(grown->getArea(), 468.0 * 368.0);
    EXPECT_EQ(house->roomCeilings.size(), 2);
    EXPECT_EQ(drawnOfKind(KindRoomCeiling), 2);
}

// A tiled floor applied to the square is taken over by both halves when a wall splits
// it; the old floor leaves the drawing list and the bill holds the halves' recounts.
TEST_F(RoomDetectionTest, ATiledFloorSurvivesTheSplit)
{
    square();
    detect();
    CRoom* room = house->rooms[0];
    MaterialInfo tile = fixtures::product("tile-60", 0);
    tile.spliceType = 1;
    tile.width = 60;
    tile.length = 60;
    room->floorMaterial.setName("tile60");
    room->floorTexWidth = 60;
    room->floorTexHeight = 60;
    room->applyFloorMaterial();
    CFloor* old = room->floor;
    old->products = {tile};
    CHouse::recountProducts(old->products, old->tileCount);
    house->surfaceBill.add(old->products);
    // 368 x 368 between the faces: 37.6 tiles of 60 x 60, 38 with the tenth added.
    ASSERT_EQ(old->tileCount, 38);
    ASSERT_TRUE(inDrawingList(old));

    wall(200, 0, 200, 400);
    detect();
    ASSERT_EQ(house->rooms.size(), 2);
    int count = 0;
    double area = 0;
    for (const CRoom* half : house->rooms) {
        CFloor* f = half->floor;
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f, old);
        EXPECT_TRUE(f->materialApplied);
        EXPECT_EQ(f->floorMaterial.name, "tile60");
        EXPECT_EQ(f->tileWidth, 60.0);
        EXPECT_TRUE(inDrawingList(f));
        EXPECT_TRUE(house->shownFloors.contains(f));
        ASSERT_EQ(f->products.size(), 1);
        // 168 x 368: 17.2 tiles, 18.
        EXPECT_EQ(f->tileCount, 18);
        EXPECT_EQ(f->products[0].count, 5 * f->tileCount);
        EXPECT_EQ(f->products[0].area, 60.0 * (60.0 * f->products[0].count / 10) / 10);
        count += f->products[0].count;
        area += f->products[0].area;
    }
    // Only the halves are drawn: the old floor is gone.
    EXPECT_EQ(drawnOfKind(KindRoomFloor), 2);
    EXPECT_EQ(house->shownFloors.size(), 2);
    ASSERT_EQ(house->surfaceBill.records.size(), 1);
    EXPECT_EQ(house->surfaceBill.records[0].count, count);
    EXPECT_DOUBLE_EQ(house->surfaceBill.records[0].area, area);
}

TEST_F(RoomDetectionTest, RaisedWallsGiveANewCeilingThatKeepsTheLook)
{
    square();
    detect();
    CCeiling* old = house->roomCeilings[0];
    old->ceilingMaterial.setName("plaster");
    old->tileWidth = 50;
    old->tileHeight = 50;
    for (CWall* w : house->walls)
        w->setHeight(320);
    detect();
    ASSERT_EQ(house->roomCeilings.size(), 1);
    CCeiling* raised = house->roomCeilings[0];
    EXPECT_NE(raised, old);
    EXPECT_EQ(raised->height, 319.0);
    EXPECT_EQ(raised->ceilingMaterial.name, "plaster");
    EXPECT_EQ(raised->tileWidth, 50.0);
    EXPECT_EQ(drawnOfKind(KindRoomCeiling), 1);
    EXPECT_EQ(house->shownCeilings, QList<CCeiling*>{raised});
}

TEST_F(RoomDetectionTest, AnEnlargedRoomStartsPlainAndTheOldSurfacesGo)
{
    square();
    detect();
    CRoom* room = house->rooms[0];
    room->floorTexWidth = 60;
    room->floorTexHeight = 60;
    room->applyFloorMaterial();
    MaterialInfo tile = fixtures::product("tile", 10);
    tile.width = 60;
    tile.length = 60;
    room->floor->products = {tile};
    house->surfaceBill.add(room->floor->products);

    // The right wall moves out by 100.
    CWall* bottom = house->walls[0];
    CWall* right = house->walls[1];
    CWall* top = house->walls[2];
    const CPlanPoint b[2] = {CPlanPoint(0, 0), CPlanPoint(500, 0)};
    bottom->setEndPoints(b, 2);
    const CPlanPoint r[2] = {CPlanPoint(500, 0), CPlanPoint(500, 400)};
    right->setEndPoints(r, 2);
    const CPlanPoint t[2] = {CPlanPoint(500, 400), CPlanPoint(0, 400)};
    top->setEndPoints(t, 2);
    detect();

    ASSERT_EQ(house->rooms.size(), 1);
    EXPECT_EQ(house->rooms[0]->getAxisArea(), 200000.0);
    EXPECT_EQ(house->rooms[0]->getArea(), 468.0 * 368.0);
    EXPECT_FALSE(house->rooms[0]->floor->materialApplied);
    EXPECT_EQ(drawnOfKind(KindRoomFloor), 0);
    EXPECT_EQ(drawnOfKind(KindRoomCeiling), 1);
    EXPECT_TRUE(house->shownFloors.isEmpty());
    EXPECT_EQ(house->shownCeilings.size(), 1);
    EXPECT_TRUE(house->surfaceBill.records.isEmpty());
}

TEST_F(RoomDetectionTest, DoorsAreListedInTheRoomsOnBothSides)
{
    square();
    CWall* middle = wall(200, 0, 200, 400);
    CWallDoor* inner = middle->addDoor(200, 45);
    CWallDoor* outer = house->walls[0]->addDoor(100, 45);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    detect();
    ASSERT_EQ(house->rooms.size(), 2);
    CRoom* left = roomAt(100, 200);
    CRoom* right = roomAt(300, 200);
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->openings.contains(inner));
    EXPECT_TRUE(right->openings.contains(inner));
    EXPECT_TRUE((inner->rooms[0] == left && inner->rooms[1] == right) ||
                (inner->rooms[0] == right && inner->rooms[1] == left));
    EXPECT_EQ(house->openingsOutside.count(inner), 0);
    // A door in an outside wall opens into one room and once to the outside.
    EXPECT_TRUE(left->openings.contains(outer));
    EXPECT_FALSE(right->openings.contains(outer));
    EXPECT_EQ(house->openingsOutside.count(outer), 1);

    // Detecting again does not list anything twice.
    detect();
    EXPECT_EQ(left->openings.count(inner), 1);
    EXPECT_EQ(house->openingsOutside.count(outer), 1);
}

TEST_F(RoomDetectionTest, DetectionFromTwoThreadsAtOnce)
{
    square();
    wall(200, 0, 200, 400);
    std::thread loader([] {
        for (int i = 0; i < 20; ++i)
            RoomDetection::detectRooms();
    });
    for (int i = 0; i < 20; ++i)
        RoomDetection::detectRooms();
    loader.join();
    EXPECT_EQ(axisAreas(), (std::vector<double>{80000.0, 80000.0}));
    EXPECT_EQ(areas(), (std::vector<double>{168.0 * 368.0, 168.0 * 368.0}));
    EXPECT_EQ(house->walls.size(), 5);
    EXPECT_EQ(house->roomCeilings.size(), 2);
    EXPECT_EQ(drawnOfKind(KindRoomCeiling), 2);
}

TEST(RoomDetectionWithoutHouse, DoesNothing)
{
    ASSERT_EQ(g_house, nullptr);
    RoomDetection::detectRooms();
    SUCCEED();
}

// ---- Region comparison and product recounts ----

class SurfaceRulesTest : public HouseTest
{
};

// A new surface is compared, in the old surfaces' order, with those whose bounds meet its
// own, up to the first that is the same region or holds it; old surfaces that only share a
// grid cell with it are not listed.
TEST_F(SurfaceRulesTest, ANewSurfaceIsComparedWithTheOldOnesItsBoundsMeet)
{
    std::vector<QRegion> old;
    for (int i = 0; i < 6; ++i)
        old.emplace_back(i * 100, 0, 100, 100);
    old.emplace_back(150, 0, 200, 100);
    const HouseSurfaces::OldSurfaces surfaces(old, std::vector<bool>(old.size(), true));
    struct Case
    {
        const char* name;
        QRect fresh;
        std::vector<std::pair<int, int>> codes;
    };
    const Case cases[] = {
        {"the same as one", QRect(200, 0, 100, 100), {{2, 1}}},
        {"within one", QRect(120, 0, 60, 100), {{1, 0}}},
        {"across two, within a third", QRect(150, 0, 100, 100), {{1, -3}, {2, -3}, {6, 0}}},
        {"beside them all", QRect(700, 0, 100, 100), {}},
        {"holding two", QRect(390, 0, 220, 100), {{3, -3}, {4, -2}, {5, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(surfaces.codes(QRegion(c.fresh)), c.codes);
    }
}

// Old and new surfaces compare by their cells: two rectangles by their corners, anything
// else (an L of two rectangles here) by region operations; both must give the same codes.
TEST_F(SurfaceRulesTest, RegionComparisonCodes)
{
    struct Case
    {
        const char* name;
        std::vector<QRect> oldRects;
        std::vector<QRect> newRects;
        int code;
    };
    const QRect lower(0, 0, 400, 200);
    const QRect leftUpper(0, 200, 200, 200);
    const Case cases[] = {
        {"same", {QRect(0, 0, 400, 400)}, {QRect(0, 0, 400, 400)}, 1},
        {"new within old", {QRect(0, 0, 400, 400)}, {QRect(0, 0, 200, 400)}, 0},
        {"new within old, in a corner", {QRect(0, 0, 400, 400)}, {QRect(300, 300, 100, 100)}, 0},
        {"new within old, inside", {QRect(0, 0, 400, 400)}, {QRect(100, 100, 10, 10)}, 0},
        {"old within new", {QRect(0, 0, 200, 400)}, {QRect(0, 0, 400, 400)}, -2},
        {"partial", {QRect(0, 0, 400, 400)}, {QRect(200, 0, 400, 400)}, -3},
        {"crossing", {QRect(0, 100, 400, 100)}, {QRect(100, 0, 100, 400)}, -3},
        {"disjoint", {QRect(0, 0, 100, 100)}, {QRect(500, 500, 100, 100)}, -1},
        {"sharing an edge only", {QRect(0, 0, 200, 400)}, {QRect(200, 0, 200, 400)}, -1},
        {"sharing a corner only", {QRect(0, 0, 100, 100)}, {QRect(100, 100, 100, 100)}, -1},
        {"same L", {lower, leftUpper}, {lower, leftUpper}, 1},
        {"rectangle within an L", {lower, leftUpper}, {QRect(0, 100, 100, 200)}, 0},
        {"L within a rectangle", {lower, leftUpper}, {QRect(0, 0, 400, 400)}, -2},
        {"rectangle in the L's notch", {lower, leftUpper}, {QRect(200, 200, 200, 200)}, -1},
        {"rectangle over the L's notch", {lower, leftUpper}, {QRect(100, 100, 200, 200)}, -3},
        {"L within the L's bounds", {QRect(0, 0, 400, 400)}, {lower, leftUpper}, 0},
    };
    const auto fill = [](CRgn& region, const std::vector<QRect>& rects) {
        region.createRectRgn(0, 0, 0, 0);
        for (const QRect& r : rects) {
            CRgn part;
            part.createRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
            region.combineRgn(&region, &part, RGN_OR);
            part.deleteObject();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFloor a, b;
        fill(a.region, c.oldRects);
        fill(b.region, c.newRects);
        EXPECT_EQ(CHouse::compareFloorRegions(&a, &b), c.code);
        CCeiling ca, cb;
        fill(ca.region, c.oldRects);
        fill(cb.region, c.newRects);
        EXPECT_EQ(CHouse::compareCeilingRegions(&ca, &cb), c.code);
        // Comparing a new surface with the old ones gives the same code (two rectangles by
        // their corners there too); an old one whose bounds it does not meet is not listed.
        const HouseSurfaces::OldSurfaces old({a.region.handle().region()}, {true});
        const bool boundsMeet = a.region.handle().boundingRect().intersects(b.region.handle().boundingRect());
        const std::vector<std::pair<int, int>> listed =
            boundsMeet ? std::vector<std::pair<int, int>>{{0, c.code}} : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(old.codes(b.region.handle().region()), listed);
        a.region.deleteObject();
        b.region.deleteObject();
        ca.region.deleteObject();
        cb.region.deleteObject();
    }
}

TEST_F(SurfaceRulesTest, ProductsAreRecountedByTheirLayingPattern)
{
    struct Case
    {
        int spliceType;
        int expectedFirst;
        int expectedLater;
    };
    // 20 tiles; a pattern without a rule keeps its count (7).
    const Case cases[] = {{0, 20, 20}, {-1, 40, 40}, {1, 100, 80}, {2, 60, 60}, {7, 20, 20}, {5, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spliceType);
        MaterialInfo item = fixtures::product("p", 7);
        item.spliceType = c.spliceType;
        item.width = 60;
        item.length = 60;
        QList<MaterialInfo> products{item, item};
        CHouse::recountProducts(products, 20);
        EXPECT_EQ(products[0].count, c.expectedFirst);
        EXPECT_EQ(products[1].count, c.expectedLater);
        EXPECT_EQ(products[0].area, 60.0 * (60.0 * c.expectedFirst / 10.0) / 10.0);
    }
    MaterialInfo item = fixtures::product("p", 0);
    item.spliceType = 1;
    item.width = 60;
    item.length = 60;
    QList<MaterialInfo> one{item};
    CHouse::recountProducts(one, 20);
    EXPECT_EQ(one[0].count, 100);
    EXPECT_EQ(one[0].area, 3600.0);
}

} // namespace
