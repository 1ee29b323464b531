/*
 * Measures the box around an object's vertices and, unless the object keeps plan coordinates,
 * shifts those vertices so that the box sits on the local origin. compute() drives the work:
 * measure() fills the sizes and the centre, and a second measure() follows a shift so that the box
 * matches the changed vertices. The vertices are the owner's and change in place, while its
 * position is not adjusted here. draw() only reads the stored result, so compute() has to run
 * again after the mesh changes.
 */
#include <GL/glew.h>

#include "Scene/AxisAlignedBox.h"

#include "Scene/Object.h"

#include <cfloat>
#include <cmath>

namespace {

// Objects that keep their vertices in plan coordinates.
bool keepsPlanCoordinates(const CObject& object)
{
    // The kinds count only within this category; an object of another category may be re-centred
    // whatever its kind.
    if (object.getCategory() != CategoryBuildingElement)
        return false;
    switch (object.getKind()) {
    case KindWall:
    case KindFloor:
    case KindRoomFloor:
    case KindRoomSpare:
    case KindRoomCeiling:
        return true;
    default:
        return false;
    }
}

} // namespace

CAxisAlignedBox::CAxisAlignedBox(CObject* owner) : owner(owner)
{
    compute();
}

bool CAxisAlignedBox::measure()
{
    const std::vector<float>& v = owner->vertices;
    // Rounds down to whole vertices: 8 floats give 6, so two vertices count and the last two
    // values are ignored.
    const size_t n = v.size() / 3 * 3;
    if (n == 0) {
        sizeX = sizeY = sizeZ = 0.0f;
        centre = VECTOR3D();
        return false;
    }
    float minimum[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    // The start value is -FLT_MAX because FLT_MIN is a tiny positive number, which would win over
    // coordinates that are all negative.
    float maximum[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < n; i += 3) {
        for (int axis = 0; axis < 3; ++axis) {
            const float c = v[i + axis];
            if (c < minimum[axis])
                minimum[axis] = c;
            if (c > maximum[axis])
                maximum[axis] = c;
        }
    }
    sizeX = maximum[0] - minimum[0];
    sizeY = maximum[1] - minimum[1];
    sizeZ = maximum[2] - minimum[2];
    centre = VECTOR3D((minimum[0] + maximum[0]) * 0.5f, (minimum[1] + maximum[1]) * 0.5f,
                      (minimum[2] + maximum[2]) * 0.5f);
    return true;
}

void CAxisAlignedBox::compute()
{
    if (!owner) {
        sizeX = sizeY = sizeZ = 0.0f;
        centre = VECTOR3D();
        return;
    }
    if (!measure() || keepsPlanCoordinates(*owner))
        return;
    // One axis beyond 0.5 is enough to shift all three. Vertices from x = 10 to 14 have their
    // centre at 12 and become -2 to 2; a centre of 0.4 on each axis leaves the mesh alone.
    if (std::fabs(centre.x) > 0.5f || std::fabs(centre.y) > 0.5f || std::fabs(centre.z) > 0.5f) {
        const VECTOR3D c = centre;
        std::vector<float>& v = owner->vertices;
        const size_t n = v.size() / 3 * 3;
        for (size_t i = 0; i < n; i += 3) {
            v[i] -= c.x;
            v[i + 1] -= c.y;
            v[i + 2] -= c.z;
        }
        // One re-centring is enough: measured again, the centre lies within 0.5 of the
        // origin (up to rounding for meshes far out, which must not loop).
        measure();
    }
}

void CAxisAlignedBox::draw() const
{
    const float hx = sizeX / 2;
    const float hy = sizeY / 2;
    const float hz = sizeZ / 2;
    // Selects the modelview stack so that the push, the translation and the pop work on the same
    // matrix. Colour and line width are the caller's.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINES);
    // Edges along x.
    glVertex3f(-hx, -hy, hz);
    glVertex3f(hx, -hy, hz);
    glVertex3f(-hx, hy, hz);
    glVertex3f(hx, hy, hz);
    glVertex3f(-hx, -hy, -hz);
    glVertex3f(hx, -hy, -hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(hx, hy, -hz);
    // Edges along y.
    glVertex3f(-hx, -hy, hz);
    glVertex3f(-hx, hy, hz);
    glVertex3f(hx, -hy, hz);
    glVertex3f(hx, hy, hz);
    glVertex3f(-hx, -hy, -hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(hx, -hy, -hz);
    glVertex3f(hx, hy, -hz);
    // Edges along z, from +z to -z.
    glVertex3f(-hx, -hy, hz);
    glVertex3f(-hx, -hy, -hz);
    glVertex3f(hx, -hy, hz);
    glVertex3f(hx, -hy, -hz);
    glVertex3f(-hx, hy, hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(hx, hy, hz);
    glVertex3f(hx, hy, -hz);
    glEnd();
    glPopMatrix();
}
