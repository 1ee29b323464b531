#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "Scene/House.h"
#include "plan/FlatIndexTable.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace RoomDetection::detail {

// The small keys and lists that the steps of room detection share.

inline std::uint64_t pointKey(const CPlanPoint& p)
{
    return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
}

inline std::int64_t squaredDistance(const CPlanPoint& a, const CPlanPoint& b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Key of a region for finding equal regions quickly: equal regions have equal bounding
// rectangles.
using RectKey = std::tuple<int, int, int, int>;
inline RectKey keyOf(const CRgn& region)
{
    const QRect r = region.handle().boundingRect();
    return RectKey(r.left(), r.top(), r.right(), r.bottom());
}

// The faces of the house's walls as copied with their geometry: one list, found by the
// wall through a table of positions (a hash node per wall cost more than its face).
class WallFaces
{
public:
    using Entry = std::pair<const CWall*, CHouse::WallFace>;
    using const_iterator = std::vector<Entry>::const_iterator;

    void clear()
    {
        m_entries.clear();
        m_table.clear();
    }
    void reserve(std::size_t count)
    {
        m_entries.reserve(count);
        m_table.reserve(count);
    }
    // Adds the wall's face unless the wall has one already.
    void emplace(const CWall* wall, const CHouse::WallFace& face)
    {
        if (find(wall) != end())
            return;
        m_entries.emplace_back(wall, face);
        m_table.insert(FlatIndexTable::hashOfAddress(wall), int(m_entries.size()) - 1);
    }
    const_iterator find(const CWall* wall) const
    {
        const int at = m_table.find(FlatIndexTable::hashOfAddress(wall),
                                    [&](int i) { return m_entries[std::size_t(i)].first == wall; });
        return at < 0 ? end() : m_entries.begin() + at;
    }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
    FlatIndexTable m_table;
};
using FreshSurfaceMap = std::unordered_map<const CRoom*, CHouse::FreshSurfaces>;

// Whether a wall face is as copied (its heights too: the ceilings were made from them).
inline bool sameFace(const CHouse::WallFace& a, const CHouse::WallFace& b)
{
    return a.length == b.length && a.height == b.height && std::equal(a.corners, a.corners + 8, b.corners);
}

} // namespace RoomDetection::detail
