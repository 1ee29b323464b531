/*
 * Holds the scene's drawing list, selection, lights and cameras, and requests a new frame when the
 * list, the selection or the view mode changes. The object list and the selected object are shared
 * state used under DocumentLock; readers of the list get copies of its pointers, after meshes
 * still deferred have been finished. init must come before any use of the cameras, because it
 * stores the widget they are constructed with and fills the three per-mode lists that own them.
 * setViewMode then chooses the current camera from those lists, and resize sets the projections.
 */
#include <GL/glew.h>

#include "Scene/SceneMan.h"

#include "camera/3DDiyViewCamera.h"
#include "camera/FirstPersonCamera.h"
#include "camera/TopOrthoViewCamera.h"
#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "platform/Clock.h"
#include "platform/FrameRequests.h"

#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

CSceneMan::CSceneMan() : cSingleton<CSceneMan>(this)
{
    std::memset(selectBuffer, 0, sizeof selectBuffer);
}

CSceneMan::~CSceneMan()
{
    {
        // The list is emptied and the selection dropped before the first delete, so a lookup made
        // during the deletions cannot meet an object already destroyed.
        DocumentLock lock;
        std::list<CObject*> left;
        left.swap(objectList);
        selectedObject = nullptr;
        for (CObject* obj : left)
            delete obj;
    }
    destroyCameras();
}

void CSceneMan::init(QOpenGLWidget* widget)
{
    // The widget has to be stored first, since createCameras passes it to each camera. Mode 0
    // matches the camera createCameras leaves current, the front of list 0.
    glWidget = widget;
    viewMode = 0;
    createCameras();
    startTime = Clock::now();
}

int CSceneMan::viewWidth() const
{
    return glWidget ? glWidget->width() : 0;
}

int CSceneMan::viewHeight() const
{
    return glWidget ? glWidget->height() : 0;
}

QOpenGLWidget* CSceneMan::widget() const
{
    return static_cast<QOpenGLWidget*>(glWidget.data());
}

// ---- Drawing list ----

std::list<CObject*> CSceneMan::objects() const
{
    // The returned list is a copy, so later additions and removals do not disturb a caller's loop.
    // The pointers in it are still the scene's objects and dangle once those are deleted.
    DocumentLock lock;
    finishDeferredMeshes();
    return objectList;
}

void CSceneMan::copyObjects(std::vector<CObject*>& out) const
{
    DocumentLock lock;
    finishDeferredMeshes();
    out.assign(objectList.begin(), objectList.end());
}

// Both callers hold DocumentLock. The flag spares them a walk of the whole list when no deferred
// mesh has been added since the last one; it may stay set after such an object is removed, which
// costs one extra walk.
void CSceneMan::finishDeferredMeshes() const
{
    if (!m_deferredMeshListed)
        return;
    m_deferredMeshListed = false;
    for (CObject* obj : objectList)
        if (obj && obj->meshDeferred())
            obj->finishDeferredMesh();
}

void CSceneMan::addObject(CObject* obj)
{
    {
        DocumentLock lock;
        objectList.push_back(obj);
        m_deferredMeshListed = m_deferredMeshListed || (obj && obj->meshDeferred());
    }
    FrameRequests::request();
}

void CSceneMan::addObjects(const std::vector<CObject*>& objs)
{
    if (objs.empty())
        return;
    {
        DocumentLock lock;
        objectList.insert(objectList.end(), objs.begin(), objs.end());
        for (const CObject* obj : objs)
            m_deferredMeshListed = m_deferredMeshListed || (obj && obj->meshDeferred());
    }
    FrameRequests::request();
}

void CSceneMan::removeObject(CObject* obj, bool deleteIt)
{
    if (!obj)
        return;
    DocumentLock lock;
    // An object that is not listed is left alone, even with deleteIt set: it is neither
    // dereferenced nor destroyed. Without deleteIt only its first entry goes, and the object stays
    // alive for the caller.
    const auto entry = std::find(objectList.begin(), objectList.end(), obj);
    if (entry == objectList.end())
        return;
    if (obj == selectedObject)
        selectedObject = nullptr;
    objectList.erase(entry);
    FrameRequests::request();
    if (!deleteIt)
        return;
    // An object listed twice must not stay listed once it is destroyed.
    objectList.remove(obj);

    if (obj->getCategory() == CategoryFurniture) {
        if (const auto* piece = dynamic_cast<const CFurniture*>(obj)) {
            // Give the piece's model use back. A path that was never counted stays
            // uncounted rather than going below zero.
            const auto count = g_modelUseCounts.find(piece->getModelPath());
            // The last use drops the entry instead of storing zero: a count of 2 becomes 1, and a
            // count of 1 removes the path from the map.
            if (count != g_modelUseCounts.end()) {
                if (count.value() <= 1)
                    g_modelUseCounts.erase(count);
                else
                    --count.value();
            }
        }
    }
    // Nothing owns an object once its owner has asked for it to be destroyed, whether or
    // not other furniture still uses its model (the model itself belongs to the model
    // cache, not to the piece).
    delete obj;
}

// Unlinks in a single pass and destroys nothing, so the objects remain the caller's to delete.
// Each one loses only its first entry: from A B A C with {A, C}, the first A and C go and B A
// stays. The pass ends as soon as every requested object has been found.
void CSceneMan::removeObjects(const std::unordered_set<const CObject*>& objs)
{
    if (objs.empty())
        return;
    DocumentLock lock;
    if (objs.count(selectedObject))
        selectedObject = nullptr;
    std::unordered_set<const CObject*> unlinked;
    for (auto it = objectList.begin(); it != objectList.end() && unlinked.size() < objs.size();) {
        if (objs.count(*it) && unlinked.insert(*it).second)
            it = objectList.erase(it);
        else
            ++it;
    }
    if (!unlinked.empty())
        FrameRequests::request();
}

CObject* CSceneMan::getSelectedObject() const
{
    DocumentLock lock;
    return selectedObject;
}

void CSceneMan::setSelectedObject(CObject* obj)
{
    {
        // The lock covers only the comparison and the change; it is released before the frame is
        // requested.
        DocumentLock lock;
        if (selectedObject == obj)
            return;
        selectedObject = obj;
    }
    // The selected object carries a red box.
    FrameRequests::request();
}

// ---- Picking ----

void CSceneMan::clearSelectBuffer()
{
    std::memset(selectBuffer, 0, sizeof selectBuffer);
}

// ---- Lights ----

bool CSceneMan::hasLight(GLenum id) const
{
    return std::any_of(lights.begin(), lights.end(), [id](const CLight& light) { return light.lightId() == id; });
}

// Needs a current GL context with the view already loaded, because OpenGL transforms a light
// position by the modelview matrix in force when it is set. Mode 0 uses just the scene's own
// lights.
void CSceneMan::applyLights()
{
    for (const CLight& light : lights)
        light.apply();
    if (viewMode == 0)
        return;

    struct FillLight {
        GLenum id;
        GLfloat position[4];
        GLfloat ambient[4];
        GLfloat diffuse[4];
        GLfloat specular[4];
    };
    static const FillLight fills[] = {
        {GL_LIGHT1, {0, 150, 0, 1}, {0, 0, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.3f, 0.3f, 0.3f, 1}},
        {GL_LIGHT2, {-5000, 5000, 5000, 1}, {0, 0, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}},
        {GL_LIGHT3, {5000, 5000, 5000, 1}, {0, 0, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}},
        {GL_LIGHT4, {5000, 5000, -5000, 1}, {0, 0, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}},
        {GL_LIGHT5, {-5000, 5000, -5000, 1}, {0, 0, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1}},
    };
    // These come after the scene's lights, so a scene light using one of GL_LIGHT1 to GL_LIGHT5
    // has its position and colours replaced here.
    for (const FillLight& fill : fills) {
        glLightfv(fill.id, GL_POSITION, fill.position);
        glLightfv(fill.id, GL_AMBIENT, fill.ambient);
        glLightfv(fill.id, GL_DIFFUSE, fill.diffuse);
        glLightfv(fill.id, GL_SPECULAR, fill.specular);
    }
    for (const FillLight& fill : fills)
        glEnable(fill.id);
    glEnable(GL_LIGHT0);
}

// ---- View modes and cameras ----

void CSceneMan::setViewMode(int mode)
{
    if (mode == viewMode || mode < 0 || mode > 2)
        return;
    // Leaving mode 2 remembers the camera in use, so coming back resumes with that camera rather
    // than the front of its list.
    if (viewMode == 2)
        walkCamera = currentCamera;
    viewMode = mode;
    currentCamera = mode == 2 ? walkCamera : camera(mode);
    FrameRequests::request();
}

CCamera* CSceneMan::camera(int mode) const
{
    if (mode < 0 || mode > 2 || cameraLists[mode].empty())
        return nullptr;
    return cameraLists[mode].front();
}

void CSceneMan::destroyCameras()
{
    // These three only alias cameras owned by the lists, so they are cleared, not deleted.
    walkCamera = mapCamera = currentCamera = nullptr;
    for (std::list<CCamera*>& list : cameraLists) {
        for (CCamera* cam : list)
            delete cam;
        list.clear();
    }
}

void CSceneMan::createCameras()
{
    destroyCameras();
    QWidget* owner = glWidget.data();

    auto configure = [](CCamera* cam, const VECTOR3D& eye, const VECTOR3D& target, bool left, bool right,
                        float turn, float move, float zoomStep) {
        cam->setLookAt(eye, target);
        cam->setZoom(1.0f);
        cam->setInputOptions(left, false, right, false, false, false);
        cam->setSpeeds(turn, move, zoomStep);
        return cam;
    };
    const VECTOR3D above(0.0f, 1000.0f, 0.0f), origin(0.0f, 0.0f, 0.0f);

    cameraLists[0].push_back(
        configure(new CTopOrthoViewCamera(owner), above, origin, true, true, 0.01f, 1.0f, 0.001f));
    mapCamera = configure(new CTopOrthoViewCamera(owner), above, origin, true, false, 0.01f, 1.0f, 0.001f);
    cameraLists[0].push_back(mapCamera);
    cameraLists[1].push_back(configure(new C3DDiyViewCamera(owner), VECTOR3D(0.0f, 2000.0f, 2000.0f), origin, true,
                                       true, 0.1f, 1.0f, 1.0f));
    // Eye and target share the height 170 and differ by 1 in z, so the view starts level, facing
    // negative z.
    walkCamera = configure(new CFirstPersonCamera(owner), VECTOR3D(0.0f, 170.0f, 1.0f), VECTOR3D(0.0f, 170.0f, 0.0f),
                           false, true, 0.1f, 0.5f, 1.0f);
    cameraLists[2].push_back(walkCamera);

    currentCamera = cameraLists[0].front();
}

void CSceneMan::resize(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    (void)left;
    (void)bottom;
    // Only the ratio of right to top matters, and the view is taken as symmetric about its centre.
    // With right 800 and top 600, k is about 1333, so the plan spans 1333 to each side for 1000 up
    // and down.
    const float k = top == 0.0f ? 1.0f : std::fabs(1000.0f * right / top);
    for (CCamera* cam : cameraLists[0])
        cam->setFrustum(-k, k, 1000.0f, -1000.0f, nearPlane, farPlane);

    // A view with no height has no aspect ratio; keep the cameras square then.
    const float aspect = top == 0.0f ? 1.0f : right / top;
    if (CCamera* orbit = camera(1))
        orbit->setPerspective(45.0f, aspect, nearPlane, farPlane);
    for (CCamera* cam : cameraLists[2])
        cam->setPerspective(45.0f, aspect, nearPlane, farPlane);
}
