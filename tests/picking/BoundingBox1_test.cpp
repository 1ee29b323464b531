/*
 * Checks the values a CBoundingBox1 holds, without the GL fixture: its starting state, its setters
 * and the centre position worked out from them. The setters in the table return the value they
 * replace, so a caller can keep it and put it back. The centre's height depends on elevation and
 * height together, while setPosition supplies the other two coordinates.
 */
#include "picking/BoundingBox1.h"

#include "Scene/ObjectType.h"

#include <gtest/gtest.h>

#include <functional>

TEST(BoundingBox1, ANewBoxIsAnEmptySelectionBoxAroundTheUnitCube)
{
    CBoundingBox1 box;
    EXPECT_EQ(box.getCategory(), CategoryBuildingElement);
    EXPECT_EQ(box.getKind(), KindSelectionBox);
    // Starts at nines so that a getPosition that wrote nothing would fail the checks for zero.
    double p[3] = {9, 9, 9};
    box.getPosition(p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(box.elevation(), 0);
    EXPECT_EQ(box.width(), 0);
    // Corners 0 to 3 form the lower ring and 4 to 7 the upper one; corner i + 4 stands straight
    // above corner i.
    const double expected[8][3] = {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},
                                   {-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},  {1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(box.corners[i][k], expected[i][k]) << i << "," << k;

    // Corners written for a wall go back to the cube.
    box.corners[3][0] = 250;
    box.resetCorners();
    EXPECT_EQ(box.corners[3][0], 1);
}

TEST(BoundingBox1, SettersReturnTheValueTheyReplace)
{
    struct Case {
        const char* name;
        std::function<double(CBoundingBox1&, double)> set;
        std::function<double(const CBoundingBox1&)> get;
    };
    const Case cases[] = {
        {"elevation", [](CBoundingBox1& b, double v) { return b.setElevation(v); },
         [](const CBoundingBox1& b) { return b.elevation(); }},
        {"height", [](CBoundingBox1& b, double v) { return b.setHeight(v); },
         [](const CBoundingBox1& b) { return b.height(); }},
        {"width", [](CBoundingBox1& b, double v) { return b.setWidth(v); },
         [](const CBoundingBox1& b) { return b.width(); }},
        {"depth", [](CBoundingBox1& b, double v) { return b.setDepth(v); },
         [](const CBoundingBox1& b) { return b.depth(); }},
        {"angle", [](CBoundingBox1& b, double v) { return b.setAngle(v); },
         [](const CBoundingBox1& b) { return b.angle(); }},
    };
    for (const Case& c : cases) {
        CBoundingBox1 box;
        EXPECT_EQ(c.set(box, 12.5), 0) << c.name;
        EXPECT_EQ(c.get(box), 12.5) << c.name;
        // Negative values are stored as given, not clamped. Both 12.5 and -3 are exact in binary,
        // so plain equality is enough.
        EXPECT_EQ(c.set(box, -3), 12.5) << c.name;
        EXPECT_EQ(c.get(box), -3) << c.name;
    }
}

TEST(BoundingBox1, TheCentreHeightFollowsElevationAndHeightInEitherOrder)
{
    auto centreHeight = [](const CBoundingBox1& b) {
        double p[3];
        b.getPosition(p);
        return p[1];
    };
    CBoundingBox1 a;
    a.setHeight(200);
    EXPECT_EQ(centreHeight(a), 100);

    CBoundingBox1 b;
    b.setElevation(90);
    b.setHeight(120);
    CBoundingBox1 c;
    c.setHeight(120);
    c.setElevation(90);
    // 90 + 120 / 2 = 150. A setter that left the centre stale would break one of the two orders.
    EXPECT_EQ(centreHeight(b), 150);
    EXPECT_EQ(centreHeight(c), 150);

    // The plan position leaves the height alone.
    c.setPosition(30, -40);
    double p[3];
    c.getPosition(p);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 150);
    EXPECT_EQ(p[2], -40);
}
