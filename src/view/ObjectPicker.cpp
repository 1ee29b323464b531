#include "view/ObjectPicker.h"

#include "RenderSystem/FrameRules.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/AxisAlignedBox.h"
#include "picking/Collision.h"
#include "Scene/DocumentLock.h"
#include "Scene/HomeObject.h"
#include "Scene/House.h"
#include "Scene/ObjectTriangles.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "view/EditorView.h"
#include "view/FurnitureMoves.h"
#include "view/PickVolume.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <QDebug>
#include <QMouseEvent>
#include <QWheelEvent>

CObjectPicker::CObjectPicker() : cSingleton<CObjectPicker>(this) {}

CObjectPicker::~CObjectPicker() = default;

void CObjectPicker::setViewport(int width, int height, float nearPlane, float farPlane)
{
    m_viewWidth = width;
    m_viewHeight = height;
    m_viewNear = nearPlane;
    m_viewFar = farPlane;
}

bool CObjectPicker::handleMouseEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move)
{
    if (press) {
        m_pressPoint = press->position().toPoint();
        if (press->buttons() & Qt::LeftButton) {
            pick();
            if (m_hitCount > 0) {
                selectFromHits();
            } else if (m_isSelected) {
                m_isSelected = false;
                m_selected = nullptr;
                g_sceneMan->setSelectedObject(nullptr);
            } else {
                return false;
            }
        }
    }
    if (wheel && g_sceneMan->getViewMode() != 0) {
        if (!m_isSelected)
            return false;
        if (m_selected)
            raise(wheel->angleDelta().y());
    }
    if (move) {
        if (!m_isSelected)
            return false;
        const QPointF at = move->position();
        const float dx = m_viewWidth > 0 ? float(at.x() - m_pressPoint.x()) / float(m_viewWidth) : 0.0f;
        const float dy = m_viewHeight > 0 ? float(at.y() - m_pressPoint.y()) / float(m_viewHeight) : 0.0f;
        if (move->buttons() & Qt::RightButton)
            turn(dx);
        else if (move->buttons() & Qt::LeftButton)
            slide(dx, dy);
    }
    return m_isSelected;
}

// The collision tests read the GL matrix stack: the view's context must be current.
void CObjectPicker::prepareSceneTests()
{
    if (m_view)
        m_view->makeCurrent();
}

void CObjectPicker::raise(int delta)
{
    DocumentLock lock;
    prepareSceneTests();
    VECTOR3D step(0.0f, FurnitureMoves::wheelLift(delta), 0.0f);
    VECTOR3D push;
    if (collideWithScene(m_selected, step, push))
        step += push;
    m_selected->setPositionY(m_selected->positionY() + step.y);
}

void CObjectPicker::turn(float dx)
{
    if (!m_selected || m_selected->getCategory() == 0)
        return;
    DocumentLock lock;
    prepareSceneTests();
    const float old = m_selected->rotationY();
    m_selected->setRotation(0.0f, old + FurnitureMoves::dragTurn(dx), 0.0f);
    if (collidesWithAnyObject(m_selected))
        m_selected->setRotation(0.0f, old, 0.0f);
    projectSelectionToScreen();
    m_pressPoint = m_screenPos;
}

void CObjectPicker::slide(float dx, float dy)
{
    if (!m_selected)
        return;
    DocumentLock lock;
    prepareSceneTests();
    const bool plan = g_sceneMan->getViewMode() == 0;
    VECTOR3D move;
    if (plan)
        move = FurnitureMoves::planDrag(dx, dy);
    else if (m_view)
        move = FurnitureMoves::orbitDrag(dx, dy, m_view->modelViewMatrix());
    // The push-out separates the pieces along the axis of least overlap at the end of a
    // move: a move long enough to carry the piece's centre past an obstacle's would be
    // pushed out on the far side, through a wall. A long move (a fast hand, or moves merged
    // on a busy machine) is therefore taken in steps shorter than half the piece, and the
    // first step that runs into something ends it there.
    const CAxisAlignedBox* box = m_selected->ensureBoundingBox();
    const float longest = std::max(1.0f, 0.5f * std::min(box->sizeX, box->sizeZ));
    const int steps = std::clamp(int(std::ceil(move.length() / longest)), 1, kMostSlideSteps);
    const VECTOR3D step = move / float(steps);
    bool collided = false;
    for (int i = 0; i < steps && !collided; ++i) {
        VECTOR3D part = step;
        VECTOR3D push;
        collided = collideWithScene(m_selected, part, push);
        if (collided)
            part += push;
        m_selected->setPositionZ(m_selected->positionZ() + part.z);
        m_selected->setPositionX(m_selected->positionX() + part.x);
    }
    if (plan)
        projectSelectionToScreen();
    if (!collided) {
        // Pushed against a wall the piece turns flush with it.
        move.normalize();
        snapToNearestWall(m_selected, move);
    }
    if (!plan)
        projectSelectionToScreen();
    m_pressPoint = m_screenPos;
}

void CObjectPicker::projectSelectionToScreen()
{
    if (!m_selected || !m_view)
        return;
    FurnitureMoves::projectToWidget(m_selected->position(), m_view->projectionMatrix(), m_view->modelViewMatrix(),
                                    m_viewWidth, m_viewHeight, m_screenPos);
}

void CObjectPicker::pick()
{
    m_hitCount = 0;
    if (!m_view)
        return;
    m_view->makeCurrent();
    DocumentLock lock;
    // One record (four words) per listed object at most, so the first pass normally holds
    // every hit; a buffer that still fills up is an overflow, not a miss: it is grown and
    // the pick drawn again.
    size_t words = std::max<size_t>(CSceneMan::selectBufferSize, 4 * (g_sceneMan->objects().size() + 1));
    GLint hits = -1;
    for (int attempt = 0; attempt < kPickAttempts && hits < 0; ++attempt, words *= 4)
        hits = drawPick(words);
    if (hits < 0) {
        // Still full: the complete records that it holds are the hits.
        hits = completeRecords();
        qWarning("Furniture picker: the selection buffer of %zu words overflowed; %d complete hit records are used.",
                 m_hits.size(), int(hits));
    }
    m_hitCount = hits;
}

int CObjectPicker::drawPick(size_t words)
{
    const std::array<int, 4> vp = m_view->viewport();
    GLint viewport[4] = {vp[0], vp[1], vp[2], vp[3]};
    m_hits.assign(words, 0);
    glSelectBuffer(GLsizei(m_hits.size()), m_hits.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPickMatrix(double(m_pressPoint.x()), double(vp[3] - m_pressPoint.y()), 5.0, 5.0, viewport);
    glMultMatrixf(m_view->projectionMatrix());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(m_view->modelViewMatrix());
    if (m_drawNames) {
        m_drawNames();
    } else if (g_imidientlyRS) {
        GLfloat pickProjection[16];
        glMatrixMode(GL_PROJECTION);
        glGetFloatv(GL_PROJECTION_MATRIX, pickProjection);
        glMatrixMode(GL_MODELVIEW);
        drawReachingPickNames(PickVolume(pickProjection, m_view->modelViewMatrix().entries));
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return glRenderMode(GL_RENDER);
}

void CObjectPicker::drawReachingPickNames(const PickVolume& volume)
{
    // The renderer's naming pass (CImidientlyRS::drawPickNames: every listed object named
    // 1, 2, 3, ... in list order, the furniture drawn) without the pieces that cannot reach
    // the pick region. A name is loaded only before what is drawn: a name change after
    // nothing was hit writes no record, so the records are those of the full pass.
    GLuint name = 0;
    for (CObject* obj : g_sceneMan->objectListRef()) {
        ++name;
        if (!obj || !FrameRules::isFurniture(obj) || obj->vertices.empty())
            continue;
        if (!volume.mayReach(PickExtent::furniture(*obj)))
            continue;
        glLoadName(name);
        drawObjectTriangles(obj);
    }
}

int CObjectPicker::completeRecords() const
{
    int records = 0;
    for (size_t at = 0; at + 3 <= m_hits.size();) {
        // Every record names something: a zero count is the unwritten rest.
        if (m_hits[at] == 0)
            break;
        const size_t next = at + 3 + m_hits[at];
        if (next > m_hits.size())
            break;
        ++records;
        at = next;
    }
    return records;
}

bool CObjectPicker::selectFromHits()
{
    DocumentLock lock;
    const std::list<CObject*> objects = g_sceneMan->objects();
    std::vector<CObject*> byName(objects.begin(), objects.end());
    CObject* candidate = nullptr;
    size_t at = 0;
    for (int h = 0; h < m_hitCount && at + 3 <= m_hits.size(); ++h) {
        const GLuint count = m_hits[at];
        if (at + 3 + count > m_hits.size())
            break;
        if (count > 0) {
            const GLuint name = m_hits[at + 3];
            if (name >= 1 && name <= byName.size()) {
                CObject* obj = byName[name - 1];
                if (obj && obj->getCategory() == CategoryFurniture)
                    candidate = obj;
            }
        }
        at += 3 + count;
    }
    if (candidate) {
        m_selected = static_cast<CHomeObject*>(candidate);
        m_isSelected = true;
        g_sceneMan->setSelectedObject(candidate);
        if (g_house)
            g_house->selection = candidate;
        const VECTOR3D at = candidate->position();
        qInfo("Furniture picked at (%g, %g, %g), turned %g", double(at.x), double(at.y), double(at.z),
              double(candidate->rotationY()));
        return true;
    }
    m_selected = nullptr;
    g_sceneMan->setSelectedObject(nullptr);
    return false;
}

void CObjectPicker::clearSelection()
{
    m_isSelected = false;
    m_selected = nullptr;
    m_hitCount = 0;
}
