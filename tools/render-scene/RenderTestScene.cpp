#include "RenderTestScene.h"

#include "document/DocumentSession.h"
#include "SampleModels.h"
#include "SamplePictures.h"
#include "TdsWriter.h"

#include "camera/Camera.h"
#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "mesh/tModel.h"
#include "platform/RegionHandle.h"
#include "rooms/RoomDetection.h"

#include <GL/glu.h>

#include <QDir>
#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>

namespace {

// The room's corners on the plan (plan y is the scene's z), clockwise seen from above.
const CPlanPoint kCorners[4] = {CPlanPoint(-200, -200), CPlanPoint(200, -200), CPlanPoint(200, 200),
                                CPlanPoint(-200, 200)};

bool saveModel(const SampleModels::Model& model, const QString& folder, const QString& name, QString* error)
{
    for (const auto& picture : model.pictures) {
        if (!picture.second.save(QDir(folder).filePath(picture.first))) {
            if (error)
                *error = QStringLiteral("cannot write ") + picture.first;
            return false;
        }
    }
    if (!model.mesh.save(QDir(folder).filePath(name))) {
        if (error)
            *error = QStringLiteral("cannot write ") + name;
        return false;
    }
    return true;
}

// A wooden chest of 100 x 60 x 80 cm, one mesh with one textured material.
SampleModels::Model chestModel()
{
    SampleModels::Model m;
    m.pictures.append({QStringLiteral("chestwood.jpg"), SamplePictures::wood(QColor(160, 110, 70), QColor(110, 72, 44), 17)});
    TdsWriter::Material wood;
    wood.name = QStringLiteral("ChestWood");
    wood.ambient = QColor(160, 110, 70);
    wood.diffuse = QColor(160, 110, 70);
    wood.specular = QColor(40, 40, 40);
    wood.shininess = 20;
    wood.textureFile = QStringLiteral("chestwood.jpg");
    m.mesh.addMaterial(wood);
    m.mesh.addMesh(SampleModels::box(QStringLiteral("chest"), {-50, -30, 0}, {50, 30, 80}, wood.name, 50.0f));
    return m;
}

TdsWriter::Material plainMaterial(const QString& name, const QColor& colour, const QString& picture, int transparency)
{
    TdsWriter::Material m;
    m.name = name;
    m.ambient = colour;
    m.diffuse = colour;
    m.specular = QColor(60, 60, 60);
    m.shininess = 40;
    m.transparency = transparency;
    m.textureFile = picture;
    return m;
}

// A window of 150 x 120 cm: aluminium frame, mullion and two panes of glass that lets
// half the light through.
SampleModels::Model windowModel()
{
    SampleModels::Model m;
    m.pictures.append({QStringLiteral("alframe.jpg"), SamplePictures::brushedMetal(71)});
    const QString frame = QStringLiteral("WindowFrame");
    const QString glass = QStringLiteral("WindowGlass");
    m.mesh.addMaterial(plainMaterial(frame, QColor(200, 202, 206), QStringLiteral("alframe.jpg"), 0));
    m.mesh.addMaterial(plainMaterial(glass, QColor(170, 205, 225), QString(), 50));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("sill"), {-75, -4, 0}, {75, 4, 6}, frame, 30));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("lintel"), {-75, -4, 114}, {75, 4, 120}, frame, 30));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("sideLeft"), {-75, -4, 6}, {-69, 4, 114}, frame, 30));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("sideRight"), {69, -4, 6}, {75, 4, 114}, frame, 30));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("mullion"), {-3, -4, 6}, {3, 4, 114}, frame, 30));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("paneLeft"), {-69, -1.5f, 6}, {-3, -0.5f, 114}, glass));
    m.mesh.addMesh(SampleModels::box(QStringLiteral("paneRight"), {3, 0.5f, 6}, {69, 1.5f, 114}, glass));
    return m;
}

// A mipmapped texture of the picture in the current context (0 when none was made).
GLuint uploadPicture(const QImage& picture)
{
    if (picture.isNull())
        return 0;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888).mirrored();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, rgba.width(), rgba.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      rgba.constBits());
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// The ring of the room's corners as plan points with their region.
} // namespace

RenderTestScene::RenderTestScene() = default;

RenderTestScene::~RenderTestScene()
{
    {
        DocumentLock lock;
        g_sceneMan->setSelectedObject(nullptr);
        g_sceneMan->objectListRef().clear();
    }
    g_sceneMan->getLights().clear();
    if (m_renderer)
        m_renderer->releaseGL();
    if (m_miniMap)
        m_miniMap->releaseGL();
    m_renderer.reset();
    m_miniMap.reset();
    if (m_ownSession) {
        // The house destroys its walls (with their doors and windows), rooms, floors,
        // ceilings, furniture and slab.
        m_house = nullptr;
        m_ownSession.reset();
    }
    m_view.reset();
}

bool RenderTestScene::writeModels(const QString& folder, QString* error)
{
    m_boxPath = QDir(folder).filePath(QStringLiteral("chest.3ds"));
    m_doorPath = QDir(folder).filePath(QStringLiteral("door.3ds"));
    m_windowPath = QDir(folder).filePath(QStringLiteral("window.3ds"));
    return saveModel(chestModel(), folder, QStringLiteral("chest.3ds"), error) &&
           saveModel(SampleModels::door(), folder, QStringLiteral("door.3ds"), error) &&
           saveModel(windowModel(), folder, QStringLiteral("window.3ds"), error);
}

bool RenderTestScene::build(const QString& folder, int width, int height, QString* error)
{
    m_width = width;
    m_height = height;
    if (!writeModels(folder, error))
        return false;

    if (!g_house) {
        m_ownSession = std::make_unique<DocumentSession>();
    }
    m_house = g_house;

    // The scene manager on a view of the frame's size, with light 0 as the view adds it.
    m_view = std::make_unique<QOpenGLWidget>();
    m_view->resize(width, height);
    g_sceneMan->init(m_view.get());
    g_sceneMan->getLights().clear();
    g_sceneMan->getLights().emplace_back();

    m_renderer = std::make_unique<CImidientlyRS>();
    m_renderer->initGL();
    m_renderer->loadSkyBox();
    m_renderer->setShadowEnabled(false);
    m_renderer->setRenderMode(RENDER_SPEED_PRIORITY);
    m_miniMap = std::make_unique<CAutoMapRenderSystem>();
    m_miniMap->setSidePanelShown(false);

    buildWalls();
    if (!m_door || !m_window) {
        if (error)
            *error = QStringLiteral("the door or the window model could not be read");
        return false;
    }
    buildRoomSurfaces();
    if (!m_floor || !m_ceiling) {
        if (error)
            *error = QStringLiteral("room detection found no room in the walls");
        return false;
    }
    buildGroundSlab();
    m_box = loadBox(60.0, 20.0, 0.0);
    if (!m_box) {
        if (error)
            *error = QStringLiteral("the chest model could not be read");
        return false;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    useView(1);
    return true;
}

void RenderTestScene::buildWalls()
{
    DocumentLock lock;
    for (int i = 0; i < 4; ++i) {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {kCorners[i], kCorners[(i + 1) % 4]};
        wall->setEndPoints(ends, 2);
        m_house->walls.append(wall);
        m_walls[i] = wall;
    }
    // North wall (-z): a window in its middle; south wall (+z): a door.
    m_window = m_walls[0]->addWindow(200.0, 75.0, false);
    m_door = m_walls[2]->addDoor(200.0, 45.0);
    if (m_window) {
        m_window->setFilePath(m_windowPath);
        if (!m_window->loadModel(m_windowPath))
            m_window = nullptr;
    }
    if (m_door) {
        m_door->setFilePath(m_doorPath);
        if (!m_door->loadModel(m_doorPath))
            m_door = nullptr;
    }
    // The four corners joined, as drawing the walls one by one joins them.
    Utils::joinWallEnds(m_house->walls);
    for (CWall* wall : m_walls) {
        wall->buildMesh(0, 0.0, 0.0);
        g_sceneMan->addObject(wall);
    }
}

void RenderTestScene::buildRoomSurfaces()
{
    DocumentLock lock;
    // The room with its floor and ceiling comes from room detection, as after the walls
    // are drawn in the editor; the floor is then tiled as the 3D view applies a material.
    RoomDetection::detectRooms();
    if (m_house->rooms.size() != 1)
        return;
    CRoom* room = m_house->rooms[0];
    m_floor = room->floor;
    m_ceiling = room->ceiling;
    if (!m_floor)
        return;
    // Tiles of 60 x 60 cm. A room floor's own colours light up to white; the tile picture
    // keeps it below, so that shadows can darken it.
    room->floorTexWidth = 60.0;
    room->floorTexHeight = 60.0;
    const GLuint tiles = uploadPicture(SamplePictures::floorTile(29));
    if (tiles) {
        m_floor->textureIds[0] = tiles;
        room->floorMaterial.hasTexture = true;
        room->floorMaterial.textureIndex = 0;
    }
    room->applyFloorMaterial();
}

CFloor* RenderTestScene::groundSlab() const
{
    return m_house ? m_house->groundFloor : nullptr;
}

void RenderTestScene::buildGroundSlab()
{
    // What the house editor does on the first entry into a 3D view.
    CFloor* slab = groundSlab();
    if (!slab)
        return;
    slab->setShadowsEnabled(false);
    slab->fitToWalls();
    slab->updateTransform();
    slab->buildGroundMesh(10000, 1000);

    // Its shadow model: one box of 8 corners and 12 triangles under the slab's corners.
    CPlanPoint c[4];
    slab->getCorners(c);
    auto model = std::make_shared<tModel>();
    t3DObject mesh;
    mesh.setName("CFLOOR");
    mesh.vertexCount = 8;
    mesh.faceCount = 12;
    mesh.vertices = t3DObject::newVectorArray(8);
    mesh.normals = t3DObject::newVectorArray(8);
    mesh.faces = t3DObject::newFaceArray(12);
    for (int i = 0; i < 4; ++i) {
        mesh.vertices[i] = CVector3(float(c[i].x), -2.0f, float(c[i].y));
        mesh.vertices[i + 4] = CVector3(float(c[i].x), -12.0f, float(c[i].y));
    }
    // Corners run (min x, min z), (min x, max z), (max x, max z), (max x, min z): seen
    // from above that ring is counter-clockwise, so the top takes it as it is.
    const int tris[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                             {1, 5, 6}, {1, 6, 2}, {2, 6, 7}, {2, 7, 3}, {3, 7, 4}, {3, 4, 0}};
    for (int f = 0; f < 12; ++f)
        for (int k = 0; k < 3; ++k)
            mesh.faces[f].vertexIndex[k] = tris[f][k];
    model->objects.push_back(mesh);
    model->objectCount = 1;
    model->filePath = "CFLOOR";
    slab->model = model;
}

CFurniture* RenderTestScene::loadBox(double x, double z, double elevation)
{
    auto piece = std::make_unique<CFurniture>();
    QString path = m_boxPath;
    if (!Utils::instance()->load3DS(piece.get(), path))
        return nullptr;
    piece->setModelPath(path);
    piece->applyCatalogueScale();
    piece->setHeight(double(piece->boxHeight()));
    piece->setWidth(double(piece->boxDepth()));
    piece->setDepth(double(piece->boxWidth()));
    piece->setElevation(elevation);
    piece->setPlanPosition(x, z);
    piece->updateTransform();
    DocumentLock lock;
    m_house->furniture.append(piece.get());
    g_sceneMan->addObject(piece.get());
    return piece.release();
}

CFurniture* RenderTestScene::addBox(double x, double z, double elevation)
{
    return loadBox(x, z, elevation);
}

CWall* RenderTestScene::addWall(int ax, int az, int bx, int bz)
{
    DocumentLock lock;
    auto* wall = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(ax, az), CPlanPoint(bx, bz)};
    wall->setEndPoints(ends, 2);
    m_house->walls.append(wall);
    wall->buildMesh(0, 0.0, 0.0);
    g_sceneMan->addObject(wall);
    return wall;
}

void RenderTestScene::placeCameras()
{
    const float aspect = m_height > 0 ? float(m_width) / float(m_height) : 1.0f;
    if (CCamera* plan = g_sceneMan->camera(0)) {
        plan->setLookAt(VECTOR3D(0.0f, 1000.0f, 0.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
        plan->setZoom(0.3f);
    }
    if (CCamera* orbit = g_sceneMan->camera(1))
        orbit->setLookAt(VECTOR3D(0.0f, 1000.0f, 380.0f), VECTOR3D(0.0f, 0.0f, -20.0f));
    if (CCamera* walker = g_sceneMan->getWalkCamera())
        walker->setLookAt(VECTOR3D(-120.0f, 170.0f, 170.0f), VECTOR3D(20.0f, 110.0f, -200.0f));
    g_sceneMan->resize(-aspect, aspect, -1.0f, 1.0f, 1.0f, 10000.0f);
}

void RenderTestScene::useView(int mode)
{
    placeCameras();
    g_sceneMan->setViewMode(mode);
    m_house->viewMode = mode;
    if (CFloor* slab = groundSlab()) {
        DocumentLock lock;
        g_sceneMan->removeObject(slab, false);
        if (mode != 0) {
            // The slab is drawn first, under everything else.
            g_sceneMan->objectListRef().push_front(slab);
        }
    }
}

void RenderTestScene::frame(bool withMiniMap)
{
    CCamera* camera = g_sceneMan->getCurrentCamera();
    if (camera) {
        camera->loadProjection();
        camera->loadModelView();
    }
    m_renderer->render(g_sceneMan.get());
    if (withMiniMap)
        m_miniMap->render(g_sceneMan.get());
}

bool RenderTestScene::project(float x, float y, float z, int* px, int* py) const
{
    const CCamera* camera = g_sceneMan->getCurrentCamera();
    if (!camera)
        return false;
    GLdouble model[16], proj[16];
    const MATRIX44 view = camera->getModelViewMatrix();
    const MATRIX44 projection = camera->getProjectionMatrix();
    for (int i = 0; i < 16; ++i) {
        model[i] = view.element(i);
        proj[i] = projection.element(i);
    }
    const GLint viewport[4] = {0, 0, m_width, m_height};
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz) != GL_TRUE)
        return false;
    // A point near the camera's plane lands far beyond any window (and beyond an int).
    constexpr double kFarOff = 1e6;
    if (!(std::fabs(wx) < kFarOff && std::fabs(wy) < kFarOff))
        return false;
    *px = int(wx);
    *py = int(wy);
    return true;
}
