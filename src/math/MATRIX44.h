#pragma once

#include "math/VECTOR3D.h"
#include "math/VECTOR4D.h"

// 4x4 float matrix stored column-major, as OpenGL expects it: element k lies in
// column k / 4 and row k % 4, and the translation is in elements 12, 13, 14.
class MATRIX44
{
public:
    float entries[16];

    MATRIX44() { setIdentity(); }
    MATRIX44(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7, float e8, float e9,
             float e10, float e11, float e12, float e13, float e14, float e15)
        : entries{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}
    {
    }

    // For glLoadMatrixf, glMultMatrixf and glGetFloatv.
    operator float*() { return entries; }
    operator const float*() const { return entries; }

    void setIdentity()
    {
        setZero();
        entries[0] = entries[5] = entries[10] = entries[15] = 1.0f;
    }
    void setZero()
    {
        for (float& e : entries)
            e = 0.0f;
    }

    // 0 for an index outside 0..15.
    float element(int index) const { return index >= 0 && index < 16 ? entries[index] : 0.0f; }
    // Ignores an index outside 0..15.
    void setElement(int index, float value)
    {
        if (index >= 0 && index < 16)
            entries[index] = value;
    }
    // Row i (elements i, i+4, i+8, i+12) and column i (elements 4i..4i+3); zero outside 0..3.
    VECTOR4D row(int i) const
    {
        if (i < 0 || i > 3)
            return VECTOR4D();
        return VECTOR4D(entries[i], entries[i + 4], entries[i + 8], entries[i + 12]);
    }
    VECTOR4D column(int i) const
    {
        if (i < 0 || i > 3)
            return VECTOR4D();
        return VECTOR4D(entries[4 * i], entries[4 * i + 1], entries[4 * i + 2], entries[4 * i + 3]);
    }

    // Elements 3, 7, 11 exactly 0 and element 15 exactly 1.
    bool isAffine() const
    {
        return entries[3] == 0.0f && entries[7] == 0.0f && entries[11] == 0.0f && entries[15] == 1.0f;
    }

    MATRIX44 operator+(const MATRIX44& m) const
    {
        MATRIX44 result;
        for (int k = 0; k < 16; ++k)
            result.entries[k] = entries[k] + m.entries[k];
        return result;
    }
    MATRIX44 operator-(const MATRIX44& m) const
    {
        MATRIX44 result;
        for (int k = 0; k < 16; ++k)
            result.entries[k] = entries[k] - m.entries[k];
        return result;
    }
    MATRIX44 operator-() const
    {
        MATRIX44 result;
        for (int k = 0; k < 16; ++k)
            result.entries[k] = -entries[k];
        return result;
    }
    // The product this * m.
    MATRIX44 operator*(const MATRIX44& m) const;
    MATRIX44 operator*(float s) const
    {
        MATRIX44 result;
        for (int k = 0; k < 16; ++k)
            result.entries[k] = entries[k] * s;
        return result;
    }
    // Multiplies by the reciprocal of s; unchanged when s is exactly 0 or 1.
    MATRIX44 operator/(float s) const
    {
        if (s == 0.0f || s == 1.0f)
            return *this;
        return *this * (1.0f / s);
    }

    void operator+=(const MATRIX44& m) { *this = *this + m; }
    void operator-=(const MATRIX44& m) { *this = *this - m; }
    void operator*=(const MATRIX44& m) { *this = *this * m; }
    void operator*=(float s) { *this = *this * s; }
    void operator/=(float s) { *this = *this / s; }

    bool operator==(const MATRIX44& m) const
    {
        for (int k = 0; k < 16; ++k)
            if (entries[k] != m.entries[k])
                return false;
        return true;
    }
    bool operator!=(const MATRIX44& m) const { return !(*this == m); }

    // matrix * p; w is copied when the matrix is affine.
    VECTOR4D transform(const VECTOR4D& p) const
    {
        const float* e = entries;
        const float tx = e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12] * p.w;
        const float ty = e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13] * p.w;
        const float tz = e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14] * p.w;
        if (isAffine())
            return VECTOR4D(tx, ty, tz, p.w);
        return VECTOR4D(tx, ty, tz, e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15] * p.w);
    }
    // Upper 3x3 part times v (no translation).
    VECTOR3D rotateVector3D(const VECTOR3D& v) const
    {
        const float* e = entries;
        return VECTOR3D(e[0] * v.x + e[4] * v.y + e[8] * v.z, e[1] * v.x + e[5] * v.y + e[9] * v.z,
                        e[2] * v.x + e[6] * v.y + e[10] * v.z);
    }
    // Transposed upper 3x3 part times v.
    VECTOR3D inverseRotateVector3D(const VECTOR3D& v) const
    {
        const float* e = entries;
        return VECTOR3D(e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
                        e[8] * v.x + e[9] * v.y + e[10] * v.z);
    }
    VECTOR3D translateVector3D(const VECTOR3D& v) const
    {
        return VECTOR3D(v.x + entries[12], v.y + entries[13], v.z + entries[14]);
    }
    VECTOR3D inverseTranslateVector3D(const VECTOR3D& v) const
    {
        return VECTOR3D(v.x - entries[12], v.y - entries[13], v.z - entries[14]);
    }

    MATRIX44 transposed() const;
    void transpose() { *this = transposed(); }
    // Transpose of the inverse, through cofactors; the identity for a singular matrix.
    MATRIX44 inverseTranspose() const;
    void invertTranspose() { *this = inverseTranspose(); }
    // The inverse; the identity for a singular matrix.
    MATRIX44 inverse() const { return inverseTranspose().transposed(); }
    void invert() { *this = inverse(); }
    // Inverse of a rotation plus translation (the matrix is not checked for being affine).
    MATRIX44 affineInverse() const;
    void affineInvert() { *this = affineInverse(); }
    MATRIX44 affineInverseTranspose() const;
    void affineInvertTranspose() { *this = affineInverseTranspose(); }

    void setTranslation(const VECTOR3D& v)
    {
        setIdentity();
        setTranslationPart(v);
    }
    void setTranslationPart(const VECTOR3D& v)
    {
        entries[12] = v.x;
        entries[13] = v.y;
        entries[14] = v.z;
    }
    void setScale(const VECTOR3D& v)
    {
        setIdentity();
        entries[0] = v.x;
        entries[5] = v.y;
        entries[10] = v.z;
    }
    void setUniformScale(float s)
    {
        setIdentity();
        entries[0] = entries[5] = entries[10] = s;
    }

    // Rotations; angles in degrees.
    void setRotationX(double angle);
    void setRotationY(double angle);
    void setRotationZ(double angle);
    void setRotationAxis(double angle, const VECTOR3D& axis);
    // Upper 3x3 part = Rz(z) * Ry(y) * Rx(x); the other elements are kept.
    void setRotationPartEuler(double x, double y, double z);
    void setRotationEuler(double x, double y, double z)
    {
        setIdentity();
        setRotationPartEuler(x, y, z);
    }

    // Projections. A frustum with coinciding planes leaves an all-zero matrix;
    // far = -1 gives an infinite far plane.
    void setFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    void setPerspective(float fovy, float aspect, float nearPlane, float farPlane);
    void setOrtho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
};

inline MATRIX44 operator*(float s, const MATRIX44& m)
{
    return m * s;
}
