#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "rooms/DetectionKeys.h"
#include "rooms/HouseRoomsState.h"

#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace RoomDetection::detail {

// The rooms found take the place of the house's rooms (under the document lock).
class RoomReplacement
{
public:
    explicit RoomReplacement(CHouse& house) : m_house(house) {}

    // The found rooms' edges are measured and fresh holds their surfaces: all that is left
    // here is swapping them in.
    // Objects not needed (new ones left unused, the rooms and surfaces that go) go into
    // discarded, to be deleted after the lock.
    // The kept rooms stay as they are, with their floors and ceilings.
    // firstSame is firstOfSameRegion(found), found before the lock is taken.
    // The house rooms are those compared during the search (checked under the lock):
    // firstHouseRoom gives, for each found room, the position of the first house room of its
    // cells (-1 for none), and staying, for each house room, whether a room found or kept has
    // its region, both found without the lock (large regions compared cell by cell).
    void run(std::vector<CRoom*> found, const std::vector<int>& firstSame, const std::vector<int>& firstHouseRoom,
             const std::vector<char>& staying, std::vector<KeptRoom> kept, FreshSurfaceMap& fresh,
             const CHouse::SurfaceSnapshot& compared, std::vector<CObject*>& discarded)
    {
        // The house rooms by their positions before any goes.
        const std::vector<CRoom*> before(m_house.rooms.begin(), m_house.rooms.end());
        m_discarded = &discarded;
        // Each found room may go, with a floor and a ceiling.
        discarded.reserve(discarded.size() + 3 * found.size());
        deselectRoom();
        dropVanishedRooms(staying, kept);
        if (!found.empty())
            reconcile(found, firstSame, firstHouseRoom, before, fresh);
        for (KeptRoom& room : kept)
            fresh.emplace(room.room, std::move(room.codes));
        m_house.placeDetectedRooms(fresh, &compared, &discarded);
    }

    // For each found room, the first found room before it with the same cells (-1 for none, and
    // for a room whose region could not be made). Found without the lock: on plans of rooms
    // that overlap, large regions of the same bounds are compared many times.
    static std::vector<int> firstOfSameRegion(const std::vector<CRoom*>& found)
    {
        using Entry = std::pair<RectKey, int>;
        std::vector<Entry> foundBounds;
        foundBounds.reserve(found.size());
        for (size_t f = 0; f < found.size(); ++f)
            if (madeRegion(found[f]->region))
                foundBounds.emplace_back(keyOf(found[f]->region), int(f));
        std::sort(foundBounds.begin(), foundBounds.end());
        const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
        std::vector<int> first(found.size(), -1);
        for (size_t f = 0; f < found.size(); ++f) {
            if (!madeRegion(found[f]->region))
                continue;
            const Entry probe(keyOf(found[f]->region), 0);
            const auto same = std::equal_range(foundBounds.begin(), foundBounds.end(), probe, byKey);
            for (auto it = same.first; it != same.second && it->second < int(f); ++it) {
                if (found[size_t(it->second)]->hasSameRegion(found[f])) {
                    first[f] = it->second;
                    break;
                }
            }
        }
        return first;
    }

private:
    // A selected room may be replaced.
    void deselectRoom()
    {
        CObject* selected = m_house.selection;
        if (selected && selected->getKind() == KindRoom) {
            m_house.selection = nullptr;
            if (CSceneMan* scene = g_sceneMan)
                if (scene->getSelectedObject() == selected)
                    scene->setSelectedObject(nullptr);
        }
    }

    // House rooms whose region no region found has are deleted, all together.
    void dropVanishedRooms(const std::vector<char>& staying, const std::vector<KeptRoom>& keptRooms)
    {
        if (m_house.rooms.isEmpty())
            return; // nothing to drop (a new house)
        // A room left as it is has its region found (it was matched on that region, and the
        // rooms are still those compared): it survives without comparing regions again.
        std::vector<const CRoom*> leftAsItIs;
        leftAsItIs.reserve(keptRooms.size());
        for (const KeptRoom& room : keptRooms)
            leftAsItIs.push_back(room.room);
        std::sort(leftAsItIs.begin(), leftAsItIs.end());
        QVector<CRoom*>& rooms = m_house.rooms;
        QVector<CRoom*> kept;
        kept.reserve(rooms.size());
        std::vector<CRoom*> gone;
        for (int i = 0; i < rooms.size(); ++i) {
            CRoom* room = rooms[i];
            const bool survives =
                room && ((size_t(i) < staying.size() && staying[size_t(i)]) ||
                         std::binary_search(leftAsItIs.begin(), leftAsItIs.end(), room));
            if (survives)
                kept.append(room);
            else
                gone.push_back(room);
        }
        if (gone.empty())
            return;
        rooms = kept;
        deleteRooms(gone);
    }

    void deleteRooms(const std::vector<CRoom*>& gone)
    {
        std::unordered_set<const CObject*> doomed;
        for (CRoom* room : gone)
            if (room)
                doomed.insert(room);
        if (doomed.empty())
            return;
        // Nothing may keep pointing at them.
        for (CWall* wall : m_house.walls) {
            if (!wall)
                continue;
            for (CHomeObject* op : wall->openings) {
                if (!op || op->getCategory() != CategoryBuildingElement ||
                    (op->getKind() != KindDoor && op->getKind() != KindWindow))
                    continue;
                for (CRoom*& side : static_cast<CWallOpening*>(op)->rooms)
                    if (side && doomed.count(side))
                        side = nullptr;
            }
        }
        for (CFurniture* piece : m_house.furniture)
            if (piece && piece->room && doomed.count(piece->room))
                piece->room = nullptr;
        if (m_house.selection && doomed.count(m_house.selection))
            m_house.selection = nullptr;
        if (CSceneMan* scene = g_sceneMan)
            scene->removeObjects(doomed);
        // Deleted after the lock, with the other objects not needed.
        for (CRoom* room : gone)
            if (room)
                m_discarded->push_back(room);
    }

    // A new room whose region a house room has gives that room its nodes, walls, inner
    // outline and floor area and goes; the others join the house. before holds the house
    // rooms by the positions firstHouseRoom gives (a room of a found room's cells stays).
    void reconcile(const std::vector<CRoom*>& found, const std::vector<int>& firstSame,
                   const std::vector<int>& firstHouseRoom, const std::vector<CRoom*>& before, FreshSurfaceMap& fresh)
    {
        QVector<CRoom*>& rooms = m_house.rooms;
        // The house index each found room was appended at, -1 while it is not.
        std::vector<int> appendedAt(found.size(), -1);
        for (size_t f = 0; f < found.size(); ++f) {
            CRoom* room = found[f];
            // A region that could not be made equals none.
            if (!madeRegion(room->region)) {
                appendedAt[f] = rooms.size();
                rooms.append(room);
                continue;
            }
            // The first house room of the same cells; else the first found room before it
            // of the same cells, if that one was appended (each later one found what the
            // first found, in the house or itself).
            const int inHouse = f < firstHouseRoom.size() ? firstHouseRoom[f] : -1;
            CRoom* match = inHouse >= 0 ? before[size_t(inHouse)] : nullptr;
            if (!match) {
                const int earlier = firstSame[f];
                const int at = earlier >= 0 ? appendedAt[size_t(earlier)] : -1;
                if (at >= 0)
                    match = rooms[at];
            }
            if (!match) {
                appendedAt[f] = rooms.size();
                rooms.append(room);
                continue;
            }
            // The found room goes after the lock: its lists are swapped in rather than copied,
            // and the room's old ones are freed with it.
            match->relatedWalls.swap(room->relatedWalls);
            match->forgetEdgeRegions();
            match->edgeFrom.swap(room->edgeFrom);
            match->edgeTo.swap(room->edgeTo);
            match->edgeCorners.swap(room->edgeCorners);
            match->nodeCount = room->nodeCount;
            room->nodes.resize(std::min<size_t>(room->nodes.size(), size_t(room->nodeCount) + 1));
            match->nodes.swap(room->nodes);
            room->sideFlags.resize(std::min<size_t>(room->sideFlags.size(), size_t(room->nodeCount)));
            match->sideFlags.swap(room->sideFlags);
            // The walls along the same axes may have changed thickness: the floor between
            // their faces is the new room's.
            match->innerOutline.swap(room->innerOutline);
            match->innerRegion.deleteObject();
            match->innerRegion = room->innerRegion;
            match->area = room->area;
            match->setCeilingHeight(room->getCeilingHeight());
            // So do the surfaces made for it, when they were made from the same outline.
            const auto made = fresh.find(room);
            if (made != fresh.end()) {
                CHouse::FreshSurfaces surfaces = std::move(made->second);
                fresh.erase(made);
                // Two found rooms of one region (walls listed twice) match the same house
                // room: it keeps the first one's surfaces. Those not kept are deleted after
                // the lock.
                const bool sameOutline =
                    match->outline == room->outline && match->outlineCount == room->outlineCount;
                if (!sameOutline || !fresh.try_emplace(match, std::move(surfaces)).second) {
                    for (CObject* surface : {static_cast<CObject*>(surfaces.floor), static_cast<CObject*>(surfaces.ceiling)})
                        if (surface)
                            m_discarded->push_back(surface);
                }
            }
            m_discarded->push_back(room);
        }
    }

    // Whether the region was made: one that was not equals no region.
    static bool madeRegion(const CRgn& region) { return region.handle().isValid(); }

    CHouse& m_house;
    std::vector<CObject*>* m_discarded = nullptr;
};

} // namespace RoomDetection::detail
