#include <GL/glew.h>

#include "Scene/House.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/ObjectType.h"
#include "Scene/PlanBoxGrid.h"
#include "Scene/Rgn.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <unordered_set>

// The house's side of room detection: the per-edge wall parts of each room, the rooms
// of every door and window, and the rebuilding of room floors and ceilings with the
// take-over of materials and products from the surfaces they replace. Floors and
// ceilings are measured by their room's floor area (inside the wall faces); one that a
// room keeps is measured anew.

namespace {

// The cells' bounding rectangle of a region (empty for none).
QRect boundsOf(const CRgn& region)
{
    return region.handle().region().boundingRect();
}

PlanBoxGrid::Box boxOf(const QRect& r)
{
    PlanBoxGrid::Box box;
    if (!r.isEmpty()) {
        box.minX = r.left();
        box.minY = r.top();
        box.maxX = r.right();
        box.maxY = r.bottom();
    }
    return box;
}

// A grid of the surfaces' bounds: only surfaces whose bounds meet can be compared.
PlanBoxGrid gridOf(const std::vector<QRect>& bounds)
{
    std::vector<PlanBoxGrid::Box> boxes;
    boxes.reserve(bounds.size());
    for (const QRect& r : bounds)
        boxes.push_back(boxOf(r));
    PlanBoxGrid grid;
    grid.build(boxes);
    return grid;
}

// The comparison codes of two regions, a the old surface's and b the new one's.
int compareRegions(const CRgn& a, const CRgn& b, const QRect& boundsA, const QRect& boundsB)
{
    // Regions whose bounding rectangles do not meet cannot meet either.
    if (!boundsA.intersects(boundsB))
        return -1;
    CRgn both, rest;
    both.createRectRgn(0, 0, 0, 0);
    rest.createRectRgn(0, 0, 0, 0);
    int code = -3;
    const auto empty = [&rest](const CRgn* x, const CRgn* y) { return rest.combineRgn(x, y, RGN_DIFF) == NULLREGION; };
    if (both.combineRgn(&a, &b, RGN_AND) == NULLREGION)
        code = -1;
    else if (empty(&a, &b) && empty(&b, &a))
        code = 1;
    else if (empty(&b, &both) && empty(&both, &b))
        code = 0;
    else if (empty(&a, &both) && empty(&both, &a))
        code = -2;
    both.deleteObject();
    rest.deleteObject();
    return code;
}

// The first texture name, copied into the new surface's own table.
void takeFirstTexture(CObject& to, const CObject& from)
{
    if (to.textureIds.size() > 0)
        to.textureIds[0] = from.textureIds.at(0);
    to.textureCount = from.textureCount;
}

void rebuildSurface(CFloor& floor)
{
    floor.buildTiledMesh();
}

void rebuildSurface(CCeiling& ceiling)
{
    ceiling.buildMesh();
}

// A floor or ceiling that a room keeps while its walls changed thickness takes the room's
// new floor area: its tiles are counted again, and so are its products in the bill.
template <class Surface>
void remeasure(CMaterialUsageList& bill, Surface* surface, double area)
{
    if (!surface || surface->area == area)
        return;
    bill.subtract(surface->products);
    surface->area = area;
    rebuildSurface(*surface);
    CHouse::recountProducts(surface->products, surface->tileCount);
    bill.add(surface->products);
}

} // namespace

int CHouse::compareFloorRegions(const CFloor* a, const CFloor* b)
{
    if (!a || !b)
        return -1;
    return compareRegions(a->region, b->region, boundsOf(a->region), boundsOf(b->region));
}

int CHouse::compareCeilingRegions(const CCeiling* a, const CCeiling* b)
{
    if (!a || !b)
        return -1;
    return compareRegions(a->region, b->region, boundsOf(a->region), boundsOf(b->region));
}

void CHouse::recountProducts(QList<MaterialInfo>& products, int tileCount)
{
    for (int k = 0; k < products.size(); ++k) {
        MaterialInfo& item = products[k];
        int pieces = -1;
        switch (item.spliceType) {
        case 0:
        case 7:
            pieces = 1;
            break;
        case -1:
            pieces = 2;
            break;
        case 1:
            pieces = k == 0 ? 5 : 4;
            break;
        case 2:
            pieces = 3;
            break;
        default:
            break;
        }
        if (pieces >= 0)
            item.count = pieces * tileCount;
        item.area = item.width * (item.length * item.count / 10.0) / 10.0;
    }
}

void CHouse::updateRooms()
{
    DocumentLock lock;
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        room->openings.clear();
        const int n = room->relatedWalls.size();
        for (CRgn& edgeRegion : room->edgeRegions)
            edgeRegion.deleteObject();
        room->edgeRegions.clear();
        room->edgeRegions.resize(n);
        room->edgeFrom.fill(0.0, n);
        room->edgeTo.fill(0.0, n);
        int tallest = 0;
        bool anyWall = false;
        for (int j = 0; j < n; ++j) {
            CWall* wall = room->relatedWalls[j];
            if (!wall)
                continue; // no wall: no region, no height
            room->edgeTo[j] = wall->getLength();
            int corners[8];
            wall->getSectionCorners(0.0, wall->getLength(), corners);
            const CPlanPoint quad[4] = {CPlanPoint(corners[0], corners[1]), CPlanPoint(corners[2], corners[3]),
                                        CPlanPoint(corners[4], corners[5]), CPlanPoint(corners[6], corners[7])};
            room->edgeRegions[j].createPolygonRgn(quad, 4, ALTERNATE);
            if (!anyWall || wall->getHeight() > tallest)
                tallest = wall->getHeight();
            anyWall = true;
        }
        if (anyWall)
            room->setCeilingHeight(tallest - 1);
    }

    openingsOutside.clear();
    for (CWall* wall : walls) {
        if (!wall)
            continue;
        for (CHomeObject* op : wall->openings)
            attachOpening(op);
    }

    rebuildFloorsAndCeilings();
}

void CHouse::rebuildFloorsAndCeilings()
{
    DocumentLock lock;
    CSceneMan* scene = CSceneMan::instance();
    const auto show = [scene](CObject* obj) {
        if (scene)
            scene->addObject(obj);
    };

    // The old surfaces with their bounding rectangles, measured once.
    const QList<CFloor*> oldFloors = roomFloors;
    const QList<CCeiling*> oldCeilings = roomCeilings;
    std::vector<QRect> oldFloorBounds, oldCeilingBounds;
    oldFloorBounds.reserve(size_t(oldFloors.size()));
    for (const CFloor* o : oldFloors)
        oldFloorBounds.push_back(o ? boundsOf(o->region) : QRect());
    oldCeilingBounds.reserve(size_t(oldCeilings.size()));
    for (const CCeiling* o : oldCeilings)
        oldCeilingBounds.push_back(o ? boundsOf(o->region) : QRect());
    const PlanBoxGrid oldFloorGrid = gridOf(oldFloorBounds);
    const PlanBoxGrid oldCeilingGrid = gridOf(oldCeilingBounds);
    std::vector<int> candidates;
    // Old surfaces that some room keeps as its own.
    std::unordered_set<CObject*> kept;

    for (CRoom* room : rooms) {
        if (!room)
            continue;
        const CPlanPoint* points = room->outline.empty() ? nullptr : room->outline.data();
        const int count = room->outline.empty() ? 0 : room->outlineCount;

        // Floor.
        auto* f = new CFloor();
        f->setPolygon(points, count, room->region);
        f->setCategory(CategoryBuildingElement);
        f->setKind(KindRoomFloor);
        f->area = room->getArea();
        f->buildTiledMesh();
        const QRect floorBounds = boundsOf(f->region);
        CFloor* floor = f;
        bool decided = false;
        // In the old surfaces' order, as far as their bounds meet the new one's.
        oldFloorGrid.near(boxOf(floorBounds), candidates);
        for (size_t k = 0; k < candidates.size() && !decided; ++k) {
            const int i = candidates[k];
            CFloor* o = oldFloors[i];
            if (!o)
                continue;
            const int code = compareRegions(o->region, f->region, oldFloorBounds[size_t(i)], floorBounds);
            if (code == 0) {
                o->unclaimed = false;
                takeFirstTexture(*f, *o);
                f->floorMaterial = o->floorMaterial;
                f->tileWidth = o->tileWidth;
                f->tileHeight = o->tileHeight;
                f->setTileAngle(o->tileAngle());
                f->materialApplied = o->materialApplied;
                f->products = o->products;
                f->buildTiledMesh();
                recountProducts(f->products, f->tileCount);
                surfaceBill.add(f->products);
                if (f->materialApplied) {
                    show(f);
                    shownFloors.append(f);
                }
                decided = true;
            } else if (code == 1) {
                delete f;
                floor = o;
                kept.insert(o);
                remeasure(surfaceBill, o, room->getArea());
                decided = true;
            }
        }
        if (!decided && f->materialApplied) {
            show(f);
            shownFloors.append(f);
        }
        room->floor = floor;

        // Ceiling.
        auto* c = new CCeiling();
        c->ceilingMaterial = MATERIAL3D();
        c->ceilingMaterial.setDiffuse(0.5f, 0.5f, 0.5f);
        c->setPolygon(points, count, room->region, room->getCeilingHeight());
        c->setCategory(CategoryBuildingElement);
        c->setKind(KindRoomCeiling);
        c->area = room->getArea();
        c->buildMesh();
        const QRect ceilingBounds = boundsOf(c->region);
        CCeiling* ceiling = c;
        decided = false;
        oldCeilingGrid.near(boxOf(ceilingBounds), candidates);
        for (size_t k = 0; k < candidates.size() && !decided; ++k) {
            const int i = candidates[k];
            CCeiling* o = oldCeilings[i];
            if (!o)
                continue;
            const int code = compareRegions(o->region, c->region, oldCeilingBounds[size_t(i)], ceilingBounds);
            if (code == 0 || (code == 1 && o->height != c->height)) {
                o->unclaimed = false;
                takeFirstTexture(*c, *o);
                c->ceilingMaterial = o->ceilingMaterial;
                c->tileWidth = o->tileWidth;
                c->tileHeight = o->tileHeight;
                c->materialApplied = o->materialApplied;
                c->products = o->products;
                c->buildMesh();
                recountProducts(c->products, c->tileCount);
                surfaceBill.add(c->products);
                decided = true;
            } else if (code == 1) {
                delete c;
                ceiling = o;
                kept.insert(o);
                remeasure(surfaceBill, o, room->getArea());
                decided = true;
            }
        }
        if (ceiling == c) {
            // Ceilings are always drawn.
            show(c);
            shownCeilings.append(c);
        }
        room->ceiling = ceiling;
    }

    roomFloors.clear();
    roomCeilings.clear();
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        if (room->floor)
            roomFloors.append(room->floor);
        if (room->ceiling)
            roomCeilings.append(room->ceiling);
    }

    // Old surfaces that no room keeps: those taken over and those whose room went, grew
    // or merged leave the drawing list and the bill and are destroyed.
    for (CFloor* o : oldFloors) {
        if (!o || kept.count(o))
            continue;
        surfaceBill.subtract(o->products);
        destroySurface(o);
    }
    for (CCeiling* o : oldCeilings) {
        if (!o || kept.count(o))
            continue;
        surfaceBill.subtract(o->products);
        destroySurface(o);
    }
}

void CHouse::destroySurface(CObject* surface)
{
    if (!surface || surface == groundFloor)
        return;
    const auto same = [surface](const CObject* listed) { return listed == surface; };
    shownFloors.removeIf(same);
    shownCeilings.removeIf(same);
    roomFloors.removeIf(same);
    roomCeilings.removeIf(same);
    for (CRoom* room : rooms) {
        if (room && room->floor == surface)
            room->floor = nullptr;
        if (room && room->ceiling == surface)
            room->ceiling = nullptr;
    }
    deselect(surface);
    // Every entry, should it have been listed twice.
    if (CSceneMan* scene = CSceneMan::instance())
        scene->objectListRef().remove(surface);
    // A surface that took over this one's look draws with the same texture name: the
    // name stays with it.
    const GLuint first = surface->textureIds.at(0);
    if (first != 0) {
        const auto sharesName = [first, surface](const CObject* other) {
            return other && other != surface && other->textureIds.at(0) == first;
        };
        bool shared = false;
        for (const CFloor* f : roomFloors)
            shared = shared || sharesName(f);
        for (const CFloor* f : shownFloors)
            shared = shared || sharesName(f);
        for (const CCeiling* c : roomCeilings)
            shared = shared || sharesName(c);
        for (const CCeiling* c : shownCeilings)
            shared = shared || sharesName(c);
        if (shared)
            surface->textureCount = 0;
    }
    delete surface;
}

void CHouse::deselect(CObject* obj)
{
    if (!obj)
        return;
    if (selection == obj)
        selection = nullptr;
    if (CSceneMan* scene = CSceneMan::instance())
        if (scene->getSelectedObject() == obj)
            scene->setSelectedObject(nullptr);
}
