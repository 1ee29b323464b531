#include "Scene/House.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "PlanPoints.h"
#include "platform/RunCompletion.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// --- Rounding, distance, powers of two ---------------------------------------

TEST(UtilsPlanGeometry, RoundToPointRoundsHalfAwayFromZeroAndIgnoresHeight)
{
    struct Case { float x, y, z; int px, py; };
    const Case cases[] = {
        {2.5f, 7.0f, -2.5f, 3, -3},
        {0.4f, 0.0f, -0.4f, 0, 0},
        {0.0f, 100.0f, 0.0f, 0, 0},
        {-0.5f, 0.0f, 0.5f, -1, 1},
        {1234.49f, -5.0f, -1234.51f, 1234, -1235},
        // Far off the plan: clamped, not an undefined conversion.
        {1e20f, 0.0f, -1e20f, 2147483647, -2147483647 - 1},
        {NAN, 0.0f, 3.0f, 0, 3},
    };
    for (const Case& c : cases) {
        const CPlanPoint p = Utils::roundToPoint(c.x, c.y, c.z);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.z;
    }
}

TEST(UtilsPlanGeometry, DistanceIsSinglePrecisionAndSafeForWholePlans)
{
    EXPECT_EQ(Utils::distance(0, 0, 3, 4), 5.0f);
    EXPECT_LT(Utils::distance(0, 0, 35, 35), 50.0f);
    EXPECT_EQ(Utils::distance(0, 0, 30, 40), 50.0f);
    EXPECT_EQ(Utils::distance(7, 7, 7, 7), 0.0f);
    // Corner to corner of a plan at the coordinate limits: the squares do not
    // fit in 32 bits.
    EXPECT_EQ(Utils::distance(-50000, -50000, 50000, 50000), std::sqrt(float(2e10)));
}

TEST(UtilsPlanGeometry, NextPowerOfTwo)
{
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {64, 64}, {65, 128},
                            {(1 << 30) + 1, 1 << 30}, {2147483647, 1 << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::nextPowerOfTwo(c[0]), c[1]) << c[0];
}

// --- Lines and segments ---------------------------------------------------------

TEST(UtilsPlanGeometry, IntersectLines)
{
    const double p[2] = {0, 0}, d[2] = {2, 0}, q[2] = {50, -10}, e[2] = {0, 1};
    double out[2] = {-1, -1}, t = -1;
    ASSERT_TRUE(Utils::intersectLines(p, d, q, e, out, &t));
    EXPECT_DOUBLE_EQ(out[0], 50);
    EXPECT_DOUBLE_EQ(out[1], 0);
    EXPECT_DOUBLE_EQ(t, 25); // in units of d

    double only[2] = {0, 0};
    ASSERT_TRUE(Utils::intersectLinesPoint(p, d, q, e, only));
    EXPECT_DOUBLE_EQ(only[0], 50);

    // Parallel: false, outputs untouched.
    const double f[2] = {-3, 0};
    out[0] = out[1] = 12345;
    t = 7;
    EXPECT_FALSE(Utils::intersectLines(p, d, q, f, out, &t));
    EXPECT_EQ(out[0], 12345);
    EXPECT_EQ(out[1], 12345);
    EXPECT_EQ(t, 7);
    EXPECT_FALSE(Utils::intersectLinesPoint(p, d, q, f, out));
}

struct SegmentCase
{
    const char* name;
    int a[4];
    int b[4];
    bool crosses;
    double x, y, ta, tb;
};

std::ostream& operator<<(std::ostream& os, const SegmentCase& c)
{
    return os << c.name;
}

class IntersectSegmentsTable : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(IntersectSegmentsTable, PointAndParameters)
{
    const SegmentCase& c = GetParam();
    CPlanSegment a, b;
    Utils::makeSegment(c.a[0], c.a[1], c.a[2], c.a[3], &a);
    Utils::makeSegment(c.b[0], c.b[1], c.b[2], c.b[3], &b);
    double out[2] = {1e9, 1e9}, ta = 99, tb = 99;
    Utils::intersectSegments(a, b, out, &ta, &tb);
    if (!c.crosses) {
        EXPECT_EQ(ta, -2);
        EXPECT_EQ(tb, -2);
        return;
    }
    EXPECT_NEAR(out[0], c.x, 1e-9);
    EXPECT_NEAR(out[1], c.y, 1e-9);
    EXPECT_NEAR(ta, c.ta, 1e-12);
    EXPECT_NEAR(tb, c.tb, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectSegmentsTable,
    ::testing::Values(
        SegmentCase{"Cross", {0, 0, 100, 0}, {50, -50, 50, 50}, true, 50, 0, 0.5, 0.5},
        SegmentCase{"HorizontalOverlapWithinOneCm", {0, 0, 100, 0}, {50, 1, 200, 1}, true, 50, 0, 0.5, 0},
        SegmentCase{"HorizontalTwoCmApart", {0, 0, 100, 0}, {50, 2, 200, 2}, false, 0, 0, 0, 0},
        SegmentCase{"HorizontalNoOverlap", {0, 0, 100, 0}, {150, 0, 200, 0}, false, 0, 0, 0, 0},
        SegmentCase{"VerticalTouch", {0, 0, 0, 100}, {0, 100, 0, 200}, true, 0, 100, 1, 0},
        // A's range inside B's: the reported end is A's low end.
        SegmentCase{"VerticalContained", {1, 40, 1, 60}, {0, 0, 0, 100}, true, 1, 40, 0, 0.4},
        SegmentCase{"VerticalFiveApart", {0, 0, 0, 100}, {5, 0, 5, 100}, false, 0, 0, 0, 0},
        SegmentCase{"VerticalNoOverlap", {0, 0, 0, 100}, {0, 150, 0, 200}, false, 0, 0, 0, 0},
        SegmentCase{"VerticalAHorizontalB", {10, 0, 10, 100}, {0, 30, 100, 30}, true, 10, 30, 0.3, 0.1},
        SegmentCase{"DiagonalParallelApart", {0, 0, 100, 100}, {0, 10, 100, 110}, false, 0, 0, 0, 0},
        SegmentCase{"DiagonalOnOneLine", {0, 0, 100, 100}, {50, 50, 200, 200}, true, 50, 50, 0.5, 0},
        SegmentCase{"DiagonalOnOneLineApart", {0, 0, 100, 100}, {150, 150, 200, 200}, false, 0, 0, 0, 0},
        // Within 1.25 degrees of a vertical A: parallel, and a vertical A has no
        // parameter to compare, so B is not on its line.
        SegmentCase{"NearlyVerticalBesideVertical", {0, 0, 0, 100}, {0, 0, 1, 100}, false, 0, 0, 0, 0},
        // The lines cross outside both segments: parameters are still reported.
        SegmentCase{"LinesCrossBeyondEnds", {0, 0, 25, 25}, {100, 0, 150, -50}, true, 50, 50, 2, -1},
        SegmentCase{"PointSegment", {5, 5, 5, 5}, {0, 0, 10, 10}, false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// --- Orientation and point tests ---------------------------------------------------

TEST(UtilsPlanGeometry, IsCounterClockwise)
{
    struct Case { const char* name; std::vector<CPlanPoint> pts; bool ccw; };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"square reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, false},
        // The top vertex lies between its neighbours on a straight line.
        {"straight top", {{10, 10}, {0, 10}, {0, 0}, {20, 0}, {20, 10}}, true},
        {"straight top reversed", {{10, 10}, {20, 10}, {20, 0}, {0, 0}, {0, 10}}, false},
        {"L", {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}}, true},
        // Products beyond 32 bits.
        {"huge", {{-50000, -50000}, {50000, -50000}, {0, 50000}}, true},
        {"huge reversed", {{0, 50000}, {50000, -50000}, {-50000, -50000}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::isCounterClockwise(c.pts.data(), int(c.pts.size())), c.ccw) << c.name;
    EXPECT_FALSE(Utils::isCounterClockwise(nullptr, 0));
}

TEST(UtilsPlanGeometry, ConvexVertices)
{
    // A square with a notch: vertex 3 (the notch) is reflex, the straight vertex
    // 5 is never convex.
    const std::vector<CPlanPoint> pts = {{0, 0}, {100, 0}, {100, 100}, {50, 50},
                                         {0, 100}, {0, 50}};
    const std::vector<int> ring = {0, 1, 2, 3, 4, 5};
    const bool convexIfCcw[] = {true, true, true, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Utils::isConvexVertex(pts.data(), 6, ring, i, true), convexIfCcw[i]) << i;
        // Read as a clockwise polygon, the turns mean the opposite (straight stays not convex).
        EXPECT_EQ(Utils::isConvexVertex(pts.data(), 6, ring, i, false), !convexIfCcw[i] && i != 5) << i;
    }
    // Positions wrap around a shorter ring.
    EXPECT_TRUE(Utils::isConvexVertex(pts.data(), 6, {4, 0, 1}, 0, true));
    // Bad positions or ring entries are refused.
    EXPECT_FALSE(Utils::isConvexVertex(pts.data(), 6, ring, 6, true));
    EXPECT_FALSE(Utils::isConvexVertex(pts.data(), 6, {0, 1, 9}, 1, true));
}

TEST(UtilsPlanGeometry, PointInTriangleEitherOrientation)
{
    struct Case { int x, y; bool inside; };
    const Case cases[] = {{20, 20, true},  {0, 0, true},   {50, 0, true},  {50, 50, true},
                          {51, 50, false}, {-1, 0, false}, {0, 101, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::pointInTriangle(c.x, c.y, 0, 0, 100, 0, 0, 100), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(Utils::pointInTriangle(c.x, c.y, 0, 0, 0, 100, 100, 0), c.inside) << c.x << "," << c.y;
    }
    // Far apart corners (products beyond 32 bits).
    EXPECT_TRUE(Utils::pointInTriangle(0, 0, -50000, -50000, 50000, -50000, 0, 50000));
    EXPECT_FALSE(Utils::pointInTriangle(49000, 49000, -50000, -50000, 50000, -50000, 0, 50000));
}

TEST(UtilsPlanGeometry, HasPointInTriangleSkipsTheCornerPositions)
{
    // Position 3 repeats the point of position 1; point 4 lies on the side from
    // (100,0) to (0,100) of the triangle of positions 0, 1, 2.
    const std::vector<CPlanPoint> pts = {{0, 0}, {100, 0}, {0, 100}, {100, 0}, {50, 50}, {200, 200}};
    EXPECT_TRUE(Utils::hasPointInTriangle(pts.data(), 6, {0, 1, 2, 3}, 0, 1, 2));
    EXPECT_FALSE(Utils::hasPointInTriangle(pts.data(), 6, {0, 1, 2, 5}, 0, 1, 2));
    EXPECT_TRUE(Utils::hasPointInTriangle(pts.data(), 6, {0, 1, 2, 4}, 0, 1, 2));
    EXPECT_FALSE(Utils::hasPointInTriangle(pts.data(), 6, {0, 1, 2}, 0, 1, 2));
    EXPECT_FALSE(Utils::hasPointInTriangle(pts.data(), 6, {0, 1, 2, 4}, 0, 1, 7));
}

TEST(UtilsPlanGeometry, QuadsAndConvexPolygons)
{
    // A turned square.
    const CPlanPoint quad[4] = {{0, -50}, {50, 0}, {0, 50}, {-50, 0}};
    EXPECT_TRUE(Utils::pointInQuad(0, 0, quad));
    EXPECT_TRUE(Utils::pointInQuad(25, 25, quad));  // on the outline
    EXPECT_FALSE(Utils::pointInQuad(26, 25, quad));
    EXPECT_TRUE(Utils::pointInConvexPolygon(-10, 10, quad, 4));
    EXPECT_FALSE(Utils::pointInConvexPolygon(-40, 40, quad, 4));

    const double dq[4][2] = {{0, -50}, {50, 0}, {0, 50}, {-50, 0}};
    const double in[2] = {10, 10}, edge[2] = {25, 25}, out[2] = {30, 30};
    EXPECT_TRUE(Utils::pointInQuadByArea(in, dq));
    EXPECT_TRUE(Utils::pointInQuadByArea(edge, dq));
    EXPECT_FALSE(Utils::pointInQuadByArea(out, dq));
    const double a[2] = {0, 0}, b[2] = {10, 0}, c[2] = {0, 10};
    EXPECT_EQ(Utils::doubleTriangleArea(a, b, c), 100);
    EXPECT_EQ(Utils::doubleTriangleArea(a, c, b), 100);

    const std::vector<CPlanPoint> l = {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};
    EXPECT_FALSE(Utils::isConvexPolygon(l.data(), 6));
    EXPECT_TRUE(Utils::isConvexPolygon(quad, 4));
    EXPECT_TRUE(Utils::isConvexPolygon(l.data(), 3)); // three points always are
}

// --- Triangulation -----------------------------------------------------------------

long long twiceSignedArea(const CPlanPoint& a, const CPlanPoint& b, const CPlanPoint& c)
{
    return (long long)(b.x - a.x) * (c.y - a.y) - (long long)(b.y - a.y) * (c.x - a.x);
}

long long twicePolygonArea(const std::vector<CPlanPoint>& pts)
{
    long long s = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CPlanPoint& p = pts[i];
        const CPlanPoint& q = pts[(i + 1) % pts.size()];
        s += (long long)p.x * q.y - (long long)q.x * p.y;
    }
    return s;
}

std::vector<int> fullRing(int n)
{
    std::vector<int> ring(n);
    for (int i = 0; i < n; ++i)
        ring[i] = i;
    return ring;
}

// Triangulates a simple polygon and checks that the triangles are clockwise and
// cover exactly its area.
void expectCleanTriangulation(const std::vector<CPlanPoint>& pts)
{
    std::vector<int> ring = fullRing(int(pts.size()));
    std::vector<int> triangles;
    ASSERT_TRUE(Utils::triangulate(pts.data(), int(pts.size()), ring, triangles));
    ASSERT_EQ(triangles.size(), 3 * (pts.size() - 2));
    EXPECT_EQ(ring.size(), 3u);
    long long covered = 0;
    for (std::size_t k = 0; k < triangles.size(); k += 3) {
        const long long area = twiceSignedArea(pts[triangles[k]], pts[triangles[k + 1]], pts[triangles[k + 2]]);
        EXPECT_LE(area, 0) << "triangle " << k / 3 << " is counter-clockwise";
        covered -= area;
    }
    EXPECT_EQ(covered, std::llabs(twicePolygonArea(pts)));
}

const std::vector<CPlanPoint> kL = {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};

TEST(UtilsPlanGeometry, TriangulatesTheLShapeIntoFourClockwiseTriangles)
{
    std::vector<int> ring = fullRing(6);
    std::vector<int> triangles;
    ASSERT_TRUE(Utils::triangulate(kL.data(), 6, ring, triangles));
    // Ears are taken first in ring order; (0,0) is no ear at first because
    // (100,100) lies on its triangle's long side.
    EXPECT_EQ(triangles, (std::vector<int>{0, 2, 1, 0, 3, 2, 5, 3, 0, 3, 5, 4}));
    expectCleanTriangulation(kL);
}

TEST(UtilsPlanGeometry, TriangulationCases)
{
    // A convex quadrilateral, either way round, and after each other: each
    // polygon's own orientation is used.
    const std::vector<CPlanPoint> quad = {{0, 0}, {300, 0}, {320, 200}, {-20, 180}};
    const std::vector<CPlanPoint> quadReversed(quad.rbegin(), quad.rend());
    const std::vector<CPlanPoint> lReversed(kL.rbegin(), kL.rend());
    for (const auto* pts : {&quad, &quadReversed, &kL, &lReversed, &quad, &lReversed, &kL})
        expectCleanTriangulation(*pts);

    // Three points on a line: emitted without tests.
    const std::vector<CPlanPoint> line = {{0, 0}, {50, 0}, {100, 0}};
    std::vector<int> ring = fullRing(3), triangles;
    EXPECT_TRUE(Utils::triangulate(line.data(), 3, ring, triangles));
    EXPECT_EQ(triangles.size(), 3u);

    // Too few points, or a ring that does not index the points.
    ring = fullRing(2);
    triangles.clear();
    EXPECT_FALSE(Utils::triangulate(line.data(), 2, ring, triangles));
    ring = {0, 1, 7};
    EXPECT_FALSE(Utils::triangulate(line.data(), 3, ring, triangles));
    EXPECT_TRUE(triangles.empty());

    // Four points on a line: no vertex is convex, so no ear; nothing emitted.
    const std::vector<CPlanPoint> flat = {{0, 0}, {50, 0}, {100, 0}, {150, 0}};
    ring = fullRing(4);
    EXPECT_FALSE(Utils::triangulate(flat.data(), 4, ring, triangles));
    EXPECT_TRUE(triangles.empty());

    // The straight vertex (50,100) is never an ear itself; it goes with the last
    // triangle.
    const std::vector<CPlanPoint> square5 = {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}};
    ring = fullRing(5);
    triangles.clear();
    EXPECT_TRUE(Utils::triangulate(square5.data(), 5, ring, triangles));
    EXPECT_EQ(triangles.size(), 9u);
}

// A star of 2000 points: 1998 ears, clipped one after another without
// recursion. Run on a thread with a 64 KiB stack, which a call per ear would
// overflow.
std::vector<CPlanPoint> star(int points)
{
    std::vector<CPlanPoint> pts;
    for (int k = 0; k < points; ++k) {
        const double angle = 2 * M_PI * k / points;
        const double radius = (k % 2) ? 15000 : 20000;
        pts.emplace_back(int(std::lround(radius * std::cos(angle))), int(std::lround(radius * std::sin(angle))));
    }
    return pts;
}

TEST(UtilsPlanGeometry, TwoThousandPointPolygonOnASmallStack)
{
    const std::vector<CPlanPoint> pts = star(2000);
    std::vector<int> ring = fullRing(2000), triangles;
    bool ok = false;
    RunCompletion completion;
    QThread* thread = QThread::create([&] {
        const RunCompletion::Scope scope(completion);
        ok = Utils::triangulate(pts.data(), 2000, ring, triangles);
    });
    thread->setStackSize(64 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait(120000));
    // The results are handed over through a lock every race detector sees.
    completion.waitFor(*thread);
    delete thread;
    ASSERT_TRUE(ok);
    ASSERT_EQ(triangles.size(), 3u * 1998);
    long long covered = 0;
    for (std::size_t k = 0; k < triangles.size(); k += 3) {
        const long long area = twiceSignedArea(pts[triangles[k]], pts[triangles[k + 1]], pts[triangles[k + 2]]);
        ASSERT_LE(area, 0);
        covered -= area;
    }
    EXPECT_EQ(covered, twicePolygonArea(pts));
}

// Floors and ceilings are triangulated on the loading thread and on the GUI
// thread at once: each triangulation must keep its own orientation.
TEST(UtilsPlanGeometry, ConcurrentTriangulationsKeepTheirOwnOrientation)
{
    const std::vector<CPlanPoint> lReversed(kL.rbegin(), kL.rend());
    auto reference = [](const std::vector<CPlanPoint>& pts) {
        std::vector<int> ring = fullRing(int(pts.size())), triangles;
        Utils::triangulate(pts.data(), int(pts.size()), ring, triangles);
        return triangles;
    };
    const std::vector<int> expectedCcw = reference(kL);
    const std::vector<int> expectedCw = reference(lReversed);
    std::atomic<int> mismatches{0};
    auto worker = [&](const std::vector<CPlanPoint>& pts, const std::vector<int>& expected) {
        for (int round = 0; round < 3000; ++round) {
            std::vector<int> ring = fullRing(int(pts.size())), triangles;
            if (!Utils::triangulate(pts.data(), int(pts.size()), ring, triangles) || triangles != expected)
                ++mismatches;
        }
    };
    auto completed = [&](RunCompletion& completion, const std::vector<CPlanPoint>& pts, const std::vector<int>& expected) {
        const RunCompletion::Scope scope(completion);
        worker(pts, expected);
    };
    RunCompletion doneA, doneB;
    QThread* a = QThread::create(completed, std::ref(doneA), std::cref(kL), std::cref(expectedCcw));
    QThread* b = QThread::create(completed, std::ref(doneB), std::cref(lReversed), std::cref(expectedCw));
    a->start();
    b->start();
    ASSERT_TRUE(a->wait(120000));
    ASSERT_TRUE(b->wait(120000));
    // What the workers read is handed back before it goes.
    doneA.waitFor(*a);
    doneB.waitFor(*b);
    delete a;
    delete b;
    EXPECT_EQ(mismatches.load(), 0);
}

// --- Nearest wall end ----------------------------------------------------------

// A house with walls between the given ends, installed as g_house for one test.
class NearestWallEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        house = std::make_unique<CHouse>();
    }
    void TearDown() override
    {
        house.reset();
    }
    CWall* addWall(int x0, int y0, int x1, int y1)
    {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        wall->setEndPoints(ends, 2);
        house->walls.append(wall);
        return wall;
    }
    std::unique_ptr<CHouse> house;
};

TEST_F(NearestWallEnd, TakesOnlyEndsCloserThanFifty)
{
    struct Case { int endX, endY; bool found; };
    // (35, 35) is about 49.5 from the origin; (30, 40) exactly 50.
    const Case cases[] = {{35, 35, true}, {30, 40, false}, {-49, 0, true}, {0, -50, false}};
    for (const Case& c : cases) {
        CWall* wall = addWall(c.endX, c.endY, c.endX + 500, c.endY);
        CPlanPoint end(-1, -1);
        CWall* found = nullptr;
        EXPECT_EQ(Utils::findNearestWallEnd(0, 0, &end, &found), c.found) << c.endX << "," << c.endY;
        if (c.found) {
            EXPECT_EQ(end, CPlanPoint(c.endX, c.endY));
            EXPECT_EQ(found, wall);
        } else {
            EXPECT_EQ(end, CPlanPoint(-1, -1));
            EXPECT_EQ(found, nullptr);
        }
        house->walls.removeOne(wall);
        delete wall;
    }
}

TEST_F(NearestWallEnd, NearestEndWinsAndTiesKeepTheEarlierEnd)
{
    CWall* first = addWall(100, 0, 300, 0);   // start 100 away
    CWall* second = addWall(400, 0, 110, 10); // end about 14.1 away
    CWall* third = addWall(90, 10, 90, 400);  // start about 14.1 away too, listed later
    CPlanPoint end;
    CWall* found = nullptr;
    ASSERT_TRUE(Utils::findNearestWallEnd(100, 0, &end, &found));
    EXPECT_EQ(found, first);
    EXPECT_EQ(end, CPlanPoint(100, 0));

    ASSERT_TRUE(Utils::findNearestWallEnd(100, 20, &end, &found));
    EXPECT_EQ(found, second);
    EXPECT_EQ(end, CPlanPoint(110, 10));
    (void)third;

    // Either output may be left out.
    EXPECT_TRUE(Utils::findNearestWallEnd(300, 1, nullptr, nullptr));
    EXPECT_FALSE(Utils::findNearestWallEnd(10000, 10000, &end, &found));
}

TEST(NearestWallEndWithoutHouse, FindsNothing)
{
    ASSERT_EQ(g_house, nullptr);
    CPlanPoint end(7, 7);
    EXPECT_FALSE(Utils::findNearestWallEnd(0, 0, &end, nullptr));
    EXPECT_EQ(end, CPlanPoint(7, 7));
}

// Utils::triangulate as the search from the start of the ring after every ear, each tip
// tested against every other vertex: the triangles it must give.
bool triangulateEarByEar(const std::vector<CPlanPoint>& pts, std::vector<int> ring, std::vector<int>& triangles)
{
    const int n = int(pts.size());
    const bool ccw = Utils::isCounterClockwise(pts.data(), n);
    for (;;) {
        const int m = int(ring.size());
        const auto add = [&](int a, int b, int c) {
            const CPlanPoint corners[3] = {pts[size_t(ring[size_t(a)])], pts[size_t(ring[size_t(b)])],
                                           pts[size_t(ring[size_t(c)])]};
            triangles.push_back(ring[size_t(a)]);
            if (Utils::isCounterClockwise(corners, 3))
                triangles.insert(triangles.end(), {ring[size_t(c)], ring[size_t(b)]});
            else
                triangles.insert(triangles.end(), {ring[size_t(b)], ring[size_t(c)]});
        };
        if (m == 3) {
            add(0, 1, 2);
            return true;
        }
        if (m < 3)
            return false;
        int ear = -1;
        for (int i = 0; i < m && ear < 0; ++i)
            if (Utils::isConvexVertex(pts.data(), n, ring, i, ccw) &&
                !Utils::hasPointInTriangle(pts.data(), n, ring, (i + m - 1) % m, i, (i + 1) % m))
                ear = i;
        if (ear < 0)
            return false;
        add((ear + m - 1) % m, ear, (ear + 1) % m);
        ring.erase(ring.begin() + ear);
    }
}

TEST(Triangulate, GivesTheEarsOfTheSearchFromTheStartOnTangledRings)
{
    // Polygons that cross themselves, repeat points and run straight through points (the
    // floors of rooms of walls crossing at every angle), and rings that hold a vertex twice.
    std::mt19937 rng(20261218);
    for (int t = 0; t < 400; ++t) {
        const int n = 3 + int(rng() % 60);
        const int spread = t % 2 ? 9 : 1000;
        const std::vector<CPlanPoint> pts = tangledPoints(rng, n, spread);
        std::vector<int> ring(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            ring[size_t(i)] = i;
        if (t % 5 == 0)
            ring[rng() % size_t(n)] = int(rng() % size_t(n));
        std::vector<int> expected;
        const bool expectedWhole = triangulateEarByEar(pts, ring, expected);
        std::vector<int> triangles;
        SCOPED_TRACE("polygon " + std::to_string(t));
        EXPECT_EQ(Utils::triangulate(pts.data(), n, ring, triangles), expectedWhole);
        ASSERT_EQ(triangles, expected);
    }
}

} // namespace
