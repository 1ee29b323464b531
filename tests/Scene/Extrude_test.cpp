#include "Scene/Extrude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Path = CExtrude::Path;

void expectPoints(const Path& got, const std::vector<CVector3>& want, const char* what, float tolerance = 1e-5f)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << what << " point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, tolerance) << what << " point " << i;
    }
}

void addPath(CExtrude& shape, std::vector<CVector3> points)
{
    shape.addPath(points.data(), static_cast<unsigned int>(points.size()));
}

const int kTriangle[] = {0, 0, 20, 0, 20, 30};

} // namespace

TEST(Extrude, AProfileIsStoredAgainOnlyWhileTheCopyIsTheLastRecord)
{
    CExtrude shape;
    EXPECT_EQ(shape.mode(), 0);
    EXPECT_EQ(shape.ringSize(), 0);
    shape.addProfile(kTriangle, 3, 0, 0, 1.5, 2.5);
    shape.addProfile(kTriangle, 3, 0, 0, 1.5, 2.5);
    EXPECT_EQ(shape.profiles().size(), 2u);  // the last record is not compared

    shape.useModelFile("chair.3ds");
    ASSERT_EQ(shape.mode(), 1);
    shape.addProfile(kTriangle, 3, 0, 0, 1.5, 2.5);
    EXPECT_EQ(shape.profiles().size(), 2u);  // a duplicate of the first: nothing happens
    EXPECT_EQ(shape.mode(), 1);

    // Any difference in points, origin or the two values makes a new profile.
    const int moved[] = {0, 0, 20, 0, 20, 31};
    struct Case {
        const int* pairs;
        int count, ox, oy;
        double p, q;
    };
    const Case variants[] = {
        {moved, 3, 0, 0, 1.5, 2.5}, {kTriangle, 2, 0, 0, 1.5, 2.5}, {kTriangle, 3, 1, 0, 1.5, 2.5},
        {kTriangle, 3, 0, 1, 1.5, 2.5}, {kTriangle, 3, 0, 0, 1.0, 2.5}, {kTriangle, 3, 0, 0, 1.5, 2.0},
    };
    size_t expected = shape.profiles().size();
    for (const Case& v : variants) {
        shape.addProfile(v.pairs, v.count, v.ox, v.oy, v.p, v.q);
        EXPECT_EQ(shape.profiles().size(), ++expected);
    }
    EXPECT_EQ(shape.mode(), 0);  // a stored profile makes the shape a sweep again
}

TEST(Extrude, RingSizeFollowsTheLargestProfileEverAdded)
{
    CExtrude shape;
    const int five[] = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    shape.addProfile(kTriangle, 3, 0, 0, 0, 0);
    EXPECT_EQ(shape.ringSize(), 3);
    shape.addProfile(five, 5, 0, 0, 0, 0);
    EXPECT_EQ(shape.ringSize(), 5);
    shape.addProfile(five, 2, 0, 0, 0, 0);
    EXPECT_EQ(shape.ringSize(), 5);
    // Refused input stores nothing.
    shape.addProfile(nullptr, 4, 0, 0, 0, 0);
    shape.addProfile(five, -1, 0, 0, 0, 0);
    EXPECT_EQ(shape.profiles().size(), 3u);
}

TEST(Extrude, PathsJoinOnlyToRecordsBeforeTheLast)
{
    CExtrude shape;
    addPath(shape, {{0, 0, 0}, {100, 0, 0}});
    addPath(shape, {{100, 0, 0}, {100, 0, 100}});
    ASSERT_EQ(shape.paths().size(), 2u);  // the only record was the last one

    // Now the first record is not the last: a path ending where it begins goes in front.
    addPath(shape, {{-50, 0, 0}, {0, 0, 0}});
    ASSERT_EQ(shape.paths().size(), 2u);
    expectPoints(shape.paths()[0], {{-50, 0, 0}, {0, 0, 0}, {100, 0, 0}}, "prepended");

    // A path starting where the first record ends is appended to it.
    CExtrude other;
    addPath(other, {{0, 0, 0}, {10, 0, 0}});
    addPath(other, {{50, 0, 0}, {60, 0, 0}});
    addPath(other, {{10, 0, 0}, {10, 5, 0}, {10, 5, 5}});
    ASSERT_EQ(other.paths().size(), 2u);
    expectPoints(other.paths()[0], {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 5, 5}}, "appended");

    // Empty input is ignored.
    other.addPath(nullptr, 3);
    other.addPath(other.paths()[0].data(), 0);
    EXPECT_EQ(other.paths().size(), 2u);
}

TEST(Extrude, DrawingJoinsAndBevelsACopyOfThePaths)
{
    CExtrude shape;
    addPath(shape, {{0, 0, 0}, {100, 0, 0}});
    addPath(shape, {{100, 0, 0}, {100, 0, 100}});
    const std::vector<Path> prepared = shape.preparedPaths();
    ASSERT_EQ(prepared.size(), 1u);
    expectPoints(prepared[0], {{0, 0, 0}, {96, 0, 0}, {100, 0, 0}, {100, 0, 4}, {100, 0, 100}}, "bevelled");

    // The stored paths stay as added, so preparing again gives the same.
    EXPECT_EQ(shape.paths().size(), 2u);
    expectPoints(shape.preparedPaths()[0], prepared[0], "prepared twice");

    // n points become 3n - 4; a point repeated in a row is taken once.
    CExtrude zigzag;
    addPath(zigzag, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}});
    const Path z = zigzag.preparedPaths().at(0);
    expectPoints(z, {{0, 0, 0}, {6, 0, 0}, {10, 0, 0}, {10, 4, 0}, {10, 6, 0}, {10, 10, 0}, {14, 10, 0}, {20, 10, 0}},
                 "zigzag");
}

TEST(Extrude, TheProfileIsSweptInTenthsAroundThePath)
{
    CExtrude shape;
    shape.addProfile(kTriangle, 3, 0, 0, 0, 0);
    addPath(shape, {{0, 0, 0}, {100, 0, 0}});
    const std::vector<CExtrude::Strip> strips = shape.buildStrips();
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].size(), 3u);
    // t = (1, 0, 0): right = (0, 0, 1), up = (0, 1, 0).
    const CVector3 from[] = {{0, 0, 0}, {0, 0, 2}, {0, 3, 2}};
    const CVector3 to[] = {{100, 0, 0}, {100, 0, 2}, {100, 3, 2}};
    for (int h = 0; h < 3; ++h) {
        expectPoints({strips[0][h].from}, {from[h]}, "ring 0");
        expectPoints({strips[0][h].to}, {to[h]}, "ring 1");
        EXPECT_TRUE(strips[0][h].hasNormal);
    }
    // Each normal is (next profile point - this one) x (the sweep), normalised; the last
    // step keeps the normal before it.
    expectPoints({strips[0][0].normal}, {{0, 1, 0}}, "normal 0");
    expectPoints({strips[0][1].normal}, {{0, 0, -1}}, "normal 1");
    expectPoints({strips[0][2].normal}, {{0, 0, -1}}, "normal 2");

    // An origin moves the profile against the path.
    CExtrude shifted;
    shifted.addProfile(kTriangle, 3, 20, 0, 0, 0);
    addPath(shifted, {{0, 0, 0}, {100, 0, 0}});
    expectPoints({shifted.buildStrips().at(0).at(0).from}, {{0, 0, -2}}, "origin");
}

TEST(Extrude, FramesFollowThePathAroundCornersAndUpright)
{
    // Straight up: right is x, and up = right x t = (0, 0, 1).
    CExtrude riser;
    const int point[] = {10, 0};
    riser.addProfile(point, 1, 0, 0, 0, 0);
    addPath(riser, {{0, 0, 0}, {0, 50, 0}});
    const auto up = riser.buildStrips();
    ASSERT_EQ(up.size(), 1u);
    expectPoints({up[0][0].from, up[0][0].to}, {{1, 0, 0}, {1, 50, 0}}, "upright");
    EXPECT_FALSE(up[0][0].hasNormal);  // a one-point profile has no normal of its own

    // Around a right-angle corner the profile turns with the path: one strip per segment of
    // the bevelled path, and the ring after the corner lies across the new direction.
    CExtrude corner;
    corner.addProfile(point, 1, 0, 0, 0, 0);
    addPath(corner, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}});
    const auto strips = corner.buildStrips();
    ASSERT_EQ(strips.size(), 4u);
    // First ring: right = (0, 0, 1). Last ring, direction +z: right = (-1, 0, 0).
    expectPoints({strips[0][0].from}, {{0, 0, 1}}, "first ring");
    expectPoints({strips[3][0].to}, {{99, 0, 100}}, "last ring");
    // At the corner point itself the direction is the mean of both: right turns by 45.
    const float h = std::sqrt(0.5f);
    expectPoints({strips[1][0].to}, {{100 - 0.1f * 10 * h, 0, 0.1f * 10 * h}}, "corner ring");

    // A closed path starts along the mean of its first and last directions, (1, 0, -1):
    // right is then (h, 0, h), and the last ring closes on the first.
    CExtrude loop;
    loop.addProfile(point, 1, 0, 0, 0, 0);
    addPath(loop, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {0, 0, 0}});
    const auto closed = loop.buildStrips();
    ASSERT_FALSE(closed.empty());
    expectPoints({closed.front()[0].from}, {{h, 0, h}}, "closed start");
    expectPoints({closed.back()[0].to}, {{h, 0, h}}, "closed end");
}

TEST(Extrude, NothingToSweepWithoutProfileOrPathAndClearEmptiesTheShape)
{
    CExtrude shape;
    addPath(shape, {{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(shape.buildStrips().empty());
    CExtrude pathless;
    pathless.addProfile(kTriangle, 3, 0, 0, 0, 0);
    EXPECT_TRUE(pathless.buildStrips().empty());
    CExtrude single;
    single.addProfile(kTriangle, 3, 0, 0, 0, 0);
    addPath(single, {{5, 5, 5}});
    EXPECT_TRUE(single.buildStrips().empty());  // one point gives no direction

    // With a smaller first profile the sweep takes only the points it has.
    CExtrude mixed;
    const int two[] = {0, 0, 10, 0};
    const int four[] = {0, 0, 10, 0, 10, 10, 0, 10};
    mixed.addProfile(two, 2, 0, 0, 0, 0);
    mixed.addProfile(four, 4, 0, 0, 0, 0);
    addPath(mixed, {{0, 0, 0}, {10, 0, 0}});
    ASSERT_EQ(mixed.ringSize(), 4);
    EXPECT_EQ(mixed.buildStrips().at(0).size(), 2u);

    mixed.setName("moulding");
    mixed.useModelFile("cornice.3ds");
    EXPECT_EQ(mixed.name(), QStringLiteral("cornice.3ds"));
    EXPECT_TRUE(mixed.clear());
    EXPECT_TRUE(mixed.name().isEmpty());
    EXPECT_TRUE(mixed.profiles().empty());
    EXPECT_TRUE(mixed.paths().empty());
    EXPECT_EQ(mixed.ringSize(), 0);
    EXPECT_EQ(mixed.mode(), 1);  // clearing keeps the mode

    // Names are UTF-8, or GB18030 for older texts.
    CExtrude named;
    named.setName("\xe8\xa7\x92\xe7\xba\xbf");  // UTF-8
    EXPECT_EQ(named.name(), QString::fromUtf8("角线"));
    named.setName("\xbd\xc7\xcf\xdf");  // the same in GB18030
    EXPECT_EQ(named.name(), QString::fromUtf8("角线"));
}
