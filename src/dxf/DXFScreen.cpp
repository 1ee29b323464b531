/*
 * Fits computed coordinates to what a painter can take: toInt() saturates a double to int,
 * clipSegment() cuts a line to a square, and withinLimit() accepts or refuses four coordinates as
 * a whole.
 */
#include "dxf/DXFScreen.h"

#include <cmath>
#include <limits>

namespace DXFScreen {

int toInt(double v)
{
    if (std::isnan(v))
        return 0;
    // Tested before the cast, since casting a double outside the int range is undefined.
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool clipSegment(double x1, double y1, double x2, double y2, QLineF& out)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    // Liang-Barsky against the square.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + limit, limit - x1, y1 + limit, limit - y1};
    // Each pass cuts by one side: a negative p enters the square and raises t0, a positive one
    // leaves it and lowers t1. From x = -2 * limit to 0, p[0] = -2 * limit and q[0] = -limit, so
    // t0 = 0.5 and the start moves to x = -limit.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: there is no crossing to divide for, and a negative q means the
        // whole segment lies beyond it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1)
                return false;
            if (r > t0)
                t0 = r;
        } else {
            if (r < t0)
                return false;
            if (r < t1)
                t1 = r;
        }
    }
    out = QLineF(x1 + t0 * dx, y1 + t0 * dy, x1 + t1 * dx, y1 + t1 * dy);
    return true;
}

bool withinLimit(double a, double b, double c, double d)
{
    // A NaN fails its comparison and so gives false.
    return std::fabs(a) <= limit && std::fabs(b) <= limit && std::fabs(c) <= limit
        && std::fabs(d) <= limit;
}

} // namespace DXFScreen
