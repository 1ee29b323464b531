/*
 * Rotates the x, y, z part through VECTOR3D and puts the old w back with withW.
 */
#include "math/VECTOR4D.h"

namespace
{
VECTOR4D withW(const VECTOR3D& v, float w)
{
    return VECTOR4D(v.x, v.y, v.z, w);
}
}

VECTOR4D VECTOR4D::rotatedX(double angle) const
{
    // Built from the components because the conversion to VECTOR3D would divide by w: (2, 0, 0, 2)
    // would shrink to (1, 0, 0).
    return withW(VECTOR3D(x, y, z).rotatedX(angle), w);
}

VECTOR4D VECTOR4D::rotatedY(double angle) const
{
    return withW(VECTOR3D(x, y, z).rotatedY(angle), w);
}

VECTOR4D VECTOR4D::rotatedZ(double angle) const
{
    return withW(VECTOR3D(x, y, z).rotatedZ(angle), w);
}

VECTOR4D VECTOR4D::rotatedAxis(double angle, const VECTOR3D& axis) const
{
    return withW(VECTOR3D(x, y, z).rotatedAxis(angle, axis), w);
}
