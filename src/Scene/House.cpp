#include <GL/glew.h>

#include "Scene/House.h"

#include "RenderSystem/Texture.h"
#include "RenderSystem/TextureMan.h"
#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QOpenGLWidget>

#include <set>

namespace {

// Texture loading takes its tile size from the product being applied.
const MaterialInfo* appliedProductOfHouse()
{
    return g_house ? &g_house->appliedProduct : nullptr;
}

CWallOpening* asOpening(CHomeObject* op)
{
    if (!op || op->getCategory() != CategoryBuildingElement)
        return nullptr;
    if (op->getKind() != KindDoor && op->getKind() != KindWindow)
        return nullptr;
    return static_cast<CWallOpening*>(op);
}

} // namespace

CHouse::CHouse()
{
    spareMaterials[0].setDiffuse(1.0f, 1.0f, 1.0f);
    spareMaterials[1].setDiffuse(1.0f, 1.0f, 1.0f);
    groundFloor = new CFloor();
    CTexture::setAppliedProductSource(&appliedProductOfHouse);
}

CHouse::~CHouse()
{
    DocumentLock lock;
    destroyElements();
    if (workTexture && CTextureMan::instance())
        CTextureMan::instance()->releaseTexture(workTexture);
    workTexture = nullptr;
    if (CSceneMan* scene = CSceneMan::instance())
        scene->removeObject(groundFloor, false);
    delete groundFloor;
    groundFloor = nullptr;
}

std::recursive_mutex& CHouse::documentMutex()
{
    return DocumentLock::mutex();
}

void CHouse::destroyElements()
{
    CSceneMan* scene = CSceneMan::instance();
    auto unlink = [scene](CObject* obj) {
        if (scene && obj)
            scene->removeObject(obj, false);
    };
    if (scene && selection)
        scene->setSelectedObject(nullptr);
    selection = nullptr;

    for (CRoom* room : rooms) {
        unlink(room);
        delete room;
    }
    rooms.clear();
    for (CFurniture* piece : furniture) {
        unlink(piece);
        delete piece;
    }
    furniture.clear();
    // Each wall deletes its doors and windows.
    for (CWall* wall : walls) {
        unlink(wall);
        delete wall;
    }
    walls.clear();

    std::set<CObject*> surfaces;
    for (CFloor* f : roomFloors)
        surfaces.insert(f);
    for (CFloor* f : shownFloors)
        surfaces.insert(f);
    for (CCeiling* c : roomCeilings)
        surfaces.insert(c);
    for (CCeiling* c : shownCeilings)
        surfaces.insert(c);
    surfaces.erase(nullptr);
    surfaces.erase(groundFloor);
    for (CObject* obj : surfaces) {
        unlink(obj);
        delete obj;
    }
    roomFloors.clear();
    shownFloors.clear();
    roomCeilings.clear();
    shownCeilings.clear();
    furnitureOutside.clear();
    openingsOutside.clear();
    patternTexture.reset();
}

void CHouse::setGroundTexture(const QString& path)
{
    workTexturePath = path;
    CTextureMan* manager = CTextureMan::instance();
    workTexture = manager ? manager->getTexture(path) : nullptr;
}

void CHouse::releaseGroundTexture()
{
    workTexturePath.clear();
    if (!workTexture)
        return;
    // The registry holds the texture's use: give it back there, so that the registry
    // never lists a texture that has gone.
    if (CTextureMan* manager = CTextureMan::instance())
        if (manager->isRegistered(workTexture))
            manager->releaseTexture(workTexture);
    workTexture = nullptr;
}

void CHouse::addView(QOpenGLWidget* view)
{
    views.append(QPointer<QOpenGLWidget>(view));
}

void CHouse::removeView(QOpenGLWidget* view)
{
    for (int i = 0; i < views.size(); ++i) {
        if (views[i].data() == view) {
            views.removeAt(i);
            return;
        }
    }
}

void CHouse::updateViewsExcept(QOpenGLWidget* sender)
{
    const QList<QPointer<QOpenGLWidget>> current = views;
    for (const QPointer<QOpenGLWidget>& view : current)
        if (view && (sender == nullptr || view.data() != sender))
            view->repaint();
}

// ---- Openings and rooms ----

void CHouse::attachOpening(CHomeObject* op)
{
    CWallOpening* opening = asOpening(op);
    if (!opening || !opening->getWall())
        return;
    CPlanPoint corners[4];
    opening->getWall()->getCorners(corners);
    int centre[2];
    opening->getCentre(centre);
    const int ax = corners[1].x - corners[0].x;
    const int ay = corners[1].y - corners[0].y;

    auto roomAt = [this](int x, int y) -> CRoom* {
        for (CRoom* room : rooms)
            if (room && room->containsPoint(x, y))
                return room;
        return nullptr;
    };

    CRoom* sideA = roomAt(centre[0] + ax, centre[1] + ay);
    opening->rooms[0] = sideA;
    if (sideA)
        sideA->openings.append(op);
    else
        openingsOutside.append(op);

    CRoom* sideB = roomAt(centre[0] - ax, centre[1] - ay);
    opening->rooms[1] = sideB;
    if (sideB)
        sideB->openings.append(op);
    else if (sideA)
        openingsOutside.append(op);
}

void CHouse::detachOpening(CHomeObject* op)
{
    CWallOpening* opening = asOpening(op);
    if (!opening)
        return;
    // A room pointer that is no longer listed belongs to a room already destroyed.
    auto live = [this](CRoom* room) { return room && rooms.contains(room); };
    CRoom* sideA = opening->rooms[0];
    CRoom* sideB = opening->rooms[1];

    if (sideA) {
        if (live(sideA))
            sideA->openings.removeOne(op);
    } else {
        openingsOutside.removeOne(op);
    }
    if (sideB) {
        if (live(sideB))
            sideB->openings.removeOne(op);
    } else if (sideA) {
        openingsOutside.removeOne(op);
    }
    opening->rooms[0] = nullptr;
    opening->rooms[1] = nullptr;
}
