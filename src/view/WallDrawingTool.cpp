/*
 * Draws new walls with the mouse in two stages: press, drag and release record a ground point and
 * a request flag, and serveRequests acts on them during the paint. A press puts both ends of the
 * prototype wall on the start, a drag moves its far end, and the release trims it and puts a copy
 * into the house unless it is refused. Hovering and dragging both run findSnapTarget, whose
 * m_snapWall and m_snapPoint then steer the press, the wall's end and the feedback. Requests are
 * served under the document lock.
 */
#include "view/WallDrawingTool.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "view/EditorView.h"
#include "view/HouseEditor.h"
#include "rooms/PlanRebuild.h"
#include "walledit/WallSplitting.h"
#include "walledit/WallTrimming.h"
#include "platform/WarningBox.h"

#include <QGuiApplication>
#include <QTimer>
#include <QtDebug>

#include <cmath>
#include <utility>

namespace {

// Snapping distances, plan units.
constexpr double kAxisSnapRadius = 60.0;
// Start value for the nearest-crossing search; it just has to exceed kAxisSnapRadius, since
// farther crossings are dropped anyway.
constexpr double kFarAway = 500000.0;
// A point this close to a wall's axis line lies on it.
constexpr double kOnAxis = 0.0003;
// Within 5° of an axis a wall onto a snap target is made axis-parallel.
const double kAxisAlignCosine = std::cos(0.0872664650);

// CWall::snapAngle turns the end to the nearest of `steps` angles. An end straight left
// of the start is already on every step, but the single-precision pi that snapAngle turns
// by would cut such a wall 1 cm short: axis-parallel ends are left as they are (vertical
// ones snapAngle leaves alone itself).
void turnToAngleStep(CPlanPoint points[2], int steps)
{
    if (points[1].y == points[0].y)
        return;
    CWall::snapAngle(points[0], points[1], steps);
}

// The cast cuts towards zero: 12.9 becomes 12 and -12.9 becomes -12.
CPlanPoint truncated(const double p[2])
{
    return CPlanPoint(int(p[0]), int(p[1]));
}

float planDistance(const CPlanPoint& a, const CPlanPoint& b)
{
    return Utils::distance(a.x, a.y, b.x, b.y);
}

// The wall end within the snap radius of p (start first), else p.
CPlanPoint preferWallEnd(const CWall* wall, const CPlanPoint& p)
{
    if (planDistance(p, wall->startPoint) <= kAxisSnapRadius)
        return wall->startPoint;
    if (planDistance(p, wall->endPoint) <= kAxisSnapRadius)
        return wall->endPoint;
    return p;
}

} // namespace

CWallDrawingTool::CWallDrawingTool(CWall* prototype) : m_prototype(prototype)
{
    // A prototype passed in stays the caller's and must outlive its use here; without one the tool
    // makes and owns its own.
    if (!m_prototype) {
        m_ownPrototype = std::make_unique<CWall>();
        m_prototype = m_ownPrototype.get();
    }
}

CWallDrawingTool::~CWallDrawingTool() = default;

CWallDrawingTool::Hooks CWallDrawingTool::hooksFor(CHouseEditor& editor)
{
    Hooks hooks;
    // The hooks keep this bare pointer, so the editor must outlive them. The view is fetched anew
    // at each call because it may be null.
    CHouseEditor* e = &editor;
    hooks.groundUnderCursor = [e](QPoint pos, CVector3* ground) { return e->pointUnderCursor(pos, ground) > 0; };
    hooks.setDrawState = [e](int state) { e->setDrawState(state); };
    hooks.setMouseTracking = [e](bool on) {
        if (EditorView* view = e->view())
            view->setMouseTracking(on);
    };
    hooks.showDrawWallPanel = [e](bool show, int x, int y) {
        if (EditorView* view = e->view())
            view->showDrawWallPanel(show, x, y);
    };
    // The box opens after this call has returned, so the text is captured by value.
    hooks.tellRefusal = [](const QString& why) {
        // Not inside the paint: the box waits for the event loop.
        QTimer::singleShot(0, [why] { WarningBox::show(QObject::tr("墙体构造"), why); });
    };
    return hooks;
}

void CWallDrawingTool::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

CWall* CWallDrawingTool::snapWall() const
{
    // The wall may have been deleted since it was snapped to. The test compares pointers without
    // following m_snapWall, so a stale one yields null.
    if (!m_snapWall || !g_house || !g_house->walls.contains(m_snapWall))
        return nullptr;
    return m_snapWall;
}

bool CWallDrawingTool::shiftHeld() const
{
    if (m_hooks.shiftHeld)
        return m_hooks.shiftHeld();
    // An exact comparison: Shift together with Ctrl does not count as Shift.
    return QGuiApplication::keyboardModifiers() == Qt::ShiftModifier;
}

CWallDrawingTool* CWallDrawingTool::installedIn(CHouseEditor& editor)
{
    // Null when the editor's slot is empty or holds a tool of another type.
    return dynamic_cast<CWallDrawingTool*>(editor.tool(CHouseEditor::WallDrawingTool));
}

void CWallDrawingTool::setDrawState(int state)
{
    m_drawState = state;
    if (m_hooks.setDrawState)
        m_hooks.setDrawState(state);
}

bool CWallDrawingTool::groundAt(int x, int y, CVector3* ground) const
{
    return m_hooks.groundUnderCursor && m_hooks.groundUnderCursor(QPoint(x, y), ground);
}

void CWallDrawingTool::setMouseTracking(bool on) const
{
    if (m_hooks.setMouseTracking)
        m_hooks.setMouseTracking(on);
}

void CWallDrawingTool::showPanel(bool show, int x, int y) const
{
    if (m_hooks.showDrawWallPanel)
        m_hooks.showDrawWallPanel(show, x, y);
}

// ---- Mode ----

void CWallDrawingTool::setDrawWallMode(bool on, bool inPlanView)
{
    m_snapWall = nullptr;
    if (on) {
        setDrawState(1);
        setMouseTracking(true);
        qInfo("wall drawing: on");
        return;
    }
    // Switching off outside the plan view drops the snap target and leaves draw state, tracking
    // and stroke as they are.
    if (!inPlanView)
        return;
    setMouseTracking(false);
    setDrawState(0);
    m_stroke = false;
    showPanel(false, 0, 0);
    qInfo("wall drawing: off");
}

void CWallDrawingTool::resetEditState()
{
    // Sets the member directly: unlike setDrawState, this does not call the hook.
    m_drawState = 0;
    m_pressRequested = m_dragRequested = m_releaseRequested = false;
    m_stroke = false;
    m_snapWall = nullptr;
}

void CWallDrawingTool::cancelDrawWall()
{
    DocumentLock lock;
    if (!g_house || g_house->walls.isEmpty())
        return;
    // addCommittedWall appends the new wall after the splitting is done, so the wall drawn last is
    // found at the end of the list. It is made the selection because deleteSelection works on
    // that.
    CWall* last = g_house->walls.last();
    g_house->selection = last;
    g_house->deleteSelection();
    g_house->selection = nullptr;
    // Whatever snapped to a wall that is gone must not point at it.
    m_snapWall = nullptr;
    PlanRebuild::afterWallPlanChanged();
    qInfo("wall drawing: last wall removed; %d walls, %d rooms", int(g_house->walls.size()),
          int(g_house->rooms.size()));
}

// ---- Input ----

bool CWallDrawingTool::hover(int x, int y)
{
    // A cursor that meets no ground is passed on as null, and hoverGround then reports false. The
    // other three input methods work alike.
    CVector3 ground;
    return hoverGround(groundAt(x, y, &ground) ? &ground : nullptr);
}

bool CWallDrawingTool::press(int x, int y)
{
    CVector3 ground;
    return pressGround(QPoint(x, y), groundAt(x, y, &ground) ? &ground : nullptr);
}

bool CWallDrawingTool::drag(int x, int y)
{
    CVector3 ground;
    return dragGround(groundAt(x, y, &ground) ? &ground : nullptr);
}

bool CWallDrawingTool::release(int x, int y)
{
    CVector3 ground;
    return releaseGround(QPoint(x, y), groundAt(x, y, &ground) ? &ground : nullptr);
}

bool CWallDrawingTool::hoverGround(const CVector3* ground)
{
    if (!ground)
        return false;
    m_cursorPlanPoint = Utils::roundToPoint(ground->x, ground->y, ground->z);
    // Hovering has no drag direction, so the search goes straight across to the wall axes; it runs
    // at once, without waiting for a paint.
    const double none[2] = {0.0, 0.0};
    findSnapTarget(m_cursorPlanPoint.x, m_cursorPlanPoint.y, none, false);
    return true;
}

bool CWallDrawingTool::pressGround(QPoint pos, const CVector3* ground)
{
    m_lastCursorPoint = pos;
    // While the button is held, Qt delivers move events without tracking; releaseGround turns it
    // on again, even when the release meets no ground.
    setMouseTracking(false);
    if (!ground)
        return false;
    m_pressGroundPoint = *ground;
    m_pressRequested = true;
    return true;
}

bool CWallDrawingTool::dragGround(const CVector3* ground)
{
    if (!ground)
        return false;
    // Several moves between two paints overwrite one another, so the frame serves the latest.
    m_dragGroundPoint = *ground;
    m_dragRequested = true;
    return true;
}

bool CWallDrawingTool::releaseGround(QPoint pos, const CVector3* ground)
{
    m_lastCursorPoint = pos;
    setMouseTracking(true);
    if (!ground)
        return false;
    // Shares the drag's point: a drag still waiting in the same frame is served at the release
    // point too.
    m_dragGroundPoint = *ground;
    m_releaseRequested = true;
    return true;
}

// ---- Serving in the paint ----

void CWallDrawingTool::serveRequests()
{
    // All three requests can be waiting in one frame. The press must go first, because the drag
    // and the commit take the wall's start from the prototype it sets.
    if (m_pressRequested)
        servePressRequest(m_pressGroundPoint);
    if (m_dragRequested)
        serveDragRequest(m_dragGroundPoint);
    if (m_releaseRequested)
        commitWall(m_dragGroundPoint);
}

void CWallDrawingTool::servePressRequest(const CVector3& ground)
{
    DocumentLock lock;
    if (g_house)
        g_house->selection = nullptr;
    m_pressRequested = false;
    CPlanPoint q = Utils::roundToPoint(ground.x, ground.y, ground.z);
    m_cursorPlanPoint = q;
    // The target found by the last search decides the start: with a live one the wall begins on
    // the snap point instead of under the cursor.
    if (snapWall())
        q = m_snapPoint;
    // Both ends on one point give a wall of zero length until a drag moves the end.
    const CPlanPoint ends[2] = {q, q};
    m_prototype->setEndPoints(ends, 2);
    m_stroke = true;
}

// Works out both ends for a cursor position. The drag and the commit share it, so the same cursor,
// target and Shift state give the same ends before welding.
void CWallDrawingTool::snappedEnds(const CVector3& ground, CPlanPoint points[2])
{
    const CPlanPoint q = Utils::roundToPoint(ground.x, ground.y, ground.z);
    m_cursorPlanPoint = q;
    points[0] = m_prototype->startPoint;
    points[1] = q;
    // A drag that has not left the press point has no direction: it snaps only to wall
    // ends (a zero direction crosses no axis) and never divides by its zero length.
    double direction[2] = {0.0, 0.0};
    const float length = planDistance(points[0], q);
    if (length > 0.0f) {
        // From (0, 0) to (300, 400) the length is 500 and the direction (0.6, 0.8).
        direction[0] = double(q.x - points[0].x) / length;
        direction[1] = double(q.y - points[0].y) / length;
    }
    findSnapTarget(q.x, q.y, direction, true);
    const bool shift = shiftHeld();
    // Shift overrides the snap target and turns the wall to the nearest of 4 angles, 90° apart.
    // Without Shift or a target there are 72 angles, 5° apart.
    if (m_snapWall && !shift)
        snapEndToTarget(points);
    else
        turnToAngleStep(points, shift ? 4 : 72);
}

void CWallDrawingTool::serveDragRequest(const CVector3& ground)
{
    DocumentLock lock;
    CPlanPoint points[2];
    snappedEnds(ground, points);
    // The prototype carries the ends from frame to frame; the feedback and the next drag read them
    // there.
    m_prototype->setEndPoints(points, 2);
    m_prototype->drawOutline(m_view);
    // The frame has served this drag; a later move asks again.
    m_dragRequested = false;
}

void CWallDrawingTool::weldToWallEnds(CPlanPoint points[2]) const
{
    if (!g_house)
        return;
    // Ends nearer than half the wall's thickness to an existing wall end move exactly onto it, so
    // that the walls share a corner point. With a half thickness of 12, an end 11 away moves and
    // one 12 away stays. A moved end is tested again against the walls that follow.
    const float weld = float(m_prototype->getHalfThickness());
    for (CWall* w : g_house->walls) {
        for (const CPlanPoint& e : {w->startPoint, w->endPoint}) {
            for (int i = 0; i < 2; ++i) {
                if (points[i] != e && planDistance(points[i], e) < weld)
                    points[i] = e;
            }
        }
    }
}

void CWallDrawingTool::commitWall(const CVector3& ground)
{
    // One edit: the new wall, the walls it cuts and splits, and the rooms found again.
    DocumentLock lock;
    // Cleared before the work starts, so a refused wall is not tried again at the next paint.
    m_dragRequested = false;
    m_releaseRequested = false;
    m_stroke = false;

    CPlanPoint points[2];
    snappedEnds(ground, points);
    weldToWallEnds(points);
    m_prototype->setEndPoints(points, 2);
    m_prototype->drawOutline(m_view);

    if (g_house) {
        WallTrimming::trimWallStart(m_prototype);
        WallTrimming::trimWallEnd(m_prototype);
        WallTrimming::trimWallsAtWall(m_prototype);
        // Asked after the trimming, which can change the prototype.
        if (m_prototype->isValid())
            addCommittedWall();
    }

    // The target may have been split away; the next move finds a new one.
    m_snapWall = nullptr;
    // Back to zero length, so draggedWallLine finds nothing to show until the next stroke.
    const CPlanPoint origin[2] = {CPlanPoint(0, 0), CPlanPoint(0, 0)};
    m_prototype->setEndPoints(origin, 2);
    m_prototype->resetFootprint();
}

void CWallDrawingTool::addCommittedWall()
{
    // The house gets a copy because the prototype serves the next stroke too. Until it is
    // appended, the copy belongs to this method, and both refusals delete it.
    auto* wall = new CWall(*m_prototype, 0);
    // Splitting a wall through a door or window would delete it, and taking the new wall
    // back would not bring it again.
    if (WallSplitting::splitWouldDropOpenings(wall, shiftHeld())) {
        delete wall;
        showPanel(false, 0, 0);
        qInfo("wall drawing: wall refused (it would meet a wall at a door or window)");
        if (m_hooks.tellRefusal)
            m_hooks.tellRefusal(QObject::tr("墙体不能连接在门窗上：请让新墙体避开已有的门窗。"));
        return;
    }
    // Runs while the new wall is not yet in the house's list.
    const bool split = WallSplitting::splitWallsAtEnds(wall, shiftHeld());
    if (!split || !wall->isValid()) {
        delete wall;
        showPanel(false, 0, 0);
        qInfo("wall drawing: wall refused (its ends lie on one wall or it is too short)");
        return;
    }
    // The wall must be in the list before the rebuild, which finds the rooms again from the walls.
    g_house->walls.append(wall);
    wall->createModel();
    Utils::updateWallJoints(wall);
    PlanRebuild::afterWallPlanChanged();
    g_sceneMan->addObject(wall);
    showPanel(true, m_lastCursorPoint.x(), m_lastCursorPoint.y());

    // Counted after the rebuild, so the log shows the rooms as they now stand; each comparison
    // adds 0 or 1.
    int floors = 0, ceilings = 0;
    for (const CRoom* room : g_house->rooms) {
        floors += room->floor != nullptr;
        ceilings += room->ceiling != nullptr;
    }
    qInfo("wall drawing: wall added from (%d, %d) to (%d, %d); %d walls, %d rooms, %d floors, "
          "%d ceilings",
          wall->startPoint.x, wall->startPoint.y, wall->endPoint.x, wall->endPoint.y,
          int(g_house->walls.size()), int(g_house->rooms.size()), floors, ceilings);
}

// ---- Snapping ----

void CWallDrawingTool::findSnapTarget(int x, int y, const double direction[2], bool alongDirection)
{
    // Cleared first, so a search without a hit leaves no target behind.
    m_snapWall = nullptr;
    m_snapPoint = CPlanPoint(0, 0);
    if (!g_house)
        return;
    CPlanPoint end;
    CWall* endWall = nullptr;
    // A nearby wall end wins over every axis crossing, and the search stops there.
    if (Utils::findNearestWallEnd(x, y, &end, &endWall)) {
        m_snapPoint = end;
        m_snapWall = endWall;
        return;
    }

    const CPlanPoint cursor(x, y);
    const double p[2] = {double(x), double(y)};
    double best = kFarAway;
    for (CWall* w : g_house->walls) {
        const CPlanPoint a = w->startPoint;
        const double* d = w->direction;
        const double axisStart[2] = {double(a.x), double(a.y)};
        double crossing[2];
        double t = 0.0;
        if (!alongDirection) {
            // The cross product of the wall's direction and the offset from its start: its sign
            // tells the cursor's side, and near zero the cursor is on the axis line.
            const double c = d[1] * (x - a.x) - d[0] * (y - a.y);
            if (std::fabs(c) < kOnAxis) {
                // On the axis line there is no way across to look for: the cursor is either on
                // this wall, which ends the search, or beyond its ends.
                if (w->containsPoint(x, y)) {
                    m_snapWall = w;
                    m_snapPoint = preferWallEnd(w, cursor);
                    return;
                }
                continue;
            }
            // Straight across towards the axis.
            const double n[2] = {c < 0 ? d[1] : -d[1], c < 0 ? -d[0] : d[0]};
            if (!Utils::intersectLines(p, n, axisStart, d, crossing, &t) || t <= 0.0)
                continue;
        } else if (!Utils::intersectLines(p, direction, axisStart, d, crossing, &t)) {
            // Here the sign of t is not tested: the crossing may lie short of the cursor or past
            // it, as long as it is within the radius.
            continue;
        }
        const CPlanPoint f = truncated(crossing);
        const double dist = planDistance(cursor, f);
        // The crossing must lie on the wall itself, not just on its line. At equal distance the
        // earlier wall in the list stays.
        if (!w->containsPoint(f.x, f.y) || dist > kAxisSnapRadius || dist >= best)
            continue;
        best = dist;
        m_snapWall = w;
        // The distance compared is to the crossing, even when the snap point then moves on to the
        // wall's end.
        m_snapPoint = preferWallEnd(w, f);
    }
}

void CWallDrawingTool::snapEndToTarget(CPlanPoint points[2]) const
{
    // The end goes to the snap point first; the returns below leave it there when no alignment
    // applies.
    points[1] = m_snapPoint;
    const double dx = double(points[1].x - points[0].x);
    const double dy = double(points[1].y - points[0].y);
    const double length = std::sqrt(dx * dx + dy * dy);
    // An end on the start itself has no direction to align.
    CWall* host = snapWall();
    if (length == 0.0 || !host)
        return;
    const double u[2] = {dx / length, dy / length};
    static const double axes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const double* chosen = nullptr;
    for (const auto& axis : axes) {
        const double dot = u[0] * axis[0] + u[1] * axis[1];
        // Already parallel, within the tolerance on the cosine: the snap point stays.
        if (std::fabs(dot - 1.0) < kOnAxis)
            return;
        if (dot >= kAxisAlignCosine) {
            chosen = axis;
            break;
        }
    }
    if (!chosen)
        return;
    const double from[2] = {double(points[0].x), double(points[0].y)};
    const double hostStart[2] = {double(host->startPoint.x), double(host->startPoint.y)};
    double crossing[2];
    double t = 0.0;
    // Slides the end along the host to make the wall parallel. From (0, 0) to (400, 20) is about
    // 2.9° off; with a host along x = 400 the end becomes (400, 0). A host parallel to the chosen
    // axis has no crossing and changes nothing.
    if (!Utils::intersectLines(from, chosen, hostStart, host->direction, crossing, &t) || t <= 0.0)
        return;
    const CPlanPoint f = truncated(crossing);
    if (host->containsPoint(f.x, f.y))
        points[1] = f;
}

bool CWallDrawingTool::findWallAlongRay(CPlanPoint* out, const double p[2], const double d[2]) const
{
    // The point is written on a hit alone; on false the caller's value is untouched.
    if (!g_house)
        return false;
    const CPlanPoint q = truncated(p);
    double best = 2e9;
    bool found = false;
    for (CWall* w : g_house->walls) {
        const double start[2] = {double(w->startPoint.x), double(w->startPoint.y)};
        double crossing[2];
        double t = 0.0;
        if (!Utils::intersectLines(start, w->direction, p, d, crossing, &t))
            continue;
        // t runs along the wall from its start, so this keeps crossings between its two ends.
        if (t < 0.0 || t > w->getLength())
            continue;
        // The distance along the ray: crossings behind the point, or less than about one unit
        // ahead, are passed over, so a wall under the cursor is not measured.
        const double ahead = (crossing[0] - p[0]) * d[0] + (crossing[1] - p[1]) * d[1];
        if (ahead <= 0.99)
            continue;
        const CPlanPoint x = truncated(crossing);
        const double dist = planDistance(x, q);
        if (dist >= best)
            continue;
        best = dist;
        *out = x;
        found = true;
    }
    return found;
}

std::vector<CWallDrawingTool::FeedbackLine> CWallDrawingTool::cursorDistanceLines() const
{
    std::vector<FeedbackLine> lines;
    const double p[2] = {double(m_cursorPlanPoint.x), double(m_cursorPlanPoint.y)};
    static const double rays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : rays) {
        CPlanPoint hit;
        if (!findWallAlongRay(&hit, p, d))
            continue;
        const CPlanPoint c = m_cursorPlanPoint;
        // Ten millimetres to the plan unit: a gap of 35 gives 350 mm. Gaps smaller than the new
        // wall's half thickness are left out.
        const int mm = int(planDistance(c, hit) * 10.0);
        if (mm < 10 * m_prototype->getHalfThickness())
            continue;
        FeedbackLine line;
        line.from = c;
        line.to = hit;
        // Below one metre the line is drawn without its number.
        if (mm >= 1000)
            line.text = QStringLiteral("%1 mm").arg(mm);
        // Three quarters of the way to the wall: from x = 0 to 400 the text sits at 300.
        line.textAt = CPlanPoint((c.x + 3 * hit.x) / 4, (c.y + 3 * hit.y) / 4);
        lines.push_back(line);
    }
    return lines;
}

bool CWallDrawingTool::draggedWallLine(FeedbackLine* out) const
{
    const double length = m_prototype->getLength();
    // Under 5 units, or 50 mm, there is nothing to show; this also covers the zero-length
    // prototype between strokes.
    if (length < 5.0)
        return false;
    const CPlanPoint a = m_prototype->startPoint;
    const CPlanPoint b = m_prototype->endPoint;
    out->from = a;
    out->to = b;
    out->text = QObject::tr("长 : %1 mm").arg(int(length * 10.0));
    out->textAt = CPlanPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
    return true;
}
