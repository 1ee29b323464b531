/*
 * Feeds wall segments to RegionSearch and checks the closed walks it reports, with a
 * literal::Search serving as reference. Walls become points and edges first, a run then walks
 * them, and the cycles are copied out as coordinate rings; results are valid after a run and until
 * the next reset. Small hand-made plans are compared with exact rings, including their order and
 * starting point. Larger, looping and pseudo-random plans are checked by count, area, or
 * index-by-index agreement with the reference.
 */
#include "plan/RegionSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LiteralRegionSearch.h"

namespace {

using Wall = std::array<int, 4>; // x1, y1, x2, y2
using Ring = std::vector<std::pair<int, int>>;

// Feeds walls the way room detection does: both ends, then the edge between them.
void addWalls(RegionSearch& search, const std::vector<Wall>& walls)
{
    // Adding a known coordinate returns its existing index, so walls that meet share a point and
    // become connected. Wall order fixes the point and edge numbering, and through it the order in
    // which rings are found.
    for (const Wall& w : walls) {
        const int a = search.regionSearchAddPoint(w[0], w[1]);
        const int b = search.regionSearchAddPoint(w[2], w[3]);
        search.regionSearchAddEdge(a, b);
    }
}

// Rings keep the start point and direction of the walk. Comparing them with == is therefore
// strict: the same square started at another corner counts as different.
std::vector<Ring> cyclesOf(const RegionSearch& search)
{
    std::vector<Ring> result;
    std::vector<CPlanPoint> points;
    for (int i = 0; i < search.regionSearchCycleCount(); ++i) {
        // The buffer is reused between cycles, which relies on the call replacing its contents
        // instead of appending.
        search.regionSearchGetCycle(i, points);
        Ring ring;
        for (const CPlanPoint& p : points)
            ring.emplace_back(p.x, p.y);
        result.push_back(ring);
    }
    return result;
}

std::vector<Ring> search(const std::vector<Wall>& walls)
{
    RegionSearch s;
    s.regionSearchReset();
    addWalls(s, walls);
    s.regionSearchRun();
    return cyclesOf(s);
}

// Sums (y1 + y2) * (x1 - x2) over the sides, which is positive for a counter-clockwise ring with y
// pointing up. For the square (0,0), (100,0), (100,100), (0,100) only the top side contributes:
// (100 + 100) * (100 - 0) = 20000, twice the area of 10000. An empty ring gives 0.
long long twiceArea(const Ring& ring)
{
    long long s = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& p = ring[i];
        // The modulo joins the last point back to the first, so a ring does not repeat its start.
        const auto& q = ring[(i + 1) % ring.size()];
        s += (long long)(p.second + q.second) * (p.first - q.first);
    }
    return s;
}

// The closed square from (x, y) to (x + size, y + size), counter-clockwise.
std::vector<Wall> square(int x, int y, int size)
{
    return {{x, y, x + size, y},
            {x + size, y, x + size, y + size},
            {x + size, y + size, x, y + size},
            {x, y + size, x, y}};
}

// The walls of a stay in front, so they get the lower point and edge indices and their rings are
// expected first.
std::vector<Wall> operator+(std::vector<Wall> a, const std::vector<Wall>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SearchCase
{
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::vector<Wall> walls;
    // Expected rings in the order they are found, each beginning at the point where its walk
    // starts.
    std::vector<Ring> cycles;
};

// GoogleTest uses this to show the parameter in its output, which would otherwise be a dump of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const SearchCase& c)
{
    return os << c.name;
}

class RegionSearchCases : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(RegionSearchCases, FindsTheRegionsInWalkOrder)
{
    const SearchCase& c = GetParam();
    const std::vector<Ring> found = search(c.walls);
    EXPECT_EQ(found, c.cycles);
    for (const Ring& ring : found)
        EXPECT_GE(twiceArea(ring), 0) << "a clockwise walk was kept";
}

const Ring kUnit = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

// A wall can border a room on both sides, once in each direction. In TwoSquaresSharingAnEdge the
// left ring passes (100,0) to (100,100), while the right ring starts with the same wall reversed,
// (100,100) to (100,0). Changing the order of walls in a case can change the expected start
// points.
INSTANTIATE_TEST_SUITE_P(
    Plans, RegionSearchCases,
    ::testing::Values(
        SearchCase{"Square", square(0, 0, 100), {kUnit}},
        // The clockwise walk around the square is dropped however the walls run.
        SearchCase{"SquareDrawnClockwise",
                   {{0, 0, 0, 100}, {0, 100, 100, 100}, {100, 100, 100, 0}, {100, 0, 0, 0}},
                   {{{0, 100}, {0, 0}, {100, 0}, {100, 100}}}},
        SearchCase{"TwoSquaresSharingAnEdge",
                   square(0, 0, 100) + std::vector<Wall>{{100, 0, 200, 0}, {200, 0, 200, 100},
                                                         {200, 100, 100, 100}},
                   {kUnit, {{100, 100}, {100, 0}, {200, 0}, {200, 100}}}},
        SearchCase{"DanglingEdgeOutward", square(0, 0, 100) + std::vector<Wall>{{100, 100, 200, 200}},
                   {kUnit}},
        // Walks that reach (100,100) turn into the stub and stop; the walk that
        // starts there closes.
        SearchCase{"DanglingEdgeInward", square(0, 0, 100) + std::vector<Wall>{{100, 100, 50, 50}},
                   {{{100, 100}, {0, 100}, {0, 0}, {100, 0}}}},
        SearchCase{"FigureEight", square(0, 0, 100) + square(100, 100, 100),
                   {kUnit, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}}},
        // Zero area counts as counter-clockwise: the flat triangle is kept.
        SearchCase{"CollinearTriangle", {{0, 0, 100, 0}, {100, 0, 200, 0}, {200, 0, 0, 0}},
                   {{{0, 0}, {100, 0}, {200, 0}}}},
        SearchCase{"DuplicateEdge", square(0, 0, 100) + std::vector<Wall>{{0, 0, 100, 0}}, {kUnit}},
        SearchCase{"OpenChain", {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}}, {}},
        SearchCase{"ZeroLengthEdge", square(0, 0, 100) + std::vector<Wall>{{100, 0, 100, 0}}, {kUnit}},
        SearchCase{"Empty", {}, {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST(RegionSearch, PointsAreSharedAndEdgesNeedKnownPoints)
{
    RegionSearch s;
    EXPECT_EQ(s.regionSearchAddPoint(10, 20), 0);
    EXPECT_EQ(s.regionSearchAddPoint(-10, 20), 1);
    EXPECT_EQ(s.regionSearchAddPoint(10, 20), 0);
    // The coordinates of the first point swapped make a different point, so it gets the next free
    // index.
    EXPECT_EQ(s.regionSearchAddPoint(20, 10), 2);
    // The return value is the number of edges after adding, not the index of the new edge.
    EXPECT_EQ(s.regionSearchAddEdge(0, 1), 1);
    EXPECT_EQ(s.regionSearchAddEdge(1, 2), 2);
    // Points 0 to 2 exist, so 3 is just past the end. The size check below shows that refused
    // edges are not stored.
    EXPECT_EQ(s.regionSearchAddEdge(1, 3), -1);
    EXPECT_EQ(s.regionSearchAddEdge(-1, 0), -1);
    EXPECT_EQ(s.regionEdges().size(), 2u);

    // Starts non-empty so that the check proves the call clears the vector when there is no such
    // cycle.
    std::vector<CPlanPoint> out{CPlanPoint(1, 1)};
    EXPECT_EQ(s.regionSearchGetCycle(0, out), 0);
    EXPECT_TRUE(out.empty());
}

// The angle is measured at the middle point, clockwise from the way back to the way out. Arriving
// at (100,0) from the origin, the way back points at 180 degrees; leaving upward at 90 degrees
// gives a difference of 90, and leaving downward at -90 gives 270.
TEST(RegionSearch, TurnAngles)
{
    RegionSearch s;
    const int o = s.regionSearchAddPoint(0, 0);
    const int e = s.regionSearchAddPoint(100, 0);
    const int ee = s.regionSearchAddPoint(200, 0);
    const int ne = s.regionSearchAddPoint(100, 100);
    const int se = s.regionSearchAddPoint(100, -100);
    EXPECT_NEAR(s.regionSearchTurnAngle(o, e, ee), M_PI, 1e-9);           // straight on
    EXPECT_NEAR(s.regionSearchTurnAngle(o, e, ne), M_PI / 2, 1e-9);       // left
    EXPECT_NEAR(s.regionSearchTurnAngle(o, e, se), 3 * M_PI / 2, 1e-9);   // right
    EXPECT_NEAR(s.regionSearchTurnAngle(o, e, o), 0.0, 1e-9);             // back
    EXPECT_TRUE(std::isnan(s.regionSearchTurnAngle(o, e, e)));            // zero length
}

TEST(RegionSearch, ResetStartsAFreshSearchAndASecondRunFindsOnlyRepeats)
{
    RegionSearch s;
    // The squares share the side from (0,100) to (100,100), which is therefore added twice, once
    // in each direction.
    addWalls(s, square(0, 0, 100) + square(0, 100, 100));
    s.regionSearchRun();
    const std::vector<Ring> first = cyclesOf(s);
    ASSERT_EQ(first.size(), 2u);
    s.regionSearchRun();
    // Without a reset the earlier cycles remain, and rings found again are not appended.
    EXPECT_EQ(cyclesOf(s), first);

    s.regionSearchReset();
    EXPECT_EQ(s.regionSearchCycleCount(), 0);
    EXPECT_TRUE(s.regionPoints().empty());
    addWalls(s, square(500, 500, 30));
    s.regionSearchRun();
    EXPECT_EQ(cyclesOf(s), (std::vector<Ring>{{{500, 500}, {530, 500}, {530, 530}, {500, 530}}}));
    EXPECT_EQ(s.regionSizeCounts().size(), 1u);
}

// Beyond the old fixed tables: more than 1000 points and edges, more than 100
// rooms, and a room outline of more than 100 points.
TEST(RegionSearch, LargePlansAreComplete)
{
    const int n = 40; // 1600 rooms, 1681 points, 3280 edges
    std::vector<Wall> walls;
    // There are n + 1 grid lines each way for n cells, hence the inclusive bound. Each inner pass
    // adds one horizontal and one vertical wall: 41 * 40 * 2 = 3280.
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            walls.push_back({j * 100, i * 100, (j + 1) * 100, i * 100});
            walls.push_back({i * 100, j * 100, i * 100, (j + 1) * 100});
        }
    }
    const std::vector<Ring> found = search(walls);
    ASSERT_EQ(found.size(), std::size_t(n * n));
    // Pairs compare by x and then y, so the smallest point of a cell is its lower left corner.
    // With the ring count already fixed at 1600, as many distinct corners prove that no cell was
    // reported twice.
    std::set<std::pair<int, int>> cells;
    for (const Ring& ring : found) {
        ASSERT_EQ(ring.size(), 4u);
        EXPECT_EQ(twiceArea(ring), 2 * 100 * 100);
        const auto corner = *std::min_element(ring.begin(), ring.end());
        cells.insert(corner);
    }
    EXPECT_EQ(cells.size(), std::size_t(n * n));

    // A 150-sided room.
    Ring outline;
    // Neighbouring points are about 209 units apart, so rounding to integers cannot merge them.
    // The walls follow the outline counter-clockwise from (5000,0), so the ring must come back
    // with the same start.
    for (int k = 0; k < 150; ++k) {
        const double a = 2 * M_PI * k / 150;
        outline.emplace_back(int(std::lround(5000 * std::cos(a))), int(std::lround(5000 * std::sin(a))));
    }
    std::vector<Wall> ring;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const auto& p = outline[k];
        const auto& q = outline[(k + 1) % outline.size()];
        ring.push_back({p.first, p.second, q.first, q.second});
    }
    EXPECT_EQ(search(ring), std::vector<Ring>{outline});
}

// Two edges leave (100,0) upward in the same direction, to (100,100) and to
// (100,200). The walk that starts down the long one turns back up the short one
// and then circles (100,0), (100,100), (200,0) for ever without reaching its
// start again; it has to end, and the triangle is still found by a later walk.
TEST(RegionSearch, AWalkThatNeverClosesEnds)
{
    const std::vector<Wall> walls = {{100, 100, 100, 0}, {100, 200, 0, 100}, {100, 200, 100, 0},
                                     {100, 100, 200, 0}, {100, 0, 200, 0}};
    literal::Search oracle;
    oracle.reset();
    // C++ does not fix which of the two addPoint arguments runs first, so the numbering may vary;
    // only the overflow flag is read from this run.
    for (const Wall& w : walls)
        oracle.addEdge(oracle.addPoint(w[0], w[1]), oracle.addPoint(w[2], w[3]));
    oracle.run();
    ASSERT_TRUE(oracle.overflow) << "the plan no longer has an endless walk";

    const std::vector<Ring> found = search(walls);
    for (const Ring& ring : found)
        EXPECT_GE(twiceArea(ring), 0);
    EXPECT_EQ(found, (std::vector<Ring>{{{100, 0}, {200, 0}, {100, 100}}}));
}

// --- Comparison with the table-scan version on generated plans --------------

struct GeneratedPlan
{
    std::vector<Wall> walls;
};

// Rooms on a lattice with some walls missing, some walls drawn over two cells
// (overlapping the single ones) and some drawn twice, in random order and direction.
GeneratedPlan latticePlan(std::mt19937& rng)
{
    std::uniform_int_distribution<int> sizeDist(1, 6);
    const int w = sizeDist(rng), h = sizeDist(rng);
    // Gives a cell size of 50, 100, 150 or 200.
    const int step = 50 + int(rng() % 4) * 50;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double keep = 0.55 + 0.45 * u(rng);
    GeneratedPlan plan;
    // Scales lattice positions to coordinates and flips a coin for the drawing direction.
    auto add = [&](int x1, int y1, int x2, int y2) {
        if (u(rng) < 0.5)
            plan.walls.push_back({x1 * step, y1 * step, x2 * step, y2 * step});
        else
            plan.walls.push_back({x2 * step, y2 * step, x1 * step, y1 * step});
    };
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x) {
            if (x < w && u(rng) < keep)
                add(x, y, x + 1, y);
            if (y < h && u(rng) < keep)
                add(x, y, x, y + 1);
            // x + 1 < w keeps the far end x + 2 within the lattice.
            if (x + 1 < w && u(rng) < 0.015)
                add(x, y, x + 2, y);
            if (x < w && y < h && u(rng) < 0.05)
                add(x, y, x + 1, y + 1);
        }
    }
    // The count is taken before copies are appended, so duplicates are picked from the original
    // walls. With fewer than ten walls n / 10 is 0 and the loop is skipped, which also keeps the
    // modulo away from n == 0.
    const std::size_t n = plan.walls.size();
    for (std::size_t k = 0; k < n / 10; ++k)
        plan.walls.push_back(plan.walls[rng() % n]);
    std::shuffle(plan.walls.begin(), plan.walls.end(), rng);
    return plan;
}

// Arbitrary segments between the points of a small lattice: crossings,
// overlaps, spikes and repeated edges.
GeneratedPlan scatterPlan(std::mt19937& rng)
{
    // Three to six points per side and 3 to 27 segments. Both ends may fall on the same point,
    // giving a wall of no length.
    const int side = 3 + int(rng() % 4);
    const int edges = 3 + int(rng() % 25);
    GeneratedPlan plan;
    for (int k = 0; k < edges; ++k) {
        plan.walls.push_back({int(rng() % side) * 70, int(rng() % side) * 70, int(rng() % side) * 70,
                              int(rng() % side) * 70});
    }
    return plan;
}

TEST(RegionSearch, MatchesTheTableScanVersionOnGeneratedPlans)
{
    // One generator feeds all plans in turn, so plan t depends on every draw before it. An added
    // or removed draw changes the later plans.
    std::mt19937 rng(20240611);
    auto oracle = std::make_unique<literal::Search>();
    RegionSearch s;
    int compared = 0, withCycles = 0;
    const int plans = 3000;
    for (int t = 0; t < plans; ++t) {
        const GeneratedPlan plan = (t % 2) ? latticePlan(rng) : scatterPlan(rng);
        oracle->reset();
        s.regionSearchReset();
        for (const Wall& w : plan.walls) {
            // Separate statements fix the order in which the ends are numbered. Both searches must
            // agree on these indices, since cycles are compared as indices further down.
            const int a = oracle->addPoint(w[0], w[1]);
            const int b = oracle->addPoint(w[2], w[3]);
            oracle->addEdge(a, b);
            ASSERT_EQ(s.regionSearchAddPoint(w[0], w[1]), a);
            ASSERT_EQ(s.regionSearchAddPoint(w[2], w[3]), b);
            s.regionSearchAddEdge(a, b);
        }
        oracle->run();
        s.regionSearchRun();
        if (oracle->overflow) {
            // Outside what the table version supports (an endless walk, mostly):
            // the search still ends, and keeps no clockwise walk.
            for (const Ring& ring : cyclesOf(s))
                ASSERT_GE(twiceArea(ring), 0);
            continue;
        }
        // Of 3000 plans, more than 2250 must get here and more than 750 must have at least two
        // cycles, or the test fails for lack of coverage.
        ++compared;
        SCOPED_TRACE("plan " + std::to_string(t));
        ASSERT_EQ(s.regionSearchCycleCount(), oracle->cycleCount);
        for (int c = 0; c < oracle->cycleCount; ++c) {
            // The row's valid entries are its first cycleSizes[c] ones.
            const std::vector<int> expected(oracle->cycles[c], oracle->cycles[c] + oracle->cycleSizes[c]);
            ASSERT_EQ(s.cycleIndices(c), expected) << "cycle " << c;
        }
        EXPECT_EQ(s.regionEdgesLeft(), oracle->edgesLeft);
        ASSERT_EQ(int(s.regionSizeCounts().size()), oracle->sizeCountCount);
        for (int k = 0; k < oracle->sizeCountCount; ++k) {
            EXPECT_EQ(s.regionSizeCounts()[k].size, oracle->sizeCount[k][0]);
            EXPECT_EQ(s.regionSizeCounts()[k].count, oracle->sizeCount[k][1]);
        }
        // Compares the final state of the walk flags too, by position, so both searches must store
        // the same edges in the same order.
        for (int e = 0; e < oracle->edgeCount; ++e) {
            EXPECT_EQ(s.regionEdges()[e].used, oracle->edgeUsed[e]);
            EXPECT_EQ(s.regionEdges()[e].visited, oracle->edgeVisited[e]);
        }
        if (oracle->cycleCount > 1)
            ++withCycles;
    }
    // The generators must keep producing plans worth comparing.
    EXPECT_GT(compared, plans * 3 / 4);
    EXPECT_GT(withCycles, plans / 4);
}

} // namespace
