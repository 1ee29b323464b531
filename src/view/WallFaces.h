#pragma once
#include "math/CVector3.h"

class CWall;

// The faces of a wall as flat parallelograms, and where a line of sight enters them.
// A wall has five faces, numbered as the material and drop code use them: 1 the side
// through corners c0 and c3, 2 the side through c1 and c2, 3 the top, 4 the start end and
// 5 the far end. A plan point (x, y) at height h is the scene point (x, h, y).
namespace WallFaces {

// det of the 3 x 3 matrix whose columns are a, b and c.
float determinant(const CVector3& a, const CVector3& b, const CVector3& c);
float dotProduct(const CVector3& a, const CVector3& b);
CVector3 planToSpace(double planX, double planY, double height);

// Solves O + t·V = p + a·e1 + b·e2 by Cramer's rule. True when the system is not
// degenerate (|det| > 1e-6, so a sight line parallel to the face misses) and a, b and t all
// lie in [0, 1]: the crossing lies inside the parallelogram and between O and O + V; out
// (may be null) then receives it.
bool rayHitsParallelogram(const CVector3& origin, const CVector3& direction, const CVector3& corner,
                          const CVector3& edge1, const CVector3& edge2, CVector3* out);

// The outward normal of a face (1..5); the zero vector for another number or a null wall.
CVector3 faceNormal(const CWall* wall, int face);
// Corner and edges of a face; false for a null wall or another number.
bool faceFrame(const CWall* wall, int face, CVector3* origin, CVector3* edge1, CVector3* edge2);

// The face (1..5) that the sight line from eye through hit enters first in face order,
// among the faces that look towards the eye, or -1; out (may be null) receives the point
// where it enters.
int faceUnderSight(const CWall* wall, const CVector3& eye, const CVector3& hit, CVector3* out);

// Where the sight line from eye to target crosses the horizontal rectangle spanned by the
// plan corners c[0], c[1], c[3] at `height`, each pushed out by `margin` away from the middle
// (corner 0 by (-m, -m), 1 by (-m, +m), 2 by (+m, +m), 3 by (+m, -m)). False when the
// crossing is not between eye and target.
struct PlanQuad
{
    double x[4];
    double y[4];
};
bool sightCrossesPlane(const CVector3& eye, const CVector3& target, const PlanQuad& corners, double height,
                       double margin, CVector3* out);

} // namespace WallFaces
