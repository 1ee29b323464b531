/*
 * Checks CWall's plan geometry, openings, copying, face strip mesh and binary record, without
 * drawing anything. Two end points give a wall its length, direction and one cut vector per end;
 * the cuts and the half thickness give the corner ring, on which sections and hit tests build.
 * Openings split the length into bounds, so tests add them after the end points are set. HouseTest
 * supplies `house`, whose counter numbers new walls, so tests that predict an id read or set that
 * counter before constructing. The record tests write a wall to a temporary file, then read the
 * bytes back whole, shortened or altered.
 */
#include "WallFixtures.h"

#include "platform/WorkingFolder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using fixtures::HouseTest;
using fixtures::makeWall;

namespace {

// Gives these tests their own suite name while they keep the `house` of HouseTest. A test that
// must run without a house uses plain TEST instead.
class WallTest : public HouseTest
{
};

// Compares as many corners as are listed. The ring runs face 1 start, face 2 start, face 2 end,
// face 1 end and then repeats the first corner; a list of four leaves that closing point
// unchecked.
void expectCorners(const CWall& wall, std::initializer_list<std::array<int, 2>> expected)
{
    int i = 0;
    for (const auto& p : expected) {
        EXPECT_EQ(wall.cornerPoints[i].x, p[0]) << "corner " << i;
        EXPECT_EQ(wall.cornerPoints[i].y, p[1]) << "corner " << i;
        ++i;
    }
}

TEST_F(WallTest, NewWallHasItsDefaultsAndTakesTheNextNumber)
{
    // Set before the walls exist, because the constructor takes the current value and then
    // advances it: 7 and 8 are handed out and 9 is left.
    house->wallIdCounter = 7;
    CWall first;
    CWall second;
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(second.id, 8);
    EXPECT_EQ(house->wallIdCounter, 9);

    EXPECT_EQ(first.getCategory(), CategoryBuildingElement);
    EXPECT_EQ(first.getKind(), KindWall);
    EXPECT_EQ(first.getHalfThickness(), 15);
    EXPECT_EQ(first.getHeight(), 300);
    EXPECT_EQ(first.getLength(), 0.0);
    EXPECT_EQ(first.area, 0.0);
    EXPECT_EQ(first.baseMaterial.name, "walldefmat");
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(first.texWidth[f], 10000.0);
        EXPECT_EQ(first.texHeight[f], 10000.0);
        EXPECT_EQ(first.skirtingTexWidth[f], 10000.0);
        EXPECT_EQ(first.skirtingTexHeight[f], 10000.0);
        EXPECT_EQ(first.corniceTexWidth[f], 10000.0);
        EXPECT_EQ(first.corniceTexHeight[f], 10000.0);
    }
    // The id list has 20 entries from the start while textureCount is 0, so its size does not tell
    // how many textures a wall has.
    EXPECT_EQ(first.textureIds.size(), 20);
    EXPECT_EQ(first.textureCount, 0);
    EXPECT_FALSE(first.materialApplied);
    EXPECT_EQ(first.openingCount(), 0);
}

// Built with TEST, so no fixture creates a house. The constructor has to cope with a null g_house,
// and falls back to number 0 as there is no counter to read.
TEST(WallWithoutHouse, TakesNumberZero)
{
    ASSERT_EQ(g_house, nullptr);
    CWall wall;
    EXPECT_EQ(wall.id, 0);
}

// A square cut is the unit vector (0, -1), pointing from the axis to face 1. Adding 15 times it to
// the end gives (0, -15), subtracting it gives (0, 15) on face 2.
TEST_F(WallTest, SquareCutsAtBothEnds)
{
    auto wall = makeWall(0, 0, 100, 0);
    EXPECT_EQ(wall->getLength(), 100.0);
    double dir[2];
    wall->getDirection(dir);
    EXPECT_EQ(dir[0], 1.0);
    EXPECT_EQ(dir[1], 0.0);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(wall->sideSlope[e][0], 0.0);
        EXPECT_EQ(wall->sideSlope[e][1], -1.0);
    }
    expectCorners(*wall, {{0, -15}, {0, 15}, {100, 15}, {100, -15}, {0, -15}});

    CPlanPoint corners[4];
    // Compares pointers: the caller's own buffer comes back. It needs room for the four corners,
    // without the closing point of the ring.
    EXPECT_EQ(wall->getCorners(corners), corners);
    EXPECT_EQ(corners[3], CPlanPoint(100, -15));

    // Face 1 lies at y = -15: its outward normal (sin, -cos) points to -y.
    float footprint[8];
    // The eight floats are four coordinate pairs, so index 1 belongs to the first corner and index
    // 6 to the fourth.
    wall->footprintCorners(footprint);
    EXPECT_EQ(footprint[1], -15.0f);
    EXPECT_EQ(footprint[6], 100.0f);
}

TEST_F(WallTest, WhichEndGetsASquareCut)
{
    auto wall = makeWall(0, 0, 100, 0);
    // A mitre at the start, then a new end point with which = 1: only the end is cut again.
    wall->setMitreSlope(1.0, -1.0, 0);
    // The mitre has moved this corner away from the square cut's (0, -15), so finding it unchanged
    // later proves that the start was not cut again.
    const CPlanPoint startCorner = wall->cornerPoints[0];
    const CPlanPoint moved[2] = {CPlanPoint(0, 0), CPlanPoint(200, 0)};
    wall->setEndPoints(moved, 1);
    EXPECT_EQ(wall->cornerPoints[0], startCorner);
    EXPECT_EQ(wall->cornerPoints[2], CPlanPoint(200, 15));
    EXPECT_EQ(wall->cornerPoints[3], CPlanPoint(200, -15));

    // Any other value keeps cuts and corners.
    const CPlanPoint again[2] = {CPlanPoint(0, 0), CPlanPoint(300, 0)};
    // The length follows the new points even though the corners do not: it becomes 300 while the
    // end corners stay at x = 200. Whoever passes such a value has to cut the ends separately.
    wall->setEndPoints(again, 5);
    EXPECT_EQ(wall->cornerPoints[2], CPlanPoint(200, 15));
    EXPECT_EQ(wall->getLength(), 300.0);
}

// Equal points have no direction, and dividing by their distance would divide by zero. The wall
// therefore takes length 0 but keeps its former direction and corners.
TEST_F(WallTest, EqualEndPointsKeepTheGeometry)
{
    auto wall = makeWall(0, 0, 100, 0);
    ASSERT_NE(wall->addWindow(50, 20, false), nullptr);
    const CPlanPoint same[2] = {CPlanPoint(5, 5), CPlanPoint(5, 5)};
    wall->setEndPoints(same, 2);
    EXPECT_EQ(wall->getLength(), 0.0);
    EXPECT_EQ(wall->direction[0], 1.0);
    EXPECT_EQ(wall->cornerPoints[2], CPlanPoint(100, 15));
    // The openings are gone; the bounds end at the length, as always.
    EXPECT_EQ(wall->openingCount(), 0);
    // With no opening left, the bounds shrink to the two outer entries, 0 and the length, here
    // both 0.
    EXPECT_EQ(fixtures::bounds(*wall), (std::vector<double>{0, 0}));
}

// Two conditions are tried on both sides of their limits: a length of at least three half
// thicknesses, and end coordinates no farther than 50000 from the origin. The limits themselves
// are still valid.
TEST_F(WallTest, Validity)
{
    struct Case
    {
        int x0, y0, x1, y1, halfThickness;
        bool valid;
    } cases[] = {
        {0, 0, 44, 0, 15, false},        // shorter than three half thicknesses
        {0, 0, 45, 0, 15, true},         // exactly three
        {0, 0, 50001, 0, 15, false},     // beyond the plan
        {-50000, 0, 50000, 0, 15, true}, // on the edge of the plan
        {0, -50001, 0, 0, 15, false},
        {0, 0, 0, 30, 10, true},
    };
    for (const Case& c : cases) {
        auto wall = makeWall(c.x0, c.y0, c.x1, c.y1);
        // Written straight into the field, so the corners are not cut anew. The last case shows
        // that isValid uses the current value: its length of 30 equals 3 * 10, but would fail with
        // the default 15.
        wall->halfThickness = c.halfThickness;
        EXPECT_EQ(wall->isValid(), c.valid)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " h " << c.halfThickness;
    }
}

// For an index other than 0 or 1 the output keeps what it held before. The values -1 and -7 are
// put in first to make that visible; callers have to initialise their variable or check the index.
TEST_F(WallTest, EndQueries)
{
    auto wall = makeWall(3, 4, 30, 40);
    CPlanPoint p(-1, -1);
    wall->getEndPoint(0, &p);
    EXPECT_EQ(p, CPlanPoint(3, 4));
    wall->getEnd(1, &p);
    EXPECT_EQ(p, CPlanPoint(30, 40));
    p = CPlanPoint(-1, -1);
    wall->getEnd(2, &p);
    EXPECT_EQ(p, CPlanPoint(-1, -1));
    int xy[2] = {-1, -1};
    wall->getEndXY(1, xy);
    EXPECT_EQ(xy[0], 30);
    EXPECT_EQ(xy[1], 40);
    xy[0] = -7;
    wall->getEndXY(-1, xy);
    EXPECT_EQ(xy[0], -7);
}

TEST_F(WallTest, MitreCuts)
{
    auto wall = makeWall(0, 0, 100, 0);

    // Within about 1.25 degrees of the wall direction: ignored.
    const double a = 1.0 * 3.14159265358979 / 180;
    // A cut this flat would throw the corners about 15 / sin 1 = 859 along the cut, far beyond the
    // wall's end, which is why such directions are refused.
    wall->setMitreSlope(std::cos(a), std::sin(a), 0);
    expectCorners(*wall, {{0, -15}, {0, 15}, {100, 15}, {100, -15}});
    EXPECT_EQ(wall->sideSlope[0][1], -1.0);

    // A zero vector and an end other than 0 and 1: ignored.
    wall->setMitreSlope(0.0, 0.0, 0);
    wall->setMitreSlope(1.0, 1.0, 2);
    expectCorners(*wall, {{0, -15}, {0, 15}, {100, 15}, {100, -15}});

    // 45 degrees: the stored cut points to face 1 and the corners lie at
    // 15 / sin 45 along it, on the face lines.
    wall->setMitreSlope(-1.0, 1.0, 0);
    const double r = std::sqrt(0.5);
    // The given (-1, 1) points to face 2, so it is turned round and scaled to length 1. Then 15 /
    // 0.7071 = 21.21 along it, times 0.7071, gives the corner (15, -15) and its opposite (-15,
    // 15).
    EXPECT_DOUBLE_EQ(wall->sideSlope[0][0], r);
    EXPECT_DOUBLE_EQ(wall->sideSlope[0][1], -r);
    expectCorners(*wall, {{15, -15}, {-15, 15}, {100, 15}, {100, -15}, {15, -15}});

    // A cut at 2 degrees is taken.
    const double b = 2.0 * 3.14159265358979 / 180;
    wall->setMitreSlope(std::cos(b), std::sin(b), 1);
    // At 2 degrees the shift along the wall is 15 / tan 2, about 430, so the corner lies well over
    // 100 away from the end.
    EXPECT_GT(std::abs(wall->cornerPoints[3].x - 100), 100);
}

TEST_F(WallTest, SideSlopeAndOffset)
{
    auto wall = makeWall(0, 0, 100, 0);
    const double dir[2] = {0.5, -1.0};
    // The vector is used as given, without scaling to length 1. 15 * 0.5 = 7.5 puts the end
    // corners at 107.5 and 92.5, and the fractions are dropped: 107 and 92.
    wall->setSideSlope(dir, 1);
    expectCorners(*wall, {{0, -15}, {0, 15}, {92, 15}, {107, -15}});

    // Here the given distance replaces the half thickness for this one cut. Fractions are dropped,
    // not rounded: 20.9 gives 20 across the wall, and 10.45 gives 10 along it.
    wall->setSideSlopeOffset(dir, 20.9, 0);
    expectCorners(*wall, {{10, -20}, {-10, 20}, {92, 15}, {107, -15}, {10, -20}});
    EXPECT_EQ(wall->sideSlope[0][0], 0.5);

    // Thickness changes use the stored cuts at the plain half thickness.
    wall->setHalfThickness(10);
    // The distance 20.9 was not stored with the cut, so it is lost here: the start becomes 10 *
    // 0.5 = 5 along and 10 across, and the end 100 plus or minus 5.
    expectCorners(*wall, {{5, -10}, {-5, 10}, {95, 10}, {105, -10}, {5, -10}});
}

TEST_F(WallTest, SnapAngle)
{
    struct Case
    {
        CPlanPoint from, to;
        int steps;
        CPlanPoint expected;
    } cases[] = {
        {{0, 0}, {100, 30}, 4, {104, 0}},
        {{0, 0}, {0, 100}, 4, {0, 100}},     // straight below: unchanged
        {{5, 5}, {5, 5}, 4, {5, 5}},         // coincident: unchanged
        {{0, 0}, {100, -80}, 4, {128, 0}},   // 38.7 degrees (plan y counted upward)
        {{0, 0}, {100, -120}, 4, {0, -156}}, // 50.2 degrees: up to 90
        {{0, 0}, {-100, -30}, 4, {-104, 0}}, // 163 degrees: 180
        {{0, 0}, {100, 50}, 8, {79, 79}},    // -26.6 degrees: -45
        {{0, 0}, {100, -9}, 72, {100, -8}},  // 5.14 degrees: 5
        {{10, 10}, {110, 10}, 72, {110, 10}},
    };
    for (const Case& c : cases) {
        CPlanPoint to = c.to;
        // The second argument is changed in place, so a copy is passed and the case keeps its
        // original point for the failure message.
        CWall::snapAngle(c.from, to, c.steps);
        EXPECT_EQ(to, c.expected) << c.to.x << "," << c.to.y << " steps " << c.steps << " gave "
                                  << to.x << "," << to.y;
    }
}

// A section is four x, y pairs in the order of the wall's corners. Inside the wall it is cut
// square and fractions are dropped, 250.5 to 250; at distance 0 it takes over the wall's own cut.
TEST_F(WallTest, SectionCorners)
{
    auto wall = makeWall(0, 0, 400, 0);
    int out[8];
    wall->getSectionCorners(0.0, 400.0, out);
    const int whole[8] = {0, -15, 0, 15, 400, 15, 400, -15};
    EXPECT_TRUE(std::equal(out, out + 8, whole));

    wall->getSectionCorners(100.0, 250.5, out);
    const int middle[8] = {100, -15, 100, 15, 250, 15, 250, -15};
    EXPECT_TRUE(std::equal(out, out + 8, middle));

    // Mitred start: the section starts on the cut, at the full half thickness.
    wall->setMitreSlope(-1.0, 1.0, 0);
    wall->getSectionCorners(0.0, 50.0, out);
    // The mitre puts this corner at (15, -15); a square section would start at (0, -15).
    EXPECT_EQ(out[0], wall->cornerPoints[0].x);
    EXPECT_EQ(out[1], wall->cornerPoints[0].y);
    EXPECT_EQ(out[2], wall->cornerPoints[1].x);
    EXPECT_EQ(out[3], wall->cornerPoints[1].y);
}

// containsPoint asks about the whole outline, while hitTest also turns down points within a door's
// span.
TEST_F(WallTest, HitTestsLeaveOutDoorsOnly)
{
    auto wall = makeWall(0, 0, 400, 0);
    EXPECT_TRUE(wall->containsPoint(50, 0));
    EXPECT_TRUE(wall->hitTest(50, 0));
    EXPECT_FALSE(wall->containsPoint(50, 20));
    EXPECT_FALSE(wall->hitTest(500, 0));

    // The second argument is half the width: this door spans 30 to 170 and the window below 240 to
    // 360, which leaves 200 on plain wall between them.
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    ASSERT_NE(wall->addWindow(300, 60, false), nullptr);
    EXPECT_FALSE(wall->hitTest(100, 0));    // on the door
    EXPECT_TRUE(wall->containsPoint(100, 0));
    EXPECT_TRUE(wall->hitTest(300, 0));     // windows do not exclude points
    EXPECT_TRUE(wall->hitTest(200, 0));
}

// One turn is pi / 4 as a float, so eight add up to 6.28318548, slightly more than 2 pi.
// Subtracting 2 pi would leave about 0.00000017; the angle has to return to exactly 0 or the error
// would grow with each round.
TEST_F(WallTest, TextureTurnsWrapExactly)
{
    CWall wall;
    for (int i = 0; i < 7; ++i)
        wall.turnSide1Texture();
    EXPECT_GT(wall.getSide1TextureAngle(), 5.0);
    wall.turnSide1Texture();
    EXPECT_EQ(wall.getSide1TextureAngle(), 0.0);
    for (int i = 0; i < 8; ++i)
        wall.turnSide2Texture();
    EXPECT_EQ(wall.textureAngle[1], 0.0);
    wall.turnSide2Texture();
    EXPECT_EQ(wall.textureAngle[1], 0.7853981852531433);
}

TEST_F(WallTest, TagKeepsTheLowSixteenBits)
{
    CWall wall;
    // Bit 16 is lost, so tags that differ only above the low sixteen bits become equal.
    wall.setTag(0x12345);
    EXPECT_EQ(wall.getTag(), 0x2345);
}

// With scale 1 and position 0, points in a wall's mesh have to be scene coordinates already. Doors
// differ: updateTransform places their model in the wall.
TEST_F(WallTest, UpdateTransformIsTheIdentity)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->updateTransform();
    EXPECT_EQ(wall->scale().x, 1.0f);
    EXPECT_EQ(wall->position().x, 0.0f);
}

// Mode 0 copies measurements and geometry, takes a new number and leaves the openings behind. The
// fields are first given values unlike the defaults, so a copied field can be told from a freshly
// constructed one.
TEST_F(WallTest, CopyWithoutOpenings)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->halfThickness = 12;
    wall->texWidth[1] = 60;
    wall->textureAngle[0] = 0.5;
    wall->skirtingHeight[1] = 10;
    wall->corniceTexHeight[0] = 33;
    wall->texOffsetAux[1] = 4;
    wall->isMainWall = true;
    wall->faceMaterial[0].setName("tile");
    wall->baseMaterial.setName("other");
    wall->spliceType[0] = 3;
    wall->shadowsEnabled = 1;
    wall->faceProducts[0].append(fixtures::product("9", 1));
    ASSERT_NE(wall->addDoor(100, 70), nullptr);

    const int counter = house->wallIdCounter;
    CWall copy(*wall, 0);
    EXPECT_EQ(copy.id, counter);
    EXPECT_EQ(copy.openingCount(), 0);
    EXPECT_EQ(fixtures::bounds(copy), (std::vector<double>{0, 400}));
    EXPECT_EQ(copy.halfThickness, 12);
    EXPECT_EQ(copy.texWidth[1], 60);
    EXPECT_EQ(copy.textureAngle[0], 0.5);
    EXPECT_EQ(copy.skirtingHeight[1], 10);
    EXPECT_EQ(copy.corniceTexHeight[0], 33);
    EXPECT_EQ(copy.texOffsetAux[1], 4);
    EXPECT_TRUE(copy.isMainWall);
    EXPECT_EQ(copy.cornerPoints[2], wall->cornerPoints[2]);
    // From here on the copy has constructor defaults: materials, splice types, shadows and product
    // lists are not taken over from the source.
    EXPECT_EQ(copy.faceMaterial[0].name, "defmat");
    EXPECT_EQ(copy.baseMaterial.name, "walldefmat");
    EXPECT_EQ(copy.spliceType[0], 0);
    EXPECT_EQ(copy.shadowsEnabled, 0);
    EXPECT_TRUE(copy.faceProducts[0].isEmpty());

    // The plan region is an independent copy.
    wall->region.deleteObject();
    wall->region.createRectRgn(0, 0, 10, 10);
    CWall second(*wall, 0);
    // If both walls shared one region, this would destroy the copy's as well and the point test
    // below would fail.
    wall->region.deleteObject();
    EXPECT_TRUE(second.region.ptInRegion(5, 5));
}

TEST_F(WallTest, CopyWithOpeningsDuplicatesThem)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    CWallWindow* window = wall->addWindow(300, 60, false);
    ASSERT_TRUE(door && window);
    fixtures::giveBoxModel(*door);
    door->updateTransform();
    door->filePath = "model/door.3ds";

    auto copy = std::make_unique<CWall>(*wall, 1);
    // Mode 1 keeps the number, so both walls carry the same id while they exist together.
    EXPECT_EQ(copy->id, wall->id);
    ASSERT_EQ(copy->openingCount(), 2);
    EXPECT_EQ(fixtures::bounds(*copy), fixtures::bounds(*wall));
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy->openings[i], wall->openings[i]);
        EXPECT_EQ(copy->openings[i]->getKind(), wall->openings[i]->getKind());
        // The duplicate must point to its new wall. A pointer left on the source would dangle once
        // `wall` is reset below.
        EXPECT_EQ(static_cast<CWallOpening*>(copy->openings[i])->getWall(), copy.get());
    }
    auto* doorCopy = static_cast<CWallDoor*>(copy->openings[0]);
    EXPECT_EQ(doorCopy->getPosition(), 100.0);
    EXPECT_EQ(doorCopy->getHeight(), door->getHeight());
    EXPECT_EQ(doorCopy->filePath, door->filePath);
    EXPECT_EQ(doorCopy->vertices, door->vertices);
    ASSERT_TRUE(doorCopy->model);
    // Vertices are compared by value but the model by address: the duplicate has a model object of
    // its own, not a share in the source's.
    EXPECT_NE(doorCopy->model.get(), door->model.get());
    auto* windowCopy = static_cast<CWallWindow*>(copy->openings[1]);
    EXPECT_EQ(windowCopy->getTop(), window->getTop());
    EXPECT_EQ(windowCopy->getBottom(), window->getBottom());

    // Each wall deletes only its own openings.
    wall.reset();
    EXPECT_EQ(doorCopy->getWall(), copy.get());
    copy.reset();

    // Any other mode takes a new number.
    auto third = makeWall(0, 0, 400, 0);
    ASSERT_NE(third->addDoor(100, 70), nullptr);
    const int counter = house->wallIdCounter;
    CWall copy2(*third, 2);
    EXPECT_EQ(copy2.id, counter);
    EXPECT_EQ(copy2.openingCount(), 1);
}

TEST_F(WallTest, CopyOpeningsReplacesByDuplicates)
{
    auto source = makeWall(0, 0, 400, 0);
    ASSERT_NE(source->addDoor(200, 70), nullptr);
    auto target = makeWall(0, 0, 400, 0);
    CWallWindow* old = target->addWindow(100, 60, false);
    ASSERT_NE(old, nullptr);
    // Registered by hand so that the removal can be observed. The drawing list is given a bare
    // pointer, which must not stay there once the wall has dropped the opening.
    CSceneMan::instance()->addObject(old);

    target->copyOpenings(*source);
    EXPECT_FALSE(fixtures::inDrawingList(old));
    ASSERT_EQ(target->openingCount(), 1);
    EXPECT_NE(target->openings[0], source->openings[0]);
    EXPECT_EQ(fixtures::bounds(*target), fixtures::bounds(*source));
}

TEST_F(WallTest, FaceStripIntoTheMesh)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(200, 70);
    ASSERT_NE(door, nullptr);
    door->setHeight(210);
    wall->stripMaterial.setName("strip");
    // The arguments are face, start, end, tile width and tile height. Three quads make 12 points:
    // 12 indices, 36 vertex floats and 24 texture floats.
    wall->buildFaceStrip(1, 0, 400, 100.0f, 50.0f);
    // Wall, over the door, wall: three quads under the strip material.
    ASSERT_EQ(wall->indexLists.size(), 1u);
    EXPECT_EQ(wall->indexLists.begin()->first.name, "strip");
    EXPECT_EQ(wall->indexLists.begin()->second.size(), 12u);
    ASSERT_EQ(wall->vertices.size(), 36u);
    ASSERT_EQ(wall->texCoords.size(), 24u);
    // At the start the strip lies on the cut, 2 outside the face; elsewhere 3 outside.
    EXPECT_EQ(wall->vertices[2], -17.0f);
    // Vertices are stored as x, height, z, and a quad begins bottom, then top at its start. Point
    // 2 is thus the first quad's top at the door's edge, 200 - 70 = 130; its texture coordinates
    // are 130 / 100 and 300 / 50.
    EXPECT_EQ(wall->vertices[3 * 2 + 0], 130.0f);
    EXPECT_EQ(wall->vertices[3 * 2 + 2], -18.0f);
    // Texture coordinates: distance / tile width, height / tile height.
    EXPECT_FLOAT_EQ(wall->texCoords[2 * 2 + 0], 1.3f);
    EXPECT_FLOAT_EQ(wall->texCoords[2 * 2 + 1], 6.0f);
    EXPECT_FLOAT_EQ(wall->texCoords[2 * 4 + 1], 4.2f); // over the door, from 210
    EXPECT_EQ(wall->normals[2], -1.0f);

    // No tile size yet: coordinates 0, no division by zero.
    wall->buildFaceStrip(0, 0, 400, 0.0f, 0.0f);
    for (float t : wall->texCoords)
        EXPECT_EQ(t, 0.0f);
    // The second call replaced the first strip instead of adding to it: the first normal now
    // points out of the other face.
    EXPECT_EQ(wall->normals[2], 1.0f);
}

// ---- Element file record ----

struct TempFile
{
    // A file from tmpfile is removed when it is closed, so the fclose in the destructor is all the
    // cleanup needed.
    TempFile() : file(std::tmpfile()) {}
    ~TempFile()
    {
        if (file)
            std::fclose(file);
    }
    // Returns the whole file from its start, wherever the last write ended, and leaves the
    // position at the end.
    std::vector<unsigned char> bytes()
    {
        // C requires a flush or a repositioning between writing to a stream and reading from it.
        std::fflush(file);
        std::vector<unsigned char> out;
        std::rewind(file);
        // An int, because in a char the byte 0xff could not be told from EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            out.push_back(static_cast<unsigned char>(c));
        return out;
    }
    FILE* file;
};

// The file comes back positioned at its start, and the caller has to close it. Empty input is
// allowed and gives an empty file, as the cut at size 0 needs.
FILE* fileWith(const std::vector<unsigned char>& bytes)
{
    FILE* f = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Overwrites four bytes in place, lowest byte first, so `at + 4` must not exceed the size. The
// unsigned cast makes shifting negative values well defined: -1 becomes four bytes of 0xff.
void putInt32(std::vector<unsigned char>& bytes, size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
}

// Offsets in the wall record.
constexpr size_t countOffset = 16 + 40 + 16 + 32 + 8 + 4 + 4 + 176;
// The sum puts the opening count at byte 296 and the first kind at 300. The 176 bytes before the
// count are 22 doubles of bounds, a fixed block whatever the number of openings.
constexpr size_t firstKindOffset = countOffset + 4;

std::vector<unsigned char> recordOf(const CWall& wall)
{
    TempFile out;
    EXPECT_TRUE(wall.writeRecord(out.file));
    return out.bytes();
}

TEST_F(WallTest, RecordRoundTrip)
{
    // Must be set before writing and still hold while reading, since the record stores model paths
    // without this folder and it is put in front again afterwards.
    g_currentDir = "/work/here";
    auto wall = makeWall(10, 20, 410, 20);
    wall->height = 280;
    wall->setMitreSlope(1.0, -1.0, 1);
    CWallDoor* door = wall->addDoor(100, 70);
    CWallWindow* window = wall->addWindow(300, 60, false);
    ASSERT_TRUE(door && window);
    door->filePath = "/work/here/model/door.3dm";
    window->filePath = "/work/here/model/window.3ds";

    const std::vector<unsigned char> bytes = recordOf(*wall);
    // Fixed part, two kinds, two openings of 32 bytes plus their paths.
    EXPECT_EQ(bytes.size(), firstKindOffset + 2 * (4 + 32 + 4) + std::strlen("/model/door.3dm") +
                                std::strlen("/model/window.3ds"));

    FILE* in = fileWith(bytes);
    CWall read;
    ASSERT_TRUE(read.readRecord(in));
    std::fclose(in);
    EXPECT_EQ(read.startPoint, wall->startPoint);
    EXPECT_EQ(read.endPoint, wall->endPoint);
    EXPECT_EQ(read.height, 280);
    EXPECT_EQ(read.getLength(), 400.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read.cornerPoints[i], wall->cornerPoints[i]);
    EXPECT_EQ(read.sideSlope[1][0], wall->sideSlope[1][0]);
    EXPECT_EQ(fixtures::bounds(read), fixtures::bounds(*wall));
    ASSERT_EQ(read.openingCount(), 2);
    auto* readDoor = static_cast<CWallDoor*>(read.openings[0]);
    auto* readWindow = static_cast<CWallWindow*>(read.openings[1]);
    EXPECT_EQ(readDoor->getKind(), KindDoor);
    EXPECT_EQ(readDoor->getWall(), &read);
    EXPECT_EQ(readDoor->getPosition(), 100.0);
    EXPECT_EQ(readDoor->getHeight(), door->getHeight());
    // The path returns with the folder restored and the extension 3dm turned into 3ds.
    EXPECT_EQ(readDoor->getFilePath(), QString("/work/here/model/door.3ds"));
    EXPECT_EQ(readDoor->cornerPoints[0], door->cornerPoints[0]);
    EXPECT_EQ(readWindow->getKind(), KindWindow);
    EXPECT_EQ(readWindow->getTop(), window->getTop());
    EXPECT_EQ(readWindow->getBottom(), window->getBottom());
    EXPECT_EQ(readWindow->windowHeight, window->getTop() - window->getBottom());
    // This is a global, so it is emptied again to keep the folder out of later tests.
    g_currentDir.clear();
}

// Reading is all or nothing: a refused record must leave the wall exactly as it was, openings
// included.
TEST_F(WallTest, RecordReaderRefusesDamagedRecords)
{
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    ASSERT_NE(wall->addWindow(300, 60, false), nullptr);
    const std::vector<unsigned char> good = recordOf(*wall);

    // Differs from the recorded wall in length and openings, so even a partly applied record would
    // show.
    auto target = makeWall(0, 0, 250, 0);
    CWallWindow* kept = target->addWindow(100, 60, false);
    ASSERT_NE(kept, nullptr);
    // A failing ASSERT leaves just this lambda, so the remaining damages are still tried; `what`
    // tells which one failed. The window's first corner is expected at 100 - 60 = 40.
    auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(target->getLength(), 250.0) << what;
        EXPECT_EQ(target->endPoint, CPlanPoint(250, 0)) << what;
        ASSERT_EQ(target->openingCount(), 1) << what;
        EXPECT_EQ(target->openings[0], kept) << what;
        EXPECT_EQ(kept->cornerPoints[0], CPlanPoint(40, -15)) << what;
    };

    // Cut short anywhere.
    for (size_t size = 0; size < good.size(); size += 7) {
        // Steps of 7 make the cuts fall inside the 4 and 8 byte fields as well as between them.
        std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(size));
        FILE* in = fileWith(cut);
        EXPECT_FALSE(target->readRecord(in)) << "cut at " << size;
        std::fclose(in);
        expectUnchanged("cut");
    }

    struct Damage
    {
        const char* what;
        size_t at;
        std::int32_t value;
    } damages[] = {
        {"eleven openings", countOffset, 11},
        {"negative count", countOffset, -1},
        {"unknown kind", firstKindOffset, 16},
        {"kind of a wall", firstKindOffset, KindWall},
        {"negative thickness", 16 + 40 + 16 + 32 + 8, -3},
    };
    for (const Damage& d : damages) {
        // Starts from the intact bytes each time, so a refusal can be traced to the one altered
        // field.
        std::vector<unsigned char> bad = good;
        putInt32(bad, d.at, d.value);
        FILE* in = fileWith(bad);
        EXPECT_FALSE(target->readRecord(in)) << d.what;
        std::fclose(in);
        expectUnchanged(d.what);
    }

    // Bounds that do not fit the length.
    std::vector<unsigned char> bad = good;
    const double tooFar = 900.0;
    // The bounds begin at byte 120, so this replaces the third one with 900, beyond the wall's
    // length of 400. memcpy is used because the position need not be aligned for a double.
    std::memcpy(&bad[16 + 40 + 16 + 32 + 8 + 4 + 4 + 8 * 2], &tooFar, 8);
    FILE* in = fileWith(bad);
    EXPECT_FALSE(target->readRecord(in));
    std::fclose(in);
    expectUnchanged("bounds");

    // A path too long for a record.
    bad = good;
    // The path length follows the kind and the 32 fixed bytes, at byte 336.
    putInt32(bad, firstKindOffset + 4 + 32, 4096);
    in = fileWith(bad);
    EXPECT_FALSE(target->readRecord(in));
    std::fclose(in);
    expectUnchanged("path");

    EXPECT_FALSE(target->readRecord(nullptr));

    // The good record replaces the old openings.
    in = fileWith(good);
    // The same target has been through all the refused reads, so success here also shows that they
    // left it usable.
    EXPECT_TRUE(target->readRecord(in));
    std::fclose(in);
    EXPECT_EQ(target->openingCount(), 2);
}

} // namespace
