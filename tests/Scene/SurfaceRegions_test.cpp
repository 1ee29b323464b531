#include "Scene/SurfaceRegions.h"

#include <QPolygon>
#include <QRegion>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The comparison codes by their definition through differences of regions: 1 the same cells,
// 0 the old region holds the new one, -2 the new one holds the old, -3 they overlap,
// -1 they do not meet.
int codeByDifferences(const QRegion& a, const QRegion& b)
{
    const QRegion both = a.intersected(b);
    if (both.isEmpty())
        return -1;
    if (a.subtracted(b).isEmpty() && b.subtracted(a).isEmpty())
        return 1;
    if (b.subtracted(both).isEmpty())
        return 0;
    if (a.subtracted(both).isEmpty())
        return -2;
    return -3;
}

QRegion polygonRegion(const std::vector<QPoint>& points)
{
    return QRegion(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::OddEvenFill);
}

TEST(SurfaceRegions, CompareRegionsGivesEachCodeByItsDefinition)
{
    const QRegion square(0, 0, 100, 100);
    const QRegion slanted = polygonRegion({{0, 0}, {100, 0}, {0, 100}});
    const QRegion ell = QRegion(0, 0, 100, 40).united(QRegion(0, 40, 40, 60));
    struct Case
    {
        const char* what;
        QRegion a, b;
        int code;
    };
    const std::vector<Case> cases = {
        {"the same slanted cells", slanted, polygonRegion({{0, 0}, {100, 0}, {0, 100}}), 1},
        {"the old square holds the triangle", square, slanted, 0},
        {"the new square holds the triangle", slanted, square, -2},
        {"the square holds the ell", square, ell, 0},
        {"an ell and a square across its corner", ell, QRegion(30, 30, 100, 100), -3},
        {"an ell and a square in its bend, bounds meeting", ell, QRegion(50, 50, 50, 50), -1},
        {"two slanted strips crossing", polygonRegion({{0, 0}, {10, 0}, {110, 100}, {100, 100}}),
         polygonRegion({{100, 0}, {110, 0}, {10, 100}, {0, 100}}), -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(codeByDifferences(c.a, c.b), c.code);
        EXPECT_EQ(HouseSurfaces::compareRegions(c.a, c.b, c.a.boundingRect(), c.b.boundingRect()), c.code);
    }

    // Slanted polygons that hold, meet or miss each other at random.
    std::mt19937 rng(20261218);
    const auto randomPolygon = [&rng] {
        std::vector<QPoint> points;
        const int n = 3 + int(rng() % 5);
        for (int i = 0; i < n; ++i)
            points.emplace_back(int(rng() % 60), int(rng() % 60));
        return polygonRegion(points);
    };
    int codes[5] = {0, 0, 0, 0, 0};
    for (int t = 0; t < 600; ++t) {
        const QRegion a = randomPolygon();
        QRegion b = randomPolygon();
        if (t % 3 == 1)
            b = a.intersected(b);
        else if (t % 3 == 2)
            b = a.united(b);
        if (a.isEmpty() || b.isEmpty())
            continue;
        const int expected = codeByDifferences(a, b);
        SCOPED_TRACE("pair " + std::to_string(t));
        ASSERT_EQ(HouseSurfaces::compareRegions(a, b, a.boundingRect(), b.boundingRect()), expected);
        ++codes[expected + 3];
    }
    // The pairs must keep giving every code but "the same" (each case above has it).
    EXPECT_GT(codes[0], 0);
    EXPECT_GT(codes[1], 0);
    EXPECT_GT(codes[2], 0);
    EXPECT_GT(codes[3], 0);
}

// What decides a new surface's place is the first old surface that is the same region or holds
// it: deciding() gives that entry of codes(), without the others.
TEST(SurfaceRegions, DecidingGivesTheEntryOfTheCodesThatDecides)
{
    std::mt19937 rng(20261219);
    const auto randomRegion = [&rng] {
        if (rng() % 3 == 0) {
            const int x = int(rng() % 50), y = int(rng() % 50);
            return RegionHandle::createRect(x, y, x + 1 + int(rng() % 40), y + 1 + int(rng() % 40));
        }
        QPolygon points;
        const int n = 3 + int(rng() % 5);
        for (int i = 0; i < n; ++i)
            points << QPoint(int(rng() % 80), int(rng() % 80));
        return RegionHandle::createPolygon(points, ALTERNATE);
    };
    int decided = 0, undecided = 0;
    for (int t = 0; t < 300; ++t) {
        std::vector<RegionHandle> oldHandles;
        std::vector<QRegion> old;
        for (int k = 0; k < 8; ++k) {
            oldHandles.push_back(randomRegion());
            old.push_back(oldHandles.back().region());
        }
        // An old region of touching pieces, as a region set from its rows may be.
        QRegion pieces;
        const QRect halves[2] = {QRect(0, 0, 30, 60), QRect(30, 0, 50, 60)};
        pieces.setRects(halves, 2);
        old.push_back(pieces);
        RegionHandle fresh = randomRegion();
        if (t % 2) {
            const RegionHandle within = RegionHandle::createRect(0, 0, 0, 0);
            RegionHandle::combine(within, fresh, oldHandles[rng() % oldHandles.size()], RGN_AND);
            fresh = within;
        }
        if (fresh.region().isEmpty())
            continue;
        const HouseSurfaces::OldSurfaces surfaces(old, std::vector<bool>(old.size(), true));
        std::vector<std::pair<int, int>> expected = surfaces.codes(fresh);
        if (expected.empty() || (expected.back().second != 0 && expected.back().second != 1))
            expected.clear();
        else
            expected.erase(expected.begin(), expected.end() - 1);
        SCOPED_TRACE("surface " + std::to_string(t));
        EXPECT_EQ(surfaces.deciding(fresh), expected);
        ++(expected.empty() ? undecided : decided);
    }
    EXPECT_GT(decided, 30);
    EXPECT_GT(undecided, 30);
}

} // namespace
