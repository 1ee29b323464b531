/*
 * Turns an angle in degrees into a float sine and cosine, and builds the rows of an axis rotation
 * from them.
 */
#include "math/Rotation.h"

#include "math/VECTOR3D.h"

#include <cmath>

namespace rotation
{
void sinCos(double degrees, float& s, float& c)
{
    const double radians = toRadians(degrees);
    s = static_cast<float>(std::sin(radians));
    c = static_cast<float>(std::cos(radians));
}

void axisRows(double degrees, const VECTOR3D& axis, VECTOR3D& r0, VECTOR3D& r1, VECTOR3D& r2)
{
    const VECTOR3D n = axis.normalized();
    float s, c;
    sinCos(degrees, s, c);
    const float t = 1.0f - c;
    // For the z axis and 90 degrees the rows are about (0, -1, 0), (1, 0, 0) and (0, 0, 1), so x
    // turns into y.
    r0 = VECTOR3D(n.x * n.x + c * (1.0f - n.x * n.x), t * n.x * n.y - s * n.z, t * n.x * n.z + s * n.y);
    r1 = VECTOR3D(t * n.x * n.y + s * n.z, n.y * n.y + c * (1.0f - n.y * n.y), t * n.y * n.z - s * n.x);
    r2 = VECTOR3D(t * n.x * n.z - s * n.y, t * n.y * n.z + s * n.x, n.z * n.z + c * (1.0f - n.z * n.z));
}
}
