#include "plan/Plan.h"

#include <QPoint>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct PointCase {
    const char* shape;
    std::vector<CPlanPoint> polygon;
    int x, y;
    int expected;
};

std::ostream& operator<<(std::ostream& os, const PointCase& c)
{
    return os << c.shape << " (" << c.x << ", " << c.y << ")";
}

const std::vector<CPlanPoint> kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
const std::vector<CPlanPoint> kSteep = {{0, 0}, {10, 100}, {100, 100}, {100, 0}};
const std::vector<CPlanPoint> kFlat = {{0, 0}, {100, 10}, {100, -50}, {0, -50}};
const std::vector<CPlanPoint> kTriangle = {{0, 0}, {10, 10}, {20, 0}};
const std::vector<CPlanPoint> kPentagon = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
// A U whose notch (10..20 by 10..30) is open at y = 30; its notch floor is a horizontal
// edge that leftward rays at y = 10 run along.
const std::vector<CPlanPoint> kU = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                    {20, 10}, {10, 10}, {10, 30}, {0, 30}};
// Coordinates whose products overflow 32 bits.
const std::vector<CPlanPoint> kHuge = {{-50000, -50000}, {50000, -50000}, {0, 50000}};
const std::vector<CPlanPoint> kZeroArea = {{0, 0}, {10, 0}, {20, 0}};

class PointInPolygonTable : public ::testing::TestWithParam<PointCase>
{
};

} // namespace

TEST_P(PointInPolygonTable, Classifies)
{
    const PointCase& c = GetParam();
    const int n = static_cast<int>(c.polygon.size());
    EXPECT_EQ(pointInPolygon(c.x, c.y, c.polygon.data(), n), c.expected);
    EXPECT_EQ(pointInPolygon(c.x, c.y, c.polygon.data(), n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Plan, PointInPolygonTable,
    ::testing::Values(
        // Square: inside, on the outline (within tolerance), just outside.
        PointCase{"square", kSquare, 50, 50, 1}, PointCase{"square", kSquare, 100, 50, 1},
        PointCase{"square", kSquare, 0, 50, 1}, PointCase{"square", kSquare, 50, 100, 1},
        PointCase{"square", kSquare, 50, 0, 1}, PointCase{"square", kSquare, 100, 100, 1},
        PointCase{"square", kSquare, 101, 50, 0}, PointCase{"square", kSquare, -1, 50, 0},
        PointCase{"square", kSquare, 50, 101, 0}, PointCase{"square", kSquare, 50, -1, 0},
        PointCase{"square", kSquare, 150, 100, 0}, PointCase{"square", kSquare, -10, 0, 0},
        // Steep edge through (5, 50): the tolerance is horizontal.
        PointCase{"steep", kSteep, 5, 50, 1}, PointCase{"steep", kSteep, 6, 50, 1},
        PointCase{"steep", kSteep, 4, 50, 0},
        // Flat edge through (50, 5): the tolerance is vertical.
        PointCase{"flat", kFlat, 50, 5, 1}, PointCase{"flat", kFlat, 50, 4, 1},
        PointCase{"flat", kFlat, 50, 6, 0},
        // Rays through vertices.
        PointCase{"triangle", kTriangle, 15, 10, 0}, PointCase{"triangle", kTriangle, 10, 5, 1},
        PointCase{"triangle", kTriangle, 10, 10, 1}, PointCase{"triangle", kTriangle, 25, 0, 0},
        PointCase{"pentagon", kPentagon, 7, 10, 1}, PointCase{"pentagon", kPentagon, 20, 10, 0},
        PointCase{"pentagon", kPentagon, 5, 14, 1}, PointCase{"pentagon", kPentagon, 20, 15, 0},
        // Concave ring with horizontal edges.
        PointCase{"U", kU, 25, 10, 1}, PointCase{"U", kU, 5, 10, 1},
        PointCase{"U", kU, 15, 20, 0}, PointCase{"U", kU, 15, 5, 1},
        PointCase{"U", kU, 35, 10, 0}, PointCase{"U", kU, 25, 30, 1},
        PointCase{"U", kU, 15, 30, 0}, PointCase{"U", kU, 35, 30, 0},
        // Large plan coordinates.
        PointCase{"huge", kHuge, 0, 0, 1}, PointCase{"huge", kHuge, 0, -49999, 1},
        PointCase{"huge", kHuge, 40000, 40000, 0}, PointCase{"huge", kHuge, -30000, 20000, 0},
        // Degenerate polygons answer only by the vertex and on-edge rules.
        PointCase{"zero-area", kZeroArea, 10, 0, 1}, PointCase{"zero-area", kZeroArea, 5, 0, 1},
        PointCase{"zero-area", kZeroArea, 5, 1, 0},
        PointCase{"segment", {{0, 0}, {10, 0}}, 5, 0, 1},
        PointCase{"segment", {{0, 0}, {10, 0}}, 11, 0, 0},
        PointCase{"point", {{3, 4}}, 3, 4, 1}, PointCase{"point", {{3, 4}}, 4, 4, 0}));

TEST(Plan, PointInPolygonOfNothing)
{
    EXPECT_EQ(pointInPolygon(0, 0, nullptr, 3), 0);
    EXPECT_EQ(pointInPolygon(0, 0, kSquare.data(), 0), 0);
}

TEST(Plan, TrimSpaces)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"  ab cd  ", "ab cd"},
        {"\tab ", "\tab"},
        {"ab\n ", "ab\n"},
        {"x", "x"},
        {" x", "x"},
        {"x ", "x"},
    };
    for (Case& c : cases) {
        std::string s = c.in;
        trimSpaces(s);
        EXPECT_EQ(s, c.out) << "'" << c.in << "'";
    }
}

TEST(Plan, PlanPointValues)
{
    const CPlanPoint a(3, -4);
    const CPlanPoint b(10, 20);
    EXPECT_EQ(a + b, CPlanPoint(13, 16));
    EXPECT_EQ(b - a, CPlanPoint(7, 24));
    EXPECT_NE(a, CPlanPoint(3, 4));
    EXPECT_NE(a, CPlanPoint(-3, -4));
    CPlanPoint c;
    CPlanPoint d;
    d = c = a;
    EXPECT_EQ(d, a);

    QPoint q;
    toQPoint(&q, a);
    EXPECT_EQ(q, QPoint(3, -4));
    const CPlanPoint ring[3] = {{1, 2}, {3, 4}, {5, 6}};
    QPoint qs[3];
    toQPointArray(qs, ring, 3);
    EXPECT_EQ(qs[0], QPoint(1, 2));
    EXPECT_EQ(qs[2], QPoint(5, 6));
}

TEST(Plan, RotatedRectangleRegion)
{
    const double centre[2] = {100.0, 50.0};
    {
        // Unturned: corners (80, 60), (120, 60), (120, 40), (80, 40).
        CRgn rgn;
        ASSERT_TRUE(makeRotatedRectRgn(&rgn, centre, 40.0, 20.0, 0.0));
        CRgn expected;
        expected.createRectRgn(80, 40, 120, 60);
        EXPECT_TRUE(rgn.equalRgn(&expected));
        rgn.deleteObject();
        expected.deleteObject();
    }
    {
        // A quarter turn with pi as 3.1415927f leaves the cosine just below zero, so the
        // truncated corners sit a centimetre off the ideal box 90..110 by 30..70.
        CRgn rgn;
        ASSERT_TRUE(makeRotatedRectRgn(&rgn, centre, 40.0, 20.0, 90.0));
        const CPlanPoint corners[4] = {{90, 69}, {89, 29}, {109, 30}, {110, 70}};
        CRgn expected;
        expected.createPolygonRgn(corners, 4, ALTERNATE);
        EXPECT_TRUE(rgn.equalRgn(&expected));
        EXPECT_TRUE(rgn.ptInRegion(100, 31));
        EXPECT_FALSE(rgn.ptInRegion(111, 50));
        rgn.deleteObject();
        expected.deleteObject();
    }
    {
        const double farAway[2] = {1e12, 0.0};
        CRgn rgn;
        EXPECT_FALSE(makeRotatedRectRgn(&rgn, farAway, 40.0, 20.0, 0.0));
        EXPECT_TRUE(rgn.handle().isNull());
        EXPECT_FALSE(makeRotatedRectRgn(nullptr, centre, 40.0, 20.0, 0.0));
    }
}

// An upright rectangle answers from its box: every whole point in and around rectangles of
// several shapes, from every corner and both ways round, must be classified as the same
// ring with a point added halfway along a side (which takes the general crossing test).
TEST(Plan, PointInAnUprightRectangleIsClassifiedAsByItsOutline)
{
    const std::array<int, 4> boxes[] = {{0, 0, 10, 10}, {-35, -20, 40, 5}, {300, 0, 330, 3000},
                                        {7, 7, 8, 8},   {0, 0, 1, 40},     {-50000, -50000, 50000, 50000}};
    for (const auto& b : boxes) {
        const CPlanPoint corners[4] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
        for (int start = 0; start < 4; ++start) {
            for (int step : {1, 3}) {
                std::vector<CPlanPoint> ring;
                for (int k = 0; k < 4; ++k)
                    ring.push_back(corners[(start + k * step) % 4]);
                // The same outline with a point halfway along its first side (rounded down,
                // so on the side for sides of odd length too).
                std::vector<CPlanPoint> pieces = ring;
                pieces.insert(pieces.begin() + 1, CPlanPoint(ring[0].x + (ring[1].x - ring[0].x) / 2,
                                                             ring[0].y + (ring[1].y - ring[0].y) / 2));
                const auto check = [&](int x, int y) {
                    SCOPED_TRACE(testing::Message() << b[0] << "," << b[1] << " " << b[2] << "," << b[3] << " start "
                                                    << start << " step " << step << " at " << x << "," << y);
                    EXPECT_EQ(pointInPolygon(x, y, ring.data(), 4), pointInPolygon(x, y, pieces.data(), 5));
                };
                for (int x : {b[0] - 2, b[0] - 1, b[0], b[0] + 1, (b[0] + b[2]) / 2, b[2] - 1, b[2], b[2] + 1, b[2] + 2})
                    for (int y : {b[1] - 2, b[1] - 1, b[1], b[1] + 1, (b[1] + b[3]) / 2, b[3] - 1, b[3], b[3] + 1, b[3] + 2})
                        check(x, y);
            }
        }
    }
}
