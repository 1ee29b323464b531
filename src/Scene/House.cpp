#include <GL/glew.h>

#include "Scene/House.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "Scene/Utils.h"
#include "records/ModelInfoList.h"

#include <QOpenGLWidget>

#include <set>
#include <unordered_set>

namespace {

// Destroys a piece of furniture through the scene manager, which gives its model use
// back (g_modelUseCounts), whether or not the piece is in the drawing list.
void destroyFurniture(CFurniture* piece)
{
    if (!piece)
        return;
    CSceneMan* scene = g_sceneMan;
    if (!scene) {
        delete piece;
        return;
    }
    // Listing it first makes sure that removeObject destroys it (an unlisted object would
    // be left alone); every entry goes with it.
    scene->addObject(piece);
    scene->removeObject(piece, true);
}

} // namespace

CHouse::CHouse() : cSingleton<CHouse>(this)
{
    spareMaterials[0].setDiffuse(1.0f, 1.0f, 1.0f);
    spareMaterials[1].setDiffuse(1.0f, 1.0f, 1.0f);
    groundFloor = new CFloor();
}

CHouse::~CHouse()
{
    DocumentLock lock;
    clear();
    if (workTexture && CTextureMan::instance())
        CTextureMan::instance()->releaseTexture(workTexture);
    workTexture = nullptr;
    if (CSceneMan* scene = g_sceneMan)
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
    CSceneMan* scene = g_sceneMan;
    // Unlinked from the drawing list in one pass each, not one search of the list each.
    const auto unlinkAll = [scene](const std::unordered_set<const CObject*>& objs) {
        if (scene)
            scene->removeObjects(objs);
    };
    if (scene && selection)
        scene->setSelectedObject(nullptr);
    selection = nullptr;

    std::unordered_set<const CObject*> elements;
    elements.reserve(size_t(rooms.size() + walls.size()));
    for (CRoom* room : rooms)
        elements.insert(room);
    for (CWall* wall : walls)
        elements.insert(wall);
    elements.erase(nullptr);
    unlinkAll(elements);
    for (CRoom* room : rooms)
        delete room;
    rooms.clear();
    for (CFurniture* piece : furniture)
        destroyFurniture(piece);
    furniture.clear();
    // Each wall deletes its doors and windows.
    for (CWall* wall : walls)
        delete wall;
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
    unlinkAll(std::unordered_set<const CObject*>(surfaces.begin(), surfaces.end()));
    for (CObject* obj : surfaces)
        delete obj;
    roomFloors.clear();
    shownFloors.clear();
    roomCeilings.clear();
    shownCeilings.clear();
    furnitureOutside.clear();
    openingsOutside.clear();
    patternTexture.reset();
    earlierPatternTextures.clear();
}

void CHouse::setGroundTexture(const QString& path, const MaterialInfo* product)
{
    workTexturePath = path;
    CTextureMan* manager = CTextureMan::instance();
    workTexture = manager ? manager->getTexture(path, product) : nullptr;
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
    CWallOpening* opening = CWallOpening::from(op);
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
    CWallOpening* opening = CWallOpening::from(op);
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

// ---- Document operations ----

CHouse::ViewHooks& CHouse::viewHooks()
{
    static ViewHooks hooks;
    return hooks;
}


void CHouse::clear()
{
    DocumentLock lock;
    if (viewHooks().forgetFurniture)
        viewHooks().forgetFurniture(nullptr);
    // 1-4. Rooms, furniture, walls with their openings, room floors and ceilings.
    destroyElements();
    // 5. The drawing list: what the house does not own is only unlinked.
    if (CSceneMan* scene = g_sceneMan) {
        scene->objectListRef().clear();
        scene->setSelectedObject(nullptr);
    }
    selection = nullptr;
    // The picker must not go on holding furniture destroyed above.
    if (viewHooks().clearPickerSelection)
        viewHooks().clearPickerSelection();
    // 6.
    surfaceBill.clear();
    modelBill.clear();
    if (CTextureMan* manager = CTextureMan::instance()) {
        // The working texture's use is the registry's and goes with it.
        if (workTexture && manager->isRegistered(workTexture))
            workTexture = nullptr;
        manager->releaseAll();
    }
    // 7.
    brushTextureId = 0;
    patternTexture.reset();
    earlierPatternTextures.clear();
    patternPixels.clear();
    patternPixels.shrink_to_fit();
    if (viewHooks().resetSurfacePanel)
        viewHooks().resetSurfacePanel();
    g_modelInfoList.clear();
    // 8.
    wallIdCounter = 0;
    brushAngle = 0.0;
    patternCounter = 0;
}

void CHouse::removeWall(CWall* wall)
{
    if (!wall)
        return;
    DocumentLock lock;
    CSceneMan* scene = g_sceneMan;
    walls.removeOne(wall);
    deselect(wall);
    // The wall's destructor detaches each door and window from its rooms, takes it out
    // of the bill, the drawing list and the selection, and deletes it, each once.
    if (scene)
        scene->objectListRef().remove(wall);
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        for (CWall*& related : room->relatedWalls)
            if (related == wall)
                related = nullptr;
        for (CWall*& painted : room->edgeMaterialWalls)
            if (painted == wall)
                painted = nullptr;
    }
    delete wall;
}

void CHouse::deleteSelection()
{
    DocumentLock lock;
    CObject* selected = selection;
    if (!selected)
        return;
    CSceneMan* scene = g_sceneMan;
    if (selected->getCategory() == CategoryFurniture) {
        auto* piece = static_cast<CFurniture*>(selected);
        furniture.removeOne(piece);
        furnitureOutside.removeAll(piece);
        for (CRoom* room : rooms)
            if (room)
                room->furniture.removeAll(piece);
        modelBill.subtract(piece->usageItems);
        deselect(piece);
        if (viewHooks().forgetFurniture)
            viewHooks().forgetFurniture(piece);
        destroyFurniture(piece);
        if (viewHooks().clearPickerSelection)
            viewHooks().clearPickerSelection();
        return;
    }
    if (selected->getCategory() != CategoryBuildingElement)
        return;
    const int kind = selected->getKind();
    if (kind == KindWall) {
        auto* wall = static_cast<CWall*>(selected);
        if (!walls.contains(wall))
            return;
        QVector<CWall*> joined;
        QVector<int> ends;
        Utils::findJoinedWalls(wall, joined, ends);
        // The doors and windows go: out of their rooms, the model bill, the drawing list
        // and the selection, and destroyed.
        wall->deleteAllOpenings();
        walls.removeOne(wall);
        for (int i = 0; i < joined.size(); ++i) {
            CWall* neighbour = joined[i];
            if (!neighbour)
                continue;
            // A square cut across the neighbour at the end that touched the wall.
            double dir[2];
            neighbour->getDirection(dir);
            const double square[2] = {dir[1], -dir[0]};
            neighbour->setSideSlope(square, ends[i]);
            Utils::updateWallJoints(neighbour);
            neighbour->buildMesh();
        }
        surfaceBill.subtract(wall->faceProducts[0]);
        surfaceBill.subtract(wall->faceProducts[1]);
        // Mended: the wall is destroyed (not only unlinked), and nothing keeps it.
        selection = nullptr;
        removeWall(wall);
        return;
    }
    if (kind == KindDoor || kind == KindWindow) {
        auto* op = static_cast<CWallOpening*>(selected);
        CWall* host = op->getWall();
        detachOpening(op);
        selection = nullptr;
        if (scene && scene->getSelectedObject() == op)
            scene->setSelectedObject(nullptr);
        if (host && host->openings.contains(op)) {
            host->removeOpening(op, true);
            host->buildMesh();
        } else {
            // No host lists it: it is gone from the house all the same.
            modelBill.subtract(op->usageItems);
            if (scene)
                scene->removeObject(op, false);
            delete op;
        }
        updateViewsExcept(nullptr);
    }
}

void CHouse::attachFurniture(CFurniture* piece)
{
    if (!piece)
        return;
    int point[2];
    piece->planPoint(point);
    for (CRoom* room : rooms) {
        if (room && room->containsPoint(point[0], point[1])) {
            room->furniture.append(piece);
            piece->room = room;
            return;
        }
    }
    piece->room = nullptr;
    furnitureOutside.append(piece);
}

void CHouse::detachFurniture(CFurniture* piece)
{
    if (!piece)
        return;
    if (piece->room && rooms.contains(piece->room))
        piece->room->furniture.removeOne(piece);
    else
        furnitureOutside.removeOne(piece);
    piece->room = nullptr;
}

// ---- Overlap tests ----

namespace {

bool regionsOverlap(const CRgn& a, const CRgn* b)
{
    if (!b)
        return false;
    CRgn overlap;
    overlap.createRectRgn(0, 0, 0, 0);
    const int result = overlap.combineRgn(&a, b, RGN_AND);
    overlap.deleteObject();
    return result != NULLREGION && result != RGN_ERROR;
}

} // namespace

bool CHouse::regionCollides(CFurniture* obj, const CRgn* region)
{
    if (!region)
        return false;
    for (CWall* wall : walls)
        if (wall && static_cast<CObject*>(wall) != obj && regionsOverlap(wall->region, region))
            return true;
    for (CFurniture* other : furniture) {
        if (!other || other == obj || !regionsOverlap(other->region, region))
            continue;
        if (!obj)
            return true;
        if (other->elevation + other->height >= obj->elevation && other->elevation <= obj->elevation + obj->height)
            return true;
    }
    return false;
}

bool CHouse::objectCollides(CFurniture* obj)
{
    return obj && regionCollides(obj, &obj->region);
}

bool CHouse::overlapsWall(CHomeObject* obj)
{
    if (!obj)
        return false;
    for (CWall* wall : walls)
        if (wall && wall != obj && regionsOverlap(wall->region, &obj->region))
            return true;
    return false;
}

bool CHouse::overlapsFurniture(CHomeObject* obj)
{
    if (!obj)
        return false;
    for (CFurniture* other : furniture)
        if (other && other != obj && regionsOverlap(other->region, &obj->region))
            return true;
    return false;
}
