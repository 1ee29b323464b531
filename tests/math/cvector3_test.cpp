/*
 * Checks the arithmetic, comparison, memory layout and ordering of the vector type. Expected
 * values are mostly small whole numbers, so results can be compared exactly; normalizing gets a
 * tolerance. The tests also pin behaviour that callers may lean on: division by zero is not
 * caught, arrays can be copied as raw floats, and operator< looks at the plan position and ignores
 * height.
 */
#include "math/CVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
bool same(const CVector3& a, const CVector3& b)
{
    return vectorsEqual(a, b);
}
}

TEST(CVector3, FreeFunctions)
{
    const CVector3 a(1, 2, 3), b(4, -6, 8);
    EXPECT_TRUE(same(addVectors(a, b), CVector3(5, -4, 11)));
    EXPECT_TRUE(same(subtractVectors(a, b), CVector3(-3, 8, -5)));
    EXPECT_TRUE(same(scaleVector(2.0f, b), CVector3(8, -12, 16)));
    EXPECT_TRUE(same(divideVector(b, 2.0f), CVector3(2, -3, 4)));
    EXPECT_EQ(vectorLengthSquared(CVector3(2, 3, 6)), 49.0f);
    EXPECT_EQ(vectorLength(CVector3(2, 3, 6)), 7.0f);

    // The length is 5, so the result is 3/5 and 4/5, neither of which is an exact float. The zero
    // must stay exactly zero.
    const CVector3 n = normalizeVector(CVector3(0, 3, 4));
    EXPECT_NEAR(n.x, 0.0f, 0);
    EXPECT_NEAR(n.y, 0.6f, 1e-7f);
    EXPECT_NEAR(n.z, 0.8f, 1e-7f);
    // Division, not multiplication by a reciprocal.
    EXPECT_EQ(divideVector(CVector3(1, 2, 10), 3.0f).z, 10.0f / 3.0f);
}

TEST(CVector3, CrossProduct)
{
    struct Case {
        CVector3 a, b, out;
    };
    // The last row works out as 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{3, 0, 5}, {0, 1, 0}, {-5, 0, 3}}, // horizontal normal of a wall side
        {{1, 2, 3}, {4, -5, 6}, {27, 6, -13}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same(crossProduct(c.a, c.b), c.out));
}

TEST(CVector3, NoGuardAgainstZero)
{
    // By the float rules 1/0 is plus infinity, -1/0 minus infinity and 0/0 not a number.
    const CVector3 d = divideVector(CVector3(1, -1, 0), 0.0f);
    EXPECT_TRUE(std::isinf(d.x) && d.x > 0);
    EXPECT_TRUE(std::isinf(d.y) && d.y < 0);
    EXPECT_TRUE(std::isnan(d.z));

    const CVector3 n = normalizeVector(CVector3(0, 0, 0));
    EXPECT_FALSE(std::isfinite(n.x));
    EXPECT_FALSE(std::isfinite(n.y));
    EXPECT_FALSE(std::isfinite(n.z));
}

TEST(CVector3, ComparesExactly)
{
    EXPECT_TRUE(vectorsEqual(CVector3(1, 2, 3), CVector3(1, 2, 3)));
    // 3.0000001 is no float; the nearest float above 3 is one step away.
    EXPECT_FALSE(vectorsEqual(CVector3(1, 2, 3), CVector3(1, 2, std::nextafter(3.0f, 4.0f))));
    EXPECT_FALSE(vectorsEqual(CVector3(1, 2, 3), CVector3(std::nextafter(1.0f, 0.0f), 2, 3)));
}

TEST(CVector3, ElementAccess)
{
    CVector3 v(1, 2, 3);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[0] = 7;
    v[1] = 8;
    v[2] = 9;
    EXPECT_TRUE(same(v, CVector3(7, 8, 9)));
    const CVector3& c = v;
    // Equal addresses show that the const operator returns the member itself and not a copy.
    EXPECT_EQ(&c[1], &v.y);

    CVector3 w;
    w = v;
    EXPECT_TRUE(same(w, v));
}

TEST(CVector3, ArraysArePackedFloats)
{
    const CVector3 points[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // Nine floats of 4 bytes leave no room for padding, which the raw copies below depend on.
    static_assert(sizeof(points) == 36);
    float raw[9];
    std::memcpy(raw, points, sizeof points);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(raw[i], static_cast<float>(i + 1));

    CVector3 copied[3];
    std::memcpy(copied, raw, sizeof raw);
    EXPECT_TRUE(same(copied[2], CVector3(7, 8, 9)));
}

TEST(CVector3, PlanOrderIgnoresHeight)
{
    std::set<CVector3> outline;
    outline.insert(CVector3(5, 0, 1));
    outline.insert(CVector3(1, 0, 2));
    outline.insert(CVector3(2, 0, 1));
    // Equivalent to (5, 0, 1) under operator<, so the set drops it and keeps the point with height
    // 0.
    outline.insert(CVector3(5, 30, 1)); // same plan point, other height
    ASSERT_EQ(outline.size(), 3u);
    auto it = outline.begin();
    EXPECT_TRUE(same(*it++, CVector3(2, 0, 1)));
    EXPECT_TRUE(same(*it++, CVector3(5, 0, 1)));
    EXPECT_TRUE(same(*it++, CVector3(1, 0, 2)));

    // z is compared first, so 1 before 2 decides although x is 9 against 0; x only breaks ties in
    // z.
    EXPECT_TRUE(CVector3(9, 0, 1) < CVector3(0, 0, 2));
    EXPECT_FALSE(CVector3(0, 0, 2) < CVector3(9, 0, 1));
    EXPECT_FALSE(CVector3(1, 5, 1) < CVector3(1, -5, 1));
}
