#pragma once

// Angle helpers shared by the vector and matrix types. Angles are given in
// degrees as doubles and turned into radians with pi rounded to single
// precision; sine and cosine are computed in double precision and rounded to
// floats before use.

class VECTOR3D;

namespace rotation
{
// pi rounded to single precision, used as a double.
constexpr double kPi = static_cast<double>(3.1415927f);

inline double toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Single-precision sine and cosine of an angle in degrees.
void sinCos(double degrees, float& s, float& c);

// The three rows of the matrix that turns a vector about the given axis (the
// axis is normalised first; a zero axis stays zero).
void axisRows(double degrees, const VECTOR3D& axis, VECTOR3D& r0, VECTOR3D& r1, VECTOR3D& r2);
}
