/*
 * Supplies the small vector and matrix operations from which the mesh code makes its normals,
 * tangents and moved vertices. Every function returns a new value and leaves its arguments
 * unchanged.
 */
#include "models/LTypes.h"

#include <cmath>

LVector3 toVector3(const LVector4& v)
{
    return LVector3{v.x, v.y, v.z};
}

LVector3 addVectors(const LVector3& a, const LVector3& b)
{
    return LVector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

LVector3 subtractVectors(const LVector3& a, const LVector3& b)
{
    return LVector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float vectorLength(const LVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

LVector3 normalized(const LVector3& v)
{
    const float length = vectorLength(v);
    // The negated test also catches NaN; zero, NaN and infinite lengths return the input
    // undivided. (3,0,4) has length 5 and becomes (0.6,0,0.8).
    if (!(length > 0.0f) || !std::isfinite(length))
        return v;
    return LVector3{v.x / length, v.y / length, v.z / length};
}

LVector3 crossProduct(const LVector3& a, const LVector3& b)
{
    // Swapping the arguments reverses the sign of the result.
    return LVector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

LMatrix4 identityMatrix()
{
    return LMatrix4();
}

// Multiplies v as a row vector, so m[3] holds the translation: with m[3][0] = 5 in an otherwise
// identity matrix, (1,0,0,1) gets x = 6.
LVector4 transformed(const LMatrix4& m, const LVector4& v)
{
    LVector4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
    return r;
}
