#pragma once
#include <GL/glew.h>

#include "RenderSystem/AutoMapRenderSystem.h"
#include "RenderSystem/ImidientlyRenderSystem.h"

#include <QString>

#include <memory>

class CCeiling;
class CFloor;
class CFurniture;
class CHouse;
class DocumentSession;
class CWall;
class CWallDoor;
class CWallWindow;
class QOpenGLWidget;

// The rendering test scene, built in code: a 400 x 400 room of four walls 300 high
// around the origin, a door in the south wall (+z) and a window in the north wall (-z),
// the room found by room detection with its tiled floor and its ceiling (299 high),
// the ground slab, and one box-shaped piece of furniture
// read from a small generated 3DS file. The scene lives in the program's house
// document (g_house; one is made when there is none) and the scene manager's drawing
// list, and is drawn by a 3D renderer and a mini-map of its own, set up as the GL view
// sets them up, into whatever frame buffer is bound.
//
// Needs a QApplication (the scene manager's view is a widget, never shown) and a GL
// context current with GLEW initialised, from build() to destruction.
class RenderTestScene
{
public:
    RenderTestScene();
    ~RenderTestScene();
    RenderTestScene(const RenderTestScene&) = delete;
    RenderTestScene& operator=(const RenderTestScene&) = delete;

    // Writes the models into `folder` and builds the scene for a view of width x height
    // pixels. False, with a reason in `error`, when a model cannot be written or read.
    bool build(const QString& folder, int width, int height, QString* error = nullptr);

    // View mode 0 (plan), 1 (orbit) or 2 (walk-through) for the scene manager and the
    // house, with the cameras placed on the room: the plan camera zoomed onto it, the
    // orbit camera above the south side, the walker inside by the door looking north.
    // The ground slab is in the drawing list in the 3D modes only, as the editor does.
    void useView(int mode);
    // One paint: the current camera's matrices, the 3D renderer, then (optionally) the
    // mini-map; the caller binds the frame buffer.
    void frame(bool withMiniMap = false);
    // The window pixel (origin bottom left) of a scene point under the current camera.
    bool project(float x, float y, float z, int* px, int* py) const;

    CImidientlyRS& renderer() { return *m_renderer; }
    CAutoMapRenderSystem& miniMap() { return *m_miniMap; }
    CHouse& house() { return *m_house; }

    CWall* wall(int i) const { return i >= 0 && i < 4 ? m_walls[i] : nullptr; }
    CWallDoor* door() const { return m_door; }
    CWallWindow* window() const { return m_window; }
    CFloor* floor() const { return m_floor; }
    CCeiling* ceiling() const { return m_ceiling; }
    CFloor* groundSlab() const;
    CFurniture* box() const { return m_box; }
    // A further piece from the same model (for tests), its bottom `elevation` above the
    // floor at plan point (x, z), listed last; null when the model cannot be read.
    CFurniture* addBox(double x, double z, double elevation = 0.0);
    // A further wall from plan point a to b (12 thick, 300 high), its mesh built, listed last.
    CWall* addWall(int ax, int az, int bx, int bz);

    // Paths of the generated models.
    QString boxModelPath() const { return m_boxPath; }

private:
    bool writeModels(const QString& folder, QString* error);
    void buildWalls();
    void buildRoomSurfaces();
    void buildGroundSlab();
    CFurniture* loadBox(double x, double z, double elevation);
    void placeCameras();

    CHouse* m_house = nullptr;
    std::unique_ptr<DocumentSession> m_ownSession;  // when no house was installed before
    std::unique_ptr<QOpenGLWidget> m_view;
    std::unique_ptr<CImidientlyRS> m_renderer;
    std::unique_ptr<CAutoMapRenderSystem> m_miniMap;
    CWall* m_walls[4] = {nullptr, nullptr, nullptr, nullptr};
    CWallDoor* m_door = nullptr;
    CWallWindow* m_window = nullptr;
    CFloor* m_floor = nullptr;
    CCeiling* m_ceiling = nullptr;
    CFurniture* m_box = nullptr;
    QString m_boxPath;
    QString m_doorPath;
    QString m_windowPath;
    int m_width = 0;
    int m_height = 0;
};
