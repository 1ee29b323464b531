/*
 * Checks MATRIX44 without a GL context, against hand-worked values, a plain triple-loop product
 * and the rotations of VECTOR3D. Elements are stored column by column, so row r of column c is
 * entry 4 * c + r, and vectors are multiplied as columns on the right. Many comparisons are exact
 * on purpose: they pin the rounding, and that in-place forms agree with those returning a new
 * matrix. Inverses and composed rotations get a tolerance instead.
 */
#include "math/MATRIX44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The straightforward product: 64 multiplications, summed in k order.
MATRIX44 bruteProduct(const MATRIX44& a, const MATRIX44& b)
{
    MATRIX44 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Starts with the k = 0 term and adds the rest in order. The order of additions
            // decides the rounding, and the product test compares exactly, so reordering this sum
            // could make it fail.
            float sum = a.entries[r] * b.entries[4 * c];
            for (int k = 1; k < 4; ++k)
                sum += a.entries[4 * k + r] * b.entries[4 * c + k];
            out.entries[4 * c + r] = sum;
        }
    return out;
}

std::string show(const MATRIX44& m)
{
    std::string s;
    char buf[32];
    for (int k = 0; k < 16; ++k) {
        // Nine significant digits tell any two floats apart, so matrices that differ in the last
        // bit also print differently.
        std::snprintf(buf, sizeof buf, "%s%.9g", k ? ", " : "", m.entries[k]);
        s += buf;
    }
    return s;
}

// The tolerance is absolute, so it has to suit the largest values that went into the calculation,
// not just the expected ones.
void expectNear(const MATRIX44& actual, const MATRIX44& expected, float tolerance)
{
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(actual.entries[k], expected.entries[k], tolerance) << "element " << k << "\n actual   "
                                                                      << show(actual) << "\n expected "
                                                                      << show(expected);
}

MATRIX44 affineSample()
{
    MATRIX44 r, t, s;
    r.setRotationAxis(37.0, VECTOR3D(1, -2, 0.5f));
    t.setTranslation(VECTOR3D(12.5f, -3.25f, 700.0f));
    s.setScale(VECTOR3D(1.5f, 0.75f, 2.0f));
    // Applied to a vector this scales first, then rotates, then translates; the last row stays 0,
    // 0, 0, 1.
    return t * r * s;
}

MATRIX44 generalSample()
{
    // A projection (not affine) times an affine matrix, plus a bit of shear.
    MATRIX44 p;
    p.setPerspective(50.0f, 1.25f, 1.0f, 500.0f);
    MATRIX44 m = p * affineSample();
    // Entry 3 is the bottom row of the first column, so this overwrites a value that the
    // projection left there.
    m.entries[3] = 0.125f;
    return m;
}
}

TEST(Matrix44, ElementAccess)
{
    MATRIX44 m;
    // The default constructor gives the identity, which other tests use as MATRIX44().
    EXPECT_EQ(m, MATRIX44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

    MATRIX44 n(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(n.element(k), static_cast<float>(k));
    // Reading outside 0 to 15 gives 0, and the writes below outside that range are ignored.
    EXPECT_EQ(n.element(16), 0.0f);
    EXPECT_EQ(n.element(-1), 0.0f);

    const MATRIX44 before = n;
    n.setElement(16, 99.0f);
    n.setElement(-1, 99.0f);
    EXPECT_EQ(n, before);
    n.setElement(7, 99.0f);
    EXPECT_EQ(n.entries[7], 99.0f);

    const MATRIX44 c(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Row 1 steps through the storage by four, giving 1, 5, 9, 13, while column 1 is the run 4 to
    // 7.
    EXPECT_EQ(c.row(1), VECTOR4D(1, 5, 9, 13));
    EXPECT_EQ(c.column(1), VECTOR4D(4, 5, 6, 7));
    EXPECT_EQ(c.row(4), VECTOR4D());
    EXPECT_EQ(c.row(-1), VECTOR4D());
    EXPECT_EQ(c.column(4), VECTOR4D());
    EXPECT_EQ(c.column(-1), VECTOR4D());

    const float* p = c;
    // The conversion hands out the matrix's own storage, so the pointer is valid only as long as
    // the matrix is.
    EXPECT_EQ(p, c.entries);
    EXPECT_EQ(p[13], 13.0f);

    n.setZero();
    EXPECT_EQ(n, MATRIX44(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    n.setIdentity();
    EXPECT_EQ(n, MATRIX44());
}

TEST(Matrix44, ElementWiseArithmetic)
{
    // Doubling and halving small whole numbers is exact in float, so these results can be compared
    // with ==.
    const MATRIX44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const MATRIX44 b = a * 2.0f;
    EXPECT_EQ(b, MATRIX44(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32));
    EXPECT_EQ(2.0f * a, b);
    EXPECT_EQ(b - a, a);
    EXPECT_EQ(a + a, b);
    EXPECT_EQ(-a, a * -1.0f);
    EXPECT_EQ(b / 2.0f, a);
    EXPECT_EQ(a / 0.0f, a) << "division by 0 returns the matrix unchanged";
    EXPECT_EQ(a / 1.0f, a);
    // Division multiplies by the float reciprocal.
    EXPECT_EQ((a / 3.0f).entries[9], 10.0f * (1.0f / 3.0f));

    MATRIX44 m = a;
    m += a;
    EXPECT_EQ(m, b);
    m -= a;
    EXPECT_EQ(m, a);
    m *= 2.0f;
    EXPECT_EQ(m, b);
    m /= 2.0f;
    EXPECT_EQ(m, a);
    // The in-place form also ignores a divisor of 0, so m keeps its value.
    m /= 0.0f;
    EXPECT_EQ(m, a);
    EXPECT_TRUE(m != b);
    EXPECT_FALSE(m != a);
}

TEST(Matrix44, ProductEqualsTheFullProductInEveryForm)
{
    const MATRIX44 affineA = affineSample();
    MATRIX44 affineB;
    affineB.setRotationEuler(10.0, -70.0, 125.0);
    affineB.setTranslationPart(VECTOR3D(-4, 0.5f, 9));
    MATRIX44 scaledW = affineB; // element 15 of 2 makes it non-affine
    scaledW.entries[15] = 2.0f;
    const MATRIX44 general = generalSample();

    struct Case {
        const char* name;
        MATRIX44 a, b;
        // True where both operands have the last row 0, 0, 0, 1; the product must then have
        // exactly that row too.
        bool affineResult;
    };
    // The cases cover affine and non-affine operands on either side, so a shortcut for affine
    // matrices cannot be taken wrongly without a mismatch.
    const Case cases[] = {
        {"both affine", affineA, affineB, true},
        {"only the right affine", general, affineB, false},
        {"only the left affine", affineA, general, false},
        {"left with w 2", scaledW, affineA, false},
        {"right with w 2", affineA, scaledW, false},
        {"neither affine", general, scaledW, false},
    };
    for (const Case& c : cases) {
        const MATRIX44 product = c.a * c.b;
        // Exact equality: whatever the operands, operator* must round just as the plain sum in k
        // order does.
        EXPECT_EQ(product, bruteProduct(c.a, c.b)) << c.name << "\n " << show(product) << "\n "
                                                   << show(bruteProduct(c.a, c.b));
        if (c.affineResult) {
            EXPECT_EQ(product.row(3), VECTOR4D(0, 0, 0, 1)) << c.name;
        }
        MATRIX44 inPlace = c.a;
        // Multiplies on the right, so inPlace becomes a * b and not b * a.
        inPlace *= c.b;
        EXPECT_EQ(inPlace, product) << c.name;
    }
}

TEST(Matrix44, InverseOfSingularMatrixIsIdentity)
{
    MATRIX44 zero;
    zero.setZero();
    // A singular matrix gives no error, so a caller cannot tell this result from the true inverse
    // of the identity.
    EXPECT_EQ(zero.inverse(), MATRIX44());
    EXPECT_EQ(zero.inverseTranspose(), MATRIX44());

    // Two equal columns.
    const MATRIX44 singular(1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 5, 6, 7, 1);
    EXPECT_EQ(singular.inverse(), MATRIX44());

    MATRIX44 m = zero;
    m.invert();
    EXPECT_EQ(m, MATRIX44());
}

TEST(Matrix44, Inverse)
{
    MATRIX44 t, expected;
    t.setTranslation(VECTOR3D(1, 2, 3));
    expected.setTranslation(VECTOR3D(-1, -2, -3));
    // Inverting a pure translation only flips signs, so no tolerance is needed.
    EXPECT_EQ(t.inverse(), expected);

    // An affine matrix, a projective one, and a small one whose last row is 0, 1, 0, 5.
    const MATRIX44 samples[] = {affineSample(), generalSample(),
                                MATRIX44(2, 0, 1, 0, 1, 3, 0, 1, 0, 1, 4, 0, 1, 0, 0, 5)};
    for (const MATRIX44& m : samples) {
        const MATRIX44 inv = m.inverse();
        // Translations reach 700, so the residue of float rounding reaches 1e-4 there.
        expectNear(inv * m, MATRIX44(), 1e-4f);
        expectNear(m * inv, MATRIX44(), 1e-4f);
        // Must equal the transposed inverse to the last bit, as must the in-place forms below.
        EXPECT_EQ(m.inverseTranspose(), inv.transposed());

        MATRIX44 inPlace = m;
        inPlace.invert();
        EXPECT_EQ(inPlace, inv);
        inPlace = m;
        inPlace.invertTranspose();
        EXPECT_EQ(inPlace, m.inverseTranspose());
    }
}

TEST(Matrix44, Transpose)
{
    const MATRIX44 a(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const MATRIX44 t = a.transposed();
    EXPECT_EQ(t, MATRIX44(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    MATRIX44 b = a;
    b.transpose();
    EXPECT_EQ(b, t);
}

TEST(Matrix44, AffineInverse)
{
    // A rotation followed by a translation, with no scale. The lambda lets the finished matrix be
    // const.
    const MATRIX44 rigid = [] {
        MATRIX44 r;
        r.setRotationEuler(30.0, 45.0, -60.0);
        r.setTranslationPart(VECTOR3D(5, -7, 11));
        return r;
    }();
    const MATRIX44 inv = rigid.affineInverse();
    expectNear(inv * rigid, MATRIX44(), 2e-6f);
    // The two routes to the inverse may round differently, so they agree only within a tolerance.
    expectNear(inv, rigid.inverse(), 2e-6f);
    // The last row is exact, so the inverse counts as affine in later products.
    EXPECT_EQ(inv.row(3), VECTOR4D(0, 0, 0, 1));
    EXPECT_EQ(rigid.affineInverseTranspose(), inv.transposed());

    MATRIX44 m = rigid;
    m.affineInvert();
    EXPECT_EQ(m, inv);
    m = rigid;
    m.affineInvertTranspose();
    EXPECT_EQ(m, rigid.affineInverseTranspose());
}

TEST(Matrix44, TransformsVectors)
{
    const MATRIX44 m = affineSample();
    // With w = 5 the translation enters five times, as the e[12] * 5 term below shows.
    const VECTOR4D p = m.transform(VECTOR4D(1, 2, 3, 5));
    EXPECT_EQ(p.w, 5.0f) << "an affine matrix keeps w";
    const float* e = m.entries;
    EXPECT_EQ(p.x, e[0] * 1 + e[4] * 2 + e[8] * 3 + e[12] * 5);
    EXPECT_EQ(p.y, e[1] * 1 + e[5] * 2 + e[9] * 3 + e[13] * 5);
    EXPECT_EQ(p.z, e[2] * 1 + e[6] * 2 + e[10] * 3 + e[14] * 5);

    const MATRIX44 g(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // Summing the rows gives 1 + 5 + 9 + 13 = 28 and so on; the next line picks out the first
    // column.
    EXPECT_EQ(g.transform(VECTOR4D(1, 1, 1, 1)), VECTOR4D(28, 32, 36, 40));
    EXPECT_EQ(g.transform(VECTOR4D(1, 0, 0, 0)), VECTOR4D(1, 2, 3, 4));

    const VECTOR3D v(1, 2, 3);
    // Uses the upper 3 by 3 part only: 1*1 + 5*2 + 9*3 = 38, without the translation 13.
    EXPECT_EQ(g.rotateVector3D(v), VECTOR3D(38, 44, 50));
    // Multiplies by the transposed 3 by 3 part: 1*1 + 2*2 + 3*3 = 14. That undoes a rotation, but
    // for a general matrix like g it is not the inverse.
    EXPECT_EQ(g.inverseRotateVector3D(v), VECTOR3D(14, 38, 62));
    EXPECT_EQ(g.translateVector3D(v), VECTOR3D(14, 16, 18));
    // Subtracts the translation: 1 - 13, 2 - 14 and 3 - 15 each give -12.
    EXPECT_EQ(g.inverseTranslateVector3D(v), VECTOR3D(-12, -12, -12));

    MATRIX44 r;
    r.setRotationEuler(20.0, 40.0, 60.0);
    // r is a pure rotation, so transposing does invert it and v comes back up to rounding.
    const VECTOR3D back = r.inverseRotateVector3D(r.rotateVector3D(v));
    EXPECT_NEAR(back.x, v.x, 1e-6f);
    EXPECT_NEAR(back.y, v.y, 1e-6f);
    EXPECT_NEAR(back.z, v.z, 1e-6f);
}

TEST(Matrix44, TranslationAndScaleSetters)
{
    MATRIX44 m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    m.setTranslationPart(VECTOR3D(-1, -2, -3));
    // Only elements 12 to 14 change; 15 and the 3 by 3 part stay.
    EXPECT_EQ(m, MATRIX44(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -2, -3, 15));
    // Unlike the part setter, this rebuilds the whole matrix, and so do the scale setters below,
    // which drop the translation again.
    m.setTranslation(VECTOR3D(7, 8, 9));
    EXPECT_EQ(m, MATRIX44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1));
    m.setScale(VECTOR3D(2, 3, 4));
    EXPECT_EQ(m, MATRIX44(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    m.setUniformScale(5);
    EXPECT_EQ(m, MATRIX44(5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1));
}

TEST(Matrix44, RotationsTurnAsTheVectorTypeDoes)
{
    const VECTOR3D vectors[] = {{1, 0, 0}, {0.5f, -2, 3}, {-7, 1, 0.25f}};
    const double angles[] = {90.0, 17.5, -123.0};
    // Not of unit length, so the matrix and the vector type must also agree on how they treat the
    // axis length.
    const VECTOR3D axis(1, -2, 0.5f);
    for (double angle : angles) {
        MATRIX44 rx, ry, rz, ra;
        rx.setRotationX(angle);
        ry.setRotationY(angle);
        rz.setRotationZ(angle);
        ra.setRotationAxis(angle, axis);
        for (const VECTOR3D& v : vectors) {
            // Compared exactly, so a change to the rounding in either type's rotation has to be
            // matched in the other.
            EXPECT_EQ(rx.rotateVector3D(v), v.rotatedX(angle)) << angle;
            EXPECT_EQ(ry.rotateVector3D(v), v.rotatedY(angle)) << angle;
            EXPECT_EQ(rz.rotateVector3D(v), v.rotatedZ(angle)) << angle;
            EXPECT_EQ(ra.rotateVector3D(v), v.rotatedAxis(angle, axis)) << angle;
        }
        for (const MATRIX44* m : {&rx, &ry, &rz, &ra}) {
            // A rotation about an axis through the origin has no translation, so the last row and
            // column are those of the identity.
            EXPECT_EQ(m->row(3), VECTOR4D(0, 0, 0, 1));
            EXPECT_EQ(m->column(3), VECTOR4D(0, 0, 0, 1));
        }
    }
}

TEST(Matrix44, EulerRotationTurnsAboutXThenYThenZ)
{
    const double x = 25.0, y = -40.0, z = 110.0;
    MATRIX44 rx, ry, rz;
    rx.setRotationX(x);
    ry.setRotationY(y);
    rz.setRotationZ(z);
    MATRIX44 euler;
    euler.setRotationEuler(x, y, z);
    // The rightmost factor acts first, so this product turns about X, then Y, then Z.
    expectNear(euler, rz * ry * rx, 1e-6f);

    // The part setter leaves the translation and last row alone.
    MATRIX44 m(0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 11, 12, 13, 14, 15);
    m.setRotationPartEuler(x, y, z);
    // These elements were set to their own index, so k is also the expected value; the rotation
    // elements began as 0 and must be overwritten.
    for (int k : {3, 7, 11, 12, 13, 14, 15})
        EXPECT_EQ(m.entries[k], static_cast<float>(k)) << k;
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(m.entries[k], euler.entries[k]) << k;
}

TEST(Matrix44, FrustumWithCoincidingPlanesIsAllZero)
{
    struct Case {
        float l, r, b, t, n, f;
    };
    // Left equals right, bottom equals top, near equals far: in each case a difference that the
    // frustum formula divides by is zero.
    const Case cases[] = {
        {-1, -1, -1, 1, 1, 100},
        {-1, 1, 2, 2, 1, 100},
        {-1, 1, -1, 1, 5, 5},
    };
    MATRIX44 zero;
    zero.setZero();
    for (const Case& c : cases) {
        // Starts as the identity, so the setter has to write the zeros; returning early would
        // fail.
        MATRIX44 m;
        m.setFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_EQ(m, zero);
    }
}

TEST(Matrix44, Frustum)
{
    MATRIX44 m;
    m.setFrustum(-2, 6, -1, 3, 2, 10);
    // 2n/(r-l) = 4/8, 2n/(t-b) = 4/4, (r+l)/(r-l) = 4/8, (t+b)/(t-b) = 2/4, -(f+n)/(f-n) = -12/8
    // and -2fn/(f-n) = -40/8.
    EXPECT_EQ(m, MATRIX44(0.5f, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, -1.5f, -1, 0, 0, -5, 0));

    // An infinite far plane.
    m.setFrustum(-1, 1, -1, 1, 3, -1);
    // A far value of -1 selects this case; the ordinary formula would give 0.5 here. The factor
    // 0.999 keeps the element just short of the limit -1.
    EXPECT_EQ(m.entries[10], -0.999f);
    EXPECT_EQ(m.entries[14], -2.0f * 3.0f * 0.999f);
    EXPECT_EQ(m.entries[11], -1.0f);
    EXPECT_EQ(m.entries[15], 0.0f);
}

TEST(Matrix44, PerspectiveIsASymmetricFrustum)
{
    MATRIX44 p, f;
    p.setPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    // Half of 90 degrees in radians has a tangent of about 1, so top is about 1. The constant and
    // the order of operations affect the last bit, which the exact comparison below depends on.
    const float top = 1.0f * std::tan(90.0f * 0.017453292f / 2.0f);
    f.setFrustum(-2.0f * top, 2.0f * top, -top, top, 1.0f, 100.0f);
    EXPECT_EQ(p, f);
    // 1 / (aspect * tan 45) = 1/2, while element 5 leaves out the aspect and is 1.
    EXPECT_NEAR(p.entries[0], 0.5f, 1e-6f);
    EXPECT_NEAR(p.entries[5], 1.0f, 1e-6f);
}

TEST(Matrix44, Ortho)
{
    MATRIX44 m;
    m.setOrtho(-2, 6, -1, 3, 1, 5);
    // 2/(r-l) = 2/8, 2/(t-b) = 2/4 and -2/(f-n) = -2/4; the last column is -(6-2)/8, -(3-1)/4 and
    // -(5+1)/4.
    EXPECT_EQ(m, MATRIX44(0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.5f, 0, -0.5f, -0.5f, -1.5f, 1));
}
