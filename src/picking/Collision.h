#pragma once
#include "math/VECTOR2D.h"
#include "math/VECTOR3D.h"

#include <vector>

class CHomeObject;

// Collision tests of the furniture picker: whether an object that the user moves, raises
// or turns runs into another object of the scene manager's drawing list, how far it must
// be pushed back, and how a piece pushed against a wall is turned flush with it.
//
// The tests work on plan footprints (a VECTOR2D (x, y) holds the scene's (x, z)) from
// CObject::footprintCorners, and on heights from the objects' boxes and positions; all
// lengths are centimetres. A bounding-sphere test screens out far pairs first. In a
// pair, the second object's half extents are truncated to whole centimetres.
//
// GUI thread. The scans work on a copy of the drawing list; computing a missing box may
// re-centre an object's mesh (CAxisAlignedBox).

struct BoundingSphere {
    VECTOR3D centre;
    float radius = 0.0f;
};

struct BoundingCircle {
    VECTOR2D centre;
    float radius = 0.0f;
};

// A convex polygon: corners in order around it and their mean.
struct CollisionPolygon {
    std::vector<VECTOR2D> points;
    VECTOR2D centre;
};

// For a polygon A tested against B with a velocity: hitNow when they overlap where they
// are, hitWhenMoved when they overlap somewhere along A's move; translation pushes A
// (after the move) out of B along the axis of least overlap, away from B; vertical is a
// vertical push-out, 0 unless a vertical move hits.
struct CollisionResult {
    bool hitWhenMoved = false;
    bool hitNow = false;
    VECTOR2D translation;
    float vertical = 0.0f;
};

struct OrientedBox {
    VECTOR3D centre;
    VECTOR3D axes[3];
    VECTOR3D halfExtents;
};

struct MinMaxBox {
    VECTOR3D minimum;
    VECTOR3D maximum;
};

// obj moved by `move` hits some other listed object. pushOut receives the push-out of the
// deepest contact (translation.x, vertical, translation.y); untouched when nothing is hit.
bool collideWithScene(CHomeObject* obj, const VECTOR3D& move, VECTOR3D& pushOut);
// obj, where it stands, collides with some other listed object.
bool collidesWithAnyObject(CHomeObject* obj);
// When a probe along `direction` (normalised) touches a wall first, turns obj so that its
// nearer footprint side is parallel to the wall and moves it against the wall.
void snapToNearestWall(CHomeObject* obj, const VECTOR3D& direction);

// a moved by `move` against b.
void testMovedCollision(CHomeObject* a, CHomeObject* b, const VECTOR3D& move, CollisionResult& out);
// a and b collide where they stand (their heights overlap by at least 0.2 cm).
bool objectsCollide(CHomeObject* a, CHomeObject* b);
// testMovedCollision's push-out when a moved hits b; false and (0, 0, 0) otherwise.
bool pushOutVector(CHomeObject* a, CHomeObject* b, const VECTOR3D& move, VECTOR3D& out);

// Separating axes with a velocity, for convex polygons.
CollisionResult polygonsCollide(const CollisionPolygon& a, const CollisionPolygon& b, const VECTOR2D& velocity);
void projectOntoAxis(const VECTOR2D& axis, const CollisionPolygon& polygon, float& min, float& max);
// minB - maxA when minA < minB, else minA - maxB: positive when the intervals are apart.
float intervalGap(float minA, float maxA, float minB, float maxB);
bool spheresIntersect(const BoundingSphere& a, const BoundingSphere& b);
bool circlesIntersect(const BoundingCircle& a, const BoundingCircle& b);

// The oriented boxes of a and b (boxes turned as the objects are drawn) overlap. Reads
// the rotation from the GL matrix stack: needs a current GL context; the model-view
// matrix is left as it was and the matrix mode at GL_MODELVIEW.
bool orientedBoxesIntersect(CHomeObject* a, CHomeObject* b);
// Gottschalk's separating-axis test over 15 axes; boxes that just touch overlap.
bool orientedBoxesOverlap(const OrientedBox& a, const OrientedBox& b);
// Overlap on all three axes; touching counts.
bool boxesOverlap(const MinMaxBox& a, const MinMaxBox& b);
float maxOfThree(float a, float b, float c);
