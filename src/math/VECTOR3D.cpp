/*
 * Rotates vectors with the sines, cosines and matrix rows that the rotation helpers supply, and
 * packs directions into the 0 to 1 range.
 */
#include "math/VECTOR3D.h"

#include "math/Rotation.h"

VECTOR3D VECTOR3D::rotatedX(double angle) const
{
    if (angle == 0.0)
        return *this;
    float s, c;
    rotation::sinCos(angle, s, c);
    return VECTOR3D(x, c * y - s * z, s * y + c * z);
}

VECTOR3D VECTOR3D::rotatedY(double angle) const
{
    if (angle == 0.0)
        return *this;
    float s, c;
    rotation::sinCos(angle, s, c);
    // The signs differ from the x and z cases: a positive quarter turn takes z to x and x to -z.
    return VECTOR3D(c * x + s * z, y, -s * x + c * z);
}

VECTOR3D VECTOR3D::rotatedZ(double angle) const
{
    if (angle == 0.0)
        return *this;
    float s, c;
    rotation::sinCos(angle, s, c);
    return VECTOR3D(c * x - s * y, s * x + c * y, z);
}

VECTOR3D VECTOR3D::rotatedAxis(double angle, const VECTOR3D& axis) const
{
    if (angle == 0.0)
        return *this;
    VECTOR3D r0, r1, r2;
    rotation::axisRows(angle, axis, r0, r1, r2);
    return VECTOR3D(r0.dot(*this), r1.dot(*this), r2.dot(*this));
}

VECTOR3D VECTOR3D::packedTo01() const
{
    // (0, 0, 2) becomes (0.5, 0.5, 1); a zero vector gives 0.5 in each component.
    return normalized() * 0.5f + VECTOR3D(0.5f, 0.5f, 0.5f);
}
