#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "rooms/DetectionKeys.h"

#include "Scene/House.h"
#include "Scene/Room.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"

#include <QRegion>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace RoomDetection::detail {

// What detection compares of the house's rooms, copied under the document lock into a few
// shared lists: a found region whose room would be the same as a house room's leaves that
// room as it is, and no room is made of it.
class HouseRoomsState
{
public:
    struct Entry
    {
        CRoom* room = nullptr;
        bool regionValid = false;
        // A region of one rectangle is its key's bounds; any other is copied. Most rooms are
        // rectangles, and a rectangle made as one has no QRegion to copy until asked for.
        bool rectangle = false;
        QRegion region;
        RectKey key;
        // All per-edge lists are one entry per edge and the inner region lives (unless the
        // room has no region either): only then can a found region leave the room as it is.
        bool comparable = false;
        int nodeCount = 0;
        int outlineCount = 0;
        int ceilingHeight = 0;
        double area = 0.0;
        // Where its nodes, outline and inner outline (each closed; no outline for an
        // outline count of 0) and its edges begin in the lists below.
        size_t pointsAt = 0;
        size_t edgesAt = 0;
        // Its floor and ceiling, by which a room without a region keeps them.
        const CFloor* floor = nullptr;
        const CCeiling* ceiling = nullptr;
    };

    // Copies the rooms from position next on, at most count of them, and moves next past
    // them (under the document lock). True once the copy has reached the last room. The
    // first slice (next 0) starts the copy afresh.
    bool takeSlice(const CHouse& house, size_t& next, size_t count)
    {
        const size_t total = size_t(house.rooms.size());
        if (next == 0)
            startCopy(house);
        const size_t end = std::min(total, next + count);
        for (; next < end; ++next)
            m_entries.push_back(entryOf(house.rooms[int(next)]));
        return next >= total;
    }

    // Whether the house's rooms are still as taken (under the document lock).
    bool unchangedIn(const CHouse& house) const
    {
        if (size_t(house.rooms.size()) != m_entries.size())
            return false;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const CRoom* room = house.rooms[int(i)];
            const Entry& e = m_entries[i];
            if (room != e.room)
                return false;
            if (room && !sameRoom(*room, e))
                return false;
        }
        return true;
    }

    // The position of the first room whose region is the region (-1 for none).
    int firstWithRegion(const CRgn& region, const RectKey& key)
    {
        if (!region.handle().isValid())
            return -1;
        // Being one rectangle is a property of the cells: two regions of one rectangle each
        // with the same bounds are the same cells, and one is never the same as a region that
        // is not. Only a region that is not one rectangle is read (a copy of its QRegion).
        const bool rectangle = isOneRectangle(region.handle());
        return firstWithCells(key, rectangle, rectangle ? QRegion() : region.handle().region());
    }

    // For each room, whether a region among the regions' first rooms (firstOfRegions: for
    // each region whose cells were made, firstWithRegion's answer) has its region: a room
    // whose region some region has stays in the house. Rooms without a region are never
    // among them. Found before the lock; it holds while the rooms are unchanged.
    std::vector<char> withRegionAmong(const std::vector<int>& firstOfRegions)
    {
        std::vector<char> first(m_entries.size(), 0);
        for (const int h : firstOfRegions)
            if (h >= 0)
                first[size_t(h)] = 1;
        std::vector<char> has(m_entries.size(), 0);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            if (!e.room || !e.regionValid)
                continue;
            const int h = firstWithCells(e.key, e.rectangle, e.region);
            has[i] = h >= 0 && first[size_t(h)];
        }
        return has;
    }

    // The position of the first room without a region (beyond the coordinates regions take)
    // whose closed node list is the nodes' (-1 for none). Such rooms have no cells to compare:
    // the same nodes make the same room outline, which is what a region stands for.
    int firstWithoutRegion(const CPlanPoint* nodes, int nodeCount)
    {
        if (m_withoutRegionSorted != m_entries.size()) {
            m_withoutRegion.clear();
            for (size_t i = 0; i < m_entries.size(); ++i) {
                const Entry& e = m_entries[i];
                if (e.room && !e.regionValid && e.comparable)
                    m_withoutRegion.emplace_back(nodesKey(points(e.pointsAt), e.nodeCount), int(i));
            }
            std::sort(m_withoutRegion.begin(), m_withoutRegion.end());
            m_withoutRegionSorted = m_entries.size();
        }
        if (m_withoutRegion.empty())
            return -1;
        const std::uint64_t key = nodesKey(nodes, nodeCount);
        for (auto it = std::lower_bound(m_withoutRegion.begin(), m_withoutRegion.end(), std::make_pair(key, -1));
             it != m_withoutRegion.end() && it->first == key; ++it) {
            const Entry& e = m_entries[size_t(it->second)];
            if (e.nodeCount == nodeCount && std::equal(nodes, nodes + nodeCount + 1, points(e.pointsAt)))
                return it->second;
        }
        return -1;
    }

    const Entry& entry(int i) const { return m_entries[size_t(i)]; }
    size_t size() const { return m_entries.size(); }
    const CPlanPoint* points(size_t at) const { return m_points.data() + at; }
    CWall* wall(size_t edge) const { return m_walls[edge]; }
    int flag(size_t edge) const { return m_flags[edge]; }
    double edgeFrom(size_t edge) const { return m_edgeFrom[edge]; }
    double edgeTo(size_t edge) const { return m_edgeTo[edge]; }
    const int* corners(size_t edge) const { return m_corners.data() + edge * 8; }

private:
    // The position of the first room with the cells: one rectangle of the key's bounds, or
    // the region given.
    int firstWithCells(const RectKey& key, bool rectangle, const QRegion& cells)
    {
        if (m_byBounds.size() != m_entries.size()) {
            m_byBounds.clear();
            for (size_t i = 0; i < m_entries.size(); ++i)
                m_byBounds.emplace_back(m_entries[i].key, int(i));
            std::sort(m_byBounds.begin(), m_byBounds.end());
        }
        auto it = std::lower_bound(m_byBounds.begin(), m_byBounds.end(), std::make_pair(key, -1));
        if (it == m_byBounds.end() || it->first != key)
            return -1;
        for (; it != m_byBounds.end() && it->first == key; ++it) {
            const Entry& e = m_entries[size_t(it->second)];
            if (!e.room || !e.regionValid || e.rectangle != rectangle)
                continue;
            if (rectangle || e.region == cells)
                return it->second;
        }
        return -1;
    }

    void startCopy(const CHouse& house)
    {
        clear();
        m_entries.reserve(size_t(house.rooms.size()));
        size_t points = 0;
        size_t edges = 0;
        for (const CRoom* room : house.rooms) {
            if (room) {
                points += room->nodes.size() + room->outline.size() + room->innerOutline.size();
                edges += size_t(room->relatedWalls.size());
            }
        }
        m_points.reserve(points);
        m_walls.reserve(edges);
        m_flags.reserve(edges);
        m_edgeFrom.reserve(edges);
        m_edgeTo.reserve(edges);
        m_corners.reserve(edges * 8);
    }

    void clear()
    {
        m_entries.clear();
        m_byBounds.clear();
        m_withoutRegion.clear();
        m_withoutRegionSorted = 0;
        m_points.clear();
        m_walls.clear();
        m_flags.clear();
        m_edgeFrom.clear();
        m_edgeTo.clear();
        m_corners.clear();
    }

    static bool comparable(const CRoom& room)
    {
        const int n = room.nodeCount;
        const size_t edges = size_t(std::max(n, 0));
        const size_t outlinePoints = room.outlineCount > 0 ? size_t(room.outlineCount) + 1 : 0;
        return n > 0 && room.nodes.size() == edges + 1 && room.outline.size() == outlinePoints &&
               room.innerOutline.size() == edges + 1 && size_t(room.relatedWalls.size()) == edges &&
               room.sideFlags.size() == edges && size_t(room.edgeFrom.size()) == edges &&
               size_t(room.edgeTo.size()) == edges && room.edgeCorners.size() == edges * 8 &&
               (room.innerRegion.handle().isValid() || !room.region.handle().isValid());
    }

    static std::uint64_t nodesKey(const CPlanPoint* nodes, int nodeCount)
    {
        std::uint64_t h = std::uint64_t(nodeCount);
        for (int i = 0; i <= nodeCount; ++i)
            h ^= pointKey(nodes[i]) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }

    static bool isOneRectangle(const RegionHandle& region) { return region.complexity() == SIMPLEREGION; }

    // Whether the room's region is still the entry's.
    static bool sameRegion(const CRoom& room, const Entry& e)
    {
        const RegionHandle& now = room.region.handle();
        if (now.isValid() != e.regionValid)
            return false;
        if (!e.regionValid)
            return true;
        if (isOneRectangle(now) != e.rectangle)
            return false;
        return e.rectangle ? keyOf(room.region) == e.key : now.region() == e.region;
    }

    bool sameRoom(const CRoom& room, const Entry& e) const
    {
        if (!sameRegion(room, e) || comparable(room) != e.comparable)
            return false;
        if (!e.comparable)
            return true;
        if (!e.regionValid && (room.floor != e.floor || room.ceiling != e.ceiling))
            return false;
        if (room.nodeCount != e.nodeCount || room.outlineCount != e.outlineCount ||
            room.getCeilingHeight() != e.ceilingHeight || room.area != e.area)
            return false;
        const CPlanPoint* points = m_points.data() + e.pointsAt;
        const size_t closedNodes = room.nodes.size();
        if (!std::equal(room.nodes.begin(), room.nodes.end(), points) ||
            !std::equal(room.outline.begin(), room.outline.end(), points + closedNodes) ||
            !std::equal(room.innerOutline.begin(), room.innerOutline.end(), points + closedNodes + room.outline.size()))
            return false;
        const size_t at = e.edgesAt;
        for (int j = 0; j < room.nodeCount; ++j) {
            const size_t edge = at + size_t(j);
            if (room.relatedWalls[j] != m_walls[edge] || room.sideFlags[size_t(j)] != m_flags[edge] ||
                room.edgeFrom[j] != m_edgeFrom[edge] || room.edgeTo[j] != m_edgeTo[edge])
                return false;
        }
        return std::equal(room.edgeCorners.begin(), room.edgeCorners.end(), m_corners.begin() + std::ptrdiff_t(at) * 8);
    }

    Entry entryOf(CRoom* room)
    {
        Entry e;
        e.room = room;
        if (!room)
            return e;
        e.regionValid = room->region.handle().isValid();
        e.rectangle = e.regionValid && isOneRectangle(room->region.handle());
        if (e.regionValid && !e.rectangle)
            e.region = room->region.handle().region();
        e.key = keyOf(room->region);
        const int n = room->nodeCount;
        e.comparable = comparable(*room);
        if (!e.comparable)
            return e;
        e.nodeCount = n;
        e.outlineCount = room->outlineCount;
        e.ceilingHeight = room->getCeilingHeight();
        e.area = room->area;
        e.floor = room->floor;
        e.ceiling = room->ceiling;
        e.pointsAt = m_points.size();
        m_points.insert(m_points.end(), room->nodes.begin(), room->nodes.end());
        m_points.insert(m_points.end(), room->outline.begin(), room->outline.end());
        m_points.insert(m_points.end(), room->innerOutline.begin(), room->innerOutline.end());
        e.edgesAt = m_walls.size();
        m_walls.insert(m_walls.end(), room->relatedWalls.begin(), room->relatedWalls.end());
        m_flags.insert(m_flags.end(), room->sideFlags.begin(), room->sideFlags.end());
        m_edgeFrom.insert(m_edgeFrom.end(), room->edgeFrom.begin(), room->edgeFrom.end());
        m_edgeTo.insert(m_edgeTo.end(), room->edgeTo.begin(), room->edgeTo.end());
        m_corners.insert(m_corners.end(), room->edgeCorners.begin(), room->edgeCorners.end());
        return e;
    }

    std::vector<Entry> m_entries;
    std::vector<std::pair<RectKey, int>> m_byBounds;
    // The rooms without a region, by a key of their nodes, made on first use.
    std::vector<std::pair<std::uint64_t, int>> m_withoutRegion;
    size_t m_withoutRegionSorted = 0;
    std::vector<CPlanPoint> m_points;
    std::vector<CWall*> m_walls;
    std::vector<int> m_flags;
    std::vector<double> m_edgeFrom;
    std::vector<double> m_edgeTo;
    std::vector<int> m_corners;
};

// A house room that a found region leaves as it is, with its floor's and ceiling's codes.
struct KeptRoom
{
    CRoom* room = nullptr;
    CRgn region;
    CHouse::FreshSurfaces codes;
};

} // namespace RoomDetection::detail
