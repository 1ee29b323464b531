#include <GL/glew.h>

#include "Scene/House.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/ObjectType.h"
#include "plan/PlanBoxGrid.h"
#include "plan/Rgn.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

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
int compareRegions(const QRegion& a, const QRegion& b, const QRect& boundsA, const QRect& boundsB)
{
    // Regions whose bounding rectangles do not meet cannot meet either.
    if (!boundsA.intersects(boundsB))
        return -1;
    // Two rectangles (most floors and ceilings) compare by their corners: the same answers
    // as the region operations below, without making a region.
    if (a.rectCount() == 1 && b.rectCount() == 1) {
        const QRect ra = a.boundingRect();
        const QRect rb = b.boundingRect();
        const QRect both = ra.intersected(rb);
        if (both.isEmpty())
            return -1;
        if (ra == rb)
            return 1;
        if (both == rb)
            return 0;
        if (both == ra)
            return -2;
        return -3;
    }
    const QRegion both = a.intersected(b);
    if (both.isEmpty())
        return -1;
    if (a.subtracted(b).isEmpty() && b.subtracted(a).isEmpty())
        return 1;
    if (b.subtracted(both).isEmpty() && both.subtracted(b).isEmpty())
        return 0;
    if (a.subtracted(both).isEmpty() && both.subtracted(a).isEmpty())
        return -2;
    return -3;
}

int compareRegions(const CRgn& a, const CRgn& b, const QRect& boundsA, const QRect& boundsB)
{
    return compareRegions(a.handle().region(), b.handle().region(), boundsA, boundsB);
}

// Old surfaces' regions (copies: a copy may be read without the document lock) with a grid of
// their bounds, to compare new surfaces with.
class OldSurfaces
{
public:
    explicit OldSurfaces(std::vector<QRegion> regions, std::vector<bool> present)
        : m_regions(std::move(regions)), m_present(std::move(present))
    {
        m_bounds.reserve(m_regions.size());
        for (size_t i = 0; i < m_regions.size(); ++i)
            m_bounds.push_back(m_present[i] ? m_regions[i].boundingRect() : QRect());
        m_grid = gridOf(m_bounds);
    }

    template <class Surface>
    static OldSurfaces of(const QList<Surface*>& list)
    {
        std::vector<QRegion> regions;
        std::vector<bool> present;
        for (const Surface* o : list) {
            regions.push_back(o ? o->region.handle().region() : QRegion());
            present.push_back(o != nullptr);
        }
        return OldSurfaces(std::move(regions), std::move(present));
    }

    // (old index, comparison code) in the old surfaces' order, as far as their bounds meet the
    // new region's, up to the first that is the same region (1) or holds it (0).
    std::vector<std::pair<int, int>> codes(const QRegion& fresh) const
    {
        std::vector<std::pair<int, int>> out;
        const QRect bounds = fresh.boundingRect();
        std::vector<int> candidates;
        m_grid.near(boxOf(bounds), candidates);
        for (const int i : candidates) {
            if (!m_present[size_t(i)])
                continue;
            const int code = compareRegions(m_regions[size_t(i)], fresh, m_bounds[size_t(i)], bounds);
            out.emplace_back(i, code);
            if (code == 0 || code == 1)
                break;
        }
        return out;
    }

private:
    std::vector<QRegion> m_regions;
    std::vector<bool> m_present;
    std::vector<QRect> m_bounds;
    PlanBoxGrid m_grid;
};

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

CHouse::WallFace CHouse::faceOf(const CWall& wall)
{
    WallFace face;
    face.length = wall.getLength();
    face.height = wall.getHeight();
    wall.getSectionCorners(0.0, face.length, face.corners);
    return face;
}

void CHouse::measureEdges(CRoom& room, const std::function<bool(const CWall*, WallFace*)>& faces)
{
    const int n = room.relatedWalls.size();
    for (CRgn& edgeRegion : room.edgeRegions)
        edgeRegion.deleteObject();
    room.edgeRegions.clear();
    room.edgeRegions.resize(n);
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
        const int* c = face.corners;
        std::copy(c, c + 8, room.edgeCorners.begin() + std::ptrdiff_t(j) * 8);
        const CPlanPoint quad[4] = {CPlanPoint(c[0], c[1]), CPlanPoint(c[2], c[3]), CPlanPoint(c[4], c[5]),
                                    CPlanPoint(c[6], c[7])};
        room.edgeRegions[j].createPolygonRgn(quad, 4, ALTERNATE);
        if (!anyWall || face.height > tallest)
            tallest = face.height;
        anyWall = true;
    }
    if (anyWall)
        room.setCeilingHeight(tallest - 1);
}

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
    made.floor->buildTiledMesh();

    made.ceiling = new CCeiling();
    made.ceiling->ceilingMaterial = MATERIAL3D();
    made.ceiling->ceilingMaterial.setDiffuse(0.5f, 0.5f, 0.5f);
    made.ceiling->setPolygon(points, count, room.region, room.getCeilingHeight());
    made.ceiling->setCategory(CategoryBuildingElement);
    made.ceiling->setKind(KindRoomCeiling);
    made.ceiling->area = room.getArea();
    made.ceiling->buildMesh();
    return made;
}

void CHouse::destroyFresh(FreshSurfaces& surfaces)
{
    delete surfaces.floor;
    delete surfaces.ceiling;
    surfaces = FreshSurfaces();
}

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

struct CHouse::SurfaceComparer::Index
{
    Index(const SurfaceSnapshot& old, std::vector<bool> floorsPresent, std::vector<bool> ceilingsPresent)
        : floors(old.floorRegions, std::move(floorsPresent)), ceilings(old.ceilingRegions, std::move(ceilingsPresent)),
          ceilingHeights(old.ceilingHeights)
    {
    }
    OldSurfaces floors;
    OldSurfaces ceilings;
    const std::vector<int>& ceilingHeights;
};

CHouse::SurfaceComparer::SurfaceComparer(const SurfaceSnapshot& old)
{
    const auto presence = [](const auto& list) {
        std::vector<bool> present;
        present.reserve(size_t(list.size()));
        for (const auto* o : list)
            present.push_back(o != nullptr);
        return present;
    };
    m_index = std::make_unique<Index>(old, presence(old.floors), presence(old.ceilings));
}

CHouse::SurfaceComparer::~SurfaceComparer() = default;

CHouse::FreshSurfaces CHouse::SurfaceComparer::codes(const QRegion& region) const
{
    FreshSurfaces made;
    made.compared = true;
    made.floorCodes = m_index->floors.codes(region);
    made.ceilingCodes = m_index->ceilings.codes(region);
    return made;
}

bool CHouse::SurfaceComparer::keepsOld(const FreshSurfaces& made, int ceilingHeight) const
{
    return keepsOldSurfaces(made, m_index->ceilingHeights, ceilingHeight);
}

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
            made = comparer.codes(room->region.handle().region());
            if (comparer.keepsOld(made, room->getCeilingHeight())) {
                fresh.emplace(room, std::move(made));
                continue;
            }
            const FreshSurfaces surfaces = makeSurfaces(*room);
            made.floor = surfaces.floor;
            made.ceiling = surfaces.ceiling;
        } else {
            made = makeSurfaces(*room);
            made.floorCodes = oldFloors.codes(made.floor->region.handle().region());
            made.ceilingCodes = oldCeilings.codes(made.ceiling->region.handle().region());
            made.compared = true;
        }
        fresh.emplace(room, std::move(made));
    }
    return true;
}

bool CHouse::keepsOldSurfaces(const FreshSurfaces& made, const std::vector<int>& ceilingHeights, int ceilingHeight)
{
    // The comparisons end at the first old surface that is the same region (1) or holds it (0).
    if (made.floorCodes.empty() || made.floorCodes.back().second != 1 || made.ceilingCodes.empty() ||
        made.ceilingCodes.back().second != 1)
        return false;
    const size_t ceiling = size_t(made.ceilingCodes.back().first);
    return ceiling < ceilingHeights.size() && ceilingHeights[ceiling] == ceilingHeight;
}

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

void CHouse::placeDetectedRooms(std::unordered_map<const CRoom*, FreshSurfaces>& fresh,
                                const SurfaceSnapshot* compared, std::vector<CObject*>* discarded)
{
    DocumentLock lock;
    for (CRoom* room : rooms) {
        if (!room)
            continue;
        room->openings.clear();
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

void CHouse::rebuildFloorsAndCeilings(std::unordered_map<const CRoom*, FreshSurfaces>* fresh,
                                      const SurfaceSnapshot* compared, std::vector<CObject*>* discarded)
{
    DocumentLock lock;
    // A new surface not needed goes now or, for the caller to delete after the lock, into discarded.
    const auto discard = [discarded](CObject* surface) {
        if (!surface)
            return;
        if (discarded)
            discarded->push_back(surface);
        else
            delete surface;
    };
    CSceneMan* scene = CSceneMan::instance();
    const auto show = [scene](CObject* obj) {
        if (scene)
            scene->addObject(obj);
    };

    const QList<CFloor*> oldFloors = roomFloors;
    const QList<CCeiling*> oldCeilings = roomCeilings;
    // Comparisons made beforehand hold while the surfaces they were made with are those in place.
    const bool comparedBefore = compared && compared->floors == oldFloors && compared->ceilings == oldCeilings;
    // Surfaces not compared beforehand are compared here, with the old ones indexed once.
    std::unique_ptr<OldSurfaces> oldFloorIndex, oldCeilingIndex;
    const auto oldFloorShapes = [&]() -> const OldSurfaces& {
        if (!oldFloorIndex)
            oldFloorIndex = std::make_unique<OldSurfaces>(OldSurfaces::of(oldFloors));
        return *oldFloorIndex;
    };
    const auto oldCeilingShapes = [&]() -> const OldSurfaces& {
        if (!oldCeilingIndex)
            oldCeilingIndex = std::make_unique<OldSurfaces>(OldSurfaces::of(oldCeilings));
        return *oldCeilingIndex;
    };
    std::vector<int> heights;
    const auto oldCeilingHeights = [&]() -> const std::vector<int>& {
        if (heights.empty())
            for (const CCeiling* o : oldCeilings)
                heights.push_back(o ? o->height : 0);
        return heights;
    };
    // Old surfaces that some room keeps as its own.
    std::unordered_set<CObject*> kept;
    kept.reserve(size_t(2 * rooms.size()));

    for (CRoom* room : rooms) {
        if (!room)
            continue;
        // The room's new surfaces: made beforehand (room detection) or now.
        FreshSurfaces made;
        const auto prepared = fresh ? fresh->find(room) : std::unordered_map<const CRoom*, FreshSurfaces>::iterator();
        if (fresh && prepared != fresh->end()) {
            made = std::move(prepared->second);
            fresh->erase(prepared);
        } else {
            made = makeSurfaces(*room);
        }
        // Not made beforehand because the old ones stay: made now if that no longer holds.
        if (!made.floor || !made.ceiling) {
            if (!comparedBefore || !made.compared ||
                !keepsOldSurfaces(made, oldCeilingHeights(), room->getCeilingHeight())) {
                const FreshSurfaces now = makeSurfaces(*room);
                delete made.floor;
                delete made.ceiling;
                made.floor = now.floor;
                made.ceiling = now.ceiling;
            }
        }

        const bool useCompared = comparedBefore && made.compared;

        // Floor.
        CFloor* f = made.floor;
        CFloor* floor = f;
        bool decided = false;
        // In the old surfaces' order, as far as their bounds meet the new one's.
        const std::vector<std::pair<int, int>> floorCodes =
            useCompared ? std::move(made.floorCodes) : oldFloorShapes().codes(f->region.handle().region());
        for (size_t k = 0; k < floorCodes.size() && !decided; ++k) {
            const int i = floorCodes[k].first;
            CFloor* o = oldFloors[i];
            if (!o)
                continue;
            const int code = floorCodes[k].second;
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
                discard(f);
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
        CCeiling* c = made.ceiling;
        // The new ceiling's height (without a new ceiling, the room's, as it would be made).
        const int newCeilingHeight = c ? c->height : room->getCeilingHeight();
        CCeiling* ceiling = c;
        decided = false;
        const std::vector<std::pair<int, int>> ceilingCodes =
            useCompared ? std::move(made.ceilingCodes) : oldCeilingShapes().codes(c->region.handle().region());
        for (size_t k = 0; k < ceilingCodes.size() && !decided; ++k) {
            const int i = ceilingCodes[k].first;
            CCeiling* o = oldCeilings[i];
            if (!o)
                continue;
            const int code = ceilingCodes[k].second;
            if (code == 0 || (code == 1 && o->height != newCeilingHeight)) {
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
                discard(c);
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
