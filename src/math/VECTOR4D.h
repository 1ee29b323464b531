#pragma once

#include "math/VECTOR3D.h"

// Four-component float vector (homogeneous point or plane).
class VECTOR4D
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr VECTOR4D() = default;
    constexpr VECTOR4D(float newX, float newY, float newZ, float newW) : x(newX), y(newY), z(newZ), w(newW) {}

    float getX() const { return x; }
    float getY() const { return y; }
    float getZ() const { return z; }
    float getW() const { return w; }
    void setX(float value) { x = value; }
    void setY(float value) { y = value; }
    void setZ(float value) { z = value; }
    void setW(float value) { w = value; }

    VECTOR4D operator*(float s) const { return VECTOR4D(s * x, s * y, s * z, s * w); }

    bool operator==(const VECTOR4D& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }

    // Turn the (x, y, z) part as VECTOR3D does; w is kept.
    VECTOR4D rotatedX(double angle) const;
    VECTOR4D rotatedY(double angle) const;
    VECTOR4D rotatedZ(double angle) const;
    VECTOR4D rotatedAxis(double angle, const VECTOR3D& axis) const;
    void rotateX(double angle) { *this = rotatedX(angle); }
    void rotateY(double angle) { *this = rotatedY(angle); }
    void rotateZ(double angle) { *this = rotatedZ(angle); }
    void rotateAxis(double angle, const VECTOR3D& axis) { *this = rotatedAxis(angle, axis); }

    // The projected point (x/w, y/w, z/w); (x, y, z) as it is when w is exactly 0 or 1.
    operator VECTOR3D() const
    {
        if (w == 0.0f || w == 1.0f)
            return VECTOR3D(x, y, z);
        return VECTOR3D(x / w, y / w, z / w);
    }
};

inline VECTOR4D operator*(float s, const VECTOR4D& v)
{
    return v * s;
}
