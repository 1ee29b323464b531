#pragma once
// Small plan maths shared by the room's files (Room.cpp, RoomEarClipping.cpp, RoomWalls.cpp).
#include "Scene/Room.h"
#include "plan/PlanPoint.h"

#include <cstdint>

namespace RoomPlanMaths {

inline std::int64_t squaredDistance(const CPlanPoint& a, const CPlanPoint& b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

inline double turnCross(const CPlanPoint& a, const CPlanPoint& b, const CPlanPoint& c)
{
    return ::turnCross(a.x, a.y, b.x, b.y, c.x, c.y);
}

// The midpoint of an edge, each coordinate truncated toward zero.
inline CPlanPoint edgeMidpoint(const CPlanPoint& a, const CPlanPoint& b)
{
    return CPlanPoint(static_cast<int>((std::int64_t(a.x) + b.x) / 2), static_cast<int>((std::int64_t(a.y) + b.y) / 2));
}

// Float to int, truncated toward zero and kept within int.
inline int truncated(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(v);
}

// Twice the signed area of a ring (positive counter-clockwise), from 64-bit products.
inline double twiceSignedArea(const CPlanPoint* pts, int n)
{
    std::int64_t twice = 0;
    for (int i = 0; i < n; ++i) {
        const CPlanPoint& a = pts[i];
        const CPlanPoint& b = pts[(i + 1) % n];
        twice += std::int64_t(a.x) * b.y - std::int64_t(b.x) * a.y;
    }
    return double(twice);
}

} // namespace RoomPlanMaths
