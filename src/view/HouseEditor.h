#pragma once
#include <GL/glew.h>

#include "Scene/BasePanel.h"
#include "picking/BoundingBox1.h"
#include "plan/PlanPoint.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "math/CVector3.h"
#include "platform/PlanUnderlay.h"
#include "platform/Singleton.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>

class CHomeObject;
class CPlanTool;
class EditorView;
class PickVolume;
class QImage;
class QKeyEvent;
class QMouseEvent;
class QWidget;

// The controller that edits the floor plan of g_house with the mouse: it picks building
// elements by GL selection, keeps the house's selection (walls, doors, windows, room
// floors), deletes it, switches the three view modes with the ground slab, and draws the
// plan overlay (ground and underlay, the selection's outline and label, door and window
// outlines, the room floors into the depth buffer).
//
// Editing tools (drawing walls, placing and dragging openings, moving furniture, the wall
// property dialog) are CPlanTool objects installed in its tool slots; the editor hands
// them the events of their kind. It owns no model data and keeps only editing state.
//
// The program's editor is a static object made before main(), reached as g_houseEditor; its constructor
// makes no GL call and reaches no house (its prototype wall takes number 0). It installs
// itself as the plan underlay (PlanUnderlay) and as the cameras' view-mode hook
// (CameraLinks::setEditorViewMode) in its constructor and removes both in its destructor;
// the hook store is made inside that constructor on its first use, so it outlives the
// editor at exit. GUI thread only; every pick needs the view (setView) and makes its
// context current itself.
class CHouseEditor : public cSingleton<CHouseEditor>, public PlanUnderlay
{
public:
    // Names of a pick record: category, kind, then indexes.
    static constexpr int maxPickNames = 4;
    using PickNames = std::array<int, maxPickNames>;

    // Groups drawn by a hit test (flags of hitTest).
    enum PickFlag : int {
        PickFloors = 0x01,
        PickRooms = 0x02,
        PickWalls = 0x04,
        PickFurniture = 0x10,
        PickWindows = 0x20,
        PickDoors = 0x40,
        PickCeilings = 0x80,
        PickGround = 0x100,
    };
    // Selection names of the groups that are not object kinds.
    static constexpr int groundFloorName = 999;
    static constexpr int roomFloorName = 1000;
    static constexpr int furnitureName = 119;

    // The tool slots.
    enum ToolSlot : int { WallDrawingTool, OpeningTool, FurnitureTool, WallPropertiesTool, toolSlotCount };

    CHouseEditor();
    ~CHouseEditor() override;
    CHouseEditor(const CHouseEditor&) = delete;
    CHouseEditor& operator=(const CHouseEditor&) = delete;

    // The program's editor unless a later one lives (defined beside the program's object).
    static CHouseEditor* instance();

    // The view the editor works for; null: none (nothing is picked or drawn).
    void setView(EditorView* view) { m_view = view; }
    EditorView* view() const { return m_view; }

    // Installs a tool (not owned) in its slot and returns the one it replaces.
    CPlanTool* installTool(ToolSlot slot, CPlanTool* tool);
    CPlanTool* tool(ToolSlot slot) const;

    // ---- Placing ----
    void setPlacingItem(int category, int kind, const QString& modelPath);
    int placingCategory() const { return m_placingCategory; }
    int placingKind() const { return m_placingKind; }
    QString placingModelPath() const { return m_placingModelPath; }

    // ---- Underlay (PlanUnderlay) ----
    void setUnderlayPath(const QString& path) { m_underlayPath = path; }
    QString getUnderlayPath() const override;
    bool underlayFlag() const override { return m_underlayHidden; }
    void setUnderlayFlag(bool hidden) override { m_underlayHidden = hidden; }
    double underlayScale() const override { return m_pictureScale; }
    void setUnderlayScale(double scale) override { m_pictureScale = scale; }
    QPoint underlayOffset() const override { return m_pictureOffset; }
    void setUnderlayOffset(QPoint offset) override { m_pictureOffset = offset; }
    void paintDxfUnderlay(QPainter* painter) const override;
    // The ground panel reads the underlay picture again (after a new one was chosen).
    void reloadUnderlayTexture();

    // ---- View modes (0 plan, 1 3D orbit, 2 walk-through) ----
    // Hides the wall-drawing panel, adds the ground slab to the scene for 1 and 2 (once)
    // or takes it out for 0 (not deleted), then enters the mode. Other values only hide
    // the panel. The callers switch the scene manager's mode and cameras.
    void setViewMode(int mode);
    void enterPlanView();
    void enter3DView();
    void enterWalkView();
    int viewMode() const { return m_viewMode; }
    // Ends every tool's work in progress.
    void resetEditState();
    // Whether the house's ground slab is in the drawing list.
    static bool slabShown();

    // ---- Wall drawing state (driven by the wall-drawing tool) ----
    bool isDrawingWalls() const { return m_drawState == 1; }
    bool isDrawWallMode() const { return isDrawingWalls(); }
    void setDrawState(int state) { m_drawState = state; }
    int drawState() const { return m_drawState; }
    // The wall being drawn, and the factories of new doors and windows.
    CWall& prototypeWall() { return m_prototypeWall; }
    CWallWindow& prototypeWindow() { return m_prototypeWindow; }
    CWallDoor& prototypeDoor() { return m_prototypeDoor; }
    CBasePanel& groundPanel() { return m_groundPanel; }
    CBoundingBox1& pickBox() { return m_pickBox; }
    // Set while a selected door or window is dragged (walls pick as solid blocks).
    bool draggingOpening() const { return m_draggingOpening; }
    void setDraggingOpening(bool on) { m_draggingOpening = on; }
    // Which floors a floor pick draws: 0 the ground floor, 1 room floors that carry a
    // material, other values every room floor.
    void setFloorPickMode(int mode) { m_floorPickMode = mode; }
    int floorPickMode() const { return m_floorPickMode; }

    // ---- Picking (widget coordinates, y down) ----
    // GL selection hit test of the groups in flags: the number of names of the nearest
    // hit, whose first maxPickNames names go into names (unused entries 0), or -1 for no
    // hit. point (may be null) receives the 3D point under the cursor, from the depth of
    // the last frame. A full selection buffer is retried with a larger one and, when it
    // still overflows, reported (lastPickOverflowed) and counted as no hit.
    int hitTest(int x, int y, PickNames& names, CVector3* point, int flags);
    // Hit test on the ground panel alone: the hit count; point is written only on a hit.
    int pointUnderCursor(QPoint pos, CVector3* point);
    // Hit test on walls and furniture: the wall's index in the house's wall list (point
    // written), or -1 for nothing or furniture.
    int pickWall(QPoint pos, CVector3* point);
    bool lastPickOverflowed() const { return m_lastPickOverflowed; }
    // Hit records of the last hit test.
    int lastPickRecords() const { return m_lastPickRecords; }
    // Draws the groups in flags under their selection names (the pick pass); with a volume,
    // only the elements that can reach it.
    void drawForPicking(int flags, const PickVolume* volume = nullptr);
    // On (the default), a hit test draws only what can reach its pick region; off, it
    // draws every element of the groups, which gives the same records more slowly (kept
    // as the reference the cut pass is checked against).
    void setCullsPicks(bool on) { m_cullsPicks = on; }

    // ---- Faces and drop points (HouseEditorFaces.cpp) ----
    // The eye of the view's camera (from its model-view matrix).
    CVector3 viewEye() const;
    // The face (1..5, see WallFaces) of the wall that the sight line from the eye through
    // hit enters, or -1; out (may be null) receives where it enters.
    int getWallFaceRegion(const CWall* wall, const CVector3& hit, CVector3* out) const;
    // Floor (flag PickFloors) or ceiling (PickCeilings) under the cursor: the floor or
    // ceiling index (999 for the ground floor), or -1; point written only on a hit.
    int pickFloor(QPoint pos, CVector3* point);
    int pickCeiling(QPoint pos, CVector3* point);
    // Where furniture dropped at pos lands: in the plan view on the ground panel (y 0);
    // otherwise where the sight line to the floor (or, onCeiling, the ceiling) under the
    // cursor crosses the plane y = -1 (or the ceiling's plane). Negative when nothing is
    // under the cursor; out is then left as it was.
    int getDropPosition(QPoint pos, CVector3* out, bool onCeiling);
    // Where a piece dropped at pos stands, and against what.
    struct DropPoint
    {
        // Negative: nothing to stand on under the cursor (the sky, or no ceiling).
        int result = -1;
        // The floor (or ceiling) point under the piece's centre line.
        CVector3 point;
        // Dropped on a wall's face: the point is at the face's foot, and the piece goes
        // off the face by half its size along the face's outward normal (plan x, z).
        bool againstWall = false;
        double awayX = 0.0;
        double awayZ = 0.0;
    };
    // In the 3D views the nearest of floors and walls under the cursor decides: a floor or
    // the ground gives the sight line's point on the drop plane (as getDropPosition), a wall
    // the foot of the face the sight line enters (its top counts as the side facing the
    // eye). The plan view and ceiling items are as getDropPosition.
    DropPoint dropPointAt(QPoint pos, bool onCeiling);

    // ---- Events (called by the view; true when consumed) ----
    bool mousePressEvent(QMouseEvent* event);
    bool mouseMoveEvent(QMouseEvent* event);
    bool mouseReleaseEvent(QMouseEvent* event);
    bool mouseDoubleClickEvent(QMouseEvent* event);
    bool keyPressEvent(QKeyEvent* event);
    // The left-button steps behind the handlers.
    bool press(int x, int y);
    bool drag(int x, int y);
    bool release(int x, int y);
    bool hover(int x, int y);
    // Delete: removes the selected wall, door or window (PlanRebuild::afterWallPlanChanged:
    // rooms found again, every wall's mesh) and the selected furniture; with no wall, door or
    // window deleted, every wall's mesh is still made again. Always true.
    bool deleteSelection();
    // Whether something deletable is selected (a wall, door, window or furniture).
    bool hasSelection() const;
    QPoint lastCursorPoint() const { return m_lastCursorPoint; }
    QPoint pressPoint() const { return m_pressPoint; }
    QPoint releasePoint() const { return m_releasePoint; }

    // ---- Overlay (drawn by the view after the scene, every frame) ----
    void drawOverlay(QWidget* view);
    // Fits the pick box around a wall, door or window; anything else: nothing.
    void fitPickBox(CHomeObject* element);
    void drawWallLabel(CWall* wall);
    // The label rectangle over a wall's full thickness with square ends, ordered so that
    // the text runs from smaller to larger plan x.
    static void wallLabelQuad(QPoint out[4], const CPlanPoint corners[4], const double direction[2],
                              int thickness);
    void drawOpeningOutlines();

    // The label text of a wall and the picture it is painted on (width and height powers
    // of two, each at most maxSize; the picture is stretched to the text's width when the
    // text is wider, within maxSize).
    static QString wallLabelText(const CWall* wall);
    static QImage wallLabelPicture(const CWall* wall, int maxSize);
    // The label as it is shown where the wall's own picture would be too small to read (the
    // wall thinner or shorter on screen than the picture): the text alone, at screen
    // resolution, in a font a person reads at any zoom.
    static QImage wallLabelTag(const CWall* wall);
    // The cached label texture (0 while none) and its size.
    GLuint labelTexture() const { return m_label.texture; }
    int labelTextureWidth() const { return m_label.width; }
    int labelTextureHeight() const { return m_label.height; }
    // Gives the label texture back (the view's context current).
    void releaseGL();

private:
    bool selectByNames(const PickNames& names, int count, int x, int y);
    void removeEmptyLists();
    void addGroundSlab();
    void removeGroundSlab();
    void drawRoomFloorsIntoDepth();
    void enterMode(int mode);

    struct LabelCache {
        const CWall* wall = nullptr;
        double length = -1.0;
        int halfThickness = -1;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        GLuint tagTexture = 0;
        int tagWidth = 0;
        int tagHeight = 0;
    };
    // Draws the tag centred on the scene point (x, y, z), turned along the screen direction
    // of the scene vector (dx, dz) and kept upright.
    void drawWallLabelTag(double x, double y, double z, double dx, double dz);

    EditorView* m_view = nullptr;
    CPlanTool* m_tools[toolSlotCount] = {};
    PlanUnderlay* m_previousUnderlay = nullptr;

    bool m_underlayHidden = false;
    int m_placingCategory = 11115;
    int m_placingKind = 13;
    QString m_placingModelPath;
    CBasePanel m_groundPanel;
    int m_viewMode = 0;
    int m_drawState = 0;
    CBoundingBox1 m_pickBox;
    QPoint m_lastCursorPoint;
    QPoint m_pressPoint;
    QPoint m_releasePoint;
    CWall m_prototypeWall;
    CWallWindow m_prototypeWindow;
    CWallDoor m_prototypeDoor;
    bool m_draggingOpening = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    double m_pictureScale = 0.0;
    QPoint m_pictureOffset;
    int m_floorPickMode = 0;
    QString m_underlayPath;
    bool m_lastPickOverflowed = false;
    int m_lastPickRecords = 0;
    bool m_cullsPicks = true;
    LabelCache m_label;
};

// The house editor, always CHouseEditor::instance() (view/HouseEditorGlobals.cpp holds the
// program's one).
inline constexpr cSingletonHandle<CHouseEditor> g_houseEditor{};
