/*
 * Checks how a room turns a ring of plan points into nodes, a simplified outline, a region,
 * triangles and an area, and what it later builds on them: wall links, an inner outline,
 * materials, carpets and saved records. The usual path is addRoom with a ring, then relateWalls
 * with the house's walls, because the wall lists and the inner outline stay empty until that
 * second call. The triangulation functions are also called directly, with expected results worked
 * out by a slower search or by hand. House, scene, counter and working folder are shared state, so
 * tests that put local objects or paths there take them out again before they end.
 */
#include "Scene/Room.h"
#include "PlanPoints.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "RoomFixtures.h"
#include "Scene/Carpet.h"
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/MaterialCounter.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "platform/WorkingFolder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Stops at nodeCount because a filled node list holds one more entry, the copy of the first point
// that closes the ring; comparing whole lists would need that point repeated in the expected
// values.
std::vector<CPlanPoint> firstNodes(const CRoom& room)
{
    return std::vector<CPlanPoint>(room.nodes.begin(), room.nodes.begin() + room.nodeCount);
}

// Leaves off the closing point in the same way as firstNodes, here for the outline that remains
// once near-straight nodes are gone.
std::vector<CPlanPoint> firstOutline(const CRoom& room)
{
    return std::vector<CPlanPoint>(room.outline.begin(), room.outline.begin() + room.outlineCount);
}

// The shoelace area of a ring.
double ringArea(const std::vector<CPlanPoint>& pts)
{
    // The modulo closes the ring, so pts must come without a repeated first point. The casts make
    // the products and their difference double: for the large ring below, 40000 * 45000 is still
    // within int, but sums of such terms are not.
    double twice = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const CPlanPoint& a = pts[i];
        const CPlanPoint& b = pts[(i + 1) % pts.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    // The sum is negative for one turning direction, so its absolute value makes the result the
    // same for a ring given either way round.
    return std::fabs(twice) / 2;
}

class RoomTest : public ::testing::Test, public RoomHouseFixture
{
};

} // namespace

TEST_F(RoomTest, NewRoom)
{
    CRoom room;
    EXPECT_EQ(room.getCategory(), 11115);
    EXPECT_EQ(room.getKind(), 20);
    EXPECT_EQ(room.getName(), QStringLiteral("未命名房间"));
    EXPECT_EQ(room.nodeCount, 0);
    EXPECT_EQ(room.outlineCount, 0);
    EXPECT_EQ(room.getArea(), 0.0);
    // The texture slots exist from the start; textureCount, not the size of this list, tells how
    // many are in use.
    EXPECT_EQ(room.textureIds.size(), 20);
    EXPECT_EQ(room.textureCount, 0);
    EXPECT_FALSE(room.materialApplied);
    EXPECT_EQ(room.floor, nullptr);
    EXPECT_EQ(room.ceiling, nullptr);
    EXPECT_EQ(room.getCeilingHeight(), 0);
    // Empty rectangular regions that hold nothing.
    CRgn empty;
    // A region has to be created before it can be compared, even when it is to hold nothing.
    empty.createRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(room.region.equalRgn(&empty));
    EXPECT_TRUE(room.innerRegion.equalRgn(&empty));
    EXPECT_FALSE(room.containsPoint(0, 0));
}

TEST_F(RoomTest, SquareGivesFourNodesTwoTrianglesAndItsArea)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 400), P(0, 400)});
    EXPECT_EQ(room->nodeCount, 4);
    EXPECT_EQ(room->outlineCount, 4);
    // A ring of n corners splits into n - 2 triangles of three indices each, here 2 triangles and
    // 6 indices.
    EXPECT_EQ(room->triangleCount, 2);
    EXPECT_EQ(room->indexCount, 6);
    EXPECT_DOUBLE_EQ(room->getArea(), 160000.0);
    // Both rings are closed.
    ASSERT_EQ(room->nodes.size(), 5u);
    EXPECT_EQ(room->nodes[4], P(0, 0));
    ASSERT_EQ(room->outline.size(), 5u);
    EXPECT_EQ(room->outline[4], P(0, 0));
    // The plan region is the polygon's.
    EXPECT_TRUE(room->containsPoint(200, 200));
    // The region takes in its left and top edges but not its right one: (0, 0) is inside while
    // (400, 200), exactly on the right edge, is outside.
    EXPECT_TRUE(room->containsPoint(0, 0));
    EXPECT_FALSE(room->containsPoint(400, 200));
    EXPECT_FALSE(room->containsPoint(-1, 200));
}

TEST_F(RoomTest, CloseAndClosingPointsAreThinned)
{
    // Points 3 apart are dropped after the first (each is compared with the input point
    // before it); the closing point within 5 of the first goes too.
    CRoom* room = addRoom({P(0, 0), P(100, 0), P(103, 0), P(106, 0), P(109, 0), P(112, 0), P(400, 0),
                           P(400, 300), P(0, 300), P(3, 4)});
    // The point at 112 is 12 away from the last kept node at 100 and still goes, since its input
    // predecessor at 109 is only 3 away. The closing point (3, 4) lies exactly 5 from (0, 0), so
    // the limit itself counts as close.
    EXPECT_EQ(firstNodes(*room), (std::vector<CPlanPoint>{P(0, 0), P(100, 0), P(400, 0), P(400, 300), P(0, 300)}));
    // The straight node at (100, 0) stays a node but leaves the outline.
    EXPECT_EQ(firstOutline(*room), (std::vector<CPlanPoint>{P(0, 0), P(400, 0), P(400, 300), P(0, 300)}));
    EXPECT_DOUBLE_EQ(room->getArea(), 120000.0);

    // A point 6 from its predecessor is kept.
    CRoom* kept = addRoom({P(0, 0), P(6, 0), P(400, 0), P(400, 300), P(0, 300)});
    // With the dropped step of exactly 5 in the spike ring further down, this puts the limit
    // between neighbours at 5 dropped and 6 kept.
    EXPECT_EQ(kept->nodeCount, 5);
}

TEST_F(RoomTest, SmallKinksLeaveTheOutlineLargeOnesStay)
{
    struct Case {
        double degrees;
        bool kept;
    };
    for (const Case c : {Case{2.0, false}, Case{10.0, true}}) {
        // The middle point is lifted by 200 * tan(degrees): 7 units for 2 degrees and 35 for 10.
        // The edge climbs and then falls by that angle, so the real change of direction at the
        // point is about twice as large, 4 and 20 degrees.
        const int d = int(std::lround(200.0 * std::tan(c.degrees * M_PI / 180.0)));
        CRoom* room = addRoom({P(0, 0), P(200, -d), P(400, 0), P(400, 400), P(0, 400)});
        // The kink stays a node in both cases; the angle test affects the outline alone.
        EXPECT_EQ(room->nodeCount, 5) << c.degrees;
        EXPECT_EQ(room->outlineCount, c.kept ? 5 : 4) << c.degrees;
        const bool listed = std::find(room->outline.begin(), room->outline.end(), P(200, -d)) != room->outline.end();
        EXPECT_EQ(listed, c.kept) << c.degrees;
    }
}

TEST_F(RoomTest, ThreePointsMakeOneTriangle)
{
    CRoom* room = addRoom({P(0, 0), P(300, 0), P(0, 200)});
    EXPECT_EQ(room->triangleCount, 1);
    EXPECT_EQ(room->indexCount, 3);
    // earClip writes nothing for three points, so this single triangle has to be listed by another
    // route, with its corners in input order.
    EXPECT_EQ(std::vector<int>(room->triangleIndices.begin(), room->triangleIndices.begin() + 3),
              (std::vector<int>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(room->getArea(), 30000.0);
}

TEST_F(RoomTest, TriangulatedAreaMatchesTheOutlineArea)
{
    // The same L is given in both turning directions, because the triangulation has to find the
    // turn by itself. The large ring covers 70000 * 75000 = 5.25e9, more than a 32-bit int can
    // hold.
    const std::vector<std::vector<CPlanPoint>> rings = {
        {P(0, 0), P(400, 0), P(400, 200), P(200, 200), P(200, 400), P(0, 400)},               // L
        {P(0, 400), P(200, 400), P(200, 200), P(400, 200), P(400, 0), P(0, 0)},               // L, other turn
        {P(0, 0), P(600, 0), P(600, 500), P(400, 500), P(400, 200), P(200, 200), P(200, 500), P(0, 500)}, // U
        {P(-30000, -30000), P(40000, -30000), P(40000, 45000), P(-30000, 45000)},             // large
        {P(0, 0), P(300, 100), P(500, 0), P(450, 350), P(250, 250), P(50, 400)},
    };
    for (const auto& ring : rings) {
        CRoom room;
        room.setPolygon(int(ring.size()), ring.data());
        // None of these rings has close points or nearly straight corners, so nothing may be
        // thinned; otherwise the counts derived from ring.size() below would not apply.
        ASSERT_EQ(room.outlineCount, int(ring.size()));
        // Exact comparison works because integer corners give whole numbers for twice the area,
        // which double holds without rounding at this size. The second corner's x is printed to
        // tell the rings apart.
        EXPECT_DOUBLE_EQ(room.getArea(), ringArea(ring)) << ring[1].x;
        // The U has 8 corners, so it must give 6 triangles and 18 indices.
        EXPECT_EQ(room.indexCount, 3 * (int(ring.size()) - 2));
        EXPECT_EQ(room.triangleCount, int(ring.size()) - 2);
        for (int k = 0; k < room.indexCount; ++k) {
            // The indices point into the outline without its closing copy, so outlineCount itself
            // is already out of range.
            EXPECT_GE(room.triangleIndices[size_t(k)], 0);
            EXPECT_LT(room.triangleIndices[size_t(k)], room.outlineCount);
        }
    }
}

TEST_F(RoomTest, TooFewOrStraightPointsKeepThePreviousRegionAndArea)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 400), P(0, 400)});
    // Keeps a copy of the region, since room->region is the object that the setPolygon calls below
    // work on.
    CRgn before;
    before.createRectRgn(0, 0, 0, 0);
    before.copyRgn(&room->region);

    // Thins to two points: an empty room.
    const CPlanPoint close[4] = {P(0, 0), P(3, 0), P(100, 0), P(102, 1)};
    // Point (3, 0) is 3 from the first and (102, 1) about 2.2 from (100, 0), so both are dropped.
    // Two points remain, which cannot enclose anything.
    room->setPolygon(4, close);
    EXPECT_EQ(room->nodeCount, 0);
    EXPECT_EQ(room->outlineCount, 0);
    EXPECT_TRUE(room->nodes.empty());
    // Area and region still describe the former square although the node lists are now empty. Code
    // that needs to know whether the room has a polygon must look at the counts, not at the area.
    EXPECT_DOUBLE_EQ(room->getArea(), 160000.0);
    EXPECT_TRUE(room->region.equalRgn(&before));

    // All on one line: the nodes stay, the outline does not.
    const CPlanPoint line[4] = {P(0, 0), P(100, 0), P(200, 0), P(300, 0)};
    room->setPolygon(4, line);
    // Thinning goes by distance and leaves these points alone, as they are 100 apart; it is the
    // straightness test that empties the outline.
    EXPECT_EQ(room->nodeCount, 4);
    EXPECT_EQ(room->outlineCount, 0);
    EXPECT_DOUBLE_EQ(room->getArea(), 160000.0);
    EXPECT_TRUE(room->region.equalRgn(&before));

    // Nothing at all.
    room->setPolygon(0, nullptr);
    // A count without points must not be read either. The node count was 4 before these two calls,
    // so the 0 below also shows that the old nodes are cleared.
    room->setPolygon(3, nullptr);
    EXPECT_EQ(room->nodeCount, 0);

    // A point repeated after thinning has no direction and leaves the outline.
    CRoom* spike = addRoom({P(0, 0), P(400, 0), P(400, 400), P(405, 400), P(410, 400), P(400, 400), P(0, 400)});
    // (405, 400) and (410, 400) are each 5 from their predecessor and go, but the second (400,
    // 400) is 10 from (410, 400) and stays. Two equal nodes then stand side by side, and one has
    // to leave the outline for the square to keep its four corners.
    EXPECT_EQ(spike->outlineCount, 4);
    EXPECT_DOUBLE_EQ(spike->getArea(), 160000.0);
}

TEST(RoomPolygonTest, TurnCrossUsesSixtyFourBitProducts)
{
    // The sign gives the turn at the middle point and the size is twice the triangle's area: right
    // along (10, 0) and then by (0, 10) gives 10 * 10 - 0 * 0 = 100.
    EXPECT_EQ(turnCross(0, 0, 10, 0, 10, 10), 100.0);
    EXPECT_EQ(turnCross(0, 0, 10, 0, 10, -10), -100.0);
    EXPECT_EQ(turnCross(0, 0, 10, 0, 20, 0), 0.0);
    // Sides of 100000 give a product of 1e10, well past the 32-bit limit of about 2.1e9; a wrapped
    // product could flip the sign and so the turn.
    EXPECT_EQ(turnCross(-50000, -50000, 50000, -50000, 50000, 50000), 1e10);
    EXPECT_EQ(turnCross(50000, 50000, -50000, 50000, -50000, -50000), 1e10);
}

TEST(RoomPolygonTest, EarClipNeedsFourPoints)
{
    const CPlanPoint tri[3] = {P(0, 0), P(10, 0), P(0, 10)};
    // The 7 and the two -1 values are markers: finding them unchanged shows that the refused calls
    // touch neither the list nor the counts.
    std::vector<int> dst = {7};
    int indexCount = -1, triangleCount = -1;
    earClip(tri, 3, dst, &indexCount, &triangleCount);
    earClip(nullptr, 5, dst, &indexCount, &triangleCount);
    EXPECT_EQ(dst, std::vector<int>{7});
    EXPECT_EQ(indexCount, -1);
    EXPECT_EQ(triangleCount, -1);

    int ear[3];
    const int idx[3] = {0, 1, 2};
    // A nonzero result means that no ear was handed out. With three vertices left there is nothing
    // to clip, so callers take the rest as it stands and must not read ear.
    EXPECT_EQ(findEar(tri, idx, 3, ear, true), 1);
}

TEST(RoomPolygonTest, FindEarSkipsReflexVerticesAndTrianglesHoldingVertices)
{
    // A dart: vertex 2 is reflex, and the triangle at vertex 0 holds it.
    const CPlanPoint pts[4] = {P(200, 100), P(0, 200), P(60, 100), P(0, 0)};
    const int idx[4] = {0, 1, 2, 3};
    // At vertex 1 the edges are (-200, 100) and (60, -100), which gives 20000 - 6000 = 14000. The
    // ring therefore turns the positive way there, the direction passed to findEar next.
    ASSERT_GT(turnCross(pts[0].x, pts[0].y, pts[1].x, pts[1].y, pts[2].x, pts[2].y), 0);
    int ear[3] = {-1, -1, -1};
    // The return value 0 means an ear was found. ear then holds three positions in idx: the vertex
    // before the tip, the tip and the one after it.
    ASSERT_EQ(findEar(pts, idx, 4, ear, true), 0);
    EXPECT_EQ(ear[0], 0);
    EXPECT_EQ(ear[1], 1);
    EXPECT_EQ(ear[2], 2);
    // Taken the other way round only the reflex vertex turns the right way.
    ASSERT_EQ(findEar(pts, idx, 4, ear, false), 0);
    // At vertex 2 the edges (60, -100) and (-60, -100) give -12000, the one negative turn in the
    // dart, so searching with the opposite direction makes this vertex the tip.
    EXPECT_EQ(ear[1], 2);

    // The whole dart: its turn comes from its area, not from the vertex of greatest x
    // or y (here the reflex one), so the triangles cover the dart and nothing else.
    std::vector<int> dst;
    int indexCount = 0, triangleCount = 0;
    earClip(pts, 4, dst, &indexCount, &triangleCount);
    // Clipping tip 1 leaves vertices 0, 2 and 3 as the last triangle.
    EXPECT_EQ(dst, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(indexCount, 6);
    EXPECT_EQ(triangleCount, 2);
    CRoom room;
    room.setPolygon(4, pts);
    // Both triangles have an area of 7000. A wrong turn would cut at the reflex vertex and cover
    // ground outside the dart, and the total would no longer be 14000.
    EXPECT_DOUBLE_EQ(room.getArea(), 14000.0);
}

TEST(RoomPolygonTest, EarClipOfAQuadrilateralTakesTheFirstEarTheSearchFinds)
{
    // Rectangles either way round and from every start, a kite, a trapezoid, a skewed
    // quadrilateral, and ones with a straight corner or a reflex one.
    const std::vector<std::array<CPlanPoint, 4>> quads = {
        {P(0, 0), P(300, 0), P(300, 200), P(0, 200)},
        {P(0, 0), P(0, 200), P(300, 200), P(300, 0)},
        {P(300, 200), P(0, 200), P(0, 0), P(300, 0)},
        {P(0, 100), P(100, 0), P(200, 100), P(100, 400)},
        {P(0, 0), P(400, 0), P(300, 100), P(100, 100)},
        {P(-70, 13), P(250, -40), P(310, 280), P(-5, 190)},
        {P(0, 0), P(100, 0), P(200, 0), P(100, 100)},
        {P(200, 100), P(0, 200), P(60, 100), P(0, 0)},
    };
    for (const auto& quad : quads) {
        SCOPED_TRACE(testing::Message() << quad[0].x << "," << quad[0].y << " " << quad[1].x << "," << quad[1].y
                                        << " " << quad[2].x << "," << quad[2].y << " " << quad[3].x << ","
                                        << quad[3].y);
        // Twice the signed area, whose sign tells which way round the ring runs. It is worked out
        // here separately so that findEar gets the direction earClip is expected to choose; a sum
        // of zero counts as positive.
        double twiceArea = 0.0;
        for (int i = 0; i < 4; ++i)
            twiceArea += double(quad[i].x) * quad[(i + 1) % 4].y - double(quad[(i + 1) % 4].x) * quad[i].y;
        const int idx[4] = {0, 1, 2, 3};
        int ear[3] = {-1, -1, -1};
        ASSERT_EQ(findEar(quad.data(), idx, 4, ear, twiceArea >= 0), 0);
        // Once the tip is cut off, the other three vertices in their old order are the second
        // triangle. With tip 1 that gives 0, 2, 3 after the ear. idx maps each position to itself
        // here, so positions and vertex numbers are interchangeable.
        std::vector<int> expected = {ear[0], ear[1], ear[2]};
        for (int k : idx)
            if (k != ear[1])
                expected.push_back(k);

        std::vector<int> dst;
        int indexCount = 0, triangleCount = 0;
        earClip(quad.data(), 4, dst, &indexCount, &triangleCount);
        EXPECT_EQ(dst, expected);
        // This holds for the quadrilateral with a straight corner too: it is still split into two
        // groups of three, with none left out as flat.
        EXPECT_EQ(indexCount, 6);
        EXPECT_EQ(triangleCount, 2);
    }
}

// earClip as findEar taken again from the start after every ear: the triangles it must give.
std::vector<int> earByEar(const std::vector<CPlanPoint>& pts, bool positive, int* triangles)
{
    // idx lists the vertices still in the ring. Positions in it shift as tips are removed, while
    // its values stay numbers into pts.
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = int(i);
    std::vector<int> dst;
    int m = int(pts.size());
    *triangles = 0;
    while (m >= 3) {
        int ear[3];
        // Counted before the search, so the remainder added when no ear is found counts as one
        // group, however many vertices it has.
        ++*triangles;
        // This is the regular end as well as the fallback: three remaining vertices yield no ear
        // and form the last triangle, while a tangled ring may get stuck earlier and leave a
        // longer group. Five vertices that clip cleanly give two ears and the rest, so 3 groups
        // and 9 indices.
        if (findEar(pts.data(), idx.data(), m, ear, positive) != 0) {
            dst.insert(dst.end(), idx.begin(), idx.begin() + m);
            break;
        }
        // ear holds positions, so they are turned into vertex numbers first; erasing the tip
        // beforehand would shift the positions behind it.
        dst.insert(dst.end(), {idx[size_t(ear[0])], idx[size_t(ear[1])], idx[size_t(ear[2])]});
        idx.erase(idx.begin() + ear[1]);
        --m;
    }
    return dst;
}

TEST(RoomPolygonTest, EarClipGivesTheEarsOfTheSearchFromTheStartOnTangledOutlines)
{
    // Outlines that cross themselves, repeat points and run straight through points, as the
    // rooms of walls crossing at every angle have: each clipped ear changes which tips are ears.
    std::mt19937 rng(20261218);
    for (int t = 0; t < 400; ++t) {
        // Gives 4 to 63 points; the modulo keeps the remainder below 60.
        const int n = 4 + int(rng() % 60);
        const int spread = t % 2 ? 9 : 1000;
        const std::vector<CPlanPoint> pts = tangledPoints(rng, n, spread);
        if (n == 4)
            continue; // the strictly convex shortcut has a test of its own
        // On an outline that crosses itself, loops running opposite ways cancel in this sum, so
        // the sign is that of the net area. earClip has to settle on the same direction for the
        // lists to match.
        double twiceArea = 0.0;
        for (int i = 0; i < n; ++i)
            twiceArea += double(pts[size_t(i)].x) * pts[size_t((i + 1) % n)].y -
                         double(pts[size_t((i + 1) % n)].x) * pts[size_t(i)].y;
        int expectedTriangles = 0;
        const std::vector<int> expected = earByEar(pts, twiceArea >= 0, &expectedTriangles);
        std::vector<int> dst;
        int indexCount = 0, triangleCount = 0;
        earClip(pts.data(), n, dst, &indexCount, &triangleCount);
        SCOPED_TRACE("outline " + std::to_string(t));
        // Compares the whole list, since the same area could be reached with ears taken in another
        // order. ASSERT ends the test at the first outline that differs, and the trace line names
        // it.
        ASSERT_EQ(dst, expected);
        // The number of indices cannot be derived from the triangle count here, because the last
        // group may hold more than three.
        EXPECT_EQ(indexCount, int(expected.size()));
        EXPECT_EQ(triangleCount, expectedTriangles);
    }
}

TEST(RoomPolygonTest, ComputeAreaTakesTheLastGroupAsAFan)
{
    CRoom room;
    // A 6-gon: one separate triangle, then the rest as one fan of five indices.
    room.outline = {P(0, 0), P(100, 0), P(200, 0), P(200, 100), P(100, 100), P(0, 100), P(0, 0)};
    // The outline is set directly because setPolygon would remove the straight points (100, 0) and
    // (100, 100). The count leaves out the closing seventh entry.
    room.outlineCount = 6;
    room.triangleIndices = {0, 1, 5, 1, 2, 3, 4, 5};
    // Two groups in 8 indices means 3 for the first and the other 5 as a fan around vertex 1. The
    // triangles 0-1-5, 1-2-3, 1-3-4 and 1-4-5 cover 5000 each, which makes the 20000 of the 200 by
    // 100 rectangle.
    room.indexCount = 8;
    room.triangleCount = 2;
    room.computeArea();
    EXPECT_DOUBLE_EQ(room.getArea(), 20000.0);

    // A single group is one fan.
    room.triangleIndices = {0, 2, 3, 5};
    // With one group the fan starts at the first index: triangles 0-2-3 and 0-3-5 of 10000 each.
    room.indexCount = 4;
    room.triangleCount = 1;
    room.computeArea();
    EXPECT_DOUBLE_EQ(room.getArea(), 20000.0);

    // Counts that do not match the list, or indices outside the outline, read nothing
    // beyond it.
    room.triangleIndices = {0, 2, 99};
    // The list has three entries while the counts speak of 50 indices in 9 groups, and index 99
    // lies beyond the six corners. The earlier 20000 must be replaced by 0 rather than kept.
    room.indexCount = 50;
    room.triangleCount = 9;
    room.computeArea();
    EXPECT_DOUBLE_EQ(room.getArea(), 0.0);
}

TEST(RoomPolygonTest, EarClipInRegionTriangulatesAConvexAndAConcaveRing)
{
    const std::vector<std::vector<CPlanPoint>> rings = {
        {P(0, 0), P(400, 0), P(400, 400), P(0, 400)},
        {P(0, 0), P(400, 0), P(400, 200), P(200, 200), P(200, 400), P(0, 400)},
    };
    for (const auto& ring : rings) {
        // The region is optional, so each ring is clipped both with none and with one that matches
        // the ring.
        for (bool withRegion : {false, true}) {
            CRgn rgn;
            rgn.createPolygonRgn(ring.data(), int(ring.size()), ALTERNATE);
            std::vector<int> dst;
            int indexCount = 0, triangleCount = 0;
            earClipInRegion(ring.data(), int(ring.size()), dst, &indexCount, &triangleCount,
                            withRegion ? &rgn : nullptr);
            // No particular triangles are required here, just that the reported count agrees with
            // the list and that the indices stay within the ring.
            EXPECT_EQ(indexCount, int(dst.size()));
            EXPECT_GE(triangleCount, 1);
            for (int v : dst) {
                EXPECT_GE(v, 0);
                EXPECT_LT(v, int(ring.size()));
            }
        }
    }
}

// ---- Walls ----

TEST_F(RoomTest, RelateWallsFindsWallsSidesAndTheInnerOutline)
{
    // Walls run both ways round, so the room lies on face 1 of some and face 2 of others.
    addWall(P(0, 0), P(400, 0));
    // This wall and the last one run against their edges: edge 1 goes from (400, 0) to (400, 300),
    // the wall the other way. That is why those two entries get side flag 1 below and the other
    // two get 0.
    addWall(P(400, 300), P(400, 0));
    addWall(P(400, 300), P(0, 300));
    addWall(P(0, 0), P(0, 300));
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    // relateWalls reports edges without a wall on standard output, so the capture has to start
    // before the call; an empty text means that a wall was found for every edge.
    testing::internal::CaptureStdout();
    room->relateWalls(house()->walls);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const QVector<CWall*>& w = house()->walls;
    // Entry i belongs to the edge from node i to the next node, whatever the order or direction of
    // the house's walls.
    EXPECT_EQ(room->relatedWalls, (QVector<CWall*>{w[0], w[1], w[2], w[3]}));
    // Face 1 is on the left of a wall's direction in the plan's (x, y) axes turned by
    // (sin, -cos): for (0,0)->(400,0) that is y < 0, outside the room.
    EXPECT_EQ(room->sideFlags, (std::vector<int>{0, 1, 0, 1}));

    ASSERT_EQ(room->innerOutline.size(), 5u);
    EXPECT_EQ(room->innerOutline[0], P(16, 16));
    EXPECT_EQ(room->innerOutline[1], P(384, 16));
    EXPECT_EQ(room->innerOutline[2], P(384, 284));
    EXPECT_EQ(room->innerOutline[3], P(16, 284));
    EXPECT_EQ(room->innerOutline[4], P(16, 16));
    EXPECT_TRUE(room->innerRegion.ptInRegion(16, 16));
    // The inner region starts at x = 16, so 15 falls just outside it on the left.
    EXPECT_FALSE(room->innerRegion.ptInRegion(15, 100));

    CPlanPoint inner[4];
    // The result leaves out the closing point that innerOutline stores, so a buffer of four is
    // enough for this room.
    EXPECT_EQ(room->getInnerOutline(inner), 4);
    EXPECT_EQ(inner[2], P(384, 284));
    // Without a buffer the call still returns the count, so a caller can ask for the size first.
    EXPECT_EQ(room->getInnerOutline(nullptr), 4);
}

TEST_F(RoomTest, InnerOutlineFollowsEachWallsThickness)
{
    addWall(P(0, 0), P(400, 0), 20);
    addWall(P(400, 0), P(400, 300), 10);
    addWall(P(400, 300), P(0, 300), 15);
    addWall(P(0, 300), P(0, 0), 5);
    // A straight node in the middle of the bottom edge keeps the first offset point.
    CRoom* room = addRoom({P(0, 0), P(200, 0), P(400, 0), P(400, 300), P(0, 300)});
    room->relateWalls(house()->walls);
    // An edge moves inward by the thickness given to addWall plus 1. Corner 0 lies between the
    // left wall of 5 and the bottom wall of 20, hence (6, 21).
    EXPECT_EQ(room->innerOutline[0], P(6, 21));
    // Both edges at this node lie on the same wall, so their shifted lines run along each other
    // and have no single crossing point to use as the corner.
    EXPECT_EQ(room->innerOutline[1], P(200, 21));
    EXPECT_EQ(room->innerOutline[2], P(389, 21));
    // The right wall of 10 gives 400 - 11 = 389 and the top wall of 15 gives 300 - 16 = 284.
    EXPECT_EQ(room->innerOutline[3], P(389, 284));
    EXPECT_EQ(room->innerOutline[4], P(6, 284));
}

TEST_F(RoomTest, AnEdgeWithoutAWallIsReportedAndLeftEmpty)
{
    addWall(P(0, 0), P(400, 0));
    addWall(P(400, 0), P(400, 300));
    addWall(P(0, 300), P(0, 0));
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    testing::internal::CaptureStdout();
    room->relateWalls(house()->walls);
    // The number in Node[2] is the node where the bare edge starts, here (400, 300). The text is
    // compared whole, including the fixed 896 in it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Serious Error(Room line 896): Node[2] of room has [no] related wall!!\n");

    // One entry per edge, the missing one empty.
    ASSERT_EQ(room->relatedWalls.size(), 4);
    // The empty entry keeps the list in step with the edges. Without it, house wall 2 would land
    // at position 2 rather than at edge 3, where it belongs.
    EXPECT_EQ(room->relatedWalls[2], nullptr);
    EXPECT_EQ(room->relatedWalls[3], house()->walls[2]);
    EXPECT_EQ(room->sideFlags.size(), 4u);
    // 0 is also a valid side, so the flag alone does not show that a wall is missing; relatedWalls
    // has to be checked first.
    EXPECT_EQ(room->sideFlags[2], 0);
    // The corners beside the missing wall are moved off the other wall only.
    ASSERT_EQ(room->innerOutline.size(), 5u);
    EXPECT_EQ(room->innerOutline[0], P(16, 16));
    EXPECT_EQ(room->innerOutline[2], P(384, 300));
    EXPECT_EQ(room->innerOutline[3], P(16, 300));

    // Readers skip the empty entry.
    room->collectEdgeOpenings();
    // A second room with the same gap: an empty entry facing an empty entry must not count as a
    // difference. The capture around relateWalls merely keeps its report out of the test output.
    CRoom* again = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    testing::internal::CaptureStdout();
    again->relateWalls(house()->walls);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(room->isSameRoom(again));

    // No walls at all: every edge reported.
    CRoom* bare = addRoom({P(0, 0), P(100, 0), P(0, 100)});
    testing::internal::CaptureStdout();
    bare->relateWalls(QVector<CWall*>());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Node[0]"), std::string::npos);
    EXPECT_NE(out.find("Node[2]"), std::string::npos);
    EXPECT_EQ(bare->relatedWalls, (QVector<CWall*>{nullptr, nullptr, nullptr}));
    // With no wall on either side, a corner stays where the outline has it.
    EXPECT_EQ(bare->innerOutline[1], P(100, 0));
}

TEST_F(RoomTest, RelateWallsOnAnEmptyRoomLeavesEmptyLists)
{
    addWall(P(0, 0), P(400, 0));
    CRoom room;
    // The house has a wall, but the room has no edges to match it with, so nothing is listed and
    // collectEdgeOpenings below must cope with empty lists.
    room.relateWalls(house()->walls);
    EXPECT_TRUE(room.relatedWalls.isEmpty());
    EXPECT_TRUE(room.sideFlags.empty());
    EXPECT_TRUE(room.innerOutline.empty());
    room.collectEdgeOpenings();
}

TEST_F(RoomTest, SameRegionAndSameRoom)
{
    addWallsAround({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    CRoom* a = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    // The same polygon from another start point and with an extra straight node.
    CRoom* b = addRoom({P(400, 300), P(0, 300), P(0, 0), P(200, 0), P(400, 0)});
    CRoom* c = addRoom({P(0, 0), P(400, 0), P(400, 301), P(0, 300)});
    // The comparison goes by the covered area, so a different start or a straight extra node makes
    // no difference, while c, with one corner moved by a single unit, is already another region.
    EXPECT_TRUE(a->hasSameRegion(b));
    EXPECT_TRUE(b->hasSameRegion(a));
    EXPECT_FALSE(a->hasSameRegion(c));
    EXPECT_FALSE(a->hasSameRegion(nullptr));

    a->relateWalls(house()->walls);
    // Starting at (400, 300), b lists the top wall first while a lists the bottom wall first.
    b->relateWalls(house()->walls);
    // Same region, but the walls stand at other positions.
    EXPECT_FALSE(a->isSameRoom(b));
    CRoom* a2 = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    a2->relateWalls(house()->walls);
    EXPECT_TRUE(a->isSameRoom(a2));
    // Swapping one entry for another wall of the same house is enough to make the rooms differ,
    // although their regions are still equal.
    a2->relatedWalls[1] = a2->relatedWalls[0];
    EXPECT_FALSE(a->isSameRoom(a2));
}

TEST_F(RoomTest, GetPointsCopiesAtMostTheNodes)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    // The value passed in is ignored when there is no output buffer; the call then replaces it
    // with the number of nodes.
    int count = -7;
    room->getPoints(&count, nullptr);
    EXPECT_EQ(count, 4);

    struct Case {
        int asked, copied, after;
    };
    // count is the buffer's size on entry and the number copied on return: 10 is cut to the 4
    // nodes there are. A negative count copies nothing and comes back unchanged.
    for (const Case c : {Case{2, 2, 2}, Case{4, 4, 4}, Case{10, 4, 4}, Case{0, 0, 0}, Case{-3, 0, -3}}) {
        // The buffer is larger than any request and filled with (-1, -1), so a write past the
        // expected points shows up.
        std::vector<CPlanPoint> out(12, P(-1, -1));
        int n = c.asked;
        room->getPoints(&n, out.data());
        EXPECT_EQ(n, c.after) << c.asked;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(out[size_t(i)], i < c.copied ? room->nodes[size_t(i)] : P(-1, -1)) << c.asked << " " << i;
    }
    room->getPoints(nullptr, nullptr);

    int corner[2] = {9, 9};
    room->getMinCorner(corner);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    CRoom* diamond = addRoom({P(50, -20), P(120, 40), P(50, 90), P(-10, 40)});
    diamond->getMinCorner(corner);
    // x and y are minimised separately, so the result (-10, -20) is the corner of the bounding box
    // and not one of the diamond's points.
    EXPECT_EQ(corner[0], -10);
    EXPECT_EQ(corner[1], -20);
    diamond->getMinCorner(nullptr);
}

TEST_F(RoomTest, EdgesShareWall)
{
    addWall(P(0, 0), P(400, 0));
    addWall(P(400, 0), P(400, 300));
    // The room has no polygon of its own and no walls are passed in, so the answer depends on the
    // three points and the house's walls.
    CRoom room;
    const CPlanPoint straight[3] = {P(0, 0), P(100, 0), P(300, 0)};
    const CPlanPoint corner[3] = {P(0, 0), P(400, 0), P(400, 300)};
    const CPlanPoint nowhere[3] = {P(0, 100), P(100, 200), P(200, 100)};
    const CPlanPoint half[3] = {P(0, 100), P(200, 0), P(300, 0)};
    EXPECT_TRUE(room.edgesShareWall(straight));
    EXPECT_FALSE(room.edgesShareWall(corner));
    // Neither edge lies on a wall, and two missing walls count as the same one. A true result
    // therefore does not prove that there is a wall; in the last case one missing wall against a
    // real one gives false.
    EXPECT_TRUE(room.edgesShareWall(nowhere));
    EXPECT_FALSE(room.edgesShareWall(half));
}

// ---- Materials ----

TEST_F(RoomTest, ApplyFloorMaterialShowsTheFloorOnceAndRebuildsIt)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    room->applyFloorMaterial(); // no floor yet: nothing

    CFloor floor;
    floor.setPolygon(room->outline.data(), room->outlineCount, room->region);
    // The tile count is worked out from this area, so it has to be set before the material is
    // applied.
    floor.area = room->getArea();
    room->floor = &floor;
    room->floorMaterial.setName("Mtl_7");
    room->floorTexWidth = 50;
    room->floorTexHeight = 50;
    // A second scene object lets the test see where in the scene's list the floor ends up.
    CFloor other;
    g_sceneMan->addObject(&other);

    room->applyFloorMaterial();
    EXPECT_TRUE(floor.materialApplied);
    EXPECT_EQ(floor.textureCount, 1);
    EXPECT_EQ(floor.floorMaterial.name, "Mtl_7");
    EXPECT_EQ(floor.tileWidth, 50.0);
    // The room's 120000 divided by a 50 by 50 tile gives 48.
    EXPECT_EQ(floor.tileCount, 48);
    EXPECT_EQ(floor.vertices.size(), 18u);
    EXPECT_EQ(house()->shownFloors, (QList<CFloor*>{&floor}));
    std::list<CObject*> listed = g_sceneMan->objects();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &floor), 1);

    // Again: still listed once, moved to the end.
    g_sceneMan->removeObject(&other, false);
    // Adding the other object again puts it behind the floor, so the floor can be last afterwards
    // only if applying the material moves it there.
    g_sceneMan->addObject(&other);
    room->floorTexWidth = 100;
    room->applyFloorMaterial();
    listed = g_sceneMan->objects();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &floor), 1);
    EXPECT_EQ(listed.back(), &floor);
    EXPECT_EQ(house()->shownFloors.size(), 1);
    // The wider tile covers 100 * 50 = 5000, and 120000 / 5000 = 24, so the new size is used
    // rather than the tiles of the first call.
    EXPECT_EQ(floor.tileCount, 24);

    // Both objects are locals of this test, so the scene and the room must let go of them before
    // they go out of scope.
    g_sceneMan->removeObject(&floor, false);
    g_sceneMan->removeObject(&other, false);
    room->floor = nullptr;
}

TEST_F(RoomTest, ApplyCeilingMaterialNeedsAWorkTexture)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    CCeiling ceiling;
    ceiling.setPolygon(room->outline.data(), room->outlineCount, room->region, 279);
    ceiling.area = room->getArea();
    ceiling.buildMesh();
    room->ceiling = &ceiling;
    room->ceilingTexWidth = 50;
    room->ceilingTexHeight = 50;
    g_sceneMan->addObject(&ceiling);

    // The counter is shared by the whole program, so the test works from its present value instead
    // of assuming a fixed one.
    const int counter = g_materialCounter.load();
    room->applyCeilingMaterial();
    EXPECT_FALSE(ceiling.materialApplied);
    EXPECT_EQ(ceiling.textureCount, 0);
    EXPECT_EQ(ceiling.tileCount, 0);
    // Without a work texture the call must stop before it takes a number, or material names would
    // skip one.
    EXPECT_EQ(g_materialCounter.load(), counter);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("ceiling.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));
    CTextureMan manager;
    house()->workTexturePath = picture;
    house()->workTexture = manager.getTexture(picture);
    ASSERT_NE(house()->workTexture, nullptr);

    room->applyCeilingMaterial();
    EXPECT_TRUE(ceiling.materialApplied);
    EXPECT_EQ(ceiling.textureCount, 1);
    EXPECT_EQ(ceiling.textureIds[0], house()->workTexture->getTextureId());
    // The name uses the counter's value from before the step, so a start of 7 would give Mtl_7 and
    // leave the counter at 8.
    EXPECT_EQ(QString::fromLatin1(ceiling.ceilingMaterial.name), QStringLiteral("Mtl_%1").arg(counter));
    EXPECT_EQ(QString::fromLatin1(ceiling.ceilingMaterial.texture), picture);
    EXPECT_EQ(ceiling.ceilingMaterial.textureIndex, 0);
    EXPECT_EQ(g_materialCounter.load(), counter + 1);
    // One more than the 48 tiles that a floor of the same area and tile size gets.
    EXPECT_EQ(ceiling.tileCount, 49);
    const std::list<CObject*> listed = g_sceneMan->objects();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), &ceiling), 1);

    // The GL name is not the ceiling's own to delete.
    ceiling.textureCount = 0;
    // The texture came from the local manager, so the house must not keep the pointer after this
    // test.
    house()->workTexture = nullptr;
    g_sceneMan->removeObject(&ceiling, false);
    room->ceiling = nullptr;
}

TEST_F(RoomTest, TexturePathHoldsOneUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("room.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));
    CTextureMan manager;

    // Held by pointer so the room can be destroyed while the manager and the texture are still
    // there to be checked.
    auto room = std::make_unique<CRoom>();
    room->setTexturePath(picture);
    CTexture* texture = room->getTexture();
    ASSERT_NE(texture, nullptr);
    // One use is the room's and goes with it below; the other remains after that.
    EXPECT_EQ(texture->useCount(), 2);
    // Setting the same path again must not add a use, because the room gives back just one when it
    // is destroyed.
    room->setTexturePath(picture);
    EXPECT_EQ(texture->useCount(), 2);
    EXPECT_EQ(manager.textureCount(), 1);
    room.reset();
    EXPECT_EQ(texture->useCount(), 1);
}

// ---- Carpets ----

TEST_F(RoomTest, CarpetsAreOwnedByTheRoom)
{
    CRoom* room = addRoom({P(100, 50), P(500, 50), P(500, 350), P(100, 350)});
    CCarpet* rug = room->createCarpet(200, 100, CVector3(300, 0, 200), QString());
    ASSERT_NE(rug, nullptr);
    EXPECT_EQ(rug->parent(), room);
    EXPECT_EQ(rug->width(), 200.0f);
    EXPECT_EQ(rug->height(), 100.0f);
    CVector3 offset;
    EXPECT_EQ(rug->getOffset(&offset), &offset);
    // The offset is measured from the room's smallest corner (100, 50): 300 - 100 = 200 and 200 -
    // 50 = 150.
    EXPECT_EQ(offset.x, 200.0f);
    EXPECT_EQ(offset.y, 0.0f);
    EXPECT_EQ(offset.z, 150.0f);
    EXPECT_EQ(room->carpets, (std::vector<CCarpet*>{rug}));

    room->addCarpet(nullptr);
    // Made with new because a carpet held by the room is deleted along with it; once removed, it
    // belongs to the test again and is deleted there.
    auto* loose = new CCarpet;
    room->addCarpet(loose);
    EXPECT_EQ(room->carpets.size(), 2u);
    room->removeCarpet(loose);
    // The second removal finds nothing and must leave the other carpet in place.
    room->removeCarpet(loose);
    EXPECT_EQ(room->carpets, (std::vector<CCarpet*>{rug}));
    delete loose;

    CRoom empty;
    EXPECT_EQ(empty.createCarpet(10, 10, CVector3(0, 0, 0), QString()), nullptr);
    // The room's destructor deletes the carpets it holds (leak detection checks it).
}

TEST_F(RoomTest, FitsInRoom)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 200), P(200, 200), P(200, 400), P(0, 400)});
    struct Case {
        float w, d, x, z;
        bool fits;
    };
    // Sizes are centred on the position. The 400 by 200 piece at (200, 100) spans exactly 0 to 400
    // and 0 to 200, so touching the outline is allowed; the one at x = 351 reaches 401 and fails
    // by one unit. The piece at (300, 300) sits in the notch of the L.
    const Case cases[] = {
        {100, 100, 100, 100, true},  {400, 200, 200, 100, true}, {100, 100, 300, 300, false},
        {100, 100, 351, 100, false}, {200, 400, 100, 200, true}, {10, 10, -4, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(room->fitsInRoom(c.w, c.d, CVector3(c.x, 0, c.z)), c.fits) << c.x << "," << c.z;
    CRoom empty;
    EXPECT_FALSE(empty.fitsInRoom(1, 1, CVector3(0, 0, 0)));
}

// ---- Records ----

namespace {

// Builds the record's integers byte by byte, lowest byte first, so the expected bytes do not
// depend on the machine. Shifting as unsigned gives negative values their two's complement bytes:
// -5 becomes FB FF FF FF.
QByteArray int32(int v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((unsigned(v) >> (8 * i)) & 0xFF);
    return b;
}

// Points the global working folder at a temporary one for the length of a test, since records
// store texture paths relative to that folder, and puts the former folder back afterwards.
class RoomRecordTest : public RoomTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousDir = g_currentDir;
        g_currentDir = m_dir.path();
    }
    void TearDown() override { g_currentDir = m_previousDir; }

    // The same file is used each time; opening it for writing empties it, so a short record is not
    // followed by bytes of a longer one. The file is closed on return, before read opens it.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath("room.rec");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // A file that cannot be opened also gives false, so a refused record looks the same as a
    // missing file. The file is closed whatever readRecord returns.
    bool read(CRoom& room, const QString& path)
    {
        std::FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
        if (!in)
            return false;
        const bool ok = room.readRecord(in);
        std::fclose(in);
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
};

} // namespace

TEST_F(RoomRecordTest, RecordRoundTrip)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    room->setName(QStringLiteral("客厅"));
    room->setTexturePath(g_currentDir + "/model/texture/floor.jpg"); // no picture: path only

    const QString path = m_dir.filePath("room.rec");
    std::FILE* out = std::fopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(room->writeRecord(out));
    // Closing flushes the buffered bytes, which have to be in the file before it is read back.
    std::fclose(out);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray name = QStringLiteral("客厅").toUtf8();
    // Lengths count bytes, not characters: the two-character name takes 6 bytes in UTF-8. The node
    // count is 4, without the closing point, and the whole record comes to 4 + 6 + 4 + 32 + 4 + 24
    // = 74 bytes.
    QByteArray expected = int32(name.size()) + name + int32(4);
    for (const CPlanPoint& p : {P(0, 0), P(400, 0), P(400, 300), P(0, 300)})
        expected += int32(p.x) + int32(p.y);
    expected += int32(24) + QByteArray("/model/texture/floor.jpg");
    EXPECT_EQ(f.readAll(), expected);

    CRoom loaded;
    EXPECT_TRUE(read(loaded, path));
    EXPECT_EQ(loaded.getName(), QStringLiteral("客厅"));
    EXPECT_EQ(loaded.nodeCount, 4);
    EXPECT_DOUBLE_EQ(loaded.getArea(), 120000.0);
    EXPECT_TRUE(loaded.hasSameRegion(room));
    // The folder part was left out when writing, and reading puts "." in front instead of the
    // current folder's full path.
    EXPECT_EQ(loaded.getTexturePath(), QStringLiteral("./model/texture/floor.jpg"));
}

TEST_F(RoomRecordTest, RecordsThatDoNotFitAreRefused)
{
    QByteArray nodes;
    for (const CPlanPoint& p : {P(0, 0), P(100, 0), P(100, 100)})
        nodes += int32(p.x) + int32(p.y);
    // A complete record of 40 bytes. The cases below each spoil one part of this layout, and it is
    // read itself afterwards to show that the layout is accepted when nothing is spoiled.
    const QByteArray good = int32(2) + "ab" + int32(3) + nodes + int32(2) + "/x";
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Lengths of 1024 are refused even when all the bytes are there. The huge node count would
    // overflow a 32-bit size once multiplied by 8 bytes a node, so it has to be refused before any
    // such product is used.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"negative name length", int32(-5) + "ab"},
        {"name of 1024 bytes", int32(1024) + QByteArray(1024, 'n') + int32(3) + nodes + int32(0)},
        {"name longer than the file", int32(500) + "ab"},
        {"negative node count", int32(2) + "ab" + int32(-1) + int32(0)},
        {"node count beyond the record", int32(2) + "ab" + int32(1000) + nodes + int32(0)},
        {"huge node count", int32(2) + "ab" + int32(0x7FFFFFFF) + nodes},
        {"truncated nodes", int32(2) + "ab" + int32(3) + nodes.left(20)},
        {"no path", int32(2) + "ab" + int32(3) + nodes},
        {"path of 1024 bytes", int32(2) + "ab" + int32(3) + nodes + int32(1024) + QByteArray(1024, 'p')},
        {"path leaving the folder", int32(2) + "ab" + int32(3) + nodes + int32(9) + "/../x.jpg"},
    };
    for (const Case& c : cases) {
        // A room that already has a polygon shows that a refused record changes nothing. The bad
        // path comes last in the record, so name and nodes may be stored only after the path has
        // been accepted.
        CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
        EXPECT_FALSE(read(*room, write(c.bytes))) << c.what;
        EXPECT_EQ(room->nodeCount, 4) << c.what;
        EXPECT_EQ(room->getName(), QStringLiteral("未命名房间")) << c.what;
        EXPECT_DOUBLE_EQ(room->getArea(), 120000.0) << c.what;
    }
    CRoom room;
    EXPECT_TRUE(read(room, write(good)));
    EXPECT_EQ(room.getName(), QStringLiteral("ab"));
    EXPECT_EQ(room.nodeCount, 3);
    EXPECT_EQ(room.getTexturePath(), QStringLiteral("./x"));

    // A name that is not UTF-8 is read as GB18030 (older records).
    const QByteArray gbName("\xbf\xcd\xcc\xfc", 4);
    CRoom old;
    // The name is the same two characters as in the round trip, here 4 bytes instead of 6. The
    // path length of 0 must give an empty path and not a lone ".".
    EXPECT_TRUE(read(old, write(int32(4) + gbName + int32(3) + nodes + int32(0))));
    EXPECT_EQ(old.getName(), QStringLiteral("客厅"));
    EXPECT_TRUE(old.getTexturePath().isEmpty());
}
