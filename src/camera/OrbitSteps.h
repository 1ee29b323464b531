#pragma once

#include "math/VECTOR3D.h"

#include <cmath>

// Spherical placement shared by the orbit cameras: polar degrees from +y, azimuth degrees
// about y measured from +z towards +x.
namespace OrbitSteps
{
constexpr float degToRad = 0.01745329f;
constexpr float radToDeg = 57.29578f;

// The angles of the eye's offset from the target, from the unit view direction.
inline void anglesFromDirection(const VECTOR3D& direction, float& polar, float& azimuth)
{
    polar = std::atan2(std::sqrt(direction.x * direction.x + direction.z * direction.z), -direction.y) * radToDeg;
    azimuth = std::atan2(-direction.x, -direction.z) * radToDeg;
}

// azimuth + step, brought back into [0, 360].
inline float turnAzimuth(float azimuth, float step)
{
    float a = azimuth + step;
    if (a > 360.0f)
        a -= 360.0f;
    else if (a < -0.00001f)
        a += 360.0f;
    return a;
}

// The eye on the sphere of the given radius about target.
inline VECTOR3D eyeOnSphere(const VECTOR3D& target, float distance, float polar, float azimuth)
{
    const float p = polar * degToRad;
    const float a = azimuth * degToRad;
    const VECTOR3D offset(std::sin(p) * std::sin(a), std::cos(p), std::sin(p) * std::cos(a));
    return target + offset * distance;
}
}
