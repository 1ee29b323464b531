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
        const CCeiling* ceiling = g_house && r < g_house->roomCeilings.size() ? g_house->roomCeilings[r] : nullptr;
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
