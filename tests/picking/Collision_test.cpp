#include "picking/Collision.h"

#include "Scene/MeshFixtures.h"
#include "Scene/WallFixtures.h"
#include "Scene/AxisAlignedBox.h"
#include "Scene/DocumentLock.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using fixtures::blockVertices;
using fixtures::MeshObject;

VECTOR3D sentinel()
{
    return VECTOR3D(7, 7, 7);
}

void expectVector(const VECTOR3D& v, float x, float y, float z, float tolerance = 1e-3f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

CollisionPolygon polygonOf(CHomeObject* obj)
{
    float c[8];
    obj->footprintCorners(c);
    CollisionPolygon p;
    for (int i = 0; i < 4; ++i)
        p.points.emplace_back(c[2 * i], c[2 * i + 1]);
    p.centre = VECTOR2D((c[0] + c[2] + c[4] + c[6]) / 4, (c[1] + c[3] + c[5] + c[7]) / 4);
    return p;
}

// Plan direction of a footprint's side c0 -> c1.
VECTOR2D firstSide(CHomeObject* obj)
{
    float c[8];
    obj->footprintCorners(c);
    return VECTOR2D(c[2] - c[0], c[3] - c[1]).normalized();
}

float crossOf(const VECTOR2D& a, const VECTOR2D& b)
{
    return a.x * b.y - a.y * b.x;
}

// Objects placed in the program's drawing list for one test, unlinked afterwards.
class CollisionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DocumentLock lock;
        g_sceneMan->objectListRef().clear();
    }

    // A piece of furniture: a block of the given size whose mesh is centred on its origin,
    // standing with its bottom at `bottom` over plan point (x, z).
    CHomeObject* block(float sx, float sy, float sz, float x, float z, float bottom = 0.0f, bool listed = true)
    {
        auto b = std::make_unique<MeshObject>(CategoryFurniture, KindFurniture);
        b->vertices = blockVertices(-sx / 2, sx / 2, -sy / 2, sy / 2, -sz / 2, sz / 2);
        b->setPosition(x, bottom + sy / 2, z);
        CHomeObject* raw = b.get();
        m_objects.push_back(std::move(b));
        if (listed)
            g_sceneMan->addObject(raw);
        return raw;
    }

    CHomeObject* cube(float x, float z, float bottom = 0.0f, bool listed = true)
    {
        return block(100, 100, 100, x, z, bottom, listed);
    }

    // A wall 30 thick and 300 high with its mesh built.
    CWall* wall(int x0, int y0, int x1, int y1)
    {
        std::unique_ptr<CWall> w = fixtures::makeWall(x0, y0, x1, y1);
        w->buildMesh(0, 10000.0, 1000.0);
        CWall* raw = w.get();
        m_objects.push_back(std::move(w));
        g_sceneMan->addObject(raw);
        return raw;
    }

    // A wall 800 long whose centre line crosses the plan z axis at z = d, turned
    // `degrees` from the x axis (toward +z for positive angles).
    CWall* slantedWall(double degrees, int d)
    {
        const double a = degrees * M_PI / 180.0;
        const int dx = static_cast<int>(std::lround(400 * std::cos(a)));
        const int dz = static_cast<int>(std::lround(400 * std::sin(a)));
        return wall(-dx, d - dz, dx, d + dz);
    }

    std::vector<std::unique_ptr<CHomeObject>> m_objects;
};

} // namespace

// ---- Interval, sphere, circle, box and polygon primitives ----

TEST(CollisionPrimitives, IntervalGapIsPositiveOnlyWhenApart)
{
    struct Case {
        float minA, maxA, minB, maxB, gap;
    };
    const Case cases[] = {
        {0, 10, 10, 20, 0},   // touching counts as overlapping
        {0, 10, 11, 20, 1},   // apart
        {11, 20, 0, 10, 1},   // apart, the other way round
        {0, 10, 5, 20, -5},   // overlapping by 5
        {5, 20, 0, 10, -5},
        {0, 10, 0, 10, -10},  // equal starts take the second form
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(intervalGap(c.minA, c.maxA, c.minB, c.maxB), c.gap)
            << c.minA << ".." << c.maxA << " against " << c.minB << ".." << c.maxB;
}

TEST(CollisionPrimitives, SpheresAndCirclesMeetUpToTheSumOfTheirRadii)
{
    BoundingSphere a;
    a.radius = 3;
    BoundingSphere b;
    b.centre = VECTOR3D(0, 4, 3);  // 5 away
    b.radius = 2;
    EXPECT_TRUE(spheresIntersect(a, b));
    b.radius = 1.99f;
    EXPECT_FALSE(spheresIntersect(a, b));
    EXPECT_EQ(BoundingSphere().centre, VECTOR3D(0, 0, 0));

    const BoundingCircle c{VECTOR2D(0, 0), 3};
    EXPECT_TRUE(circlesIntersect(c, BoundingCircle{VECTOR2D(3, 4), 2}));
    EXPECT_FALSE(circlesIntersect(c, BoundingCircle{VECTOR2D(3, 4), 1.99f}));
}

TEST(CollisionPrimitives, MinMaxBoxesOverlapOnEveryAxisTouchingIncluded)
{
    const MinMaxBox a{VECTOR3D(0, 0, 0), VECTOR3D(10, 10, 10)};
    struct Case {
        VECTOR3D min, max;
        bool overlap;
    };
    const Case cases[] = {
        {VECTOR3D(10, 0, 0), VECTOR3D(20, 10, 10), true},    // touching in x
        {VECTOR3D(10.5f, 0, 0), VECTOR3D(20, 10, 10), false},
        {VECTOR3D(0, -5, 0), VECTOR3D(10, -0.1f, 10), false},  // below
        {VECTOR3D(0, 0, 11), VECTOR3D(10, 10, 20), false},     // beyond in z
        {VECTOR3D(2, 2, 2), VECTOR3D(3, 3, 3), true},          // inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxesOverlap(a, MinMaxBox{c.min, c.max}), c.overlap) << c.min.x << " " << c.min.y << " " << c.min.z;
}

TEST(CollisionPrimitives, MaxOfThree)
{
    EXPECT_EQ(maxOfThree(3, 1, 2), 3);
    EXPECT_EQ(maxOfThree(1, 3, 2), 3);
    EXPECT_EQ(maxOfThree(1, 2, 3), 3);
    EXPECT_EQ(maxOfThree(3, 3, 1), 3);
    EXPECT_EQ(maxOfThree(-1, -2, -3), -1);
}

TEST(CollisionPrimitives, OrientedBoxesTouchingOverlapAndApartDoNot)
{
    auto unitBox = [](VECTOR3D centre) {
        OrientedBox b;
        b.centre = centre;
        b.axes[0] = VECTOR3D(1, 0, 0);
        b.axes[1] = VECTOR3D(0, 1, 0);
        b.axes[2] = VECTOR3D(0, 0, 1);
        b.halfExtents = VECTOR3D(0.5f, 0.5f, 0.5f);
        return b;
    };
    const OrientedBox a = unitBox(VECTOR3D(0, 0, 0));
    EXPECT_TRUE(orientedBoxesOverlap(a, unitBox(VECTOR3D(1, 0, 0))));
    EXPECT_FALSE(orientedBoxesOverlap(a, unitBox(VECTOR3D(1.02f, 0, 0))));
    EXPECT_FALSE(orientedBoxesOverlap(a, unitBox(VECTOR3D(0, 0, -1.02f))));

    // Turned by 45 degrees about y, the second box reaches 0.707 along x: 1.2 apart the
    // boxes still meet, 1.3 apart they do not (only its own axes separate them).
    OrientedBox turned = unitBox(VECTOR3D(1.2f, 0, 0));
    const float h = std::sqrt(0.5f);
    turned.axes[0] = VECTOR3D(h, 0, -h);
    turned.axes[2] = VECTOR3D(h, 0, h);
    EXPECT_TRUE(orientedBoxesOverlap(a, turned));
    turned.centre = VECTOR3D(1.3f, 0, 0);
    EXPECT_FALSE(orientedBoxesOverlap(a, turned));
    EXPECT_FALSE(orientedBoxesOverlap(turned, a));
}

TEST(CollisionPrimitives, ProjectionGivesTheIntervalOfTheCorners)
{
    CollisionPolygon square;
    square.points = {VECTOR2D(0, 0), VECTOR2D(2, 0), VECTOR2D(2, 2), VECTOR2D(0, 2)};
    float lo = 0;
    float hi = 0;
    projectOntoAxis(VECTOR2D(1, 0), square, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
    const float h = std::sqrt(0.5f);
    projectOntoAxis(VECTOR2D(h, -h), square, lo, hi);
    EXPECT_NEAR(lo, -2 * h, 1e-6f);
    EXPECT_NEAR(hi, 2 * h, 1e-6f);
}

TEST(CollisionPrimitives, PolygonsPushTheMoverBackAlongTheAxisOfLeastOverlap)
{
    auto square = [](float x0, float z0, float size) {
        CollisionPolygon p;
        p.points = {VECTOR2D(x0, z0 + size), VECTOR2D(x0 + size, z0 + size), VECTOR2D(x0 + size, z0),
                    VECTOR2D(x0, z0)};
        p.centre = VECTOR2D(x0 + size / 2, z0 + size / 2);
        return p;
    };
    const CollisionPolygon a = square(0, 0, 100);

    struct Case {
        const char* what;
        CollisionPolygon b;
        VECTOR2D velocity;
        bool hitNow, hitWhenMoved;
        VECTOR2D translation;
    };
    const Case cases[] = {
        {"apart, moving away", square(130, 0, 100), VECTOR2D(-50, 0), false, false, VECTOR2D()},
        {"apart, moving too little", square(130, 0, 100), VECTOR2D(20, 0), false, false, VECTOR2D()},
        {"moving 50 into a gap of 30", square(130, 0, 100), VECTOR2D(50, 0), false, true, VECTOR2D(-20, 0)},
        {"moving 50 into a gap of 30 from the other side", square(-130, 0, 100), VECTOR2D(-50, 0), false, true,
         VECTOR2D(20, 0)},
        {"overlapping by 10 in z, standing", square(20, 90, 100), VECTOR2D(0, 0), true, true, VECTOR2D(0, -10)},
        {"touching edges", square(100, 0, 100), VECTOR2D(0, 0), true, true, VECTOR2D(0, 0)},
    };
    for (const Case& c : cases) {
        const CollisionResult r = polygonsCollide(a, c.b, c.velocity);
        EXPECT_EQ(r.hitNow, c.hitNow) << c.what;
        EXPECT_EQ(r.hitWhenMoved, c.hitWhenMoved) << c.what;
        EXPECT_NEAR(r.translation.x, c.translation.x, 1e-4f) << c.what;
        EXPECT_NEAR(r.translation.y, c.translation.y, 1e-4f) << c.what;
        EXPECT_EQ(r.vertical, 0.0f) << c.what;
    }
}

// ---- Pairs of objects ----

TEST_F(CollisionTest, StandingBlocksCollideWhenFootprintsAndHeightsOverlap)
{
    struct Case {
        const char* what;
        float x, z, bottom;
        bool collide;
    };
    const Case cases[] = {
        {"side by side 150 apart", 150, 0, 0, false},
        {"side by side 90 apart", 90, 0, 0, true},
        {"diagonal, 5 apart on both axes", 105, 105, 0, false},
        {"its bottom 0.1 under the other's top", 0, 0, 99.9f, false},
        {"its bottom 0.3 under the other's top", 0, 0, 99.7f, true},
        {"its bottom 0.3 under the other's top but beside it", 110, 0, 99.7f, false},
        {"its top 0.3 over the other's bottom", 0, 0, -99.7f, true},
        {"its top 0.1 over the other's bottom", 0, 0, -99.9f, false},
    };
    for (const Case& c : cases) {
        CHomeObject* a = cube(0, 0);
        CHomeObject* b = cube(c.x, c.z, c.bottom);
        EXPECT_EQ(objectsCollide(a, b), c.collide) << c.what;
        EXPECT_EQ(objectsCollide(b, a), c.collide) << c.what << " (reversed)";
    }
}

TEST_F(CollisionTest, TheSecondObjectsHalfSizesCountInWholeCentimetres)
{
    // 91.8 high: half 45.9, counted as 45 when it is the second object, so its top counts
    // as 90.9 instead of 91.8. A block resting at 90.8 meets it only in one order.
    CHomeObject* low = block(100, 91.8f, 100, 0, 0);
    CHomeObject* above = cube(0, 0, 90.8f);
    EXPECT_FALSE(objectsCollide(above, low));
    EXPECT_TRUE(objectsCollide(low, above));
}

TEST_F(CollisionTest, HugeObjectsStillMeetTheirNeighbours)
{
    // Half sizes beyond 46340 cm: their squares no longer sum within 32 bits.
    CHomeObject* slab = block(200000, 100, 200000, 0, 0);
    CHomeObject* piece = cube(30000, 30000);
    EXPECT_TRUE(objectsCollide(piece, slab));
    CollisionResult r;
    testMovedCollision(piece, slab, VECTOR3D(10, 0, 0), r);
    EXPECT_TRUE(r.hitNow);
    EXPECT_TRUE(r.hitWhenMoved);
}

TEST_F(CollisionTest, AMoveIntoAGapIsStoppedAtTheContact)
{
    CHomeObject* mover = cube(0, 0);
    CHomeObject* obstacle = cube(130, 0);
    CollisionResult r;
    testMovedCollision(mover, obstacle, VECTOR3D(50, 0, 0), r);
    EXPECT_TRUE(r.hitWhenMoved);
    EXPECT_FALSE(r.hitNow);
    EXPECT_NEAR(r.translation.x, -20, 1e-3f);
    EXPECT_NEAR(r.translation.y, 0, 1e-3f);

    VECTOR3D push;
    EXPECT_TRUE(collideWithScene(mover, VECTOR3D(50, 0, 0), push));
    expectVector(push, -20, 0, 0);
    // The picker adds the push-out: the mover ends touching the obstacle.
    expectVector(VECTOR3D(50, 0, 0) + push, 30, 0, 0);

    VECTOR3D out = sentinel();
    EXPECT_TRUE(pushOutVector(mover, obstacle, VECTOR3D(50, 0, 0), out));
    expectVector(out, -20, 0, 0);

    // A move that stays short of the obstacle is free and leaves the push-out alone.
    push = sentinel();
    EXPECT_FALSE(collideWithScene(mover, VECTOR3D(29, 0, 0), push));
    EXPECT_EQ(push, sentinel());
    out = sentinel();
    EXPECT_FALSE(pushOutVector(mover, obstacle, VECTOR3D(29, 0, 0), out));
    EXPECT_EQ(out, VECTOR3D(0, 0, 0));
}

TEST_F(CollisionTest, AVerticalMoveIsEitherFreeOrCancelled)
{
    CHomeObject* mover = cube(0, 0);
    cube(0, 0, 105);  // 5 above the mover
    struct Case {
        const char* what;
        VECTOR3D move;
        bool hit;
        VECTOR3D push;
    };
    const Case cases[] = {
        {"a raise of 10 into the object above", VECTOR3D(0, 10, 0), true, VECTOR3D(0, -10, 0)},
        {"a raise of 4.7 stops short of it", VECTOR3D(0, 4.7f, 0), false, sentinel()},
        {"a lowering of 10 is free", VECTOR3D(0, -10, 0), false, sentinel()},
    };
    for (const Case& c : cases) {
        VECTOR3D push = sentinel();
        EXPECT_EQ(collideWithScene(mover, c.move, push), c.hit) << c.what;
        expectVector(push, c.push.x, c.push.y, c.push.z);
    }
    // Lowered onto an object below, the move is pushed back by its full length.
    CHomeObject* high = cube(300, 0, 200);
    cube(300, 0, 0);
    VECTOR3D push = sentinel();
    EXPECT_TRUE(collideWithScene(high, VECTOR3D(0, -150, 0), push));
    expectVector(push, 0, 150, 0);
}

TEST_F(CollisionTest, TheDeepestContactGivesThePushOutAndTheEarlierWinsATie)
{
    // The mover moves 50 toward x. Obstacle X stops it after 30 (push (-20, 0, 0)); obstacle
    // Z stands 20 deep in its side (push (0, 0, -20)): the same depth.
    CHomeObject* mover = cube(0, 0, 0, false);
    CHomeObject* x = cube(130, 0, 0, false);
    CHomeObject* z = cube(0, 80, 0, false);
    CHomeObject* shallow = cube(140, -60, 0, false);  // stops it after 40: push (-10, 0, 0)

    struct Case {
        const char* what;
        std::vector<CHomeObject*> list;
        VECTOR3D push;
    };
    const Case cases[] = {
        {"x listed first", {mover, x, z}, VECTOR3D(-20, 0, 0)},
        {"z listed first", {z, mover, x}, VECTOR3D(0, 0, -20)},
        {"the shallow contact first", {shallow, mover, x}, VECTOR3D(-20, 0, 0)},
        {"the shallow contact last", {x, shallow, mover}, VECTOR3D(-20, 0, 0)},
        {"only the shallow contact", {mover, shallow}, VECTOR3D(-10, 0, 0)},
    };
    for (const Case& c : cases) {
        {
            DocumentLock lock;
            g_sceneMan->objectListRef().clear();
        }
        for (CHomeObject* o : c.list)
            g_sceneMan->addObject(o);
        VECTOR3D push = sentinel();
        EXPECT_TRUE(collideWithScene(mover, VECTOR3D(50, 0, 0), push)) << c.what;
        expectVector(push, c.push.x, c.push.y, c.push.z);
    }
}

TEST_F(CollisionTest, ATurnIsRefusedWhereTheTurnedObjectMeetsAnother)
{
    CHomeObject* turned = cube(0, 0);
    cube(120, 0);
    ASSERT_FALSE(turned->box);
    EXPECT_FALSE(collidesWithAnyObject(turned));
    // Every listed object has its box now.
    for (CObject* o : g_sceneMan->objects())
        EXPECT_TRUE(o->box);

    turned->setRotation(0, 45, 0);  // its corners reach 70.7 along x
    EXPECT_TRUE(collidesWithAnyObject(turned));
    turned->setRotation(0, 90, 0);
    EXPECT_FALSE(collidesWithAnyObject(turned));
}

TEST_F(CollisionTest, AnObjectDoesNotCollideWithItself)
{
    CHomeObject* alone = cube(0, 0);
    g_sceneMan->addObject(alone);  // listed twice
    EXPECT_FALSE(collidesWithAnyObject(alone));
    VECTOR3D push = sentinel();
    EXPECT_FALSE(collideWithScene(alone, VECTOR3D(10, 10, 0), push));
    snapToNearestWall(alone, VECTOR3D(1, 0, 0));
    EXPECT_EQ(alone->rotation(), VECTOR3D(0, 0, 0));
}

TEST_F(CollisionTest, AWallIsAnObstacleLikeAnyOther)
{
    CWall* w = wall(-400, 200, 400, 200);  // faces at z = 185 and 215
    CHomeObject* piece = cube(0, 100);      // front at z = 150
    VECTOR3D push;
    EXPECT_TRUE(collideWithScene(piece, VECTOR3D(0, 0, 50), push));
    expectVector(push, 0, 0, -15);
    EXPECT_FALSE(objectsCollide(piece, w));
    piece->setPosition(0, 50, 140);
    EXPECT_TRUE(objectsCollide(piece, w));
    EXPECT_TRUE(collidesWithAnyObject(piece));
}

// ---- Snapping to walls ----

TEST_F(CollisionTest, SnappingTurnsTheNearerSideParallelToTheWallAndMovesAgainstIt)
{
    struct Case {
        const char* what;
        double wallDegrees;
        float startRotation;
        float expectedRotation;  // about, within 0.2 degrees
    };
    const Case cases[] = {
        {"a wall turned 10 degrees", 10, 0, 350},
        {"a wall turned -10 degrees", -10, 0, 10},
        {"a wall at 50 degrees: the other side turns by 40", 50, 0, 40},
        {"a turn to -30 is stored as 330", 30, 0, 330},
        {"a turn to 370 is stored as 10", -10, 355, 10},
    };
    for (const Case& c : cases) {
        {
            DocumentLock lock;
            g_sceneMan->objectListRef().clear();
        }
        // The piece is probed straight toward the wall. The wall stands where the piece,
        // as it stands, is 5 to 10 short of its face, and once turned parallel lies within
        // the probe (one fifth of the footprint's diagonal, 28.3).
        const double a = c.wallDegrees * M_PI / 180.0;
        const double relative = a + c.startRotation * M_PI / 180.0;  // plan angle of the piece: -rotation
        const double extent = 50 * (std::fabs(std::sin(relative)) + std::fabs(std::cos(relative)));
        const int d = static_cast<int>(std::lround((15 + (extent + 50 + 28.28) / 2) / std::cos(a)));
        CWall* w = slantedWall(c.wallDegrees, d);
        CHomeObject* piece = cube(0, 0);
        piece->setRotation(0, c.startRotation, 0);
        ASSERT_FALSE(objectsCollide(piece, w)) << c.what;

        snapToNearestWall(piece, VECTOR3D(static_cast<float>(-std::sin(a)), 0, static_cast<float>(std::cos(a))));

        EXPECT_NEAR(piece->rotationY(), c.expectedRotation, 0.2f) << c.what;
        const VECTOR2D along(static_cast<float>(w->direction[0]), static_cast<float>(w->direction[1]));
        float c8[8];
        piece->footprintCorners(c8);
        const VECTOR2D side1 = firstSide(piece);
        const VECTOR2D side2 = VECTOR2D(c8[4] - c8[2], c8[5] - c8[3]).normalized();
        EXPECT_NEAR(std::min(std::fabs(crossOf(side1, along)), std::fabs(crossOf(side2, along))), 0, 1e-4f)
            << c.what;
        // Moved forward and pushed back out: it ends touching the wall face.
        EXPECT_GT(piece->positionZ(), 0) << c.what;
        const CollisionResult touch = polygonsCollide(polygonOf(piece), polygonOf(w), VECTOR2D());
        EXPECT_TRUE(touch.hitNow) << c.what;
        EXPECT_LT(touch.translation.length(), 0.05f) << c.what;
    }
}

TEST_F(CollisionTest, SnappingChangesNothingWithoutAWallAhead)
{
    struct Case {
        const char* what;
        bool wallAhead;
        bool furnitureAhead;
    };
    const Case cases[] = {
        {"free space", false, false},
        {"furniture ahead", false, true},
        {"furniture ahead, nearer than the wall", true, true},
    };
    for (const Case& c : cases) {
        {
            DocumentLock lock;
            g_sceneMan->objectListRef().clear();
        }
        CHomeObject* piece = cube(0, 0);
        if (c.furnitureAhead)
            block(300, 100, 100, 0, 110);  // 10 ahead, wider than the piece
        if (c.wallAhead)
            slantedWall(10, 200);
        snapToNearestWall(piece, VECTOR3D(0, 0, 1));
        EXPECT_EQ(piece->rotation(), VECTOR3D(0, 0, 0)) << c.what;
        EXPECT_EQ(piece->position(), VECTOR3D(0, 50, 0)) << c.what;
    }
}
