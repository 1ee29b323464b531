#pragma once

#include <cmath>
#include <type_traits>

// Point and direction of the mesh-model data: a bare 12-byte record of three
// floats. Arrays of it are copied as raw bytes; the arithmetic is in the free
// functions below.
class CVector3
{
public:
    float x;
    float y;
    float z;

    // Leaves the components unset.
    CVector3() = default;
    constexpr CVector3(float newX, float newY, float newZ) : x(newX), y(newY), z(newZ) {}

    // Component i: 0 is x, 1 is y; any other index gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const float& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Plan order of ordered point sets: by z, then by x; y is ignored.
    bool operator<(const CVector3& v) const { return z < v.z || (z == v.z && x < v.x); }
};

static_assert(sizeof(CVector3) == 12, "CVector3 is three packed floats");
static_assert(std::is_trivially_copyable_v<CVector3>, "CVector3 arrays are copied as raw bytes");
static_assert(std::is_trivially_destructible_v<CVector3>, "CVector3 owns nothing");

inline CVector3 addVectors(const CVector3& a, const CVector3& b)
{
    return CVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline CVector3 subtractVectors(const CVector3& a, const CVector3& b)
{
    return CVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline CVector3 scaleVector(float s, const CVector3& v)
{
    return CVector3(s * v.x, s * v.y, s * v.z);
}

// No guard: dividing by 0 gives non-finite components.
inline CVector3 divideVector(const CVector3& v, float s)
{
    return CVector3(v.x / s, v.y / s, v.z / s);
}

inline float vectorLengthSquared(const CVector3& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

inline float vectorLength(const CVector3& v)
{
    return std::sqrt(vectorLengthSquared(v));
}

// No guard: the zero vector gives non-finite components.
inline CVector3 normalizeVector(const CVector3& v)
{
    return divideVector(v, vectorLength(v));
}

// a x b
inline CVector3 crossProduct(const CVector3& a, const CVector3& b)
{
    return CVector3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// Exact comparison, no tolerance.
inline bool vectorsEqual(const CVector3& a, const CVector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
