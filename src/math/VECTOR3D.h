#pragma once

#include <cmath>

// Three-component float vector of object transforms, cameras and collision.
class VECTOR3D
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr VECTOR3D() = default;
    constexpr VECTOR3D(float newX, float newY, float newZ) : x(newX), y(newY), z(newZ) {}

    VECTOR3D& setZero()
    {
        x = y = z = 0.0f;
        return *this;
    }

    VECTOR3D operator+(const VECTOR3D& v) const { return VECTOR3D(x + v.x, y + v.y, z + v.z); }
    VECTOR3D operator-(const VECTOR3D& v) const { return VECTOR3D(x - v.x, y - v.y, z - v.z); }

    void operator+=(const VECTOR3D& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void operator-=(const VECTOR3D& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }

    VECTOR3D operator*(float s) const { return VECTOR3D(s * x, s * y, s * z); }
    void operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    // Division by 0 gives the zero vector.
    VECTOR3D operator/(float s) const
    {
        if (s == 0.0f)
            return VECTOR3D();
        return VECTOR3D(x / s, y / s, z / s);
    }
    // Division by 0 leaves the vector unchanged.
    void operator/=(float s)
    {
        if (s == 0.0f)
            return;
        x /= s;
        y /= s;
        z /= s;
    }

    bool operator==(const VECTOR3D& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const VECTOR3D& v) const { return !(*this == v); }

    float dot(const VECTOR3D& v) const { return x * v.x + y * v.y + z * v.z; }
    // this x v
    VECTOR3D cross(const VECTOR3D& v) const
    {
        return VECTOR3D(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float squaredLength() const { return x * x + y * y + z * z; }

    // Scales to length 1; a vector of length exactly 0 or 1 is left as it is.
    void normalize()
    {
        const float len = length();
        if (len == 0.0f || len == 1.0f)
            return;
        const float k = 1.0f / len;
        x *= k;
        y *= k;
        z *= k;
    }
    VECTOR3D normalized() const
    {
        VECTOR3D result(*this);
        result.normalize();
        return result;
    }

    // Turns about a coordinate axis or an arbitrary axis by an angle in degrees.
    // An angle of exactly 0 gives an exact copy.
    VECTOR3D rotatedX(double angle) const;
    VECTOR3D rotatedY(double angle) const;
    VECTOR3D rotatedZ(double angle) const;
    VECTOR3D rotatedAxis(double angle, const VECTOR3D& axis) const;
    void rotateX(double angle) { *this = rotatedX(angle); }
    void rotateY(double angle) { *this = rotatedY(angle); }
    void rotateZ(double angle) { *this = rotatedZ(angle); }
    void rotateAxis(double angle, const VECTOR3D& axis) { *this = rotatedAxis(angle, axis); }

    // Maps a direction into [0, 1] per component: normalised * 0.5 + 0.5.
    VECTOR3D packedTo01() const;
    void packTo01() { *this = packedTo01(); }
};

inline VECTOR3D operator*(float s, const VECTOR3D& v)
{
    return v * s;
}
