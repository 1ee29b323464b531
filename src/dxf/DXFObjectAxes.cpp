/*
 * Derives the axes of an entity's own coordinate system from its extrusion direction and carries
 * points and arc angles from there into the world. The constructor sorts the direction into World,
 * Down or Tilted, and toWorld and planAngles branch on that kind. The first two are handled by
 * copying or changing signs, without rounding from the general formula. A direction that has no
 * usable length leaves the members at their initial values.
 */
#include "dxf/DXFObjectAxes.h"

#include <cmath>

namespace {

// Below this in both x and y, the extrusion counts as near the world's z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool normalize(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Refuses a zero vector, and NaN or overflow in the length.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

} // namespace

DXFObjectAxes::DXFObjectAxes(const double n[3])
{
    double z[3] = {n[0], n[1], n[2]};
    if (!normalize(z))
        return;
    if (z[0] == 0.0 && z[1] == 0.0) {
        m_kind = z[2] > 0.0 ? Kind::World : Kind::Down;
        // The cross product would give the same x axis: (0, 1, 0) x (0, 0, -1) = (-1, 0, 0).
        if (m_kind == Kind::Down) {
            m_x[0] = -1.0;
            m_z[2] = -1.0;
        }
        return;
    }
    static const double worldY[3] = {0.0, 1.0, 0.0};
    static const double worldZ[3] = {0.0, 0.0, 1.0};
    double x[3];
    // Near the z axis, the product with worldZ would be almost zero and its direction unsteady, so
    // worldY takes its place. For (1, 0, 0) the other branch gives x = (0, 1, 0).
    if (std::fabs(z[0]) < kArbitraryAxisLimit && std::fabs(z[1]) < kArbitraryAxisLimit)
        cross(worldY, z, x);
    else
        cross(worldZ, z, x);
    double y[3];
    if (!normalize(x))
        return;
    // z x x, in this order, makes the three axes right-handed.
    cross(z, x, y);
    if (!normalize(y))
        return;
    // Members are written only once both axes are normalized, so no half-set axes remain.
    m_kind = Kind::Tilted;
    for (int i = 0; i < 3; ++i) {
        m_x[i] = x[i];
        m_y[i] = y[i];
        m_z[i] = z[i];
    }
}

void DXFObjectAxes::toWorld(const double object[3], double world[3]) const
{
    if (m_kind == Kind::World) {
        for (int i = 0; i < 3; ++i)
            world[i] = object[i];
        return;
    }
    if (m_kind == Kind::Down) {
        world[0] = -object[0];
        world[1] = object[1];
        world[2] = -object[2];
        return;
    }
    for (int i = 0; i < 3; ++i)
        world[i] = object[0] * m_x[i] + object[1] * m_y[i] + object[2] * m_z[i];
}

double DXFObjectAxes::planAngleOf(double degrees) const
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The direction's z part is dropped, which projects it onto the plan; atan2 gives -180 to 180
    // degrees.
    return std::atan2(c * m_x[1] + s * m_y[1], c * m_x[0] + s * m_y[0]) * 180.0 / M_PI;
}

void DXFObjectAxes::planAngles(double start, double end, double* planStart, double* planEnd) const
{
    if (m_kind == Kind::World) {
        *planStart = start;
        *planEnd = end;
        return;
    }
    // Mirroring x turns angle a into 180 - a and reverses the sense, so the ends swap: 0 to 90
    // becomes 90 to 180.
    if (m_kind == Kind::Down) {
        *planStart = 180.0 - end;
        *planEnd = 180.0 - start;
        return;
    }
    // The object plane seen from above keeps its sense when its x and y axes, projected,
    // still turn counter-clockwise.
    const bool keepsSense = m_x[0] * m_y[1] - m_x[1] * m_y[0] > 0.0;
    // When the sense is reversed, the ends swap so that the plan arc still runs counter-clockwise.
    const double from = keepsSense ? start : end;
    const double to = keepsSense ? end : start;
    // An arc across 0 degrees, such as 350 to 10, gives -340 and thus a sweep of 20.
    double sweep = end - start;
    if (sweep < 0.0)
        sweep += 360.0;
    *planStart = planAngleOf(from);
    // Both ends of a full circle map to the same angle, so the end is set one turn further on.
    if (sweep >= 360.0) {
        *planEnd = *planStart + 360.0;
        return;
    }
    *planEnd = planAngleOf(to);
}
