/*
 * Holds two floats that start at zero and offers inline arithmetic on them; the operators return
 * new vectors, while setZero, normalize and /= change the vector in place.
 */
#pragma once

#include <cmath>

// Two-component float vector.
class VECTOR2D
{
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr VECTOR2D() = default;
    constexpr VECTOR2D(float newX, float newY) : x(newX), y(newY) {}

    void setZero()
    {
        x = 0.0f;
        y = 0.0f;
    }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root, and orders vectors by length just as length() does.
    float squaredLength() const { return x * x + y * y; }
    float dot(const VECTOR2D& v) const { return x * v.x + y * v.y; }

    // Scales to length 1; a vector of length exactly 0 or 1 is left as it is.
    void normalize()
    {
        const float len = length();
        if (len == 0.0f || len == 1.0f)
            return;
        // One division serves both components: (3, 4) has length 5, so k is 0.2 and the result
        // about (0.6, 0.8).
        const float k = 1.0f / len;
        x *= k;
        y *= k;
    }

    VECTOR2D normalized() const
    {
        VECTOR2D result(*this);
        result.normalize();
        return result;
    }

    VECTOR2D operator-(const VECTOR2D& v) const { return VECTOR2D(x - v.x, y - v.y); }
    VECTOR2D operator-() const { return VECTOR2D(-x, -y); }
    VECTOR2D operator*(float s) const { return VECTOR2D(s * x, s * y); }

    // Division by 0 leaves the vector unchanged.
    void operator/=(float s)
    {
        if (s == 0.0f)
            return;
        x /= s;
        y /= s;
    }

    // Exact comparison without a tolerance, so results that differ only by rounding are unequal.
    bool operator==(const VECTOR2D& v) const { return x == v.x && y == v.y; }
};

inline VECTOR2D operator*(float s, const VECTOR2D& v)
{
    return v * s;
}
