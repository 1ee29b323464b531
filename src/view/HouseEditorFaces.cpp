// The house editor's picking by sight lines: the wall face under the cursor and the point
// where dropped furniture lands.
#include "view/HouseEditor.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "view/EditorView.h"
#include "view/WallFaces.h"

#include <GL/glu.h>

#include <cmath>

namespace {

// Planes under and over the house are this much larger than the house, so that a sight
// line to any picked point crosses them.
constexpr double kPlaneMargin = 100000.0;
// Height of the plane on which dropped furniture stands.
constexpr double kDropPlaneHeight = -1.0;

WallFaces::PlanQuad quadOf(const CPlanPoint c[4])
{
    WallFaces::PlanQuad q;
    for (int i = 0; i < 4; ++i) {
        q.x[i] = c[i].x;
        q.y[i] = c[i].y;
    }
    return q;
}

CVector3 minus(const CVector3& a, const CVector3& b)
{
    return CVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

CVector3 CHouseEditor::viewEye() const
{
    if (!m_view)
        return CVector3(0.0f, 0.0f, 0.0f);
    // A camera's model-view is a rotation R and a translation t: the eye is -R^T t.
    const MATRIX44 m = m_view->modelViewMatrix();
    const float* e = m.entries;
    const float tx = e[12], ty = e[13], tz = e[14];
    return CVector3(-(e[0] * tx + e[1] * ty + e[2] * tz), -(e[4] * tx + e[5] * ty + e[6] * tz),
                    -(e[8] * tx + e[9] * ty + e[10] * tz));
}

int CHouseEditor::getWallFaceRegion(const CWall* wall, const CVector3& hit, CVector3* out) const
{
    if (!wall)
        return -1;
    return WallFaces::faceUnderSight(wall, viewEye(), hit, out);
}

int CHouseEditor::pickFloor(QPoint pos, CVector3* point)
{
    PickNames names;
    CVector3 p;
    const int count = hitTest(pos.x(), pos.y(), names, &p, PickFloors);
    if (count <= 0)
        return -1;
    if (point)
        *point = p;
    if (count >= 3 && names[0] == CategoryBuildingElement && names[1] == KindFloor)
        return names[2];
    return count;
}

int CHouseEditor::pickCeiling(QPoint pos, CVector3* point)
{
    PickNames names;
    CVector3 p;
    const int count = hitTest(pos.x(), pos.y(), names, &p, PickCeilings);
    if (count <= 0)
        return -1;
    if (point)
        *point = p;
    if (count >= 3 && names[0] == CategoryBuildingElement && names[1] == KindCeiling)
        return names[2];
    return count;
}

int CHouseEditor::getDropPosition(QPoint pos, CVector3* out, bool onCeiling)
{
    if (m_viewMode == 0) {
        CVector3 p(0.0f, 0.0f, 0.0f);
        const int r = pointUnderCursor(pos, &p);
        if (r > 0 && out)
            *out = CVector3(p.x, 0.0f, p.z);
        else if (out)
            out->y = 0.0f;
        return r;
    }
    CVector3 target(0.0f, 0.0f, 0.0f);
    // Nothing under the cursor: no sight line to follow (out stays as it was).
    const int r = onCeiling ? pickCeiling(pos, &target) : pickFloor(pos, &target);
    if (r < 0)
        return r;
    DocumentLock lock;
    CPlanPoint corners[4];
    double height = kDropPlaneHeight;
    if (onCeiling) {
        CCeiling* ceiling = g_house && r < g_house->roomCeilings.size() ? g_house->roomCeilings[r] : nullptr;
        if (ceiling)
            ceiling->finishDeferredMesh();
        if (!ceiling || !ceiling->boundingRect(corners, height))
            return -1;
    } else {
        if (!g_house || !g_house->groundFloor)
            return -1;
        g_house->groundFloor->getCorners(corners);
    }
    CVector3 crossing;
    if (!WallFaces::sightCrossesPlane(viewEye(), target, quadOf(corners), float(height), kPlaneMargin, &crossing))
        return -1;
    if (out)
        *out = crossing;
    return r;
}

CHouseEditor::DropPoint CHouseEditor::dropPointAt(QPoint pos, bool onCeiling)
{
    DropPoint drop;
    if (m_viewMode == 0 || onCeiling || !m_view) {
        CVector3 out(0.0f, 0.0f, 0.0f);
        drop.result = getDropPosition(pos, &out, onCeiling);
        drop.point = out;
        return drop;
    }
    PickNames names;
    CVector3 hit(0.0f, 0.0f, 0.0f);
    // Doors and windows take part: they fill their wall's hole, and a pick of walls alone
    // would look through them to the ground behind the wall.
    const int count = hitTest(pos.x(), pos.y(), names, &hit, PickFloors | PickWalls | PickDoors | PickWindows);
    if (count <= 0)
        return drop;  // the sky: nothing to stand on

    // The far end of the sight line through the cursor: what the line meets lies before it,
    // whatever the depth of the last frame says.
    const std::array<int, 4> vp = m_view->viewport();
    const MATRIX44 projection = m_view->projectionMatrix();
    const MATRIX44 modelView = m_view->modelViewMatrix();
    GLdouble mv[16], pr[16];
    for (int i = 0; i < 16; ++i) {
        mv[i] = modelView.entries[i];
        pr[i] = projection.entries[i];
    }
    const GLint viewport[4] = {vp[0], vp[1], vp[2], vp[3]};
    GLdouble fx = 0, fy = 0, fz = 0;
    gluUnProject(double(pos.x()), double(vp[3] - pos.y()), 1.0, mv, pr, viewport, &fx, &fy, &fz);
    const CVector3 eye = viewEye();
    const CVector3 farPoint{static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz)};

    DocumentLock lock;
    if (!g_house)
        return drop;
    // A door or window stands for its wall (its names go on with the wall's index).
    const bool wallHit = count >= 3 && names[0] == CategoryBuildingElement &&
                         (names[1] == KindWall || names[1] == KindDoor || names[1] == KindWindow);
    if (!wallHit) {
        if (!g_house->groundFloor)
            return drop;
        CPlanPoint corners[4];
        g_house->groundFloor->getCorners(corners);
        CVector3 crossing;
        if (!WallFaces::sightCrossesPlane(eye, farPoint, quadOf(corners), kDropPlaneHeight, kPlaneMargin, &crossing))
            return drop;
        drop.result = count >= 3 && names[1] == KindFloor ? names[2] : count;
        drop.point = crossing;
        return drop;
    }

    const int wallIndex = names[2];
    const CWall* wall = wallIndex >= 0 && wallIndex < g_house->walls.size() ? g_house->walls[wallIndex] : nullptr;
    if (!wall)
        return drop;
    const CVector3 sight = minus(farPoint, eye);
    CVector3 entry = hit;
    int face = WallFaces::faceUnderSight(wall, eye, farPoint, &entry);
    // The top and a miss at the wall's edge (the pick region is a few pixels wide) go to the
    // side that looks towards the eye; a wall seen edge-on, to the end that does.
    if (face != 1 && face != 2 && face != 4 && face != 5) {
        face = -1;
        for (int candidate : {1, 2, 4, 5})
            if (WallFaces::dotProduct(WallFaces::faceNormal(wall, candidate), sight) < 0.0f) {
                face = candidate;
                break;
            }
        if (face < 0)
            return drop;
    }
    CVector3 origin, edge1, edge2;
    if (!WallFaces::faceFrame(wall, face, &origin, &edge1, &edge2))
        return drop;
    const CVector3 normal = WallFaces::faceNormal(wall, face);
    const double length = std::sqrt(double(normal.x) * normal.x + double(normal.z) * normal.z);
    if (!(length > 1e-9))
        return drop;
    const double nx = normal.x / length, nz = normal.z / length;
    // The entry point moved onto the face's plane, then down to the drop plane.
    const double off = (double(entry.x) - origin.x) * nx + (double(entry.z) - origin.z) * nz;
    drop.point = CVector3(float(entry.x - off * nx), float(kDropPlaneHeight), float(entry.z - off * nz));
    drop.againstWall = true;
    drop.awayX = nx;
    drop.awayZ = nz;
    drop.result = wallIndex;
    return drop;
}
