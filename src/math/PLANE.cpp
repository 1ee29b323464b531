/*
 * Builds planes from points, rescales and blends them, and solves for the one point that three
 * planes share.
 */
#include "math/PLANE.h"

void PLANE::setFromPoints(const VECTOR3D& p0, const VECTOR3D& p1, const VECTOR3D& p2)
{
    normal = (p1 - p0).cross(p2 - p0);
    normal.normalize();
    // Has to follow the normalising, because d is computed from the final normal.
    setD(p0);
}

void PLANE::normalize()
{
    const float len = normal.length();
    if (len == 0.0f)
        return;
    normal /= len;
    d /= len;
}

bool PLANE::intersect3(const PLANE& plane2, const PLANE& plane3, VECTOR3D& result) const
{
    const VECTOR3D& n1 = plane2.normal;
    const VECTOR3D& n2 = plane3.normal;
    const float denominator = normal.dot(n1.cross(n2));
    if (denominator == 0.0f)
        return false;
    // Cramer's rule: for the planes x = 1, y = 2, z = 3 the sum is (-1, -2, -3) and the
    // denominator 1, giving (1, 2, 3).
    const VECTOR3D sum = n1.cross(n2) * d + n2.cross(normal) * plane2.d + normal.cross(n1) * plane3.d;
    result = sum / -denominator;
    return true;
}

PLANE PLANE::lerp(const PLANE& plane2, float f) const
{
    PLANE result;
    result.normal = normal * (1.0f - f) + plane2.normal * f;
    result.normal.normalize();
    result.d = (1.0f - f) * d + f * plane2.d;
    return result;
}
