/*
 * Works out which face of a wall a line of sight enters, and where. faceFrame turns the wall's
 * plan corners and height into one corner with two edge vectors, faceNormal tells which way a face
 * looks, and faceUnderSight combines them with rayHitsParallelogram. sightCrossesPlane puts the
 * same crossing test to a widened horizontal rectangle. Nothing is stored between calls.
 */
#include "view/WallFaces.h"

#include "Scene/Wall.h"

#include <cmath>

namespace WallFaces {

float determinant(const CVector3& a, const CVector3& b, const CVector3& c)
{
    return a.x * (b.y * c.z - c.y * b.z) - b.x * (a.y * c.z - c.y * a.z) + c.x * (a.y * b.z - b.y * a.z);
}

float dotProduct(const CVector3& a, const CVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CVector3 planToSpace(double planX, double planY, double height)
{
    return CVector3(float(planX), float(height), float(planY));
}

bool rayHitsParallelogram(const CVector3& origin, const CVector3& direction, const CVector3& corner,
                          const CVector3& edge1, const CVector3& edge2, CVector3* out)
{
    // Moving t·V to the left side gives a·e1 + b·e2 - t·V = O - p, so the third column is the
    // negated direction and w below is the right side.
    const CVector3 back = scaleVector(-1.0f, direction);
    const float d = determinant(edge1, edge2, back);
    // Written as a negated comparison so that a NaN determinant is refused too.
    if (!(std::fabs(d) > 1e-6f))
        return false;
    const CVector3 w = subtractVectors(origin, corner);
    const float a = determinant(w, edge2, back) / d;
    const float b = determinant(edge1, w, back) / d;
    // t counts in lengths of direction, so callers pass the whole vector from eye to target, not a
    // unit vector; t = 1 is the target itself.
    const float t = determinant(edge1, edge2, w) / d;
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    if (!unit(a) || !unit(b) || !unit(t))
        return false;
    if (out)
        *out = addVectors(origin, scaleVector(t, direction));
    return true;
}

CVector3 faceNormal(const CWall* wall, int face)
{
    if (!wall)
        return CVector3(0.0f, 0.0f, 0.0f);
    // The end normals are perpendicular to the end cuts, not to the wall. With direction (1, 0)
    // and a square cut (0, -1), face 4 gives (-1, 0, 0), pointing back from the start.
    const double* d = wall->direction;
    const double* s0 = wall->sideSlope[0];
    const double* s1 = wall->sideSlope[1];
    switch (face) {
    case 1:
        return CVector3(float(d[1]), 0.0f, float(-d[0]));
    case 2:
        return CVector3(float(-d[1]), 0.0f, float(d[0]));
    case 3:
        return CVector3(0.0f, 1.0f, 0.0f);
    case 4:
        return CVector3(float(s0[1]), 0.0f, float(-s0[0]));
    case 5:
        return CVector3(float(-s1[1]), 0.0f, float(s1[0]));
    default:
        return CVector3(0.0f, 0.0f, 0.0f);
    }
}

bool faceFrame(const CWall* wall, int face, CVector3* origin, CVector3* edge1, CVector3* edge2)
{
    if (!wall || face < 1 || face > 5)
        return false;
    CPlanPoint c[4];
    wall->getCorners(c);
    const double h = wall->getHeight();
    const auto at = [&c](int i, double y) { return planToSpace(c[i].x, c[i].y, y); };
    // o is the corner both edges share; a and b are its two neighbours on the face, turned into
    // edge vectors at the end.
    CVector3 o, a, b;
    switch (face) {
    case 1:
        o = at(0, 0);
        a = at(3, 0);
        b = at(0, h);
        break;
    case 2:
        o = at(1, 0);
        a = at(2, 0);
        b = at(1, h);
        break;
    case 3:
        o = at(0, h);
        a = at(3, h);
        b = at(1, h);
        break;
    case 4:
        o = at(0, 0);
        a = at(0, h);
        b = at(1, 0);
        break;
    // Only face 5 gets here, since the range check above has turned away other numbers.
    default:
        o = at(2, 0);
        a = at(2, h);
        b = at(3, 0);
        break;
    }
    *origin = o;
    *edge1 = subtractVectors(a, o);
    *edge2 = subtractVectors(b, o);
    return true;
}

int faceUnderSight(const CWall* wall, const CVector3& eye, const CVector3& hit, CVector3* out)
{
    if (!wall)
        return -1;
    const CVector3 v = subtractVectors(hit, eye);
    for (int face = 1; face <= 5; ++face) {
        // A negative product means that the face looks against the line of sight. Only the sign
        // counts, so the normals need no unit length.
        if (!(dotProduct(faceNormal(wall, face), v) < 0.0f))
            continue;
        CVector3 o, e1, e2, crossing;
        if (faceFrame(wall, face, &o, &e1, &e2) && rayHitsParallelogram(eye, v, o, e1, e2, &crossing)) {
            if (out)
                *out = crossing;
            return face;
        }
    }
    return -1;
}

bool sightCrossesPlane(const CVector3& eye, const CVector3& target, const PlanQuad& c, double height, double margin,
                       CVector3* out)
{
    // Corner 2 is not read, because the two sides imply it. For corners (0, 0), (0, 100), (100,
    // 100), (100, 0) and margin 5, the origin is (-5, -5) and the sides are (0, 110) and (110, 0).
    const CVector3 origin = planToSpace(c.x[0] - margin, c.y[0] - margin, height);
    const CVector3 side1 = subtractVectors(planToSpace(c.x[1] - margin, c.y[1] + margin, height), origin);
    const CVector3 side2 = subtractVectors(planToSpace(c.x[3] + margin, c.y[3] - margin, height), origin);
    return rayHitsParallelogram(eye, subtractVectors(target, eye), origin, side1, side2, out);
}

} // namespace WallFaces
