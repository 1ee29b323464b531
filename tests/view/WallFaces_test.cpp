/*
 * Checks the geometry that finds where a line of sight meets a wall or the ground, and two small
 * rules for catalogue drops. It goes from one ray against one parallelogram, through the five
 * faces of a wall, to a plane widened past its edges; the drop tests sort text by its digits and
 * fit large counts into a progress bar. Points are in scene coordinates, with y up and plan y
 * running along scene z.
 */
#include "view/WallFaces.h"

#include "Scene/Wall.h"
#include "view/CatalogueDrop.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using WallFaces::rayHitsParallelogram;

namespace {

// direction is not a unit vector: it reaches from the origin to the end of the ray, so only t from
// 0 to 1 counts. crossing matters only where hits is true.
struct RayCase
{
    const char* name;
    CVector3 origin, direction;
    bool hits;
    CVector3 crossing;
};

// The unit square in the plane y = 0 (corner at the origin, edges along x and z).
const CVector3 kCorner(0.0f, 0.0f, 0.0f);
const CVector3 kEdgeX(1.0f, 0.0f, 0.0f);
const CVector3 kEdgeZ(0.0f, 0.0f, 1.0f);

} // namespace

TEST(WallFaces, RayAgainstAParallelogram)
{
    // From height 3 with direction -2 the plane would be met at t = 1.5, past the end, while t = 1
    // exactly is still a hit. A ray lying in the plane has no single crossing and is a miss.
    const RayCase cases[] = {
        {"straight down inside", {0.25f, 1.0f, 0.5f}, {0.0f, -2.0f, 0.0f}, true, {0.25f, 0.0f, 0.5f}},
        {"slanted down inside", {0.0f, 1.0f, 0.0f}, {0.5f, -1.0f, 0.5f}, true, {0.5f, 0.0f, 0.5f}},
        {"parallel to the plane", {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, false, {}},
        {"in the plane", {0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 1.0f}, false, {}},
        {"crosses outside the edges", {2.0f, 1.0f, 0.5f}, {0.0f, -2.0f, 0.0f}, false, {}},
        {"stops before the plane (t > 1)", {0.5f, 3.0f, 0.5f}, {0.0f, -2.0f, 0.0f}, false, {}},
        {"points away (t < 0)", {0.5f, 1.0f, 0.5f}, {0.0f, 2.0f, 0.0f}, false, {}},
        {"ends on the plane (t = 1)", {0.5f, 1.0f, 0.5f}, {0.0f, -1.0f, 0.0f}, true, {0.5f, 0.0f, 0.5f}},
    };
    for (const RayCase& c : cases) {
        // -9 lies outside the crossings in the table, so an untouched value can be told from a
        // written one.
        CVector3 out(-9.0f, -9.0f, -9.0f);
        EXPECT_EQ(rayHitsParallelogram(c.origin, c.direction, kCorner, kEdgeX, kEdgeZ, &out), c.hits) << c.name;
        if (c.hits) {
            EXPECT_NEAR(out.x, c.crossing.x, 1e-5) << c.name;
            EXPECT_NEAR(out.y, c.crossing.y, 1e-5) << c.name;
            EXPECT_NEAR(out.z, c.crossing.z, 1e-5) << c.name;
        } else {
            EXPECT_EQ(out.x, -9.0f) << c.name << ": a miss writes nothing";
        }
    }
}

class WallFaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 400 long along plan x, 30 thick, 300 high: face 1 looks to plan y < 0 (scene -z).
        wall = std::make_unique<CWall>();
        // Half of 30, so the long sides lie at scene z = -15 and z = 15.
        wall->setHalfThickness(15);
        const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(400, 0)};
        wall->setEndPoints(ends, 2);
    }
    std::unique_ptr<CWall> wall;
};

TEST_F(WallFaceTest, TheSideTheEyeLooksAtIsTheFaceAndTheTopFromAbove)
{
    struct Case
    {
        const char* name;
        CVector3 eye, hit;
        int face;
        CVector3 entry;
    };
    // In the first aslant row z goes from -600 to -10 and meets -15 at t = 585 / 590 = 0.9915, so
    // x = -100 + 250 * 0.9915 = 147.88. The last row stops at z = -100, 85 short of the face, and
    // gets -1.
    const Case cases[] = {
        // Hit points as the depth buffer gives them, a little inside the wall: the entry
        // is where the sight line crosses the face.
        {"face 1 side", {200, 150, -500}, {200, 150, -10}, 1, {200, 150, -15}},
        {"face 1 side, aslant", {-100, 200, -600}, {150, 120, -10}, 1, {147.881f, 120.678f, -15}},
        {"face 2 side", {200, 150, 500}, {200, 150, 10}, 2, {200, 150, 15}},
        {"face 2 side, steep", {100, 100, 700}, {100, 100, 5}, 2, {100, 100, 15}},
        {"from above", {200, 1000, 0}, {200, 290, 0}, 3, {200, 300, 0}},
        {"start end", {-500, 150, 0}, {10, 150, 0}, 4, {0, 150, 0}},
        {"far end", {900, 150, 0}, {390, 150, 0}, 5, {400, 150, 0}},
        {"past the wall", {200, 150, -500}, {200, 150, -100}, -1, {}},
    };
    for (const Case& c : cases) {
        CVector3 entry(-1.0f, -1.0f, -1.0f);
        EXPECT_EQ(WallFaces::faceUnderSight(wall.get(), c.eye, c.hit, &entry), c.face) << c.name;
        if (c.face > 0) {
            EXPECT_NEAR(entry.x, c.entry.x, 0.05) << c.name;
            EXPECT_NEAR(entry.y, c.entry.y, 0.05) << c.name;
            EXPECT_NEAR(entry.z, c.entry.z, 0.05) << c.name;
        }
    }
    EXPECT_EQ(WallFaces::faceUnderSight(nullptr, {0, 0, -100}, {0, 0, 0}, nullptr), -1);
}

TEST_F(WallFaceTest, TheFaceTowardsTheEyeWinsOverTheOneFacingAway)
{
    // A sight line through the whole wall crosses both sides; only the side that looks
    // towards the eye counts.
    EXPECT_EQ(WallFaces::faceUnderSight(wall.get(), {200, 150, -500}, {200, 150, 500}, nullptr), 1);
    // The entry pointer is null though a face is found, so a caller who wants only the number may
    // leave it out.
    EXPECT_EQ(WallFaces::faceUnderSight(wall.get(), {200, 150, 500}, {200, 150, -500}, nullptr), 2);
}

TEST(WallFaces, TheDropPlaneIsCrossedBetweenTheEyeAndThePickedPoint)
{
    // Four x values, then the four matching plan y values, of a 1000 by 1000 slab.
    const WallFaces::PlanQuad ground{{-500, -500, 500, 500}, {-500, 500, 500, -500}};
    CVector3 out;
    // Far outside the slab itself: the plane is pushed out by the margin.
    ASSERT_TRUE(WallFaces::sightCrossesPlane({0, 1000, 0}, {3000, -1001, 0}, ground, -1.0, 100000.0, &out));
    EXPECT_NEAR(out.y, -1.0, 1e-3);
    // The line falls 2001 in all and reaches y = -1 after 1001, so t = 0.50025 and x = 1500.75,
    // which is beyond the slab's edge at 500 and accepted only because of the margin.
    EXPECT_NEAR(out.x, 1500.0f * 1001.0f / 1000.5f, 1.0);
    // A picked point above the plane: the sight line ends before it.
    EXPECT_FALSE(WallFaces::sightCrossesPlane({0, 1000, 0}, {10, 5, 10}, ground, -1.0, 100000.0, &out));
}

TEST(CatalogueDropText, DigitsOnlySevenOrMoreAProductFewerATemplate)
{
    using Kind = CatalogueDrop::DropKind;
    // Eleven digits would overflow a 32-bit int and are still a product. Only 0 to 9 count,
    // whereas QChar::isDigit would also accept the full-width and Arabic-Indic rows.
    const struct
    {
        QString text;
        Kind kind;
    } cases[] = {
        {QStringLiteral("1234567"), Kind::Product},
        {QStringLiteral("12345678901"), Kind::Product},
        {QStringLiteral("123456"), Kind::Template},
        {QStringLiteral("1"), Kind::Template},
        {QStringLiteral("12a"), Kind::Nothing},
        {QStringLiteral("123456a"), Kind::Nothing},
        {QString(), Kind::Nothing},
        {QStringLiteral(" 1234567"), Kind::Nothing},
        {QStringLiteral("1234567\n"), Kind::Nothing},
        {QStringLiteral("１２３４５６７"), Kind::Nothing},  // full-width digits
        {QStringLiteral("١٢٣٤٥٦٧"), Kind::Nothing},         // Arabic-Indic digits
        {QStringLiteral("-123456"), Kind::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogueDrop::classify(c.text), c.kind) << c.text.toStdString();
}

TEST(CatalogueDropText, ProgressBeyondIntStaysProportional)
{
    const struct
    {
        qint64 done, total;
        int maximum, value;
    } cases[] = {
        {50, 100, 100, 50},
        {0, 0, 0, 0},
        {200, 100, 100, 100},  // more than announced: full, not past it
        {qint64(3) << 32, qint64(6) << 32, 0, 0},
    };
    for (const auto& c : cases) {
        const auto [maximum, value] = CatalogueDrop::barRangeAndValue(c.done, c.total);
        // 6 << 32 is far above INT_MAX, so the range has to be scaled down. The scaled numbers are
        // left open and only their ratio, here one half, is checked; the zeros in that row are not
        // compared.
        if (c.total > INT_MAX) {
            EXPECT_GT(maximum, 0);
            EXPECT_LE(maximum, INT_MAX);
            EXPECT_NEAR(double(value) / maximum, double(c.done) / double(c.total), 1e-6);
        } else {
            EXPECT_EQ(maximum, c.maximum);
            EXPECT_EQ(value, c.value);
        }
    }
}
