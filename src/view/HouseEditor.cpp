/*
 * Turns mouse and key events into picks, selections and deletions in the house, and keeps the view
 * mode and the ground slab in step. While walls are drawn in the plan view, the wall drawing tool
 * gets the mouse. Otherwise a press goes through hitTest(), which draws the candidates in OpenGL's
 * selection mode, and selectByNames() turns the names of the nearest record back into a wall, an
 * opening or a room's floor. The house, its selection and the drawing list are shared through
 * globals, so hitTest(), setViewMode() and deleteSelection() hold DocumentLock, which nests.
 */
#include "view/HouseEditor.h"

#include "camera/CameraLinks.h"
#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/WallOpening.h"
#include "mesh/tModel.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "view/EditorElementKinds.h"
#include "view/EditorView.h"
#include "view/FurnitureCommands.h"
#include "view/ObjectPicker.h"
#include "view/PickVolume.h"
#include "view/PlanTool.h"
#include "rooms/PlanRebuild.h"

#include <GL/glu.h>

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>

namespace {

// Editors alive; the cameras' hook is cleared when the last one goes.
std::atomic<int> s_liveEditors{0};

// Words of the selection buffer for the groups a pick draws: every name-stack change can
// write one record of at most three header words and the names on the stack.
size_t selectionBufferWords(const CHouse* house, int flags)
{
    // Three header words, the names, and one word to spare.
    constexpr size_t recordWords = 3 + CHouseEditor::maxPickNames + 1;
    // Four walls with one opening each, one room with four related walls, one room floor and one
    // ceiling give 8 + 4 * 3 + 6 + 2 = 28 records. Null walls and rooms still count two each,
    // which only makes the buffer larger.
    size_t records = 8;
    if (house) {
        for (const CWall* wall : house->walls)
            records += 2 + (wall ? size_t(wall->openingCount()) : 0);
        for (const CRoom* room : house->rooms)
            records += 2 + (room ? size_t(room->relatedWalls.size()) : 0);
        records += size_t(house->roomFloors.size() + house->roomCeilings.size());
    }
    if (flags & CHouseEditor::PickFurniture)
        records += g_sceneMan ? g_sceneMan->objects().size() : 0;
    // Small houses get 1024 words at least. Too low an estimate is not fatal: hitTest() retries
    // with a larger buffer.
    return std::max<size_t>(1024, records * recordWords);
}

} // namespace

using namespace editorelements;

CHouseEditor::CHouseEditor() : cSingleton<CHouseEditor>(this), m_groundPanel(100000, 100000)
{
    // The underlay in force before is kept so that the destructor can put it back.
    m_previousUnderlay = PlanUnderlay::install(this);
    // The hook store is made here on its first use at the latest, so at exit it goes after
    // a static editor.
    CameraLinks::get().setEditorViewMode = [](int mode) {
        // The editor is looked up at each call instead of being captured, so the hook holds no
        // pointer to an editor that may be gone.
        if (CHouseEditor* editor = g_houseEditor)
            editor->setViewMode(mode);
    };
    ++s_liveEditors;
    m_viewMode = 0;
    enterPlanView();
}

CHouseEditor::~CHouseEditor()
{
    // While another editor lives the hook stays, since it serves whichever one g_houseEditor
    // names.
    if (--s_liveEditors == 0)
        CameraLinks::get().setEditorViewMode = nullptr;
    // If something else has been installed since, it stays in force and the remembered underlay is
    // not put back.
    if (PlanUnderlay::current() == this)
        PlanUnderlay::install(m_previousUnderlay);
}

// The displaced tool goes back to the caller, and the editor's destructor deletes no tools, so
// ownership stays outside. A slot out of range also returns nullptr, and then the new tool is not
// installed.
CPlanTool* CHouseEditor::installTool(ToolSlot slot, CPlanTool* tool)
{
    if (slot < 0 || slot >= toolSlotCount)
        return nullptr;
    CPlanTool* previous = m_tools[slot];
    m_tools[slot] = tool;
    return previous;
}

CPlanTool* CHouseEditor::tool(ToolSlot slot) const
{
    return slot >= 0 && slot < toolSlotCount ? m_tools[slot] : nullptr;
}

void CHouseEditor::setPlacingItem(int category, int kind, const QString& modelPath)
{
    m_placingCategory = category;
    m_placingKind = kind;
    m_placingModelPath = modelPath;
}

// ---- Underlay ----

QString CHouseEditor::getUnderlayPath() const
{
    // With no underlay set, callers get a single space, not an empty string.
    return m_underlayPath.isEmpty() ? QStringLiteral(" ") : m_underlayPath;
}

void CHouseEditor::paintDxfUnderlay(QPainter* painter) const
{
    for (const auto& entity : g_dxfDocument->getEntities())
        if (entity)
            entity->paint(painter);
}

void CHouseEditor::reloadUnderlayTexture()
{
    m_groundPanel.loadBackgroundTexture();
}

// ---- View modes ----

void CHouseEditor::resetEditState()
{
    // Drops any half-done gesture, so that nothing begun in one view mode goes on in the next.
    m_draggingOpening = false;
    m_drawState = 0;
    for (CPlanTool* t : m_tools)
        if (t)
            t->reset();
}

void CHouseEditor::enterMode(int mode)
{
    // The tools are reset while m_viewMode still holds the old mode; the new one is set
    // afterwards, in the editor and the house alike.
    resetEditState();
    m_viewMode = mode;
    if (g_house)
        g_house->viewMode = mode;
}

void CHouseEditor::enterPlanView()
{
    enterMode(0);
}

void CHouseEditor::enter3DView()
{
    enterMode(1);
}

void CHouseEditor::enterWalkView()
{
    enterMode(2);
}

bool CHouseEditor::slabShown()
{
    // Read from the drawing list itself rather than kept in a flag of its own, which a
    // cleared or replaced house would leave saying "shown".
    DocumentLock lock;
    if (!g_house || !g_house->groundFloor)
        return false;
    const auto& list = g_sceneMan->objectListRef();
    return std::find(list.begin(), list.end(), g_house->groundFloor) != list.end();
}

void CHouseEditor::removeGroundSlab()
{
    // The slab only leaves the scene; the house keeps its groundFloor pointer, from which
    // addGroundSlab() can show it again.
    if (g_house && g_house->groundFloor)
        g_sceneMan->removeObject(g_house->groundFloor, false);
}

// Does not look whether the slab is already in the drawing list. The caller must test slabShown()
// first, or push_front() would list it twice.
void CHouseEditor::addGroundSlab()
{
    if (!g_house || !g_house->groundFloor)
        return;
    CFloor* slab = g_house->groundFloor;
    slab->setShadowsEnabled(false);
    slab->fitToWalls();
    slab->updateTransform();
    slab->buildGroundMesh(10000.0, 1000.0);

    // The slab as a model of its own: the ground quad and the same raised by 10, closed.
    tModel* model = slab->createModel();
    // The counts must match what is filled in below: one object, eight vertices, twelve triangles.
    model->objectCount = 1;
    model->filePath = "CFLOOR";
    t3DObject box;
    box.vertexCount = 8;
    box.faceCount = 12;
    box.vertices = t3DObject::newVectorArray(8);
    box.normals = t3DObject::newVectorArray(8);
    box.faces = t3DObject::newFaceArray(12);
    // The four corners of the quad are taken from the mesh's vertices 0, 1, 2 and 5.
    const int fromMesh[4] = {0, 1, 2, 5};
    for (int i = 0; i < 4; ++i) {
        const size_t k = size_t(fromMesh[i]);
        // Vertex k uses the floats 3k to 3k + 2, so corner 5 reads 15 to 17 and needs a list of at
        // least 18. A corner missing from a shorter mesh is put at the origin.
        const bool present = slab->vertices.size() >= 3 * k + 3;
        const CVector3 p = present ? CVector3(slab->vertices[3 * k], slab->vertices[3 * k + 1],
                                              slab->vertices[3 * k + 2])
                                   : CVector3(0.0f, 0.0f, 0.0f);
        box.vertices[i] = p;
        // Each lower corner i has its raised twin at i + 4, for instance 3 and 7; the triangles
        // below rely on this numbering.
        box.vertices[i + 4] = CVector3(p.x, p.y + 10.0f, p.z);
    }
    // Two triangles a side: the first two make the lower quad 0-1-2-3, {4, 7, 5} and {5, 7, 6} the
    // raised one, and the other eight join the two along the edges.
    static const int triangles[12][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {4, 3, 7}, {4, 7, 5}, {5, 7, 6},
                                         {2, 5, 6}, {1, 5, 2}, {3, 2, 6}, {3, 6, 7}, {0, 4, 5}, {0, 5, 1}};
    for (int f = 0; f < 12; ++f)
        for (int c = 0; c < 3; ++c) {
            box.faces[f].vertexIndex[c] = triangles[f][c];
            box.faces[f].neighbour[c] = 0;
        }
    model->objects.push_back(std::move(box));
    // Under everything else, as the renderers expect.
    g_sceneMan->objectListRef().push_front(slab);
}

void CHouseEditor::setViewMode(int mode)
{
    // The wall drawing panel closes on each call, even when the mode does not change.
    if (m_view)
        m_view->showDrawWallPanel(false, 0, 0);
    DocumentLock lock;
    // Testing the list on both sides keeps the slab in it at most once: going from mode 1 to 2
    // finds it there and adds nothing.
    if (mode == 0 && slabShown())
        removeGroundSlab();
    if ((mode == 1 || mode == 2) && !slabShown())
        addGroundSlab();
    // hover() does something only in the plan view, so moves without a button are not needed in
    // the 3D modes.
    const auto trackingOff = [this] {
        if (m_view && m_view->hasMouseTracking())
            m_view->setMouseTracking(false);
    };
    switch (mode) {
    case 0:
        enterPlanView();
        break;
    case 1:
        trackingOff();
        enter3DView();
        break;
    case 2:
        trackingOff();
        enterWalkView();
        break;
    // Another mode number changes neither the mode nor the slab; only the panel above has been
    // closed.
    default:
        break;
    }
}

// ---- Picking ----

void CHouseEditor::drawForPicking(int flags, const PickVolume* volume)
{
    CHouse* house = g_house;
    // What cannot reach the pick region is not drawn: it would add no record.
    const auto reaches = [volume](const auto& extentOf) { return !volume || volume->mayReach(extentOf()); };
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (house) {
        // Pushes the names in order and pops as many, leaving the name stack as it was. The names
        // become names[0], names[1] and so on in hitTest(): category, kind, index. What is drawn
        // inside may push a fourth, such as an opening's number in its wall.
        const auto named = [](std::initializer_list<GLuint> names, const auto& draw) {
            for (GLuint n : names)
                glPushName(n);
            draw();
            for (size_t i = 0; i < names.size(); ++i)
                glPopName();
        };
        // Windows and doors are drawn without the test against the pick region, unlike walls,
        // rooms and furniture.
        if (flags & PickWindows)
            for (int i = 0; i < house->walls.size(); ++i)
                if (CWall* wall = house->walls[i])
                    named({CategoryBuildingElement, KindWindow, GLuint(i)}, [wall] { wall->drawWindowPickNames(); });
        if (flags & PickDoors)
            for (int i = 0; i < house->walls.size(); ++i)
                if (CWall* wall = house->walls[i])
                    named({CategoryBuildingElement, KindDoor, GLuint(i)}, [wall] { wall->drawDoorPickNames(); });
        if (flags & PickWalls) {
            // While an opening is dragged its own hole must still hit its wall.
            const bool solid = m_draggingOpening && isOpening(house->selection);
            for (int i = 0; i < house->walls.size(); ++i)
                if (CWall* wall = house->walls[i]; wall && reaches([wall] { return PickExtent::wall(*wall); }))
                    named({CategoryBuildingElement, KindWall, GLuint(i)}, [wall, solid] {
                        if (solid)
                            wall->drawPickBlock();
                        else
                            wall->draw();
                    });
        }
        if (flags & PickFloors) {
            // Mode 0 draws the ground floor under one fixed name, mode 1 the room floors that are
            // shown, and other modes all room floors. The index named is the one in roomFloors
            // even in mode 1, so it must not be used on shownFloors.
            if (m_floorPickMode == 0) {
                if (CFloor* ground = house->groundFloor)
                    named({CategoryBuildingElement, KindFloor, groundFloorName}, [ground] { ground->draw(); });
            } else {
                for (int i = 0; i < house->roomFloors.size(); ++i) {
                    CFloor* floor = house->roomFloors[i];
                    if (!floor || (m_floorPickMode == 1 && !house->shownFloors.contains(floor)))
                        continue;
                    // Comes before the extent test, which reads the triangles: a floor whose mesh
                    // is still pending could otherwise be skipped by mistake.
                    floor->finishDeferredMesh();
                    if (!reaches([floor] { return PickExtent::floorTriangles(*floor); }))
                        continue;
                    named({CategoryBuildingElement, KindFloor, GLuint(i)}, [floor] { floor->drawTriangles(); });
                }
            }
        }
        if (flags & PickCeilings)
            for (int i = 0; i < house->roomCeilings.size(); ++i) {
                CCeiling* ceiling = house->roomCeilings[i];
                if (!ceiling)
                    continue;
                // Finished first for the same reason as the floors above.
                ceiling->finishDeferredMesh();
                if (reaches([ceiling] { return PickExtent::ceilingTriangles(*ceiling); }))
                    named({CategoryBuildingElement, KindCeiling, GLuint(i)}, [ceiling] { ceiling->drawTriangles(); });
            }
        if (flags & PickRooms)
            for (int i = 0; i < house->rooms.size(); ++i)
                if (CRoom* room = house->rooms[i]; room && reaches([room] { return PickExtent::room(*room); }))
                    named({CategoryBuildingElement, KindRoom, GLuint(i)}, [room] { room->draw(); });
    }
    // No name is pushed here, and hitTest() passes over records without names, so the quad has to
    // name itself for pointUnderCursor() to find it.
    if (flags & PickGround)
        m_groundPanel.drawPickQuad();
    if (flags & PickFurniture) {
        // One outer name covers all furniture in place of a category and kind.
        glPushName(furnitureName);
        if (CImidientlyRS* renderer = g_imidientlyRS)
            for (CObject* obj : g_sceneMan->objectListRef())
                if (obj && obj->getCategory() == CategoryFurniture &&
                    reaches([obj] { return PickExtent::furniture(*obj); }))
                    renderer->drawObjectTriangles(static_cast<CHomeObject*>(obj));
        glPopName();
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Returns how many names the nearest record holds, or -1 without a view, without a hit or on
// overflow. At most maxPickNames of them are stored, and unused entries are 0, so callers must
// check the count before they trust a name.
int CHouseEditor::hitTest(int x, int y, PickNames& names, CVector3* point, int flags)
{
    names.fill(0);
    m_lastPickOverflowed = false;
    m_lastPickRecords = 0;
    if (!m_view)
        return -1;
    // Must come before any GL call below. The context is not released here, so it stays current
    // for the caller.
    m_view->makeCurrent();
    DocumentLock lock;

    const std::array<int, 4> vp = m_view->viewport();
    GLint viewport[4] = {vp[0], vp[1], vp[2], vp[3]};
    const MATRIX44 projection = m_view->projectionMatrix();
    const MATRIX44 modelView = m_view->modelViewMatrix();
    // The mouse's y runs down from the top and OpenGL's up from the bottom: in a view 600 high, y
    // = 100 becomes 500.
    const double windowY = double(vp[3] - y);

    std::vector<GLuint> buffer(selectionBufferWords(g_house, flags));
    GLint hits = -1;
    // A buffer that still overflows is made larger once more before the pick counts as
    // overflowed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // OpenGL wants the buffer set before selection mode is entered, and ignores name calls
        // outside that mode, so these three calls keep this order.
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Multiplied in ahead of the projection, this narrows the view to 4 by 4 pixels around the
        // cursor, so a thin wall can be hit from about two pixels away.
        gluPickMatrix(double(x), windowY, 4.0, 4.0, viewport);
        glMultMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(modelView);
        GLfloat pickProjection[16];
        // Read back with the pick matrix included, so that the volume used to skip objects is the
        // region OpenGL itself clips to.
        glGetFloatv(GL_PROJECTION_MATRIX, pickProjection);
        const PickVolume volume(pickProjection, modelView.entries);
        // Only the low 16 bits of the flags choose what is drawn. A null volume turns the skipping
        // off and draws every candidate.
        drawForPicking(flags & 0xFFFF, m_cullsPicks ? &volume : nullptr);
        glFlush();
        // Leaving selection mode gives the number of records, or a negative number if the buffer
        // was too small. The matrices and the lighting state are put back before the result is
        // looked at, so a retry starts from the same state.
        hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        if (hits >= 0)
            break;
        // Eight times as large, for instance 1024 words to 8192.
        buffer.assign(buffer.size() * 8, 0);
    }
    if (hits < 0) {
        m_lastPickOverflowed = true;
        qWarning("House editor: the selection buffer of %zu words overflowed; the pick counts as no hit.",
                 buffer.size());
        return -1;
    }
    m_lastPickRecords = hits;
    if (hits == 0)
        return -1;

    // The record with the smallest minimum depth among those with names; on equal depth
    // the later one.
    size_t best = buffer.size();
    // The largest depth there is, compared with <= below, so a record at the very far end can
    // still win. best at the buffer's size means none has been found.
    GLuint bestDepth = 0xFFFFFFFFu;
    size_t at = 0;
    for (GLint h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
        // A record is the name count, the smallest depth, the largest depth, then the names. One
        // with 4 names at word 0 takes 7 words, so the next begins at word 7.
        const GLuint count = buffer[at];
        if (at + 3 + count > buffer.size())
            break;
        if (count > 0 && buffer[at + 1] <= bestDepth) {
            bestDepth = buffer[at + 1];
            best = at;
        }
        at += 3 + count;
    }
    // There were hits, but none of them carried a name.
    if (best == buffer.size())
        return -1;
    const int count = int(buffer[best]);
    for (int i = 0; i < count && i < maxPickNames; ++i)
        names[size_t(i)] = int(buffer[best + 3 + size_t(i)]);

    if (point) {
        GLdouble mv[16], pr[16];
        for (int i = 0; i < 16; ++i) {
            mv[i] = modelView.entries[i];
            pr[i] = projection.entries[i];
        }
        // The depth comes from the frame and not from the winning record, so the point lies on
        // what is visible at that pixel, even if the flags left that object out of the pick.
        const float depth = m_view->depthAt(x, vp[3] - y);
        GLdouble px = 0, py = 0, pz = 0;
        gluUnProject(double(x), windowY, double(depth), mv, pr, viewport, &px, &py, &pz);
        *point = CVector3(float(px), float(py), float(pz));
    }
    return count;
}

int CHouseEditor::pointUnderCursor(QPoint pos, CVector3* point)
{
    PickNames names;
    CVector3 p;
    const int hits = hitTest(pos.x(), pos.y(), names, &p, PickGround);
    // On a miss the caller's point is left untouched.
    if (hits > 0 && point)
        *point = p;
    return hits;
}

int CHouseEditor::pickWall(QPoint pos, CVector3* point)
{
    PickNames names;
    CVector3 p;
    // Furniture is drawn as well, so that a piece standing in front of a wall wins the pick and
    // the wall behind it is not returned.
    const int hits = hitTest(pos.x(), pos.y(), names, &p, PickWalls | PickFurniture);
    if (hits < 3 || names[0] != CategoryBuildingElement || names[1] != KindWall)
        return -1;
    if (point)
        *point = p;
    // An index into the house's walls, not a name count as in pointUnderCursor().
    return names[2];
}

// ---- Events ----

bool CHouseEditor::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    if (event->button() == Qt::LeftButton) {
        // Set whatever press() returns, so the moves that follow count as a drag until the button
        // is released.
        m_leftPressed = true;
        return press(x, y);
    }
    if (event->button() == Qt::RightButton)
        m_rightPressed = true;
    return false;
}

bool CHouseEditor::mouseMoveEvent(QMouseEvent* event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    if (m_leftPressed)
        return drag(x, y);
    // A move with the right button held is left unhandled.
    if (!m_rightPressed)
        return hover(x, y);
    return false;
}

bool CHouseEditor::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    // A release whose press did not come through this editor is ignored.
    if (event->button() == Qt::LeftButton && m_leftPressed) {
        m_leftPressed = false;
        return release(x, y);
    }
    if (event->button() == Qt::RightButton && m_rightPressed)
        m_rightPressed = false;
    return false;
}

bool CHouseEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    CPlanTool* properties = m_tools[WallPropertiesTool];
    if (!properties || m_viewMode != 0)
        return false;
    return properties->doubleClick(int(event->position().x()), int(event->position().y()));
}

bool CHouseEditor::press(int x, int y)
{
    m_lastCursorPoint = m_pressPoint = QPoint(x, y);
    CPlanTool* walls = m_tools[WallDrawingTool];
    if (m_viewMode == 0 && isDrawingWalls()) {
        // Tracking is off while the button is down and release() turns it on again, so that
        // hover() gets the moves between two clicks.
        if (m_view && m_view->hasMouseTracking())
            m_view->setMouseTracking(false);
        return walls ? walls->press(x, y) : false;
    }
    if (!g_house)
        return false;
    // A brush texture changes what a press looks for: rooms, whose names lead to a floor or a
    // related wall, in place of windows and doors.
    const bool brush = g_house->brushTextureId != 0;
    PickNames names;
    const int count = hitTest(x, y, names, nullptr,
                              brush ? (PickRooms | PickWalls | PickFurniture)
                                    : (PickWindows | PickDoors | PickWalls | PickFurniture));
    if (count <= 0 || names[0] != CategoryBuildingElement) {
        // A press on nothing, or on furniture, deselects the wall or opening chosen before.
        g_house->selection = nullptr;
        return false;
    }
    return selectByNames(names, count, x, y);
}

// Expects a house and names that start with the building element category; press() has checked
// both.
bool CHouseEditor::selectByNames(const PickNames& names, int count, int x, int y)
{
    DocumentLock lock;
    CHouse* house = g_house;
    const bool brush = house->brushTextureId != 0;
    const int kind = names[1];
    const auto wallAt = [house](int index) -> CWall* {
        return index >= 0 && index < house->walls.size() ? house->walls[index] : nullptr;
    };
    CObject* chosen = nullptr;
    bool showWallPanel = false;
    bool fitBox = true;
    if (kind == KindWall && count >= 3) {
        chosen = wallAt(names[2]);
        showWallPanel = !brush;
    } else if (!brush && (kind == KindWindow || kind == KindDoor) && count >= 4) {
        // The third name is the wall and the fourth the opening in it: a door with names[2] = 2
        // and names[3] = 1 is openingAt(1) of wall 2.
        if (CWall* wall = wallAt(names[2]))
            chosen = wall->openingAt(names[3]);
    } else if (brush && kind == KindRoom && count >= 4) {
        const int roomIndex = names[2];
        CRoom* room = roomIndex >= 0 && roomIndex < house->rooms.size() ? house->rooms[roomIndex] : nullptr;
        // The fourth name is either the fixed floor name, tested first, or an index into the
        // room's walls: 2 chooses relatedWalls[2].
        if (room && names[3] == roomFloorName) {
            chosen = room->floor;
            fitBox = false;
        } else if (room && names[3] >= 0 && names[3] < room->relatedWalls.size()) {
            chosen = room->relatedWalls[names[3]];
        }
    }
    // Names that lead to no object leave the old selection in place, unlike a miss in press().
    if (!chosen)
        return false;
    house->selection = chosen;
    // Selecting a building element drops the furniture selection, so that a following delete does
    // not remove both.
    g_sceneMan->setSelectedObject(nullptr);
    if (CObjectPicker* picker = g_objectPicker)
        picker->clearSelection();
    if (fitBox)
        fitPickBox(static_cast<CHomeObject*>(chosen));
    if (showWallPanel && m_view)
        m_view->showWallPanel(x, y, KindWall, 0);
    return true;
}

bool CHouseEditor::release(int x, int y)
{
    m_lastCursorPoint = m_releasePoint = QPoint(x, y);
    m_draggingOpening = false;
    if (m_viewMode == 0 && isDrawingWalls()) {
        if (m_view && !m_view->hasMouseTracking())
            m_view->setMouseTracking(true);
        CPlanTool* walls = m_tools[WallDrawingTool];
        return walls ? walls->release(x, y) : false;
    }
    // The panel waits for the release, so it does not appear while the opening is being dragged.
    if (g_house && isOpening(g_house->selection) && m_view)
        m_view->showDoorWindowPanel(x, y, g_house->selection->getKind(), 0);
    return false;
}

bool CHouseEditor::drag(int x, int y)
{
    if (m_viewMode == 0 && isDrawingWalls()) {
        CPlanTool* walls = m_tools[WallDrawingTool];
        return walls ? walls->drag(x, y) : false;
    }
    if (m_viewMode < 0 || m_viewMode > 2)
        return false;
    CPlanTool* openings = m_tools[OpeningTool];
    const bool taken = openings ? openings->drag(x, y) : false;
    // Updated here only when the opening tool did not take the move.
    if (!taken)
        m_lastCursorPoint = QPoint(x, y);
    return taken;
}

bool CHouseEditor::hover(int x, int y)
{
    CPlanTool* walls = m_tools[WallDrawingTool];
    if (m_viewMode == 0 && isDrawingWalls() && walls)
        return walls->hover(x, y);
    return false;
}

bool CHouseEditor::keyPressEvent(QKeyEvent* event)
{
    // Active tools come first, in slot order, so a tool can take the Delete key before it reaches
    // the selection.
    for (CPlanTool* t : m_tools)
        if (t && t->isActive() && t->keyPress(event))
            return true;
    if (event->key() != Qt::Key_Delete)
        return false;
    return deleteSelection();
}

bool CHouseEditor::hasSelection() const
{
    if (g_house && (isWall(g_house->selection) || isOpening(g_house->selection)))
        return true;
    const CObject* furniture = g_sceneMan->getSelectedObject();
    return furniture && furniture->getCategory() == CategoryFurniture;
}

bool CHouseEditor::deleteSelection()
{
    DocumentLock lock;
    CHouse* house = g_house;
    if (!house)
        return true;
    // Only walls, doors and windows: a selected room floor (the brush) stays.
    const bool element = isWall(house->selection) || isOpening(house->selection);
    if (element) {
        // Noted before the deletion, because the selection can no longer be asked afterwards.
        const bool wall = isWall(house->selection);
        house->deleteSelection();
        house->selection = nullptr;
        // A wall gone or a hole closed: the rooms are found again and every wall's mesh made
        // again. The surfaces of a house left without rooms or walls go after that: no wall's
        // mesh depends on them.
        PlanRebuild::afterWallPlanChanged();
        removeEmptyLists();
        qInfo("Deleted a %s: %d walls and %d rooms remain", wall ? "wall" : "door or window",
              int(house->walls.size()), int(house->rooms.size()));
    }
    // Runs after an element's deletion too, so furniture that is still selected goes as well.
    FurnitureCommands::deleteSelected();
    // Whatever was deleted (furniture, or nothing), every wall's mesh is made again.
    if (!element)
        PlanRebuild::afterWallFacesChanged();
    return true;
}

// Without rooms the ceilings go; without walls the room floors, the ceilings and the whole bill
// go. Run it after the selected element has been deleted, as it goes by the lists that remain.
void CHouseEditor::removeEmptyLists()
{
    CHouse* house = g_house;
    const auto destroy = [house](CHomeObject* surface, const QList<MaterialInfo>& products) {
        // Must come before the delete: products refers to a list inside the surface itself.
        house->surfaceBill.subtract(products);
        if (house->selection == surface)
            house->selection = nullptr;
        // The surface is taken out of the scene and the drawing list before it is freed, so
        // neither keeps a dangling pointer.
        g_sceneMan->removeObject(surface, false);
        g_sceneMan->objectListRef().remove(surface);
        delete surface;
    };
    const auto destroyCeilings = [&] {
        // A ceiling may be in both lists, and merging them without repeats deletes it once: A, B
        // and B, C become A, B, C.
        QList<CCeiling*> all = house->roomCeilings;
        for (CCeiling* c : house->shownCeilings)
            if (!all.contains(c))
                all.append(c);
        // Emptied before the deletes, so the house's lists never hold freed ceilings.
        house->roomCeilings.clear();
        house->shownCeilings.clear();
        for (CCeiling* c : all)
            if (c)
                destroy(c, c->products);
    };
    if (house->rooms.isEmpty())
        destroyCeilings();
    if (house->walls.isEmpty()) {
        QList<CFloor*> all = house->roomFloors;
        for (CFloor* f : house->shownFloors)
            if (!all.contains(f))
                all.append(f);
        house->roomFloors.clear();
        house->shownFloors.clear();
        // The ground slab is spared even if it is listed here, because the view modes still show
        // and hide it.
        for (CFloor* f : all)
            if (f && f != house->groundFloor)
                destroy(f, f->products);
        // If the rooms were empty too, this second call finds empty lists and does nothing.
        destroyCeilings();
        // With no walls left, whatever the subtractions did not take off the bill is dropped.
        house->surfaceBill.clear();
    }
}
