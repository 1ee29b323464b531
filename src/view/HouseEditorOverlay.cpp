// What the house editor draws over the view: the overlay of the tool in use, the rooms' floors
// written into depth, the selected element's pick box and the outlines of doors and windows.
#include "view/HouseEditor.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "view/EditorElementKinds.h"
#include "view/PlanTool.h"

#include <GL/glu.h>

#include <QWidget>

using namespace editorelements;

// Needs a current GL context, and holds the document lock for the whole pass because the house,
// its selection and its rooms are read throughout. One attribute push covers every step, so state
// changed by a tool or a label is undone at the end.
void CHouseEditor::drawOverlay(QWidget* view)
{
    DocumentLock lock;
    CHouse* house = g_house;
    CPlanTool* walls = m_tools[WallDrawingTool];
    // Mesa's glPopAttrib does not give the current colour back: the outlines would leave
    // their green (or red) to whatever the next frame draws first.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (m_viewMode == 0)
        m_groundPanel.drawGround(view);
    if (m_viewMode == 0 && walls)
        walls->paintFeedback(view);
    // The box is drawn with the corners it already holds. fitPickBox is what fills them, and this
    // method does not refit it.
    if (house && house->selection) {
        CObject* selected = house->selection;
        if (isWall(selected)) {
            m_pickBox.drawEdges();
            drawWallLabel(static_cast<CWall*>(selected));
        } else if (isOpening(selected)) {
            m_pickBox.drawOutline();
        }
    }
    if (m_viewMode == 0)
        drawOpeningOutlines();
    if (m_viewMode == 0 && isDrawingWalls() && walls)
        walls->serveDeferred();
    // Comes after the overlay, so under a depth test the depth written here cannot hide the lines
    // drawn above, only what is drawn later.
    drawRoomFloorsIntoDepth();
    glPopAttrib();
    glColor4fv(colour);
}

void CHouseEditor::drawRoomFloorsIntoDepth()
{
    if (!g_house)
        return;
    // With colour writes off, the floor fills leave the picture as it is. The mask is set back to
    // all true rather than to its earlier value; drawOverlay's glPopAttrib restores that one.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (CRoom* room : g_house->rooms)
        if (room && room->floor)
            room->drawFloorFill();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Squares off a wall whose ends may be slanted. At each end it keeps the corner lying further out
// along the wall and steps one thickness across to get the other. `direction` must have length 1
// and `thickness` is the full one. With direction (1,0), thickness 20 and corners (5,0), (0,20),
// (100,20), (95,0), the result is (0,0), (100,0), (100,20), (0,20).
void CHouseEditor::wallLabelQuad(QPoint out[4], const CPlanPoint corners[4], const double direction[2],
                                 int thickness)
{
    const double nx = direction[1], ny = -direction[0];
    const auto dot = [direction](CPlanPoint a, CPlanPoint b) {
        return double(a.x - b.x) * direction[0] + double(a.y - b.y) * direction[1];
    };
    const auto moved = [nx, ny, thickness](CPlanPoint p, double sign) {
        return QPoint(int(p.x + sign * thickness * nx), int(p.y + sign * thickness * ny));
    };
    const auto plain = [](CPlanPoint p) { return QPoint(p.x, p.y); };
    QPoint o0, o1, o2, o3;
    if (dot(corners[0], corners[1]) >= 0) {
        o0 = moved(corners[1], 1.0);
        o1 = plain(corners[1]);
    } else {
        o0 = plain(corners[0]);
        o1 = moved(corners[0], -1.0);
    }
    if (dot(corners[3], corners[2]) >= 0) {
        o3 = plain(corners[3]);
        o2 = moved(corners[3], -1.0);
    } else {
        o2 = plain(corners[2]);
        o3 = moved(corners[2], 1.0);
    }
    // Both branches go round the quad the same way but start at opposite corners, so the side from
    // out[0] to out[1] does not run towards smaller x, whichever way the wall was drawn.
    if (direction[0] >= 0) {
        out[0] = o0;
        out[1] = o3;
        out[2] = o2;
        out[3] = o1;
    } else {
        out[0] = o2;
        out[1] = o1;
        out[2] = o0;
        out[3] = o3;
    }
}

// Walls get their eight corners written directly, openings go through the box's setters. For
// anything else the box keeps its earlier shape.
void CHouseEditor::fitPickBox(CHomeObject* element)
{
    if (!isBuildingElement(element))
        return;
    if (element->getKind() == KindWall) {
        const auto* wall = static_cast<const CWall*>(element);
        CPlanPoint corners[4];
        wall->getCorners(corners);
        double dir[2];
        wall->getDirection(dir);
        QPoint q[4];
        wallLabelQuad(q, corners, dir, 2 * wall->getHalfThickness());
        // Corners 0 to 3 lie at height 0, and 4 to 7 repeat the same plan points 1 above the
        // wall's top: corner 5 is q[1], at 281 for a wall 280 high. Plan y becomes z.
        for (int i = 0; i < 8; ++i) {
            const QPoint& p = q[i % 4];
            m_pickBox.corners[i][0] = p.x();
            m_pickBox.corners[i][1] = i < 4 ? 0.0 : wall->getHeight() + 1.0;
            m_pickBox.corners[i][2] = p.y();
        }
        return;
    }
    const CWallOpening* opening = CWallOpening::from(element);
    if (!opening)
        return;
    const VECTOR3D p = opening->position();
    const VECTOR3D s = opening->scale();
    m_pickBox.setPosition(p.x, p.z);
    m_pickBox.setHeight(s.y);
    m_pickBox.setWidth(s.x);
    m_pickBox.setDepth(2.0 * opening->getHostHalfThickness());
    m_pickBox.setAngle(-opening->getAngle());
    m_pickBox.setElevation(element->getKind() == KindWindow ? opening->getBottomHeight() : 1.0);
}

void CHouseEditor::drawOpeningOutlines()
{
    if (!g_house)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    for (const CWall* wall : g_house->walls) {
        if (!wall)
            continue;
        // Two units above the wall's top, so that the top does not cover the lines when seen from
        // above; the fraction is cut off, 280.5 giving 282.
        const int h = int(wall->getHeight() + 2.0);
        for (CHomeObject* op : wall->openings) {
            const CWallOpening* opening = CWallOpening::from(op);
            if (!opening)
                continue;
            CPlanPoint c[4];
            opening->getCorners(c);
            glBegin(GL_LINES);
            for (int i = 0; i < 4; ++i) {
                glVertex3i(c[i].x, h, c[i].y);
                glVertex3i(c[(i + 1) % 4].x, h, c[(i + 1) % 4].y);
            }
            // A window gets one more line, joining the midpoints of two opposite sides. Dividing
            // by 2.0 keeps halves: 3 and 6 give 4.5.
            if (op->getKind() == KindWindow) {
                glVertex3d((c[0].x + c[1].x) / 2.0, h, (c[0].y + c[1].y) / 2.0);
                glVertex3d((c[2].x + c[3].x) / 2.0, h, (c[2].y + c[3].y) / 2.0);
            }
            glEnd();
        }
    }
    glLineWidth(1.0f);
    glPopAttrib();
}
