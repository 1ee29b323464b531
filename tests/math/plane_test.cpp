/*
 * Compares plane operations with results worked out by hand for points satisfying normal · p + d =
 * 0. A small helper fills in the normal and d directly, so a test can start from a normal that is
 * not unit length or is zero. Exact comparison is used where the arithmetic comes out exactly in
 * float, and a small tolerance where a square root or division rounds.
 */
#include "math/PLANE.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
PLANE makePlane(VECTOR3D normal, float d)
{
    PLANE p;
    p.normal = normal;
    p.d = d;
    return p;
}
}

TEST(Plane, DefaultIsZero)
{
    const PLANE p;
    EXPECT_EQ(p.normal, VECTOR3D(0, 0, 0));
    EXPECT_EQ(p.d, 0.0f);
}

TEST(Plane, ClassifiesPointsWithATolerance)
{
    // The ground normal has only a y part, so the point's x and z drop out and its height is the
    // signed distance. A distance of 0.01 still counts as on the plane, while 0.02 does not.
    const PLANE ground = makePlane(VECTOR3D(0, 1, 0), 0);
    struct Case {
        float height;
        int side;
    };
    const Case cases[] = {
        {0.0f, PLANE::pointOnPlane},   {0.005f, PLANE::pointOnPlane},  {-0.005f, PLANE::pointOnPlane},
        {0.01f, PLANE::pointOnPlane},  {-0.01f, PLANE::pointOnPlane},  {0.02f, PLANE::pointInFront},
        {-0.02f, PLANE::pointBehind},  {50.0f, PLANE::pointInFront},   {-50.0f, PLANE::pointBehind},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ground.classifyPoint(VECTOR3D(3, c.height, -8)), c.side) << c.height;
    // The numbers themselves are pinned because the shifted plane below is checked against bare 1
    // and 2.
    EXPECT_EQ(PLANE::pointOnPlane, 0);
    EXPECT_EQ(PLANE::pointInFront, 1);
    EXPECT_EQ(PLANE::pointBehind, 2);

    const PLANE shifted = makePlane(VECTOR3D(0, 0, -1), 4); // z = 4
    // -1 * 1 + 4 = 3, in front; at z = 4.02 the distance is about -0.02, just past the tolerance
    // and behind.
    EXPECT_EQ(shifted.distance(VECTOR3D(9, 9, 1)), 3.0f);
    EXPECT_EQ(shifted.classifyPoint(VECTOR3D(9, 9, 1)), 1);
    EXPECT_EQ(shifted.classifyPoint(VECTOR3D(9, 9, 4.02f)), 2);
}

TEST(Plane, FromPoints)
{
    PLANE p;
    // The edges from the first point are (4, 0, 0) and (0, 0, 3). Their cross product (0, -12, 0)
    // scales to (0, -1, 0), and d = -(-1 * 2) = 2. Swapping two points would flip the normal.
    p.setFromPoints(VECTOR3D(0, 2, 0), VECTOR3D(4, 2, 0), VECTOR3D(0, 2, 3));
    EXPECT_EQ(p.normal, VECTOR3D(0, -1, 0));
    EXPECT_EQ(p.d, 2.0f);
    EXPECT_EQ(p.distance(VECTOR3D(7, 2, -5)), 0.0f);

    p.setFromPoints(VECTOR3D(1, 1, 1), VECTOR3D(2, 2, 2), VECTOR3D(5, 5, 5));
    EXPECT_EQ(p.normal, VECTOR3D(0, 0, 0)) << "points on a line give no normal";
    EXPECT_EQ(p.d, 0.0f);

    p = makePlane(VECTOR3D(0, 0, 1), 0);
    // setD keeps the normal and moves the plane through the point: -(1 * 3) = -3.
    p.setD(VECTOR3D(1, 2, 3));
    EXPECT_EQ(p.d, -3.0f);
}

TEST(Plane, Normalize)
{
    // The normal has length 5, and d must be divided by it too (10 / 5 = 2), or the plane would
    // shift.
    PLANE p = makePlane(VECTOR3D(0, 3, 4), 10);
    p.normalize();
    EXPECT_NEAR(p.normal.y, 0.6f, 1e-7f);
    EXPECT_NEAR(p.normal.z, 0.8f, 1e-7f);
    EXPECT_EQ(p.d, 2.0f);

    // A zero normal has nothing to scale to: the plane stays as it was.
    PLANE degenerate = makePlane(VECTOR3D(0, 0, 0), 5);
    degenerate.normalize();
    EXPECT_EQ(degenerate, makePlane(VECTOR3D(0, 0, 0), 5));
    EXPECT_TRUE(std::isfinite(degenerate.d));
}

TEST(Plane, IntersectionOfThreePlanes)
{
    const PLANE px = makePlane(VECTOR3D(1, 0, 0), -1); // x = 1
    // A normal of length 2 shows that the intersection does not rely on unit normals.
    const PLANE py = makePlane(VECTOR3D(0, 2, 0), -4); // y = 2
    const PLANE pz = makePlane(VECTOR3D(0, 0, 1), -3); // z = 3
    VECTOR3D result;
    ASSERT_TRUE(px.intersect3(py, pz, result));
    EXPECT_EQ(result, VECTOR3D(1, 2, 3));

    PLANE tilted;
    // This is the plane x + y + z = 1, so y = 2 and z = 3 force x = -4.
    tilted.setFromPoints(VECTOR3D(1, 0, 0), VECTOR3D(0, 1, 0), VECTOR3D(0, 0, 1));
    ASSERT_TRUE(tilted.intersect3(py, pz, result));
    EXPECT_NEAR(result.x, -4.0f, 1e-5f);
    EXPECT_NEAR(result.y, 2.0f, 1e-5f);
    EXPECT_NEAR(result.z, 3.0f, 1e-5f);

    const PLANE parallel = makePlane(VECTOR3D(2, 0, 0), 7);
    // Parallel normals have no single common point, so the call reports false and must not write
    // its output.
    VECTOR3D untouched(9, 8, 7);
    EXPECT_FALSE(px.intersect3(parallel, pz, untouched));
    EXPECT_EQ(untouched, VECTOR3D(9, 8, 7));
}

TEST(Plane, Lerp)
{
    const PLANE a = makePlane(VECTOR3D(1, 0, 0), 0);
    const PLANE b = makePlane(VECTOR3D(0, 1, 0), 2);
    // The blended normal (0.5, 0.5, 0) is scaled back to unit length, but d is blended alone:
    // halfway from 0 to 2 is 1, not divided by the normal's length.
    const PLANE half = a.lerp(b, 0.5f);
    EXPECT_NEAR(half.normal.x, std::sqrt(0.5f), 1e-7f);
    EXPECT_NEAR(half.normal.y, std::sqrt(0.5f), 1e-7f);
    EXPECT_EQ(half.normal.z, 0.0f);
    EXPECT_EQ(half.d, 1.0f);
    EXPECT_EQ(a.lerp(b, 0.0f), a);
    EXPECT_EQ(a.lerp(b, 1.0f), b);
}

TEST(Plane, ComparesExactly)
{
    const PLANE a = makePlane(VECTOR3D(0, 1, 0), 1);
    EXPECT_TRUE(a == makePlane(VECTOR3D(0, 1, 0), 1));
    // One float step is enough to differ; the classification tolerance plays no part in equality.
    EXPECT_FALSE(a == makePlane(VECTOR3D(0, 1, 0), std::nextafter(1.0f, 2.0f)));
    EXPECT_FALSE(a == makePlane(VECTOR3D(0, 1, std::nextafter(0.0f, 1.0f)), 1));
}
