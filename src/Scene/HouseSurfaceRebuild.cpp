#include <GL/glew.h>

#include "Scene/House.h"

#include "Scene/Ceiling.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/SurfaceRegions.h"
#include "plan/FlatIndexTable.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The rebuilding of the rooms' floors and ceilings: each room's new surfaces take over the
// look and products of an old surface that holds them, or leave an old surface of the same
// region in place, and the old surfaces that no room keeps are destroyed.

using HouseSurfaces::OldSurfaces;

namespace {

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

// Surfaces in the order added, each once, found by address through a flat table (a node
// per surface in a hash set cost more than the look-ups it serves).
class SurfaceSet
{
public:
    void reserve(std::size_t count)
    {
        m_items.reserve(count);
        m_table.reserve(count);
    }
    void add(CObject* surface)
    {
        if (indexOf(surface) >= 0)
            return;
        m_items.push_back(surface);
        m_table.insert(FlatIndexTable::hashOfAddress(surface), int(m_items.size()) - 1);
    }
    // Its position among the surfaces added, or -1.
    int indexOf(const CObject* surface) const
    {
        if (m_items.empty())
            return -1;
        return m_table.find(FlatIndexTable::hashOfAddress(surface),
                            [&](int i) { return m_items[std::size_t(i)] == surface; });
    }
    bool contains(const CObject* surface) const { return surface && indexOf(surface) >= 0; }
    bool empty() const { return m_items.empty(); }
    const std::vector<CObject*>& items() const { return m_items; }

private:
    std::vector<CObject*> m_items;
    FlatIndexTable m_table;
};

} // namespace

// One rebuild, step by step: each room's surfaces (made beforehand or now), its floor and its
// ceiling placed against the old ones, then the house's lists of room surfaces and the old
// surfaces that no room keeps. Under the document lock.
class CHouse::SurfaceRebuild
{
public:
    using FreshMap = std::unordered_map<const CRoom*, FreshSurfaces>;

    SurfaceRebuild(CHouse& house, FreshMap* fresh, const SurfaceSnapshot* compared,
                   std::vector<CObject*>* discarded)
        : m_house(house), m_fresh(fresh), m_discarded(discarded), m_scene(g_sceneMan),
          m_oldFloors(house.roomFloors), m_oldCeilings(house.roomCeilings),
          // Comparisons made beforehand hold while the surfaces they were made with are those in place.
          m_comparedBefore(compared && compared->floors == m_oldFloors && compared->ceilings == m_oldCeilings)
    {
        m_kept.reserve(size_t(2 * house.rooms.size()));
    }

    void placeSurfaces(CRoom& room)
    {
        FreshSurfaces made = surfacesFor(room);
        const bool useCompared = m_comparedBefore && made.compared;
        room.floor = placeFloor(room, made, useCompared);
        room.ceiling = placeCeiling(room, made, useCompared);
    }

    // The surfaces shown join the drawing list together, in the order they were shown (none
    // of them leaves it during the rebuild).
    void listShown()
    {
        if (m_scene)
            m_scene->addObjects(m_shown);
        m_shown.clear();
    }

    // The house's lists of room surfaces, in the rooms' order.
    void listRoomSurfaces()
    {
        m_house.roomFloors.clear();
        m_house.roomCeilings.clear();
        for (CRoom* room : m_house.rooms) {
            if (!room)
                continue;
            if (room->floor)
                m_house.roomFloors.append(room->floor);
            if (room->ceiling)
                m_house.roomCeilings.append(room->ceiling);
        }
    }

    // Old surfaces that no room keeps: those taken over and those whose room went, grew
    // or merged leave the drawing list and the bill and are destroyed, all together.
    void destroyUnkept()
    {
        std::vector<CObject*> unkept;
        for (CFloor* o : m_oldFloors) {
            if (!o || m_kept.contains(o))
                continue;
            m_house.surfaceBill.subtract(o->products);
            unkept.push_back(o);
        }
        for (CCeiling* o : m_oldCeilings) {
            if (!o || m_kept.contains(o))
                continue;
            m_house.surfaceBill.subtract(o->products);
            unkept.push_back(o);
        }
        m_house.destroySurfaces(unkept, m_discarded);
    }

private:
    // The room's new surfaces: made beforehand (room detection) or now. Those not made
    // beforehand because the old ones stay are made now if that no longer holds.
    FreshSurfaces surfacesFor(CRoom& room)
    {
        FreshSurfaces made;
        const auto prepared = m_fresh ? m_fresh->find(&room) : FreshMap::iterator();
        if (m_fresh && prepared != m_fresh->end()) {
            made = std::move(prepared->second);
            m_fresh->erase(prepared);
        } else {
            made = makeSurfaces(room);
        }
        if (!made.floor || !made.ceiling) {
            if (!m_comparedBefore || !made.compared ||
                !keepsOldSurfaces(made, oldCeilingHeights(), room.getCeilingHeight())) {
                const FreshSurfaces now = makeSurfaces(room);
                delete made.floor;
                delete made.ceiling;
                made.floor = now.floor;
                made.ceiling = now.ceiling;
            }
        }
        return made;
    }

    // The room's floor: the old floor of the same region stays (the new one goes), or the new
    // one takes over the look of the old floor that holds it, or it is simply new.
    CFloor* placeFloor(CRoom& room, FreshSurfaces& made, bool useCompared)
    {
        CFloor* f = made.floor;
        // In the old surfaces' order, as far as their bounds meet the new one's.
        const std::vector<std::pair<int, int>> codes =
            useCompared ? std::move(made.floorCodes) : oldFloorShapes().codes(f->region.handle());
        for (const auto& [i, code] : codes) {
            CFloor* o = m_oldFloors[i];
            if (!o)
                continue;
            if (code == 0) {
                takeOverFloor(*f, *o);
                return f;
            }
            if (code == 1) {
                keepOld(f, o, room);
                return o;
            }
        }
        if (f->materialApplied)
            showFloor(f);
        return f;
    }

    // The room's ceiling, as the floor; an old ceiling of the same region but another height
    // is taken over rather than kept.
    CCeiling* placeCeiling(CRoom& room, FreshSurfaces& made, bool useCompared)
    {
        CCeiling* c = made.ceiling;
        // The new ceiling's height (without a new ceiling, the room's, as it would be made).
        const int newCeilingHeight = c ? c->height : room.getCeilingHeight();
        const std::vector<std::pair<int, int>> codes =
            useCompared ? std::move(made.ceilingCodes) : oldCeilingShapes().codes(c->region.handle());
        for (const auto& [i, code] : codes) {
            CCeiling* o = m_oldCeilings[i];
            if (!o)
                continue;
            if (code == 0 || (code == 1 && o->height != newCeilingHeight)) {
                takeOverCeiling(*c, *o);
                break;
            }
            if (code == 1) {
                keepOld(c, o, room);
                return o;
            }
        }
        // Ceilings are always drawn.
        showCeiling(c);
        return c;
    }

    // The new floor takes the old one's look and products, recounted for its tiles.
    void takeOverFloor(CFloor& f, CFloor& o)
    {
        o.unclaimed = false;
        takeFirstTexture(f, o);
        f.floorMaterial = o.floorMaterial;
        f.tileWidth = o.tileWidth;
        f.tileHeight = o.tileHeight;
        f.setTileAngle(o.tileAngle());
        f.materialApplied = o.materialApplied;
        f.products = o.products;
        f.deferTiledMesh();
        CHouse::recountProducts(f.products, f.tileCount);
        m_house.surfaceBill.add(f.products);
        if (f.materialApplied)
            showFloor(&f);
    }

    void takeOverCeiling(CCeiling& c, CCeiling& o)
    {
        o.unclaimed = false;
        takeFirstTexture(c, o);
        c.ceilingMaterial = o.ceilingMaterial;
        c.tileWidth = o.tileWidth;
        c.tileHeight = o.tileHeight;
        c.materialApplied = o.materialApplied;
        c.products = o.products;
        c.deferMesh();
        CHouse::recountProducts(c.products, c.tileCount);
        m_house.surfaceBill.add(c.products);
    }

    // The old surface stays, measured by the room's floor area; the new one is not needed.
    template <class Surface>
    void keepOld(CObject* made, Surface* old, const CRoom& room)
    {
        discard(made);
        m_kept.add(old);
        remeasure(m_house.surfaceBill, old, room.getArea());
    }

    void showFloor(CFloor* f)
    {
        show(f);
        m_house.shownFloors.append(f);
    }

    void showCeiling(CCeiling* c)
    {
        show(c);
        m_house.shownCeilings.append(c);
    }

    void show(CObject* obj)
    {
        if (m_scene)
            m_shown.push_back(obj);
    }

    // A new surface not needed goes now or, for the caller to delete after the lock, into discarded.
    void discard(CObject* surface)
    {
        if (!surface)
            return;
        if (m_discarded)
            m_discarded->push_back(surface);
        else
            delete surface;
    }

    // Surfaces not compared beforehand are compared here, with the old ones indexed once.
    const OldSurfaces& oldFloorShapes()
    {
        if (!m_oldFloorIndex)
            m_oldFloorIndex = std::make_unique<OldSurfaces>(OldSurfaces::of(m_oldFloors));
        return *m_oldFloorIndex;
    }

    const OldSurfaces& oldCeilingShapes()
    {
        if (!m_oldCeilingIndex)
            m_oldCeilingIndex = std::make_unique<OldSurfaces>(OldSurfaces::of(m_oldCeilings));
        return *m_oldCeilingIndex;
    }

    const std::vector<int>& oldCeilingHeights()
    {
        if (m_oldCeilingHeights.empty())
            for (const CCeiling* o : m_oldCeilings)
                m_oldCeilingHeights.push_back(o ? o->height : 0);
        return m_oldCeilingHeights;
    }

    CHouse& m_house;
    FreshMap* m_fresh;
    std::vector<CObject*>* m_discarded;
    CSceneMan* m_scene;
    const QList<CFloor*> m_oldFloors;
    const QList<CCeiling*> m_oldCeilings;
    const bool m_comparedBefore;
    std::unique_ptr<OldSurfaces> m_oldFloorIndex;
    std::unique_ptr<OldSurfaces> m_oldCeilingIndex;
    std::vector<int> m_oldCeilingHeights;
    // Old surfaces that some room keeps as its own.
    SurfaceSet m_kept;
    // New surfaces to be drawn, for listShown.
    std::vector<CObject*> m_shown;
};

void CHouse::rebuildFloorsAndCeilings(std::unordered_map<const CRoom*, FreshSurfaces>* fresh,
                                      const SurfaceSnapshot* compared, std::vector<CObject*>* discarded)
{
    DocumentLock lock;
    SurfaceRebuild rebuild(*this, fresh, compared, discarded);
    for (CRoom* room : rooms)
        if (room)
            rebuild.placeSurfaces(*room);
    rebuild.listShown();
    rebuild.listRoomSurfaces();
    rebuild.destroyUnkept();
}

void CHouse::destroySurface(CObject* surface)
{
    destroySurfaces({surface}, nullptr);
}

void CHouse::destroySurfaces(const std::vector<CObject*>& surfaces, std::vector<CObject*>* discarded)
{
    // Each once, in the order given; never the ground.
    SurfaceSet going;
    going.reserve(surfaces.size());
    for (CObject* surface : surfaces)
        if (surface && surface != groundFloor)
            going.add(surface);
    if (going.empty())
        return;
    // A surface that took over another's look draws with the same texture name: the name
    // stays with a surface of the house's lists that still draws with it. Going in order,
    // each surface sees the lists without those gone before it, as if each went alone:
    // the entries per first texture name, less those of the surfaces gone so far. Most
    // surfaces that go have no texture name, and then no list is read for names.
    std::unordered_map<GLuint, long> namesListed;
    for (const CObject* surface : going.items())
        if (const GLuint name = surface->textureIds.at(0))
            namesListed.emplace(name, 0);
    if (!namesListed.empty()) {
        std::vector<long> entriesOf(going.items().size(), 0);
        const auto countEntries = [&](const auto& list) {
            for (const CObject* listed : list) {
                if (!listed)
                    continue;
                const auto name = namesListed.find(listed->textureIds.at(0));
                if (name != namesListed.end())
                    ++name->second;
                const int at = going.indexOf(listed);
                if (at >= 0)
                    ++entriesOf[size_t(at)];
            }
        };
        countEntries(roomFloors);
        countEntries(shownFloors);
        countEntries(roomCeilings);
        countEntries(shownCeilings);
        for (size_t i = 0; i < going.items().size(); ++i) {
            CObject* surface = going.items()[i];
            const GLuint first = surface->textureIds.at(0);
            if (first == 0)
                continue;
            long& listed = namesListed[first];
            listed -= entriesOf[i];
            if (listed > 0)
                surface->textureCount = 0;
        }
    }
    const auto gone = [&going](const CObject* listed) { return going.contains(listed); };
    shownFloors.removeIf(gone);
    shownCeilings.removeIf(gone);
    roomFloors.removeIf(gone);
    roomCeilings.removeIf(gone);
    for (CRoom* room : rooms) {
        if (room && going.contains(room->floor))
            room->floor = nullptr;
        if (room && going.contains(room->ceiling))
            room->ceiling = nullptr;
    }
    if (going.contains(selection))
        selection = nullptr;
    if (CSceneMan* scene = g_sceneMan) {
        if (going.contains(scene->getSelectedObject()))
            scene->setSelectedObject(nullptr);
        // Every entry, should one have been listed twice.
        scene->objectListRef().remove_if(gone);
    }
    if (discarded)
        discarded->insert(discarded->end(), going.items().begin(), going.items().end());
    else
        for (CObject* surface : going.items())
            delete surface;
}
