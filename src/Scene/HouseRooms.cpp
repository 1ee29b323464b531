/*
 * Measures rooms from their walls, prepares new floors and ceilings and decides which old ones can
 * stay. Detection can work from a snapshot: the old surfaces are copied under the document lock, a
 * comparer indexes them, and new surfaces are made just for rooms whose old pair does not fit.
 * placeDetectedRooms then puts the result in place under the lock, while updateRooms does the
 * whole job at once for the rooms already there. Both measure edges and attach openings before
 * rebuildFloorsAndCeilings, because a new ceiling takes its height from the measured room.
 */
#include <GL/glew.h>

#include "Scene/House.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/SurfaceRegions.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

// The house's side of room detection: the per-edge wall parts of each room, the rooms
// of every door and window, the new floors and ceilings compared with those in place, and
// the detected rooms put in place (their surfaces rebuilt in HouseSurfaceRebuild.cpp).
// Floors and ceilings are measured by their room's floor area (inside the wall faces); one
// that a room keeps is measured anew.

using HouseSurfaces::OldSurfaces;
using HouseSurfaces::boundsOf;
using HouseSurfaces::compareRegions;

// A null floor gives -1, which the rebuild acts on neither as the same region (1) nor as a holding
// one (0).
int CHouse::compareFloorRegions(const CFloor* a, const CFloor* b)
{
    if (!a || !b)
        return -1;
    return compareRegions(a->region, b->region, boundsOf(a->region), boundsOf(b->region));
}

// Compares outlines only. Two ceilings at different heights can still give 1, so callers check the
// height themselves.
int CHouse::compareCeilingRegions(const CCeiling* a, const CCeiling* b)
{
    if (!a || !b)
        return -1;
    return compareRegions(a->region, b->region, boundsOf(a->region), boundsOf(b->region));
}

// Sets each count from the tile count instead of adding to it, so repeated calls do not
// accumulate. With 20 tiles and spliceType 1, the first product gets 5 * 20 = 100 pieces and each
// later one 4 * 20 = 80.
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
        // Any other spliceType leaves pieces at -1 and keeps the count the product already had;
        // the area is still worked out from that count.
        if (pieces >= 0)
            item.count = pieces * tileCount;
        // Each factor of 10 is divided out separately: width 30, length 60 and count 100 give 60 *
        // 100 / 10 = 600, then 30 * 600 / 10 = 1800.
        item.area = item.width * (item.length * item.count / 10.0) / 10.0;
    }
}

CHouse::WallFace CHouse::faceOf(const CWall& wall)
{
    WallFace face;
    face.length = wall.getLength();
    face.height = wall.getHeight();
    wall.getSectionCorners(0.0, face.length, face.corners);
    return face;
}

// Fills the per-edge arrays in the order of relatedWalls. The faces callback supplies the
// measurements and may return false to treat an edge as having no wall; such an edge keeps zeros,
// so indexes still match the walls.
void CHouse::measureEdges(CRoom& room, const std::function<bool(const CWall*, WallFace*)>& faces)
{
    const int n = room.relatedWalls.size();
    room.forgetEdgeRegions();
    room.edgeFrom.fill(0.0, n);
    room.edgeTo.fill(0.0, n);
    room.edgeCorners.assign(size_t(n) * 8, 0);
    int tallest = 0;
    bool anyWall = false;
    for (int j = 0; j < n; ++j) {
        const CWall* wall = room.relatedWalls[j];
        WallFace face;
        if (!wall || !faces(wall, &face))
            continue; // no wall: no region, no height
        room.edgeTo[j] = face.length;
        // Each edge owns eight consecutive values, so edge 2 fills places 16 to 23.
        std::copy(face.corners, face.corners + 8, room.edgeCorners.begin() + std::ptrdiff_t(j) * 8);
        if (!anyWall || face.height > tallest)
            tallest = face.height;
        anyWall = true;
    }
    // The ceiling lies one unit below the tallest wall: walls of 2800 and 2600 give 2799. With no
    // measured wall the room keeps its earlier height.
    if (anyWall)
        room.setCeilingHeight(tallest - 1);
}

// The room must already be measured, since its area and ceiling height are read here. The caller
// owns both surfaces until they are placed or destroyed.
CHouse::FreshSurfaces CHouse::makeSurfaces(const CRoom& room)
{
    const CPlanPoint* points = room.outline.empty() ? nullptr : room.outline.data();
    const int count = room.outline.empty() ? 0 : room.outlineCount;
    FreshSurfaces made;
    made.floor = new CFloor();
    made.floor->setPolygon(points, count, room.region);
    made.floor->setCategory(CategoryBuildingElement);
    made.floor->setKind(KindRoomFloor);
    made.floor->area = room.getArea();
    made.floor->deferTiledMesh();

    made.ceiling = new CCeiling();
    made.ceiling->ceilingMaterial = MATERIAL3D();
    made.ceiling->ceilingMaterial.setDiffuse(0.5f, 0.5f, 0.5f);
    // The ceiling reuses the floor's triangles, so the floor's polygon has to be set first.
    made.ceiling->setPolygon(points, count, room.region, room.getCeilingHeight(), made.floor->triangles);
    made.ceiling->setCategory(CategoryBuildingElement);
    made.ceiling->setKind(KindRoomCeiling);
    made.ceiling->area = room.getArea();
    made.ceiling->deferMesh();
    return made;
}

// Resetting the record afterwards leaves no dangling pointers, and a record without surfaces
// passes through harmlessly.
void CHouse::destroyFresh(FreshSurfaces& surfaces)
{
    delete surfaces.floor;
    delete surfaces.ceiling;
    surfaces = FreshSurfaces();
}

// Null entries get an empty region and height 0, so that one index means the same surface in the
// lists, regions and heights.
CHouse::SurfaceSnapshot CHouse::snapshotSurfaces() const
{
    DocumentLock lock;
    SurfaceSnapshot snapshot;
    snapshot.floors = roomFloors;
    snapshot.ceilings = roomCeilings;
    for (const CFloor* o : roomFloors)
        snapshot.floorRegions.push_back(o ? o->region.handle().region() : QRegion());
    for (const CCeiling* o : roomCeilings) {
        snapshot.ceilingRegions.push_back(o ? o->region.handle().region() : QRegion());
        snapshot.ceilingHeights.push_back(o ? o->height : 0);
    }
    return snapshot;
}

// Holds references into the snapshot, not copies, so the snapshot must outlive the comparer.
struct CHouse::SurfaceComparer::Index
{
    Index(const SurfaceSnapshot& old, std::vector<bool> floorsPresent, std::vector<bool> ceilingsPresent)
        : floors(old.floorRegions, std::move(floorsPresent)), ceilings(old.ceilingRegions, std::move(ceilingsPresent)),
          ceilingHeights(old.ceilingHeights), snapshot(old)
    {
    }
    OldSurfaces floors;
    OldSurfaces ceilings;
    const std::vector<int>& ceilingHeights;
    // The snapshot's surfaces by address (the first place of each), made when first asked.
    const SurfaceSnapshot& snapshot;
    std::unordered_map<const CObject*, int> floorAt;
    std::unordered_map<const CObject*, int> ceilingAt;
};

CHouse::SurfaceComparer::SurfaceComparer(const SurfaceSnapshot& old)
{
    // Marks which entries are real surfaces, because a null one is stored as an empty region and
    // could not be told apart by region alone.
    const auto presence = [](const auto& list) {
        std::vector<bool> present;
        present.reserve(size_t(list.size()));
        for (const auto* o : list)
            present.push_back(o != nullptr);
        return present;
    };
    m_index = std::make_unique<Index>(old, presence(old.floors), presence(old.ceilings));
}

// Defined here because Index is complete only in this file, and destroying it needs the full type.
CHouse::SurfaceComparer::~SurfaceComparer() = default;

CHouse::FreshSurfaces CHouse::SurfaceComparer::codes(const RegionHandle& handle) const
{
    FreshSurfaces made;
    made.compared = true;
    // With nothing old to compare, the code lists stay empty, and keepsOldSurfaces then answers
    // false.
    if (m_index->floors.empty() && m_index->ceilings.empty())
        return made;
    made.floorCodes = m_index->floors.deciding(handle);
    made.ceilingCodes = m_index->ceilings.deciding(handle);
    return made;
}

// Gives the codes for a room that still has its own surfaces, found by address without comparing
// regions. Unless both are in the snapshot, both code lists stay empty.
CHouse::FreshSurfaces CHouse::SurfaceComparer::ownCodes(const CFloor* floor, const CCeiling* ceiling) const
{
    FreshSurfaces made;
    made.compared = true;
    if (!floor || !ceiling)
        return made;
    Index& index = *m_index;
    const auto placeOf = [](std::unordered_map<const CObject*, int>& at, const auto& list, const CObject* surface) {
        // Walking backwards lets the lowest index overwrite later ones, so a surface listed at 2
        // and 5 is found at 2.
        if (at.empty())
            for (int i = int(list.size()) - 1; i >= 0; --i)
                if (list[i])
                    at[list[i]] = i;
        const auto it = at.find(surface);
        return it == at.end() ? -1 : it->second;
    };
    const int f = placeOf(index.floorAt, index.snapshot.floors, floor);
    const int c = placeOf(index.ceilingAt, index.snapshot.ceilings, ceiling);
    if (f < 0 || c < 0)
        return made;
    made.floorCodes.emplace_back(f, 1);
    made.ceilingCodes.emplace_back(c, 1);
    return made;
}

bool CHouse::SurfaceComparer::keepsOld(const FreshSurfaces& made, int ceilingHeight) const
{
    return keepsOldSurfaces(made, m_index->ceilingHeights, ceilingHeight);
}

// Reads the old surfaces through the snapshot alone. An entry with null surfaces means the old
// pair is expected to stay. When stop ends the loop, the result is false and fresh keeps the
// entries made so far, which the caller still has to place or destroy.
bool CHouse::makeComparedSurfaces(const std::vector<CRoom*>& rooms,
                                  std::unordered_map<const CRoom*, FreshSurfaces>& fresh, const SurfaceSnapshot& old,
                                  const std::function<bool()>& stop)
{
    const SurfaceComparer comparer(old);
    const OldSurfaces& oldFloors = comparer.m_index->floors;
    const OldSurfaces& oldCeilings = comparer.m_index->ceilings;
    fresh.reserve(fresh.size() + rooms.size());
    for (CRoom* room : rooms) {
        if (stop && stop())
            return false;
        FreshSurfaces made;
        made.compared = true;
        // A new floor's and ceiling's regions are copies of the room's.
        if (room->region.handle().isValid()) {
            made = comparer.codes(room->region.handle());
            if (comparer.keepsOld(made, room->getCeilingHeight())) {
                fresh.emplace(room, std::move(made));
                continue;
            }
            // Just the two pointers are copied over, so the codes already worked out for this room
            // survive.
            const FreshSurfaces surfaces = makeSurfaces(*room);
            made.floor = surfaces.floor;
            made.ceiling = surfaces.ceiling;
        } else {
            made = makeSurfaces(*room);
            made.floorCodes = oldFloors.deciding(made.floor->region.handle());
            made.ceilingCodes = oldCeilings.deciding(made.ceiling->region.handle());
            // The assignment from makeSurfaces replaced the whole record, including the flag set
            // above.
            made.compared = true;
        }
        fresh.emplace(room, std::move(made));
    }
    return true;
}

// Floor and ceiling must both match, and the height too. If both lists end in (3, 1) and
// ceilingHeights[3] is 2799, a room at 2799 keeps its pair, while one at 2699 needs new surfaces.
bool CHouse::keepsOldSurfaces(const FreshSurfaces& made, const std::vector<int>& ceilingHeights, int ceilingHeight)
{
    // The comparisons end at the first old surface that is the same region (1) or holds it (0).
    if (made.floorCodes.empty() || made.floorCodes.back().second != 1 || made.ceilingCodes.empty() ||
        made.ceilingCodes.back().second != 1)
        return false;
    const size_t ceiling = size_t(made.ceilingCodes.back().first);
    return ceiling < ceilingHeights.size() && ceilingHeights[ceiling] == ceilingHeight;
}

// Every room is measured and its openings cleared before any opening is attached, and the rebuild
// comes last.
void CHouse::updateRooms()
{
    DocumentLock lock;
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        room->openings.clear();
        measureEdges(*room, [](const CWall* wall, WallFace* face) {
            *face = faceOf(*wall);
            return true;
        });
    }

    openingsOutside.clear();
    for (CWall* wall : walls) {
        if (!wall)
            continue;
        for (CHomeObject* op : std::as_const(wall->openings))
            attachOpening(op);
    }

    rebuildFloorsAndCeilings();
}

// Takes over the surfaces in fresh and leaves the map empty. Comparisons made earlier count only
// if compared still lists the surfaces now in place. With discarded given, unneeded surfaces are
// handed to the caller to delete; otherwise they are deleted here.
void CHouse::placeDetectedRooms(std::unordered_map<const CRoom*, FreshSurfaces>& fresh,
                                const SurfaceSnapshot* compared, std::vector<CObject*>* discarded)
{
    DocumentLock lock;
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        room->openings.clear();
        // A room with an entry in fresh is not measured again, so it keeps the ceiling height it
        // has now.
        if (!fresh.count(room))
            measureEdges(*room, [](const CWall* wall, WallFace* face) {
                *face = faceOf(*wall);
                return true;
            });
    }

    openingsOutside.clear();
    for (CWall* wall : walls) {
        if (!wall)
            continue;
        for (CHomeObject* op : std::as_const(wall->openings))
            attachOpening(op);
    }

    // The rebuild erases each entry it uses, so what remains belongs to no room of the house. It
    // also takes the document lock again, which must therefore allow nesting.
    rebuildFloorsAndCeilings(&fresh, compared, discarded);
    // Surfaces made for rooms that did not stay.
    for (auto& entry : fresh) {
        if (discarded) {
            for (CObject* surface : {static_cast<CObject*>(entry.second.floor), static_cast<CObject*>(entry.second.ceiling)})
                if (surface)
                    discarded->push_back(surface);
        } else {
            destroyFresh(entry.second);
        }
    }
    fresh.clear();
}

// Clears the house's selection and the scene's separately, as either may point to the object
// without the other. The object itself is left alone.
void CHouse::deselect(CObject* obj)
{
    if (!obj)
        return;
    if (selection == obj)
        selection = nullptr;
    if (CSceneMan* scene = g_sceneMan)
        if (scene->getSelectedObject() == obj)
            scene->setSelectedObject(nullptr);
}
