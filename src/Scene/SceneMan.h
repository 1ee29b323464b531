#pragma once
#include <GL/glew.h>

#include "camera/CameraHost.h"
#include "platform/Singleton.h"
#include "Scene/Light.h"

#include <QPointer>

#include <cstdint>
#include <list>
#include <unordered_set>
#include <vector>

class CCamera;
class CObject;
class QOpenGLWidget;
class QWidget;

// The one scene manager: the drawing list that the renderers walk, the selected object,
// the GL selection buffer of the picking passes, the lights, the view mode with the
// cameras of each mode, and the 3D view whose size gives the viewport.
//
// View modes: 0 plan (top orthographic view), 1 3D orbit view, 2 walk-through.
//
// The house document owns the building elements and furniture; the drawing list only
// says what is drawn. Objects are destroyed by removeObject() when asked to, and those
// still listed when the scene manager goes.
//
// Threads: the drawing list is shared with the house-file loader threads, which append
// to it. Every list operation here takes the document lock (Scene/DocumentLock.h);
// objectListRef() hands out the list itself, and its caller must hold that lock while
// using it. Everything else (cameras, lights, selection buffer, view mode) is GUI thread
// only.
class CSceneMan : public cSingleton<CSceneMan>, public CameraHost
{
public:
    static constexpr int selectBufferSize = 1024;

    CSceneMan();
    ~CSceneMan();
    // The program's scene manager unless a later one lives (tests make their own). Defined
    // beside that object, so that every program asking for the instance has it.
    static CSceneMan* instance();

    // Stores the 3D view, sets view mode 0, makes the cameras and starts the frame clock.
    // Called when the view's GL context is first set up.
    void init(QOpenGLWidget* widget);
    // The 3D view's size in pixels (0 without a view).
    int viewWidth() const;
    int viewHeight() const override;
    QOpenGLWidget* widget() const;

    // ---- Drawing list ----
    // objects and copyObjects first build the meshes of listed objects that wait for their
    // first use (CObject::meshDeferred), so that whoever draws from the list finds every mesh
    // made.
    // A copy of the drawing list.
    std::list<CObject*> objects() const;
    // The drawing list copied into `out` (emptied first): a renderer keeps `out` from frame to
    // frame, so that taking its copy allocates nothing.
    void copyObjects(std::vector<CObject*>& out) const;
    // Appends to the drawing list (no check for duplicates). Any thread.
    void addObject(CObject* obj);
    // Appends each in turn, asking for one frame (none for an empty list). Any thread.
    void addObjects(const std::vector<CObject*>& objs);
    // The drawing list itself, meshes that wait left waiting (for changing the list and
    // looking for an entry); hold a DocumentLock while using it.
    std::list<CObject*>& objectListRef() { return objectList; }
    // Unlinks the first entry equal to obj; with deleteIt also destroys obj (and unlinks
    // any further entry of it). A piece of furniture destroyed so gives its model use back
    // (g_modelUseCounts): the path's count goes down by one and the entry goes when it
    // reaches 0. An object that is not listed is left alone, even with deleteIt.
    void removeObject(CObject* obj, bool deleteIt);
    // Unlinks the first entry of each of the objects in one pass over the list (destroys
    // none of them).
    void removeObjects(const std::unordered_set<const CObject*>& objs);

    CObject* getSelectedObject() const;
    void setSelectedObject(CObject* obj);

    // ---- Picking ----
    GLuint* getSelectBuffer() { return selectBuffer; }
    void clearSelectBuffer();

    // ---- Lights ----
    // The lights applied every frame (callers append to it). GUI thread.
    std::vector<CLight>& getLights() { return lights; }
    bool hasLight(GLenum id) const;
    // Applies the stored lights; outside the plan view also the five fixed fill lights.
    void applyLights();

    // ---- View modes and cameras ----
    int getViewMode() const override { return viewMode; }
    // Switches the current camera; the walk camera keeps its place and heading while
    // another mode is shown. Modes outside 0..2 are ignored.
    void setViewMode(int mode) override;
    // The first camera of a mode's list (null for an unknown mode or before init()).
    CCamera* camera(int mode) const;
    CCamera* getCurrentCamera() const override { return currentCamera; }
    CCamera* getMapCamera() const override { return mapCamera; }
    CCamera* getWalkCamera() const { return walkCamera; }
    // Makes, places and configures the cameras of the three modes (replacing any made
    // before); the plan camera becomes current.
    void createCameras();
    // Gives the cameras their projections for a view of the given bounds (the 3D view
    // passes -w/h, w/h, -1, 1, 1, 10000 for w x h pixels).
    void resize(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    // ---- Frame clock ----
    // Milliseconds (Clock::now()) of init(), and afterwards of the walk camera's previous
    // frame.
    std::uint32_t getStartTime() const override { return startTime; }
    void setStartTime(std::uint32_t ms) override { startTime = ms; }

private:
    void destroyCameras();

    // Builds the waiting meshes of the listed objects when one was listed. Document lock held.
    void finishDeferredMeshes() const;

    std::list<CObject*> objectList;
    // An object whose mesh waits was listed since the last finishDeferredMeshes.
    mutable bool m_deferredMeshListed = false;
    CObject* selectedObject = nullptr;
    GLuint selectBuffer[selectBufferSize];
    std::vector<CLight> lights;
    int viewMode = 0;
    std::list<CCamera*> cameraLists[3];
    CCamera* walkCamera = nullptr;
    CCamera* mapCamera = nullptr;
    CCamera* currentCamera = nullptr;
    QPointer<QWidget> glWidget;
    std::uint32_t startTime = 0;
};

// The scene manager, always CSceneMan::instance(): the program's own is constructed before
// main() (Scene/SceneManGlobals.cpp).
inline constexpr cSingletonHandle<CSceneMan> g_sceneMan{};
