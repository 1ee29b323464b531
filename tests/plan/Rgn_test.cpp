#include "plan/Plan.h"

#include <gtest/gtest.h>

#include <QPolygon>

#include <memory>
#include <string>
#include <vector>

namespace {

CRgn polygonRgn(const std::vector<CPlanPoint>& pts)
{
    CRgn r;
    EXPECT_TRUE(r.createPolygonRgn(pts.data(), static_cast<int>(pts.size()), ALTERNATE));
    return r;
}

std::vector<CPlanPoint> squarePts(int x0, int y0, int size)
{
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// Every test ends with as many region storages as it began with: regions that no owner
// released are freed with their last handle.
class RgnTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(RegionHandle::liveStorageCount(), m_before); }
    long m_before = RegionHandle::liveStorageCount();
};

} // namespace

TEST_F(RgnTest, SquaresSharingAnEdgeDoNotIntersect)
{
    CRgn a = polygonRgn(squarePts(0, 0, 100));
    CRgn b = polygonRgn(squarePts(100, 0, 100));
    CRgn result;
    ASSERT_TRUE(result.createRectRgn(0, 0, 0, 0));
    EXPECT_EQ(result.combineRgn(&a, &b, RGN_AND), NULLREGION);
    EXPECT_EQ(result.combineRgn(&a, &b, RGN_OR), SIMPLEREGION);
    EXPECT_FALSE(a.ptInRegion(100, 50));
    EXPECT_TRUE(b.ptInRegion(100, 50));
    for (CRgn* r : {&a, &b, &result})
        EXPECT_TRUE(r->deleteObject());
}

TEST_F(RgnTest, DisjointSquaresOrToAComplexRegion)
{
    CRgn a = polygonRgn(squarePts(0, 0, 100));
    CRgn b = polygonRgn(squarePts(300, 0, 100));
    CRgn result;
    result.createRectRgn(0, 0, 0, 0);
    EXPECT_EQ(result.combineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(result.ptInRegion(350, 50));
    EXPECT_FALSE(result.ptInRegion(200, 50));
    // Taking b away again leaves a.
    EXPECT_EQ(result.combineRgn(&result, &b, RGN_DIFF), SIMPLEREGION);
    EXPECT_TRUE(result.equalRgn(&a));
}

TEST_F(RgnTest, PolygonWithRotatedStartIsEqual)
{
    const std::vector<CPlanPoint> ring = {{0, 0}, {120, 0}, {120, 80}, {60, 140}, {0, 80}};
    const std::vector<CPlanPoint> rotated = {{60, 140}, {0, 80}, {0, 0}, {120, 0}, {120, 80}};
    CRgn a = polygonRgn(ring);
    CRgn b = polygonRgn(rotated);
    EXPECT_TRUE(a.equalRgn(&b));
    EXPECT_TRUE(b.equalRgn(&a));
    CRgn other = polygonRgn({{0, 0}, {120, 0}, {120, 80}, {60, 141}, {0, 80}});
    EXPECT_FALSE(a.equalRgn(&other));
    EXPECT_FALSE(a.equalRgn(nullptr));
}

TEST_F(RgnTest, CopiesShareOneRegion)
{
    CRgn source = polygonRgn(squarePts(0, 0, 100));
    {
        CRgn copy(source);
        EXPECT_EQ(copy.handle(), source.handle());
        // A combine through the copy changes the shared region.
        CRgn extra = polygonRgn(squarePts(200, 0, 10));
        EXPECT_EQ(copy.combineRgn(&copy, &extra, RGN_OR), COMPLEXREGION);
        EXPECT_TRUE(source.ptInRegion(205, 5));
        extra.deleteObject();
    }
    // Destroying the copy left the region alive.
    EXPECT_TRUE(source.ptInRegion(50, 50));

    CRgn assigned;
    assigned = source;
    EXPECT_EQ(assigned.handle(), source.handle());
    EXPECT_EQ(CRgn::safeHandle(&assigned), source.handle());
    EXPECT_TRUE(CRgn::safeHandle(nullptr).isNull());
    EXPECT_TRUE(source.deleteObject());
}

TEST_F(RgnTest, DeleteObjectOnACopyReleasesTheSource)
{
    CRgn source = polygonRgn(squarePts(0, 0, 100));
    CRgn copy(source);
    CRgn other = polygonRgn(squarePts(0, 0, 100));

    EXPECT_TRUE(copy.deleteObject());
    EXPECT_TRUE(copy.handle().isNull());
    // The source keeps its (now dead) handle; every operation on it fails.
    EXPECT_FALSE(source.handle().isNull());
    EXPECT_FALSE(source.ptInRegion(50, 50));
    EXPECT_FALSE(source.equalRgn(&other));
    EXPECT_FALSE(other.equalRgn(&source));
    EXPECT_EQ(source.combineRgn(&other, &other, RGN_OR), RGN_ERROR);
    EXPECT_EQ(other.combineRgn(&source, &other, RGN_OR), RGN_ERROR);
    EXPECT_EQ(other.copyRgn(&source), RGN_ERROR);
    EXPECT_FALSE(source.deleteObject());
    EXPECT_FALSE(source.handle().isNull());
    EXPECT_FALSE(copy.deleteObject());
    // The unrelated region is untouched.
    EXPECT_TRUE(other.ptInRegion(50, 50));

    // Creating anew replaces the dead handle.
    EXPECT_TRUE(source.createRectRgn(0, 0, 10, 10));
    EXPECT_TRUE(source.ptInRegion(5, 5));
}

TEST_F(RgnTest, CopyRgnMakesAnIndependentCopy)
{
    CRgn source = polygonRgn(squarePts(0, 0, 100));
    CRgn copy;
    EXPECT_EQ(copy.copyRgn(&source), RGN_ERROR); // no region to copy into yet
    copy.createRectRgn(0, 0, 0, 0);
    EXPECT_EQ(copy.copyRgn(&source), SIMPLEREGION);
    EXPECT_NE(copy.handle(), source.handle());
    EXPECT_TRUE(copy.equalRgn(&source));

    EXPECT_TRUE(source.deleteObject());
    EXPECT_TRUE(copy.ptInRegion(99, 99));
    EXPECT_FALSE(copy.ptInRegion(100, 99));
}

TEST_F(RgnTest, EmptyAndFailedRegions)
{
    CRgn none;
    EXPECT_TRUE(none.handle().isNull());
    EXPECT_FALSE(none.ptInRegion(0, 0));
    EXPECT_FALSE(none.deleteObject());
    EXPECT_FALSE(none.equalRgn(&none));

    CRgn r = polygonRgn(squarePts(0, 0, 10));
    // A failed creation drops the previous handle without releasing its region.
    CRgn keeper(r);
    EXPECT_FALSE(r.createPolygonRgn(nullptr, 4, ALTERNATE));
    EXPECT_TRUE(r.handle().isNull());
    EXPECT_TRUE(keeper.ptInRegion(5, 5));
    const CPlanPoint one[1] = {{1, 1}};
    EXPECT_FALSE(r.createPolygonRgn(one, 1, ALTERNATE));
    const CPlanPoint tooFar[3] = {{0, 0}, {RegionHandle::coordinateLimit + 1, 0}, {0, 10}};
    EXPECT_FALSE(r.createPolygonRgn(tooFar, 3, ALTERNATE));
    EXPECT_TRUE(r.handle().isNull());

    // The empty rectangle is a real region to combine into.
    CRgn empty;
    ASSERT_TRUE(empty.createRectRgn(0, 0, 0, 0));
    EXPECT_FALSE(empty.ptInRegion(0, 0));
    EXPECT_EQ(empty.combineRgn(&keeper, &keeper, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(empty.combineRgn(&keeper, nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(empty.combineRgn(nullptr, &keeper, RGN_OR), RGN_ERROR);
}

TEST_F(RgnTest, OwnersThatNeverReleaseDoNotLeak)
{
    const long before = RegionHandle::liveStorageCount();
    {
        auto owner = std::make_unique<CRgn>();
        owner->createPolygonRgn(squarePts(0, 0, 50).data(), 4, ALTERNATE);
        CRgn borrowed(*owner);
        // Rebuilding without deleteObject first: the old region stays with `borrowed`.
        owner->createRectRgn(0, 0, 5, 5);
        EXPECT_EQ(RegionHandle::liveStorageCount(), before + 2);
        owner.reset();
        EXPECT_TRUE(borrowed.ptInRegion(40, 40));
        EXPECT_EQ(RegionHandle::liveStorageCount(), before + 1);
    }
    EXPECT_EQ(RegionHandle::liveStorageCount(), before);
}

// An upright rectangle is made straight from two opposite corners, without a polygon: it
// must be the very region the polygon gives, whatever corner it starts at, in either
// direction, closed or not, under both fill modes, empty when flat, refused out of range.
TEST_F(RgnTest, AnUprightRectangleIsTheRegionOfItsPolygon)
{
    const int far = RegionHandle::coordinateLimit;
    struct Box
    {
        int x0, y0, x1, y1;
    };
    const Box boxes[] = {
        {0, 0, 10, 10},       {-35, -20, 40, 5},   {300, 0, 315, 3000},   {7, 7, 8, 8},
        {0, 0, 0, 10},        {0, 5, 10, 5},       {-far, -far, far, far}, {0, 0, far + 1, 10},
        {100, 200, 50, 120},  {0, 0, 20000, 200},
    };
    for (const Box& b : boxes) {
        const CPlanPoint ring[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
        for (int start = 0; start < 4; ++start) {
            for (int step : {1, 3}) { // one way round, then the other
                for (bool closed : {false, true}) {
                    for (int mode : {ALTERNATE, WINDING}) {
                        SCOPED_TRACE(testing::Message() << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1 << " start "
                                                        << start << " step " << step << " closed " << closed
                                                        << " mode " << mode);
                        std::vector<CPlanPoint> pts;
                        for (int k = 0; k < 4; ++k)
                            pts.push_back(ring[(start + k * step) % 4]);
                        if (closed)
                            pts.push_back(pts.front());
                        QPolygon polygon;
                        for (const CPlanPoint& p : pts)
                            polygon.append(QPoint(p.x, p.y));
                        const RegionHandle expected = RegionHandle::createPolygon(polygon, mode);

                        CRgn r;
                        EXPECT_EQ(r.createPolygonRgn(pts.data(), int(pts.size()), mode), !expected.isNull());
                        EXPECT_EQ(r.handle().isNull(), expected.isNull());
                        EXPECT_EQ(r.handle().isValid(), expected.isValid());
                        EXPECT_EQ(r.handle().region(), expected.region());
                    }
                }
            }
        }
    }
}

// A room's outline keeps the points where other walls meet its sides: an upright rectangle
// whose sides come in several straight pieces is made from its bounding corners too, and
// must be the very region its polygon gives. Outlines that only look like one (an L, a
// side that turns back, a rectangle walked twice, a piece of no length, a slanted piece)
// must give their polygon's region as well.
TEST_F(RgnTest, AnUprightRectangleInPiecesIsTheRegionOfItsPolygon)
{
    const auto regionOfPolygon = [](const std::vector<CPlanPoint>& pts, int mode) {
        QPolygon polygon;
        for (const CPlanPoint& p : pts)
            polygon.append(QPoint(p.x, p.y));
        return RegionHandle::createPolygon(polygon, mode);
    };
    const auto check = [&](const std::vector<CPlanPoint>& ring) {
        for (int start = 0; start < int(ring.size()); ++start) {
            for (int step : {1, -1}) {
                for (bool closed : {false, true}) {
                    for (int mode : {ALTERNATE, WINDING}) {
                        std::vector<CPlanPoint> pts;
                        const int n = int(ring.size());
                        for (int k = 0; k < n; ++k)
                            pts.push_back(ring[size_t(((start + k * step) % n + n) % n)]);
                        if (closed)
                            pts.push_back(pts.front());
                        std::string where;
                        for (const CPlanPoint& p : pts)
                            where += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
                        SCOPED_TRACE(where + "mode " + std::to_string(mode));
                        const RegionHandle expected = regionOfPolygon(pts, mode);
                        CRgn r;
                        EXPECT_EQ(r.createPolygonRgn(pts.data(), int(pts.size()), mode), !expected.isNull());
                        EXPECT_EQ(r.handle().isValid(), expected.isValid());
                        EXPECT_EQ(r.handle().region(), expected.region());
                    }
                }
            }
        }
    };
    // Rectangles with points on their sides, the corners taken in turn.
    const std::vector<std::vector<CPlanPoint>> rings = {
        {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 4}, {10, 10}, {6, 10}, {0, 10}, {0, 2}},
        {{-35, -20}, {40, -20}, {40, 5}, {0, 5}, {-35, 5}, {-35, 0}},
        {{300, 0}, {315, 0}, {315, 1500}, {315, 3000}, {300, 3000}, {300, 1000}},
        {{7, 7}, {8, 7}, {8, 8}, {7, 8}, {7, 7}, {7, 7}},
        {{100, 200}, {100, 150}, {100, 120}, {50, 120}, {50, 200}, {75, 200}},
        // Only look like one.
        {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {6, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {11, 5}, {10, 10}, {0, 10}},
        {{0, 0}, {0, 10}, {0, 5}},
    };
    for (const std::vector<CPlanPoint>& ring : rings)
        check(ring);
    // And a table of rectangles cut at pseudo-random places, some thousands of rows tall.
    unsigned state = 7;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    for (int round = 0; round < 40; ++round) {
        const int x0 = next(2000) - 1000, y0 = next(2000) - 1000;
        const int w = 1 + next(round % 4 == 0 ? 4000 : 300), h = 1 + next(round % 4 == 1 ? 4000 : 300);
        std::vector<CPlanPoint> ring;
        const auto side = [&](CPlanPoint from, CPlanPoint to) {
            ring.push_back(from);
            const int cuts = next(4);
            for (int c = 1; c <= cuts; ++c) {
                const CPlanPoint p(from.x + (to.x - from.x) * c / (cuts + 1), from.y + (to.y - from.y) * c / (cuts + 1));
                if (p != ring.back() && p != to)
                    ring.push_back(p);
            }
        };
        side({x0, y0}, {x0 + w, y0});
        side({x0 + w, y0}, {x0 + w, y0 + h});
        side({x0 + w, y0 + h}, {x0, y0 + h});
        side({x0, y0 + h}, {x0, y0});
        check(ring);
    }
}

// A polygon whose sides are all horizontal or vertical (a room's outline with jogs, a floor's
// outline with the spikes a node near a corner leaves) is made a band of rows at a time when
// filled odd-even: it must be the very region Qt makes of the polygon, cell for cell and
// rectangle for rectangle, from every start, both ways round, closed or not, under both
// fill modes.
TEST_F(RgnTest, APolygonWithUprightSidesIsQtsRegionOfIt)
{
    const auto check = [](const std::vector<CPlanPoint>& ring) {
        const int n = int(ring.size());
        for (int start = 0; start < n; ++start) {
            for (int step : {1, -1}) {
                for (bool closed : {false, true}) {
                    for (int mode : {ALTERNATE, WINDING}) {
                        std::vector<CPlanPoint> pts;
                        QPolygon polygon;
                        for (int k = 0; k < n; ++k)
                            pts.push_back(ring[size_t(((start + k * step) % n + n) % n)]);
                        if (closed)
                            pts.push_back(pts.front());
                        std::string where;
                        for (const CPlanPoint& p : pts) {
                            polygon.append(QPoint(p.x, p.y));
                            where += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
                        }
                        SCOPED_TRACE(where + "mode " + std::to_string(mode));
                        CRgn r;
                        ASSERT_TRUE(r.createPolygonRgn(pts.data(), int(pts.size()), mode));
                        EXPECT_EQ(r.handle().region(),
                                  QRegion(polygon, mode == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill));
                    }
                }
            }
        }
    };
    const std::vector<std::vector<CPlanPoint>> rings = {
        // L, U, a notch, a jog, a step.
        {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}},
        {{0, 0}, {3, 0}, {3, 7}, {7, 7}, {7, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {4, 0}, {4, 2}, {6, 2}, {6, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 6}, {12, 6}, {12, 10}, {0, 10}},
        {{-40, -30}, {0, -30}, {0, 0}, {40, 0}, {40, 30}, {-40, 30}},
        // Floor outlines of rooms with nodes close to a corner: spikes of no width.
        {{2416, 16}, {2714, 16}, {2714, 210}, {2714, 384}, {2410, 384}, {2416, 384}},
        {{6316, 16}, {6724, 16}, {6724, 244}, {6450, 244}, {6316, 244}, {6316, 250}},
        {{4806, 960}, {4806, 966}, {4980, 966}, {5034, 966}, {5034, 1284}, {4806, 1284}},
        {{4806, 2400}, {4806, 2316}, {5020, 2316}, {5024, 2316}, {5024, 2684}, {5030, 2684}, {4806, 2684}},
        // Two squares touching at a corner, one crossing itself, one walked twice, a
        // piece of no length, a flat one, two points.
        {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, -5}, {2, -5}, {2, 5}, {0, 5}},
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {10, 0}, {20, 0}},
        {{0, 0}, {0, 10}},
        // Taller than Qt's own scan is used for.
        {{0, 0}, {50, 0}, {50, 2400}, {30, 2400}, {30, 1200}, {0, 1200}},
    };
    for (const std::vector<CPlanPoint>& ring : rings)
        check(ring);
    // And rings that wander: level and upright steps in turn, crossing themselves freely.
    unsigned state = 11;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<CPlanPoint> ring{{0, 0}};
        const int turns = 2 + next(5);
        for (int k = 0; k < turns; ++k) {
            const CPlanPoint last = ring.back();
            ring.emplace_back(last.x + next(41) - 20, last.y);
            ring.emplace_back(ring.back().x, last.y + next(41) - 20);
        }
        // Back to the start's column; the closing side is then upright.
        ring.emplace_back(0, ring.back().y);
        check(ring);
    }
}
