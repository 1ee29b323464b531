/*
 * Products, transposes and inverses of 4x4 float matrices, and setters that build rotations and
 * projections. Storage is by columns: row r of column c is entries[4c + r], so a translation sits
 * in entries 12 to 14. The general inverse works through cofactors, while the affine ones are
 * shortcuts that rely on a pure rotation plus translation. The rotation setters take their sines,
 * cosines or rows from the rotation helpers, and setPerspective goes through setFrustum. Setters
 * replace the whole matrix, except setRotationPartEuler, which leaves the translation and last row
 * alone.
 */
#include "math/MATRIX44.h"

#include "math/Rotation.h"

#include <cmath>

MATRIX44 MATRIX44::operator*(const MATRIX44& m) const
{
    // result(r, c) = sum over k of this(r, k) * m(k, c), with this(r, k) = a[4k + r].
    // Multiplications by the 0 and 1 of an affine last row are skipped; the
    // values are those of the full product.
    const float* a = entries;
    const float* b = m.entries;
    MATRIX44 result;
    float* out = result.entries;
    const bool thisAffine = isAffine();
    const bool mAffine = m.isAffine();

    if (thisAffine && mAffine) {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2];
        // Column 3 of m ends in 1, so this matrix's own translation is added once. Translations of
        // 2 and 3 along x give 1 * 3 + 2 = 5.
        for (int r = 0; r < 3; ++r)
            out[12 + r] = a[r] * b[12] + a[4 + r] * b[13] + a[8 + r] * b[14] + a[12 + r];
        out[3] = out[7] = out[11] = 0.0f;
        out[15] = 1.0f;
    } else if (mAffine) {
        // Only m has the last row 0 0 0 1, so the a[12 + r] term drops out of the first three
        // columns, but row 3 must be worked out like the others.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2];
        for (int r = 0; r < 4; ++r)
            out[12 + r] = a[r] * b[12] + a[4 + r] * b[13] + a[8 + r] * b[14] + a[12 + r];
    } else if (thisAffine) {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 3; ++r)
                out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2]
                                 + a[12 + r] * b[4 * c + 3];
            // This matrix's last row is 0 0 0 1, so the product's last row is simply m's.
            out[4 * c + 3] = b[4 * c + 3];
        }
    } else {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                out[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2]
                                 + a[12 + r] * b[4 * c + 3];
    }
    return result;
}

MATRIX44 MATRIX44::transposed() const
{
    MATRIX44 result;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            result.entries[4 * r + c] = entries[4 * c + r];
    return result;
}

MATRIX44 MATRIX44::inverseTranspose() const
{
    const float* e = entries;
    MATRIX44 result;
    // The inverse is the transposed cofactor matrix over the determinant. Keeping each cofactor at
    // the position of its own element therefore gives the inverse already transposed.
    float* cof = result.entries;
    // Holds products shared by eight cofactors at a time. It is refilled halfway, so cofactors 0
    // to 7 must be finished before the second set of pairs is written.
    float p[12];

    // Pairs of columns 2 and 3, then the cofactors of elements 0 to 7.
    p[0] = e[10] * e[15];
    p[1] = e[11] * e[14];
    p[2] = e[9] * e[15];
    p[3] = e[11] * e[13];
    p[4] = e[9] * e[14];
    p[5] = e[10] * e[13];
    p[6] = e[8] * e[15];
    p[7] = e[11] * e[12];
    p[8] = e[8] * e[14];
    p[9] = e[10] * e[12];
    p[10] = e[8] * e[13];
    p[11] = e[9] * e[12];

    cof[0] = p[0] * e[5] + p[3] * e[6] + p[4] * e[7] - p[1] * e[5] - p[2] * e[6] - p[5] * e[7];
    cof[1] = p[1] * e[4] + p[6] * e[6] + p[9] * e[7] - p[0] * e[4] - p[7] * e[6] - p[8] * e[7];
    cof[2] = p[2] * e[4] + p[7] * e[5] + p[10] * e[7] - p[3] * e[4] - p[6] * e[5] - p[11] * e[7];
    cof[3] = p[5] * e[4] + p[8] * e[5] + p[11] * e[6] - p[4] * e[4] - p[9] * e[5] - p[10] * e[6];
    cof[4] = p[1] * e[1] + p[2] * e[2] + p[5] * e[3] - p[0] * e[1] - p[3] * e[2] - p[4] * e[3];
    cof[5] = p[0] * e[0] + p[7] * e[2] + p[8] * e[3] - p[1] * e[0] - p[6] * e[2] - p[9] * e[3];
    cof[6] = p[3] * e[0] + p[6] * e[1] + p[11] * e[3] - p[2] * e[0] - p[7] * e[1] - p[10] * e[3];
    cof[7] = p[4] * e[0] + p[9] * e[1] + p[10] * e[2] - p[5] * e[0] - p[8] * e[1] - p[11] * e[2];

    // Pairs of columns 0 and 1, then the cofactors of elements 8 to 15.
    p[0] = e[2] * e[7];
    p[1] = e[3] * e[6];
    p[2] = e[1] * e[7];
    p[3] = e[3] * e[5];
    p[4] = e[1] * e[6];
    p[5] = e[2] * e[5];
    p[6] = e[0] * e[7];
    p[7] = e[3] * e[4];
    p[8] = e[0] * e[6];
    p[9] = e[2] * e[4];
    p[10] = e[0] * e[5];
    p[11] = e[1] * e[4];

    cof[8] = p[0] * e[13] + p[3] * e[14] + p[4] * e[15] - p[1] * e[13] - p[2] * e[14] - p[5] * e[15];
    cof[9] = p[1] * e[12] + p[6] * e[14] + p[9] * e[15] - p[0] * e[12] - p[7] * e[14] - p[8] * e[15];
    cof[10] = p[2] * e[12] + p[7] * e[13] + p[10] * e[15] - p[3] * e[12] - p[6] * e[13] - p[11] * e[15];
    cof[11] = p[5] * e[12] + p[8] * e[13] + p[11] * e[14] - p[4] * e[12] - p[9] * e[13] - p[10] * e[14];
    cof[12] = p[2] * e[10] + p[5] * e[11] + p[1] * e[9] - p[4] * e[11] - p[0] * e[9] - p[3] * e[10];
    cof[13] = p[8] * e[11] + p[0] * e[8] + p[7] * e[10] - p[6] * e[10] - p[9] * e[11] - p[1] * e[8];
    cof[14] = p[6] * e[9] + p[11] * e[11] + p[3] * e[8] - p[10] * e[11] - p[2] * e[8] - p[7] * e[9];
    cof[15] = p[10] * e[10] + p[4] * e[8] + p[9] * e[9] - p[8] * e[9] - p[11] * e[10] - p[5] * e[8];

    // Expansion along column 0.
    const float det = e[0] * cof[0] + e[1] * cof[1] + e[2] * cof[2] + e[3] * cof[3];
    // Only an exact 0 counts as singular and gives a default-constructed matrix; a tiny
    // determinant is still divided by and yields very large entries. For a scale of 2 on x, y and
    // z, cof[0] is 4 and det is 8, so entry 0 becomes 0.5.
    if (det == 0.0f)
        return MATRIX44();
    return result / det;
}

MATRIX44 MATRIX44::affineInverse() const
{
    // A rotation's inverse is its transpose, and the new translation is minus the old one dotted
    // with each column. This needs unit, mutually perpendicular columns and a last row of 0 0 0 1,
    // which is not checked: a scale of 2 would stay 2 instead of becoming 0.5.
    const float* e = entries;
    return MATRIX44(e[0], e[4], e[8], 0.0f,
                    e[1], e[5], e[9], 0.0f,
                    e[2], e[6], e[10], 0.0f,
                    -(e[0] * e[12] + e[1] * e[13] + e[2] * e[14]),
                    -(e[4] * e[12] + e[5] * e[13] + e[6] * e[14]),
                    -(e[8] * e[12] + e[9] * e[13] + e[10] * e[14]), 1.0f);
}

MATRIX44 MATRIX44::affineInverseTranspose() const
{
    // Under the same precondition as affineInverse, the rotation part is its own inverse transpose
    // and stays as it is. The inverse's translation moves into the last row, entries 3, 7 and 11.
    const float* e = entries;
    return MATRIX44(e[0], e[1], e[2], -(e[0] * e[12] + e[1] * e[13] + e[2] * e[14]),
                    e[4], e[5], e[6], -(e[4] * e[12] + e[5] * e[13] + e[6] * e[14]),
                    e[8], e[9], e[10], -(e[8] * e[12] + e[9] * e[13] + e[10] * e[14]),
                    0.0f, 0.0f, 0.0f, 1.0f);
}

void MATRIX44::setRotationX(double angle)
{
    float s, c;
    rotation::sinCos(angle, s, c);
    setIdentity();
    entries[5] = c;
    entries[6] = s;
    entries[9] = -s;
    entries[10] = c;
}

void MATRIX44::setRotationY(double angle)
{
    float s, c;
    rotation::sinCos(angle, s, c);
    setIdentity();
    entries[0] = c;
    // The minus sign sits in column 0, the reverse of the X and Z setters, so that a positive sine
    // turns z towards x, just as X turns y towards z and Z turns x towards y.
    entries[2] = -s;
    entries[8] = s;
    entries[10] = c;
}

void MATRIX44::setRotationZ(double angle)
{
    float s, c;
    rotation::sinCos(angle, s, c);
    setIdentity();
    entries[0] = c;
    entries[1] = s;
    entries[4] = -s;
    entries[5] = c;
}

void MATRIX44::setRotationAxis(double angle, const VECTOR3D& axis)
{
    VECTOR3D r0, r1, r2;
    rotation::axisRows(angle, axis, r0, r1, r2);
    setIdentity();
    // The helper gives rows but storage is by columns, so row r is spread over entries r, 4 + r
    // and 8 + r.
    const VECTOR3D* rows[3] = {&r0, &r1, &r2};
    for (int r = 0; r < 3; ++r) {
        entries[r] = rows[r]->x;
        entries[4 + r] = rows[r]->y;
        entries[8 + r] = rows[r]->z;
    }
}

void MATRIX44::setRotationPartEuler(double x, double y, double z)
{
    float sr, cr, sp, cp, sy, cy;
    rotation::sinCos(x, sr, cr);
    rotation::sinCos(y, sp, cp);
    rotation::sinCos(z, sy, cy);

    // The nine entries equal Rz * Ry * Rx, so a column vector is turned about x first, then y,
    // then z. Changing that order changes the result whenever more than one angle is in play.
    entries[0] = cp * cy;
    entries[1] = cp * sy;
    entries[2] = -sp;

    entries[4] = sr * sp * cy - cr * sy;
    entries[5] = sr * sp * sy + cr * cy;
    entries[6] = sr * cp;

    entries[8] = cr * sp * cy + sr * sy;
    entries[9] = cr * sp * sy - sr * cy;
    entries[10] = cr * cp;
}

void MATRIX44::setFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    setZero();
    // An empty extent would divide by 0 below, so the matrix is left all zeros instead.
    if (left == right || bottom == top || nearPlane == farPlane)
        return;

    entries[0] = 2.0f * nearPlane / (right - left);
    entries[5] = 2.0f * nearPlane / (top - bottom);
    entries[8] = (right + left) / (right - left);
    entries[9] = (top + bottom) / (top - bottom);
    // Puts -z into w, so the later divide by w shrinks things with their distance in front of the
    // eye.
    entries[11] = -1.0f;

    // Exactly -1 is the marker for no far plane. The 0.999 factor keeps depth inside the -1 to 1
    // range: it is -0.999 at the near plane and approaches 0.999 with distance.
    if (farPlane == -1.0f) {
        // Infinite far plane.
        entries[10] = -0.999f;
        entries[14] = -2.0f * nearPlane * 0.999f;
    } else {
        // Maps near to -1 and far to 1. With planes 1 and 3 the entries are -2 and -3: z = -1
        // gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1.
        entries[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
        entries[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    }
}

void MATRIX44::setPerspective(float fovy, float aspect, float nearPlane, float farPlane)
{
    // fovy is the full vertical angle in degrees, halved to get the top edge at the near plane.
    // For 90 degrees and near 1, top is 1, and an aspect of 2 puts the right edge at 2.
    const float top = nearPlane * std::tan(fovy * 0.017453292f / 2.0f);
    setFrustum(-aspect * top, aspect * top, -top, top, nearPlane, farPlane);
}

void MATRIX44::setOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    setIdentity();
    // Each pair of planes must differ, since nothing here stops a division by 0. With left 0 and
    // right 800, entry 0 is 0.0025 and entry 12 is -1, so x = 800 maps to 1.
    entries[0] = 2.0f / (right - left);
    entries[5] = 2.0f / (top - bottom);
    entries[10] = -2.0f / (farPlane - nearPlane);
    entries[12] = -(right + left) / (right - left);
    entries[13] = -(top + bottom) / (top - bottom);
    entries[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
}
