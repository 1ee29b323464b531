/*
 * Turns a cursor position into a plan point on a wall, then sets a new door or window there or
 * moves the selected one to it. Both paths pick the wall through the house editor and take the
 * document lock only after the pick, looking the wall up again by its index. Insertion goes
 * through OpeningPlacement; a drag uses the wall's own move methods while the opening stays in its
 * wall, and OpeningPlacement when it changes walls.
 */
#include "view/OpeningTool.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "plan/PlanSegment.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"
#include "document/OpeningPlacement.h"
#include "rooms/PlanRebuild.h"
#include "view/HouseEditor.h"

#include <QDebug>

namespace {

// An index outside the list gives null, so a pick's -1 or an index gone stale needs no check by
// the caller.
CWall* wallAt(int index)
{
    if (!g_house || index < 0 || index >= g_house->walls.size())
        return nullptr;
    return g_house->walls[index];
}

} // namespace

// Works in plan coordinates. With the eye at (0, 0) and the hit at (100, 0), the sight line runs
// on to (200, 0); an axis from (112, -50) to (112, 50) is crossed at (112, 0), 0.56 along the
// sight line and halfway along the axis. An axis further behind the hit than the eye is in front
// of it is not reached, and the result is false.
bool COpeningTool::projectToWallAxis(CPlanPoint* out, int wallIndex, const CVector3& hit) const
{
    const CWall* wall = wallAt(wallIndex);
    if (!wall || !out)
        return false;
    const CVector3 eye = m_editor.viewEye();
    const CPlanPoint h = Utils::roundToPoint(hit.x, hit.y, hit.z);
    const CPlanPoint g = Utils::roundToPoint(eye.x, eye.y, eye.z);
    // The hit lies on the face nearest the eye, in front of the axis: the sight line is
    // followed from the eye past the hit (as far again) to reach the axis behind it.
    const CPlanPoint beyond(h.x + (h.x - g.x), h.y + (h.y - g.y));
    CPlanSegment sight, axis;
    Utils::makeSegment(g.x, g.y, beyond.x, beyond.y, &sight);
    Utils::makeSegment(wall->startPoint.x, wall->startPoint.y, wall->endPoint.x, wall->endPoint.y, &axis);
    double crossing[2] = {0.0, 0.0};
    // Starting outside 0 to 1 makes the range test below fail unless the call sets both values.
    double t1 = -2.0, t2 = -2.0;
    Utils::intersectSegments(sight, axis, crossing, &t1, &t2);
    // Written as a negation so that a NaN is refused too.
    if (!(t1 >= 0.0 && t1 <= 1.0 && t2 >= 0.0 && t2 <= 1.0))
        return false;
    // The cast cuts toward zero: 112.9 becomes 112 and -112.9 becomes -112.
    out->x = int(crossing[0]);
    out->y = int(crossing[1]);
    return true;
}

bool COpeningTool::planPointOnWall(int wallIndex, const CVector3& hit, CPlanPoint* q) const
{
    if (m_editor.viewMode() == 0) {
        *q = Utils::roundToPoint(hit.x, hit.y, hit.z);
        return true;
    }
    return projectToWallAxis(q, wallIndex, hit);
}

QString COpeningTool::noWallText()
{
    return QObject::tr("门窗只能放在墙体上：请把门窗拖到一面墙上。");
}

QString COpeningTool::noRoomText()
{
    return QObject::tr("这里放不下门窗：门窗要和墙角、其他门窗隔开一段距离，一面墙最多放%1个门窗。请换一个位置。")
        .arg(CWall::maxOpenings);
}

CHomeObject* COpeningTool::insertOpening(QPoint pos, bool french, const QList<MaterialInfo>& items,
                                         QString* whyNot)
{
    if (whyNot)
        whyNot->clear();
    CVector3 hit(0.0f, 0.0f, 0.0f);
    const int wallIndex = m_editor.pickWall(pos, &hit);
    if (wallIndex < 0) {
        // A door or window already there fills the wall's hole, where no wall is picked.
        if (whyNot)
            *whyNot = openingUnder(pos, nullptr, nullptr, nullptr) ? noRoomText() : noWallText();
        return nullptr;
    }
    DocumentLock lock;
    CWall* wall = wallAt(wallIndex);
    CPlanPoint q;
    if (!wall || !planPointOnWall(wallIndex, hit, &q))
        return nullptr;
    if (m_editor.placingCategory() != CategoryBuildingElement)
        return nullptr;
    // The kind is settled before anything is placed; a placing item that is neither door nor
    // window ends here with no text for the user.
    OpeningPlacement::Request request;
    if (m_editor.placingKind() == KindDoor)
        request.kind = OpeningPlacement::Kind::Door;
    else if (m_editor.placingKind() == KindWindow)
        request.kind = OpeningPlacement::Kind::Window;
    else
        return nullptr;
    request.modelPath = m_editor.placingModelPath();
    request.x = q.x;
    request.y = q.y;
    request.french = french;
    request.items = items;
    QString error;
    OpeningPlacement::Refusal refusal = OpeningPlacement::Refusal::None;
    CWallOpening* opening = OpeningPlacement::place(*wall, request, &error, &refusal);
    if (!opening)
        qInfo().noquote() << "no opening placed:" << error;
    // Only a lack of room gets a text here; after another refusal whyNot stays empty, so a caller
    // that shows it only when filled stays silent.
    if (refusal == OpeningPlacement::Refusal::NoRoom && whyNot)
        *whyNot = noRoomText();
    return opening;
}

bool COpeningTool::openingUnder(QPoint pos, int* wallIndex, int* openingIndex, CVector3* point)
{
    CHouseEditor::PickNames names{};
    CVector3 hit(0.0f, 0.0f, 0.0f);
    const int count = m_editor.hitTest(pos.x(), pos.y(), names, &hit,
                                       CHouseEditor::PickWindows | CHouseEditor::PickDoors);
    // A usable hit has at least four names: the category first, the wall's index third and the
    // opening's index fourth. On a miss the caller's pointers are left untouched.
    if (count < 4 || names[0] != CategoryBuildingElement)
        return false;
    if (wallIndex)
        *wallIndex = names[2];
    if (openingIndex)
        *openingIndex = names[3];
    if (point)
        *point = hit;
    return true;
}

bool COpeningTool::isSelectedOpeningUnder(QPoint pos, CVector3* point)
{
    if (!g_house || !g_house->selection)
        return false;
    int wallIndex = -1;
    int openingIndex = -1;
    if (!openingUnder(pos, &wallIndex, &openingIndex, point))
        return false;
    // The selection was first read without the lock, so it is tested again under it before the
    // comparison.
    DocumentLock lock;
    const CWall* wall = wallAt(wallIndex);
    return wall && g_house->selection && wall->openingAt(openingIndex) == g_house->selection;
}

bool COpeningTool::drag(int x, int y)
{
    // The first drag only sets the flag and moves nothing; the opening follows from the second one
    // on. If the first misses the selected opening, the flag stays false and the next drag tests
    // again.
    if (!m_editor.draggingOpening()) {
        const bool under = isSelectedOpeningUnder(QPoint(x, y), nullptr);
        m_editor.setDraggingOpening(under);
        return under;
    }
    CObject* selected = g_house ? g_house->selection : nullptr;
    if (!selected || selected->getCategory() != CategoryBuildingElement)
        return false;
    if (selected->getKind() == KindDoor || selected->getKind() == KindWindow)
        dragOpening(static_cast<CHomeObject*>(selected), x, y);
    // Runs on each drag of a selected building element, even when dragOpening() found no wall. The
    // result is true in that case too, so the drag is still consumed.
    PlanRebuild::afterRoomOutlinesChanged();
    return true;
}

void COpeningTool::dragOpening(CHomeObject* element, int x, int y)
{
    CWallOpening* opening = CWallOpening::from(element);
    if (!opening)
        return;
    const bool isDoor = element->getKind() == KindDoor;
    CVector3 hit(0.0f, 0.0f, 0.0f);
    const int wallIndex = m_editor.pickWall(QPoint(x, y), &hit);
    if (wallIndex < 0)
        return;
    CPlanPoint q;
    if (!projectToWallAxis(&q, wallIndex, hit))
        return;
    DocumentLock lock;
    CWall* target = wallAt(wallIndex);
    CWall* host = opening->getWall();
    if (!target)
        return;
    // Within its own wall the opening is moved by the method for its type, and the wall's mesh is
    // then rebuilt to match the new place.
    if (target == host) {
        if (isDoor)
            target->moveDoor(static_cast<CWallDoor*>(opening), q.x, q.y);
        else
            target->moveWindow(static_cast<CWallWindow*>(opening), q.x, q.y);
        target->buildMesh();
    } else {
        // Another wall: the same opening moves there when that wall has room for it.
        OpeningPlacement::moveToWall(*opening, *target, q.x, q.y, isDoor ? doorHalfWidth : windowHalfWidth);
    }
    // Reached after both branches, also when the other wall had no room.
    m_editor.fitPickBox(element);
}
