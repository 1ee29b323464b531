#pragma once
#include <GL/glew.h>

#include "plan/PlanPoint.h"
#include "Scene/Wall.h"
#include "math/CVector3.h"
#include "view/PlanTool.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CHouseEditor;
class OverlayText;
class QOpenGLWidget;

// Drawing walls in the plan view, for the house editor. A press starts a rubber-band wall
// (the prototype) at the press point, drags move its end, the release commits it: the new
// wall is welded onto nearby wall ends, trimmed against the walls it meets, splits the walls
// it ends on, is joined to its neighbours, and the rooms are found again. A wall that would
// end on another in one of its doors or windows is not added (the split would delete it).
//
// The mouse handlers only record ground points (hover snaps at once); the work that builds
// meshes and draws runs in the paint (serveRequests), under the document lock. The ground
// point under the cursor comes from the editor's pick (null when the cursor is off the
// ground), so this class needs no window; without a view nothing is drawn.
//
// Snapping: a cursor strictly within 50 of a wall end takes that end; else within 60 of a
// wall's axis it takes the nearest axis point (hover: straight across the wall; drag: along
// the drag). A drag end with a snap target goes onto it and, when the wall is within 5° of
// horizontal or vertical, becomes exactly so by sliding along the target wall; Shift turns
// the wall to the nearest 90°, otherwise it turns to the nearest 5°.
class CWallDrawingTool : public CPlanTool
{
public:
    struct Hooks
    {
        // The ground point under a widget position; false off the ground.
        std::function<bool(QPoint, CVector3*)> groundUnderCursor;
        // Drawing on (1) or off (0), for whoever routes the events (the editor).
        std::function<void(int)> setDrawState;
        // Shift alone is held (default: the application's keyboard modifiers).
        std::function<bool()> shiftHeld;
        // The view's mouse tracking (hover events only while no button is held).
        std::function<void(bool)> setMouseTracking;
        // Shows (at x, y of the view) or hides the finish/cancel panel.
        std::function<void(bool show, int x, int y)> showDrawWallPanel;
        // Tells the person why a drawn wall was not added. Called in the paint: the editor's
        // hook shows its box once the paint is over.
        std::function<void(const QString& why)> tellRefusal;
    };

    // A line of the drawing feedback in plan units, with its text ("" for none).
    struct FeedbackLine
    {
        CPlanPoint from;
        CPlanPoint to;
        QString text;
        // Plan point where the text goes.
        CPlanPoint textAt;
    };

    // The rubber band is `prototype` (the editor's own, so that no wall number is taken
    // from the house) or, when null, a wall of the tool's own.
    explicit CWallDrawingTool(CWall* prototype = nullptr);
    ~CWallDrawingTool() override;

    void setHooks(Hooks hooks);
    // Hooks that reach the editor: its ground pick, its drawing state, its view's mouse
    // tracking and drawing panel.
    static Hooks hooksFor(CHouseEditor& editor);
    // The tool in the editor's wall-drawing slot, or null.
    static CWallDrawingTool* installedIn(CHouseEditor& editor);
    // The view the prototype's outline and the feedback are drawn in (may be null).
    void setView(QOpenGLWidget* view) { m_view = view; }

    // ---- Mode ----
    // On: drawing starts. Off: the snap target goes and, in the plan view, drawing stops
    // and the panel is hidden.
    void setDrawWallMode(bool on, bool inPlanView);
    void finishDrawWall(bool inPlanView) { setDrawWallMode(false, inPlanView); }
    // Removes the house's last wall (drawing goes on); nothing when there is none.
    void cancelDrawWall();
    bool isDrawing() const { return m_drawState == 1; }
    // Drawing off, pending requests and the snap target dropped (every view switch).
    void resetEditState();

    // ---- Input (ground: the ground point under the cursor, null when none) ----
    bool hoverGround(const CVector3* ground);
    bool pressGround(QPoint pos, const CVector3* ground);
    bool dragGround(const CVector3* ground);
    bool releaseGround(QPoint pos, const CVector3* ground);

    // ---- The editor's tool slot (widget positions) ----
    bool isActive() const override { return isDrawing(); }
    bool press(int x, int y) override;
    bool drag(int x, int y) override;
    bool release(int x, int y) override;
    bool hover(int x, int y) override;
    // The feedback, its texts drawn at once over the frame.
    void paintFeedback(QWidget* view) override;
    void serveDeferred() override { serveRequests(); }
    void reset() override { resetEditState(); }

    // ---- In the paint ----
    // Serves the pending press, drag and release, in this order.
    void serveRequests();
    void servePressRequest(const CVector3& ground);
    void serveDragRequest(const CVector3& ground);
    void commitWall(const CVector3& ground);
    // Immediate-mode feedback (the view's context current): the dragged wall's length
    // while the button is held, then the cursor distances and the snap indicator. Texts go
    // to `labels`. (The view keeps painting, so the length follows the stroke rather than the
    // frames in which a move waits: a still mouse keeps showing it.)
    void drawFeedback(OverlayText* labels);

    // ---- Snapping (plan geometry on the house's walls) ----
    void findSnapTarget(int x, int y, const double direction[2], bool alongDirection);
    void snapEndToTarget(CPlanPoint points[2]) const;
    // Nearest crossing ahead of p along d with a wall's axis segment.
    bool findWallAlongRay(CPlanPoint* out, const double p[2], const double d[2]) const;
    // The dashed distance lines from the cursor to the nearest walls right, left, down and
    // up; "%1 mm" on those of at least 1000 mm; none shorter than the wall's half thickness.
    std::vector<FeedbackLine> cursorDistanceLines() const;
    // The dragged prototype with "长 : %1 mm", when it is at least 5 long.
    bool draggedWallLine(FeedbackLine* out) const;

    // ---- State ----
    // The snap target while it is still a wall of the house (a split or a delete may have
    // taken it away since it was found), else null.
    CWall* snapWall() const;
    CPlanPoint snapPoint() const { return m_snapPoint; }
    CPlanPoint cursorPlanPoint() const { return m_cursorPlanPoint; }
    const CWall& prototype() const { return *m_prototype; }
    bool pressPending() const { return m_pressRequested; }
    bool dragPending() const { return m_dragRequested; }
    bool releasePending() const { return m_releaseRequested; }
    // A press has been served and its release not yet.
    bool strokeInProgress() const { return m_stroke; }

private:
    bool shiftHeld() const;
    void setDrawState(int state);
    // The ground point under pos into *ground; false off the ground.
    bool groundAt(int x, int y, CVector3* ground) const;
    void setMouseTracking(bool on) const;
    void showPanel(bool show, int x, int y) const;
    // Steps shared by drag and commit: the rounded cursor, the prototype's start and the
    // snapped end.
    void snappedEnds(const CVector3& ground, CPlanPoint points[2]);
    void weldToWallEnds(CPlanPoint points[2]) const;
    void addCommittedWall();
    void drawCursorDistance(const FeedbackLine& line, OverlayText* labels) const;
    void drawSnapIndicator() const;
    void drawDraggedWallLength(OverlayText* labels) const;

    Hooks m_hooks;
    QOpenGLWidget* m_view = nullptr;
    int m_drawState = 0;
    std::unique_ptr<CWall> m_ownPrototype;
    CWall* m_prototype = nullptr;
    CWall* m_snapWall = nullptr;
    CPlanPoint m_snapPoint;
    CPlanPoint m_cursorPlanPoint;
    CVector3 m_pressGroundPoint{0.0f, 0.0f, 0.0f};
    CVector3 m_dragGroundPoint{0.0f, 0.0f, 0.0f};
    bool m_pressRequested = false;
    bool m_dragRequested = false;
    bool m_releaseRequested = false;
    bool m_stroke = false;
    QPoint m_lastCursorPoint;
};
