/*
 * Pins the arithmetic of the 2D, 3D and 4D vectors and the colour type, including the results for
 * zero vectors, zero divisors and zero angles that callers may depend on. Most tests run a table
 * of inputs through a copying method and its in-place twin, then require the two to agree bit for
 * bit. Turns take degrees and use pi rounded to single precision, so a quarter turn leaves a tiny
 * cosine instead of 0, and the expected values include it. Tolerances appear only where a square
 * root or division makes the last bits uncertain.
 */
#include "math/COLOR.h"
#include "math/VECTOR2D.h"
#include "math/VECTOR3D.h"
#include "math/VECTOR4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// cos and sin of 90 degrees with pi rounded to single precision.
const float kCos90 = -4.371139e-8f;

// Components are compared one by one, so a failure names the one that is off.
void expectNear(const VECTOR3D& actual, const VECTOR3D& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Nine significant digits are enough to tell any two different floats apart, which matters when an
// exact comparison fails by one step.
std::string show(const VECTOR3D& v)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
    return buf;
}
}

TEST(Vector2D, NormalisesExceptZeroAndUnitLength)
{
    struct Case {
        VECTOR2D in;
        VECTOR2D out;
    };
    // (3, 4) has length 5 and gives (0.6, 0.8). The zero vector has no direction and stays zero
    // instead of turning into NaN.
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{1, 0}, {1, 0}},
        {{0, -1}, {0, -1}},
        {{3, 4}, {0.6f, 0.8f}},
        {{-5, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        VECTOR2D v = c.in;
        // The copying form runs first, while v still holds the input, so the next check can prove
        // it left v alone. Only then is v changed in place and compared with the copy.
        const VECTOR2D copy = v.normalized();
        EXPECT_EQ(v, c.in) << "normalized() must not change the vector";
        v.normalize();
        EXPECT_NEAR(v.x, c.out.x, 1e-7f);
        EXPECT_NEAR(v.y, c.out.y, 1e-7f);
        EXPECT_EQ(v, copy);
    }
}

TEST(Vector2D, Arithmetic)
{
    const VECTOR2D a(3, 4), b(1, -2);
    EXPECT_EQ(VECTOR2D(), VECTOR2D(0, 0));
    EXPECT_EQ(a.length(), 5.0f);
    EXPECT_EQ(a.squaredLength(), 25.0f);
    EXPECT_EQ(a.dot(b), -5.0f);
    EXPECT_EQ(a - b, VECTOR2D(2, 6));
    EXPECT_EQ(-a, VECTOR2D(-3, -4));
    EXPECT_EQ(a * 2.0f, VECTOR2D(6, 8));
    EXPECT_EQ(2.0f * a, VECTOR2D(6, 8));

    // Halving is exact in float. The zero divisor that follows must be caught, since dividing by
    // it would give infinities.
    VECTOR2D v = a;
    v /= 2.0f;
    EXPECT_EQ(v, VECTOR2D(1.5f, 2.0f));
    v /= 0.0f;
    EXPECT_EQ(v, VECTOR2D(1.5f, 2.0f)) << "division by 0 leaves the vector as it was";
    v.setZero();
    EXPECT_EQ(v, VECTOR2D(0, 0));
}

TEST(Vector3D, NormalisesExceptZeroAndUnitLength)
{
    struct Case {
        VECTOR3D in;
        VECTOR3D out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{2, 0, 0}, {1, 0, 0}},
        {{1, 1, 1}, {0.57735026f, 0.57735026f, 0.57735026f}},
    };
    // Same order as in the 2D test: the copy is taken before v is normalised in place. For (1, 1,
    // 1) the components become 1 / sqrt(3).
    for (const Case& c : cases) {
        VECTOR3D v = c.in;
        const VECTOR3D copy = v.normalized();
        EXPECT_EQ(v, c.in);
        v.normalize();
        expectNear(v, c.out, 1e-7f);
        EXPECT_EQ(v, copy);
    }
}

TEST(Vector3D, Arithmetic)
{
    const VECTOR3D a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(VECTOR3D(), VECTOR3D(0, 0, 0));
    EXPECT_EQ(a + b, VECTOR3D(5, -3, 9));
    EXPECT_EQ(a - b, VECTOR3D(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, VECTOR3D(2, 4, 6));
    EXPECT_EQ(2.0f * a, VECTOR3D(2, 4, 6));
    // 1 * 4 + 2 * -5 + 3 * 6 = 12. The cross product's x is 2 * 6 - 3 * -5 = 27, and x cross y
    // gives +z, which fixes the handedness.
    EXPECT_EQ(a.dot(b), 12.0f);
    EXPECT_EQ(a.cross(b), VECTOR3D(27, 6, -13));
    EXPECT_EQ(VECTOR3D(1, 0, 0).cross(VECTOR3D(0, 1, 0)), VECTOR3D(0, 0, 1));
    EXPECT_EQ(VECTOR3D(2, 3, 6).length(), 7.0f);
    EXPECT_EQ(VECTOR3D(2, 3, 6).squaredLength(), 49.0f);

    // With small whole numbers nothing rounds, so subtracting b again restores a exactly.
    VECTOR3D v = a;
    v += b;
    EXPECT_EQ(v, VECTOR3D(5, -3, 9));
    v -= b;
    EXPECT_EQ(v, a);
    v *= 3.0f;
    EXPECT_EQ(v, VECTOR3D(3, 6, 9));
    EXPECT_EQ(v.setZero(), VECTOR3D());
}

TEST(Vector3D, DivisionByZero)
{
    // The two division forms disagree on a zero divisor, so v = v / s cannot simply be replaced by
    // v /= s where s may be 0.
    const VECTOR3D v(6, 4, -2);
    EXPECT_EQ(v / 2.0f, VECTOR3D(3, 2, -1));
    EXPECT_EQ(v / 0.0f, VECTOR3D(0, 0, 0)) << "operator/ by 0 gives the zero vector";

    VECTOR3D w = v;
    w /= 0.0f;
    EXPECT_EQ(w, v) << "operator/= by 0 leaves the vector unchanged";
    w /= 2.0f;
    EXPECT_EQ(w, VECTOR3D(3, 2, -1));
}

TEST(Vector3D, ComparesExactly)
{
    const float x = 0.3f;
    // The closest float above x: a comparison with even the smallest tolerance would treat the two
    // as equal. The 4D and colour checks put the difference in the last component, so w and alpha
    // must take part.
    const float nextX = std::nextafter(x, 1.0f);
    EXPECT_TRUE(VECTOR3D(x, 1, 2) == VECTOR3D(x, 1, 2));
    EXPECT_FALSE(VECTOR3D(x, 1, 2) == VECTOR3D(nextX, 1, 2));
    EXPECT_TRUE(VECTOR3D(x, 1, 2) != VECTOR3D(x, 1, std::nextafter(2.0f, 3.0f)));
    EXPECT_FALSE(VECTOR2D(x, 1) == VECTOR2D(nextX, 1));
    EXPECT_FALSE(VECTOR4D(1, 2, 3, x) == VECTOR4D(1, 2, 3, nextX));
    EXPECT_FALSE(COLOR(1, 1, 1, x) == COLOR(1, 1, 1, nextX));
}

TEST(Vector3D, TurnsAboutCoordinateAxes)
{
    enum Axis { X, Y, Z };
    struct Case {
        Axis axis;
        double angle;
        VECTOR3D in;
        VECTOR3D out; // compared exactly
    };
    // Positive angles carry x to y about Z, y to z about X and z to x about Y, which is why x goes
    // to -z in the Y row. At 180 degrees the sine is not 0 either, so its expected value is
    // computed in double from the float pi and rounded once at the end.
    const Case cases[] = {
        // The cosine of 90 degrees built from single-precision pi is not 0.
        {Z, 90.0, {1, 0, 0}, {kCos90, 1, 0}},
        {Z, 90.0, {0, 1, 0}, {-1, kCos90, 0}},
        {X, 90.0, {0, 1, 0}, {0, kCos90, 1}},
        {X, 90.0, {0, 0, 1}, {0, -1, kCos90}},
        {Y, 90.0, {1, 0, 0}, {kCos90, 0, -1}},
        {Y, 90.0, {0, 0, 1}, {1, 0, kCos90}},
        {Z, -90.0, {1, 0, 0}, {kCos90, -1, 0}},
        {Z, 180.0, {1, 0, 0}, {-1, static_cast<float>(std::sin(180.0 * static_cast<double>(3.1415927f) / 180.0)), 0}},
        {Z, 0.0, {5, 6, 7}, {5, 6, 7}},
    };
    for (const Case& c : cases) {
        // Both forms start from the same input. An in-place turn that stored the new x before
        // using the old one for y would fail here: (1, 0, 0) about Z would not end with y = 1.
        VECTOR3D inPlace = c.in;
        VECTOR3D turned;
        switch (c.axis) {
        case X:
            turned = c.in.rotatedX(c.angle);
            inPlace.rotateX(c.angle);
            break;
        case Y:
            turned = c.in.rotatedY(c.angle);
            inPlace.rotateY(c.angle);
            break;
        case Z:
            turned = c.in.rotatedZ(c.angle);
            inPlace.rotateZ(c.angle);
            break;
        }
        EXPECT_EQ(turned, c.out) << "axis " << c.axis << " angle " << c.angle << " gave " << show(turned);
        EXPECT_EQ(inPlace, turned);
    }
}

TEST(Vector3D, TurnByZeroIsAnExactCopy)
{
    // With an infinite component, cos * x - sin * y would give NaN: a turn by 0
    // must not compute at all.
    const float inf = std::numeric_limits<float>::infinity();
    // NaN is unequal even to itself, so a single computed component would fail these checks. The
    // zero angle must be caught for the arbitrary axis as well.
    const VECTOR3D v(inf, 1, -inf);
    EXPECT_EQ(v.rotatedX(0.0), v);
    EXPECT_EQ(v.rotatedY(0.0), v);
    EXPECT_EQ(v.rotatedZ(0.0), v);
    EXPECT_EQ(v.rotatedAxis(0.0, VECTOR3D(1, 2, 3)), v);
}

TEST(Vector3D, TurnsAboutAnArbitraryAxis)
{
    // About the Z axis (any length) the turn is exactly that of rotatedZ.
    const VECTOR3D vectors[] = {{1, 0, 0}, {0.25f, -3, 7}, {-2, 5, 1}};
    // Besides the quarter turn, these angles leave both sine and cosine far from 0 and 1, so every
    // term of the turn contributes. Equality is exact: the general turn must round just as the
    // dedicated one does.
    const double angles[] = {90.0, 33.3, -145.0};
    for (const VECTOR3D& v : vectors)
        for (double angle : angles) {
            EXPECT_EQ(v.rotatedAxis(angle, VECTOR3D(0, 0, 5)), v.rotatedZ(angle)) << show(v) << " " << angle;
            EXPECT_EQ(v.rotatedAxis(angle, VECTOR3D(3, 0, 0)), v.rotatedX(angle)) << show(v) << " " << angle;
        }

    // A third of a turn about the diagonal moves x onto y and y onto z.
    expectNear(VECTOR3D(1, 0, 0).rotatedAxis(120.0, VECTOR3D(1, 1, 1)), VECTOR3D(0, 1, 0));
    // The axis (2, 2, 2) must act like (1, 1, 1): only its direction counts.
    expectNear(VECTOR3D(0, 1, 0).rotatedAxis(120.0, VECTOR3D(2, 2, 2)), VECTOR3D(0, 0, 1));

    VECTOR3D v(1, 0, 0);
    v.rotateAxis(120.0, VECTOR3D(1, 1, 1));
    EXPECT_EQ(v, VECTOR3D(1, 0, 0).rotatedAxis(120.0, VECTOR3D(1, 1, 1)));
}

TEST(Vector3D, TurnAboutZeroAxisScalesByCosine)
{
    // The axis formula is v * cos plus terms that contain the axis as a factor. With a zero axis
    // those vanish and v * cos remains, about half of v at 60 degrees.
    const float c = static_cast<float>(std::cos(60.0 * static_cast<double>(3.1415927f) / 180.0));
    const VECTOR3D v(2, 3, 4);
    EXPECT_EQ(v.rotatedAxis(60.0, VECTOR3D()), v * c);
}

TEST(Vector3D, PacksDirectionsInto01)
{
    struct Case {
        VECTOR3D in;
        VECTOR3D out;
    };
    // The vector is first scaled to unit length, then each component c becomes c * 0.5 + 0.5. So
    // (0, 3, 4) goes through (0, 0.6, 0.8) to (0.5, 0.8, 0.9), and the zero vector lands in the
    // middle at 0.5.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {{0, 0, -2}, {0.5f, 0.5f, 0}},
        {{3, 0, 0}, {1, 0.5f, 0.5f}},
        {{0, 3, 4}, {0.5f, 0.8f, 0.9f}},
    };
    for (const Case& c : cases) {
        expectNear(c.in.packedTo01(), c.out, 1e-7f);
        VECTOR3D v = c.in;
        v.packTo01();
        EXPECT_EQ(v, c.in.packedTo01());
    }
}

TEST(Vector4D, ConvertsToVector3D)
{
    struct Case {
        VECTOR4D in;
        VECTOR3D out;
    };
    // x, y and z are divided by w, with its sign: (3, -6, 9) over -3 gives (-1, 2, -3). When w is
    // 0 they are taken over undivided.
    const Case cases[] = {
        {{2, 4, 6, 2}, {1, 2, 3}},
        {{2, 4, 6, 0}, {2, 4, 6}},
        {{2, 4, 6, 1}, {2, 4, 6}},
        {{2, 4, 6, 4}, {0.5f, 1, 1.5f}},
        {{3, -6, 9, -3}, {-1, 2, -3}},
    };
    for (const Case& c : cases) {
        // The conversion is implicit, so a 4D vector passed where a 3D one is expected is divided
        // by w without any visible call.
        const VECTOR3D v = c.in;
        EXPECT_EQ(v, c.out) << "w = " << c.in.w;
    }
}

TEST(Vector4D, AccessorsArithmeticAndTurns)
{
    VECTOR4D v;
    EXPECT_EQ(v, VECTOR4D(0, 0, 0, 0));
    v.setX(1);
    v.setY(2);
    v.setZ(3);
    v.setW(4);
    EXPECT_EQ(v.getX(), 1.0f);
    EXPECT_EQ(v.getY(), 2.0f);
    EXPECT_EQ(v.getZ(), 3.0f);
    EXPECT_EQ(v.getW(), 4.0f);
    EXPECT_EQ(v * 2.0f, VECTOR4D(2, 4, 6, 8));
    EXPECT_EQ(0.5f * v, VECTOR4D(0.5f, 1, 1.5f, 2));

    // Turns act on x, y and z only; w comes through as it went in, here 7 and below -2.
    const VECTOR4D p(1, 0, 0, 7);
    EXPECT_EQ(p.rotatedZ(90.0), VECTOR4D(kCos90, 1, 0, 7));
    EXPECT_EQ(p.rotatedY(90.0), VECTOR4D(kCos90, 0, -1, 7));
    const VECTOR4D q(0, 1, 0, -2);
    EXPECT_EQ(q.rotatedX(90.0), VECTOR4D(0, kCos90, 1, -2));
    // The 4D turn must match the 3D one exactly, so the expected value is built from the 3D result
    // plus the old w.
    EXPECT_EQ(q.rotatedAxis(45.0, VECTOR3D(1, 2, 3)),
              VECTOR4D(VECTOR3D(0, 1, 0).rotatedAxis(45.0, VECTOR3D(1, 2, 3)).x,
                       VECTOR3D(0, 1, 0).rotatedAxis(45.0, VECTOR3D(1, 2, 3)).y,
                       VECTOR3D(0, 1, 0).rotatedAxis(45.0, VECTOR3D(1, 2, 3)).z, -2));

    // r is reloaded before each in-place turn so that the turns do not add up.
    VECTOR4D r = p;
    r.rotateZ(90.0);
    EXPECT_EQ(r, p.rotatedZ(90.0));
    r = q;
    r.rotateX(90.0);
    EXPECT_EQ(r, q.rotatedX(90.0));
    r = p;
    r.rotateY(90.0);
    EXPECT_EQ(r, p.rotatedY(90.0));
    r = q;
    r.rotateAxis(45.0, VECTOR3D(1, 2, 3));
    EXPECT_EQ(r, q.rotatedAxis(45.0, VECTOR3D(1, 2, 3)));
}

TEST(Color, ClampsAndScalesEveryChannel)
{
    // Values above 1 drop to 1, those below 0 rise to 0, and 0.5 is left alone. Alpha is clamped
    // like the rest: 2 becomes 1.
    COLOR c(1.5f, -0.2f, 0.5f, 2.0f);
    c.clampTo01();
    EXPECT_EQ(c, COLOR(1, 0, 0.5f, 1));

    const COLOR d(0.2f, 0.4f, 0.6f, 0.8f);
    // Halving a float changes only its exponent here, so 0.2f * 0.5f is exactly 0.1f and no
    // tolerance is needed.
    EXPECT_EQ(d * 0.5f, COLOR(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(0.5f * d, d * 0.5f);
}

TEST(Color, NamedColours)
{
    struct Case {
        // A reference, so the check reads the named colour itself.
        const COLOR& colour;
        COLOR expected;
    };
    // Black has alpha 0, while the other colours here have alpha 1. Code that draws with it must
    // not assume that it is opaque.
    const Case cases[] = {
        {colorWhite, {1, 1, 1, 1}}, {colorBlack, {0, 0, 0, 0}},   {colorRed, {1, 0, 0, 1}},
        {colorGreen, {0, 1, 0, 1}}, {colorBlue, {0, 0, 1, 1}},    {colorCyan, {0, 1, 1, 1}},
        {colorMagenta, {1, 0, 1, 1}}, {colorYellow, {1, 1, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, c.expected);
}
