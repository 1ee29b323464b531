#include "RenderSystem/AutoMapRenderSystem.h"

#include "camera/Camera.h"
#include "camera/CameraLinks.h"
#include "RenderSystem/FrameRules.h"
#include "texture/GLContextGuard.h"
#include "Scene/Object.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "platform/Clock.h"
#include "platform/FrameRequests.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <list>

// ---- Pulse ----

float MiniMapPulse::advance(std::uint32_t nowMs)
{
    if (!m_started) {
        m_started = true;
        m_previous = nowMs;
        stir(nowMs);
    }
    if (!m_running) {
        m_previous = nowMs;
        return m_phase;
    }
    m_phase += float(std::uint32_t(nowMs - m_previous)) / 1000.0f;
    m_previous = nowMs;
    if (m_phase > 1.0f) {
        m_phase = 0.0f;
        // A cycle has ended: the pulse rests here once its time is up.
        if (std::uint32_t(nowMs - m_stirred) >= kRunMs)
            m_running = false;
    }
    return m_phase;
}

void MiniMapPulse::stir(std::uint32_t nowMs)
{
    if (!m_running)
        m_previous = nowMs;
    m_stirred = nowMs;
    m_running = true;
}

float MiniMapPulse::strength() const
{
    return std::min(m_phase * m_phase, 1.0f);
}

// ---- Renderer ----

CAutoMapRenderSystem::CAutoMapRenderSystem() : cSingleton<CAutoMapRenderSystem>(this)
{
    // No GL here: the object is made before main(); the first frame makes the texture.
    CameraLinks::get().miniMapViewport = [this](ViewportRect& rect) {
        if (!m_placed)
            return false;
        rect.x = m_viewportX;
        rect.y = m_viewportY;
        rect.width = m_viewportWidth;
        rect.height = m_viewportHeight;
        return true;
    };
}

CAutoMapRenderSystem::~CAutoMapRenderSystem()
{
    CameraLinks::get().miniMapViewport = nullptr;
    // Without a current context the name went with its context.
    if (whiteTexture && CGLContextGuard::current())
        releaseGL();
    whiteTexture = 0;
}

void CAutoMapRenderSystem::releaseGL()
{
    if (whiteTexture)
        glDeleteTextures(1, &whiteTexture);
    whiteTexture = 0;
}

void CAutoMapRenderSystem::createWhiteTexture()
{
    const GLubyte white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

MiniMapRect CAutoMapRenderSystem::rectFor(int width, int height, bool sidePanelShown)
{
    const float p = 0.85f;
    MiniMapRect r;
    r.x = sidePanelShown ? int(float(width) * p - 220.0f) : int(float(width) * p);
    r.y = int(float(height) * p);
    r.width = int((1.0f - p) * float(width) - 8.0f);
    r.height = int((1.0f - p) * float(height) - 4.0f);
    return r;
}

void CAutoMapRenderSystem::setSidePanelShown(bool on)
{
    if (sidePanelShown == on)
        return;
    sidePanelShown = on;
    FrameRequests::request();
}

void CAutoMapRenderSystem::render(CSceneMan* s)
{
    scene = s;
    preRender();
    renderScene();
    postRender();
}

void CAutoMapRenderSystem::followCurrentCamera()
{
    CCamera* map = scene->getMapCamera();
    const CCamera* current = scene->getCurrentCamera();
    if (!map || !current)
        return;
    const VECTOR3D eye = current->getEye();
    VECTOR3D mapEye = map->getEye();
    switch (scene->getViewMode()) {
    case 0:
        if (eye != mapEye) {
            map->setEye(eye);
            map->updateViewMatrix();
        }
        break;
    case 2:
        if (eye.x != mapEye.x || eye.z != mapEye.z) {
            mapEye.x = eye.x;
            mapEye.z = eye.z;
            map->setEye(mapEye);
            map->updateViewMatrix();
        }
        break;
    default:
        // The orbit view leaves the map where it is.
        break;
    }
}

void CAutoMapRenderSystem::preRender()
{
    glUseProgram(0);
    if (!whiteTexture)
        createWhiteTexture();
    glPushAttrib(0xFFFFF);
    // The caller's matrices are restored by postRender.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    if (scene)
        followCurrentCamera();

    const MiniMapRect r = rectFor(scene ? scene->viewWidth() : 0, scene ? scene->viewHeight() : 0, sidePanelShown);
    m_viewportX = r.x;
    m_viewportY = r.y;
    m_viewportWidth = r.width;
    m_viewportHeight = r.height;
    m_placed = true;
    glViewport(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // The map's colours are its lists' materials. The view keeps colour tracking on, and while
    // it is on the driver ignores the ambient and diffuse of glMaterial: the map would take
    // whatever colour last set them, such as the red of a selection outline.
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The main picture stays under the map; only depth starts afresh.
    glClear(GL_DEPTH_BUFFER_BIT);

    if (const CCamera* map = scene ? scene->getMapCamera() : nullptr) {
        map->loadProjection();
        map->loadModelView();
    }
}

void CAutoMapRenderSystem::renderScene()
{
    if (!scene)
        return;
    // The map reads client memory: no buffer object may stand in for it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const std::list<CObject*> objects = scene->objects();
    for (const CObject* obj : objects) {
        if (!obj || obj->vertices.empty())
            continue;
        const int category = obj->getCategory();
        const int kind = obj->getKind();
        // Floor slabs and room ceilings stay off the map; furniture (kind 19 too) is on it.
        if (kind == KindFloor && category != CategoryFurniture)
            continue;
        if (category == CategoryBuildingElement && kind == KindRoomCeiling)
            continue;

        glPushMatrix();
        const size_t vertexCount = obj->vertices.size() / 3;
        glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
        // Streams shorter than the vertices are left out rather than read past.
        if (FrameRules::hasNormalPerVertex(obj)) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, obj->normals.data());
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
        }
        if (obj->texCoords.size() >= vertexCount * 2) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0, obj->texCoords.data());
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        const VECTOR3D p = obj->position();
        glTranslatef(p.x, p.y, p.z);
        glRotatef(obj->rotationY(), 0.0f, 1.0f, 0.0f);

        for (const auto& entry : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            glBindTexture(GL_TEXTURE_2D, FrameRules::textureOf(obj, material, whiteTexture));
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
            if (kind == KindWall) {
                // Walls show the scene's ambient light only: one flat colour.
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, black);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
                FrameRules::drawIndexList(entry.second, GL_QUADS, vertexCount);
            } else {
                FrameRules::drawIndexList(entry.second, GL_TRIANGLES, vertexCount);
            }
        }
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    if (scene->getViewMode() == 2)
        drawWalkIndicator();
    else
        m_indicatorDrawn = false;
}

void CAutoMapRenderSystem::drawWalkIndicator()
{
    const CCamera* current = scene->getCurrentCamera();
    if (!current) {
        m_indicatorDrawn = false;
        return;
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const VECTOR3D eye = current->getEye();
    const VECTOR3D direction = current->getDirection();
    float dx = direction.x;
    float dz = direction.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    // 0 looks along +z; looking straight down leaves the arrow along +z.
    float angle = length > 0.0f ? std::acos(std::clamp(dz, -1.0f, 1.0f)) : 0.0f;
    if (dx < 0.0f)
        angle = -angle;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(eye.x, 300.0f, eye.z);
    glRotatef(angle * 57.29578f, 0.0f, 1.0f, 0.0f);

    // The walker moved, turned or just came in: the disc pulses for a while.
    const std::uint32_t now = Clock::now();
    if (!m_indicatorDrawn || eye != m_indicatorEye || direction != m_indicatorDirection)
        m_pulse.stir(now);
    m_indicatorDrawn = true;
    m_indicatorEye = eye;
    m_indicatorDirection = direction;
    m_pulse.advance(now);
    const float t = m_pulse.strength();

    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex3f(0.0f, 0.0f, 150.0f);
    glVertex3f(60.0f, 0.0f, -25.0f);
    glVertex3f(0.0f, 0.0f, -10.0f);
    glVertex3f(0.0f, 0.0f, 150.0f);
    glVertex3f(0.0f, 0.0f, -10.0f);
    glVertex3f(-60.0f, 0.0f, -25.0f);
    glEnd();

    glTranslatef(0.0f, 0.0f, 40.0f);
    glColor4f(1.0f, 0.0f, 0.0f, 0.3f * t);
    if (GLUquadric* quadric = gluNewQuadric()) {
        gluSphere(quadric, (t + 1.0f) * 80.0f, 20, 20);
        gluDeleteQuadric(quadric);
    }
    glPopMatrix();
    glColor4fv(colour);
}

void CAutoMapRenderSystem::postRender()
{
    // The caller's matrices, pushed by preRender, come back; the frame is drawn with
    // identity matrices of its own.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(8.0f);
    glColor3f(0.11f, 0.54f, 0.82f);
    glBegin(GL_LINE_LOOP);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
