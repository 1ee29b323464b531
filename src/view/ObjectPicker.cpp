#include "view/ObjectPicker.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/DocumentLock.h"
#include "Scene/HomeObject.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "view/EditorView.h"

#include <GL/glu.h>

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
                g_sceneMan.setSelectedObject(nullptr);
            } else {
                return false;
            }
        }
    }
    // Raising with the wheel (3D views) and moving or turning with a drag are the furniture
    // tool's; while furniture is held the picker takes these events all the same, so the
    // plan view swallows the wheel.
    (void)wheel;
    (void)move;
    return m_isSelected;
}

void CObjectPicker::pick()
{
    m_hitCount = 0;
    if (!m_view)
        return;
    m_view->makeCurrent();
    DocumentLock lock;
    const std::array<int, 4> vp = m_view->viewport();
    GLint viewport[4] = {vp[0], vp[1], vp[2], vp[3]};
    // One record per listed object at most: a house with more objects than the scene
    // manager's 1024 words still picks.
    const size_t words = std::max<size_t>(CSceneMan::selectBufferSize, 4 * (g_sceneMan.objects().size() + 1));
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
    if (CImidientlyRS* renderer = CImidientlyRS::instance())
        renderer->drawPickNames(&g_sceneMan);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint hits = glRenderMode(GL_RENDER);
    if (hits < 0)
        qWarning("Furniture picker: the selection buffer of %zu words overflowed; the pick counts as no hit.",
                 m_hits.size());
    m_hitCount = hits > 0 ? hits : 0;
}

bool CObjectPicker::selectFromHits()
{
    DocumentLock lock;
    const std::list<CObject*> objects = g_sceneMan.objects();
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
        g_sceneMan.setSelectedObject(candidate);
        if (g_house)
            g_house->selection = candidate;
        return true;
    }
    m_selected = nullptr;
    g_sceneMan.setSelectedObject(nullptr);
    return false;
}

void CObjectPicker::clearSelection()
{
    m_isSelected = false;
    m_selected = nullptr;
    m_hitCount = 0;
}
