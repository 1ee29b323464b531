// Our scan conversion of polygons gives exactly the region Qt's polygon constructor gives,
// without its cost on tall polygons.
#include "platform/PolygonScan.h"
#include "platform/RegionHandle.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

QRegion scanned(const QPolygon& ring, Qt::FillRule rule)
{
    const std::vector<QRect> rects = scanPolygon(ring, rule);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

std::string describe(const QPolygon& ring)
{
    std::string out;
    for (const QPoint& p : ring)
        out += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") ";
    return out;
}

struct ShapeCase
{
    const char* what;
    QPolygon ring;
};

class PolygonScanShapes : public ::testing::TestWithParam<ShapeCase>
{
};

// The cells Qt's region covers, by both rules; by the odd-even rule also Qt's rectangles
// (QRegion's == compares them).
void expectQtsRegion(const QPolygon& ring, const std::string& what)
{
    EXPECT_EQ(scanned(ring, Qt::OddEvenFill), QRegion(ring, Qt::OddEvenFill)) << what << " odd-even";
    EXPECT_TRUE(scanned(ring, Qt::WindingFill).xored(QRegion(ring, Qt::WindingFill)).isEmpty()) << what << " winding";
}

TEST_P(PolygonScanShapes, GivesQtsRegion)
{
    expectQtsRegion(GetParam().ring, GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(
    PolygonScan, PolygonScanShapes,
    ::testing::Values(
        ShapeCase{"slanted triangle", QPolygon({{0, 0}, {10, 7}, {3, 9}})},
        ShapeCase{"square", QPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
        ShapeCase{"wall face at an angle", QPolygon({{9, -12}, {-9, 12}, {391, 312}, {409, 288}})},
        ShapeCase{"bow tie (crossing itself)", QPolygon({{0, 0}, {40, 30}, {40, 0}, {0, 30}})},
        ShapeCase{"star: the middle is inside only by winding",
                  QPolygon({{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}})},
        ShapeCase{"concave with a notch", QPolygon({{0, 0}, {60, 0}, {60, 40}, {30, 15}, {0, 40}})},
        ShapeCase{"repeated and collinear points", QPolygon({{0, 0}, {0, 0}, {20, 0}, {40, 0}, {40, 25}, {0, 25}, {0, 0}})},
        ShapeCase{"all on one line", QPolygon({{0, 0}, {10, 10}, {20, 20}})},
        ShapeCase{"negative coordinates", QPolygon({{-300, -200}, {-10, -250}, {-40, -5}})},
        ShapeCase{"thin sliver 3,000 rows tall", QPolygon({{0, 0}, {4000, 3000}, {10, 20}})}));

// Random rings, many crossing themselves: every one equals Qt's region.
TEST(PolygonScan, RandomRingsGiveQtsRegion)
{
    std::mt19937 random(20261215);
    for (int k = 0; k < 300; ++k) {
        QPolygon ring;
        const int corners = 3 + int(random() % 9);
        const int span = k % 2 ? 60 : 1000;
        for (int i = 0; i < corners; ++i)
            ring << QPoint(int(random() % span) - span / 2, int(random() % span) - span / 2);
        expectQtsRegion(ring, describe(ring));
        if (::testing::Test::HasFailure())
            return;
    }
}

// The sliver a broken house file made (Qt needs minutes for it) is made at once, within the
// polygon's bounds, and narrow: its area is a fraction of its bounding box's.
TEST(PolygonScan, ATallSliverIsMadeWithinItsBounds)
{
    const QPolygon sliver({{-30489, -22887}, {33110, 24812}, {197, 167}});
    const RegionHandle region = RegionHandle::createPolygon(sliver, ALTERNATE);
    ASSERT_TRUE(region.isValid());
    const QRegion cells = region.region();
    EXPECT_TRUE(sliver.boundingRect().contains(cells.boundingRect()));
    EXPECT_EQ(cells, scanned(sliver, Qt::OddEvenFill));
    long long area = 0;
    int rows = 0;
    for (const QRect& r : cells) {
        area += (long long)r.width() * r.height();
        rows += r.height();
    }
    EXPECT_GT(rows, 20000);
    EXPECT_LT(area, (long long)sliver.boundingRect().width() * sliver.boundingRect().height() / 100);
}

} // namespace
