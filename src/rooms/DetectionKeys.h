#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "Scene/House.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>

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

// The faces of the house's walls as copied with their geometry.
using WallFaces = std::unordered_map<const CWall*, CHouse::WallFace>;
using FreshSurfaceMap = std::unordered_map<const CRoom*, CHouse::FreshSurfaces>;

// Whether a wall face is as copied (its heights too: the ceilings were made from them).
inline bool sameFace(const CHouse::WallFace& a, const CHouse::WallFace& b)
{
    return a.length == b.length && a.height == b.height && std::equal(a.corners, a.corners + 8, b.corners);
}

} // namespace RoomDetection::detail
