#pragma once

#include "math/VECTOR3D.h"

// Plane of the points p with normal . p + d = 0.
class PLANE
{
public:
    // Results of classifyPoint.
    static constexpr int pointOnPlane = 0;
    static constexpr int pointInFront = 1;
    static constexpr int pointBehind = 2;

    VECTOR3D normal;
    float d = 0.0f;

    PLANE() = default;

    // Plane through three points with the normalised normal (p1 - p0) x (p2 - p0);
    // points on a line give a zero normal and d = 0.
    void setFromPoints(const VECTOR3D& p0, const VECTOR3D& p1, const VECTOR3D& p2);
    // Moves the plane so that it passes through p.
    void setD(const VECTOR3D& p) { d = -normal.dot(p); }
    // Scales normal and d so that the normal has length 1. A plane with a zero
    // normal has no direction to scale to and is left unchanged.
    void normalize();

    // Signed distance (a true distance when the normal has length 1).
    float distance(const VECTOR3D& p) const { return normal.dot(p) + d; }
    // pointInFront above 0.01, pointBehind below -0.01, else pointOnPlane.
    int classifyPoint(const VECTOR3D& p) const
    {
        const float dist = distance(p);
        if (dist > 0.01f)
            return pointInFront;
        if (dist < -0.01f)
            return pointBehind;
        return pointOnPlane;
    }

    // The point common to this plane and the two others; false, with result
    // untouched, when they have no single common point.
    bool intersect3(const PLANE& plane2, const PLANE& plane3, VECTOR3D& result) const;
    // Blend towards plane2 by f (the normal is normalised).
    PLANE lerp(const PLANE& plane2, float f) const;

    bool operator==(const PLANE& p) const { return normal == p.normal && d == p.d; }
};
