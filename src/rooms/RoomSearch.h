#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "rooms/DetectionKeys.h"
#include "rooms/HouseRoomsState.h"
#include "rooms/StopCheck.h"
#include "rooms/WallShape.h"

#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "plan/PlanBoxGrid.h"
#include "plan/PlanPoint.h"
#include "plan/RegionSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace RoomDetection::detail {

// Below this sine of the angle between them a wall runs along another rather than into it.
constexpr double kAlongSine = 0.1;

// The rooms found on a copy of the walls, before they meet the house.
class RoomSearch
{
public:
    RoomSearch(std::vector<WallShape> shapes, StopCheck& stop) : m_shapes(std::move(shapes)), m_stop(stop) {}
    ~RoomSearch()
    {
        for (CRoom* room : m_found)
            delete room;
    }

    // False when a stop was requested; the rooms found so far are then dropped.
    bool run()
    {
        std::vector<PlanBoxGrid::Box> reaches;
        reaches.reserve(m_shapes.size());
        for (const WallShape& w : m_shapes)
            reaches.push_back(w.source ? w.reach : PlanBoxGrid::Box());
        m_grid.build(reaches);
        return !m_stop.now() && setAsideDanglingWalls() && !m_stop.now() && moveEndsOntoAxes() &&
               !m_stop.now() && trimFreeEnds() && !m_stop.now() && buildGraph() && !m_stop.now() && findRegions() &&
               !m_stop.now();
    }

    // 6. The regions found meet the house's rooms (as copied): a region whose room would be
    // the same as the first house room of its region, with the same floor and ceiling, and
    // which no other region finds, leaves that room as it is; every other region becomes a
    // new room. False when a stop was requested.
    bool settle(HouseRoomsState& house, const CHouse::SurfaceComparer& surfaces, const WallFaces& faces)
    {
        std::vector<int> firstRoom(m_regions.size(), -1);
        std::vector<int> finds(house.size(), 0);
        if (house.size() > 0) {
            for (size_t r = 0; r < m_regions.size(); ++r) {
                if (m_stop.sometimes())
                    return false;
                const FoundRegion& region = m_regions[r];
                firstRoom[r] = region.region.handle().isValid()
                                   ? house.firstWithRegion(region.region, region.key)
                                   : house.firstWithoutRegion(nodesOf(region), region.nodeCount);
                if (firstRoom[r] >= 0)
                    ++finds[size_t(firstRoom[r])];
            }
        }
        std::vector<const CHouse::WallFace*> faceAt;
        for (size_t r = 0; r < m_regions.size(); ++r) {
            if (m_stop.sometimes())
                return false;
            const FoundRegion& region = m_regions[r];
            const int h = firstRoom[r];
            if (h >= 0 && finds[size_t(h)] == 1) {
                if (faceAt.empty())
                    faceAt = facesByPosition(faces);
                CHouse::FreshSurfaces codes;
                if (leavesAsItIs(region, house, house.entry(h), faceAt, surfaces, codes)) {
                    m_kept.push_back(KeptRoom{house.entry(h).room, region.region, std::move(codes)});
                    continue;
                }
            }
            m_found.push_back(roomOf(region));
            m_foundFirstRoom.push_back(region.region.handle().isValid() ? h : -1);
        }
        // Which house rooms a region found has the region of, and so stay: each
        // region's first room stands for all rooms of its cells.
        if (house.size() > 0) {
            for (size_t r = 0; r < m_regions.size(); ++r)
                if (!m_regions[r].region.handle().isValid())
                    firstRoom[r] = -1;
            m_houseRoomsStaying = house.withRegionAmong(firstRoom);
        }
        return true;
    }

    // The rooms to make, handed over to the caller.
    std::vector<CRoom*> takeRooms() { return std::exchange(m_found, {}); }
    // For each room to make, the position of the first house room of its cells (-1 for none,
    // and for a room whose region could not be made).
    std::vector<int> takeFirstHouseRooms() { return std::exchange(m_foundFirstRoom, {}); }
    // For each house room, whether a region found has its region.
    std::vector<char> takeHouseRoomsStaying() { return std::exchange(m_houseRoomsStaying, {}); }
    // The house rooms left as they are.
    std::vector<KeptRoom> takeKept() { return std::exchange(m_kept, {}); }

private:
    // The walls whose grid cells the box overlaps, ascending, taking part, other than i.
    const std::vector<int>& near(const PlanBoxGrid::Box& b, int i)
    {
        m_grid.near(b, m_near, m_marks);
        m_near.erase(std::remove_if(m_near.begin(), m_near.end(),
                                    [this, i](int j) { return j == i || !m_shapes[size_t(j)].active; }),
                     m_near.end());
        return m_near;
    }

    // Whether each end of wall i touches another wall, and whether another wall that
    // shares no end with it ends on it.
    void classify(int i, bool* startTouches, bool* endTouches, bool* crossed)
    {
        const WallShape& w = m_shapes[size_t(i)];
        const auto touches = [this, i](const CPlanPoint& p) {
            for (int j : m_grid.at(p.x, p.y)) {
                const WallShape& o = m_shapes[size_t(j)];
                if (j != i && o.active && (o.hasEnd(p) || o.contains(p)))
                    return true;
            }
            return false;
        };
        const bool st = touches(w.s);
        const bool et = touches(w.e);
        bool cr = false;
        if (crossed && !(st && et)) {
            for (int j : near(w.reach, i)) {
                const WallShape& o = m_shapes[size_t(j)];
                if (!o.hasEnd(w.s) && !o.hasEnd(w.e) && (w.contains(o.s) || w.contains(o.e))) {
                    cr = true;
                    break;
                }
            }
        }
        *startTouches = st;
        *endTouches = et;
        if (crossed)
            *crossed = cr;
    }

    // 1. Walls with a free end and nothing ending on them take no part, nor do the walls
    // left dangling once they are gone. Setting a wall aside only takes touches away from
    // others, so the walls that stay do not depend on the order of looking: only the walls
    // that the one set aside touched are looked at again (an end of theirs on it, or an end
    // of its on them). Looking again at every neighbour of its box instead made plans of long
    // slanting walls, whose boxes meet nearly every other wall's, cubic in the walls.
    bool setAsideDanglingWalls()
    {
        std::vector<int> queue;
        std::vector<char> queued(m_shapes.size(), 0);
        for (int i = int(m_shapes.size()) - 1; i >= 0; --i) {
            if (!m_shapes[size_t(i)].source) {
                m_shapes[size_t(i)].active = false;
                continue;
            }
            queue.push_back(i);
            queued[size_t(i)] = 1;
        }
        std::vector<int> neighbours;
        while (!queue.empty()) {
            if (m_stop.sometimes())
                return false;
            const int i = queue.back();
            queue.pop_back();
            queued[size_t(i)] = 0;
            if (!m_shapes[size_t(i)].active)
                continue;
            bool st = false, et = false, crossed = false;
            classify(i, &st, &et, &crossed);
            if (crossed || (st && et))
                continue;
            m_shapes[size_t(i)].active = false;
            const WallShape& gone = m_shapes[size_t(i)];
            neighbours = near(gone.reach, i);
            for (int j : neighbours) {
                const WallShape& o = m_shapes[size_t(j)];
                const bool touched = gone.hasEnd(o.s) || gone.contains(o.s) || gone.hasEnd(o.e) ||
                                     gone.contains(o.e) || o.contains(gone.s) || o.contains(gone.e);
                if (touched && !queued[size_t(j)]) {
                    queued[size_t(j)] = 1;
                    queue.push_back(j);
                }
            }
        }
        return true;
    }

    void replace(int i, const WallShape& standIn)
    {
        m_shapes[size_t(i)] = standIn;
        m_grid.add(i, standIn.reach);
    }

    // 2. An end that lies inside another wall, off its axis, and is no other wall's end (a
    // partition traced or read up to the face of the wall it meets) meets that wall on its
    // axis, so that the wall's chain stays straight: a stand-in for the wall ends where its
    // own line crosses the host's axis.
    bool moveEndsOntoAxes()
    {
        // The ends of the walls taking part (2i the start of wall i, 2i + 1 its end), sorted
        // by point: a point that is more than one end makes a run, and its ends are shared.
        std::vector<std::pair<std::uint64_t, int>> byPoint;
        byPoint.reserve(2 * m_shapes.size());
        for (int i = 0; i < int(m_shapes.size()); ++i) {
            const WallShape& w = m_shapes[size_t(i)];
            if (!w.active)
                continue;
            byPoint.emplace_back(pointKey(w.s), 2 * i);
            byPoint.emplace_back(pointKey(w.e), 2 * i + 1);
        }
        std::sort(byPoint.begin(), byPoint.end());
        std::vector<char> shared(2 * m_shapes.size(), 0);
        for (size_t from = 0, to = 0; from < byPoint.size(); from = to) {
            for (to = from + 1; to < byPoint.size() && byPoint[to].first == byPoint[from].first;)
                ++to;
            if (to - from > 1)
                for (size_t k = from; k < to; ++k)
                    shared[size_t(byPoint[k].second)] = 1;
        }
        for (int i = 0; i < int(m_shapes.size()); ++i) {
            if (m_stop.sometimes())
                return false;
            const WallShape& w = m_shapes[size_t(i)];
            if (!w.active || w.s == w.e)
                continue;
            CPlanPoint ends[2] = {w.s, w.e};
            bool moved[2] = {false, false};
            for (int k = 0; k < 2; ++k) {
                if (shared[2 * size_t(i) + size_t(k)])
                    continue; // a joint of walls stays where it is
                CPlanPoint onAxis;
                if (meetingOnAxis(i, k, &onAxis) && onAxis != ends[k] && onAxis != ends[1 - k]) {
                    ends[k] = onAxis;
                    moved[k] = true;
                }
            }
            if (!moved[0] && !moved[1])
                continue;
            replace(i, w.movedTo(ends, moved[0] && moved[1] ? 2 : (moved[0] ? 0 : 1)));
        }
        return true;
    }

    // Where end k (0 start, 1 end) of wall i meets the axis of the wall that holds it: of
    // the walls whose footprint holds the end, one that the wall runs into rather than
    // along, the one whose axis is nearest. The point is the crossing of the wall's line
    // with that axis, rounded, kept within the host's ends and taken as the host's end
    // when within a centimetre of it; straight across when the wall runs along the host.
    bool meetingOnAxis(int i, int k, CPlanPoint* out) const
    {
        const WallShape& w = m_shapes[size_t(i)];
        const CPlanPoint p = k == 0 ? w.s : w.e;
        const CPlanPoint q = k == 0 ? w.e : w.s;
        const double* dir = w.direction;
        const WallShape* host = nullptr;
        bool hostAlong = true;
        double hostDistance = 0.0;
        for (int j : m_grid.at(p.x, p.y)) {
            const WallShape& o = m_shapes[size_t(j)];
            if (j == i || !o.active || !o.contains(p) || o.s == o.e)
                continue;
            const double* od = o.direction;
            const bool along = runsAlong(o, w);
            const double distance =
                std::fabs((double(p.x) - o.s.x) * od[1] - (double(p.y) - o.s.y) * od[0]);
            if (!host || (hostAlong && !along) || (hostAlong == along && distance < hostDistance)) {
                host = &o;
                hostAlong = along;
                hostDistance = distance;
            }
        }
        // Within half a centimetre of the axis the end is on it already.
        if (!host || hostDistance <= 0.5)
            return false;
        const double* hd = host->direction;
        const double length = host->length;
        const double hs[2] = {double(host->s.x), double(host->s.y)};
        // The distance along the host of the meeting point.
        double along = (double(p.x) - hs[0]) * hd[0] + (double(p.y) - hs[1]) * hd[1];
        if (!hostAlong) {
            const double from[2] = {double(q.x), double(q.y)};
            double crossing[2];
            double t = 0.0;
            if (Utils::intersectLines(from, dir, hs, hd, crossing, &t))
                along = (crossing[0] - hs[0]) * hd[0] + (crossing[1] - hs[1]) * hd[1];
        }
        if (!std::isfinite(along))
            return false;
        along = std::clamp(along, 0.0, length);
        const CPlanPoint m(int(std::lround(hs[0] + along * hd[0])), int(std::lround(hs[1] + along * hd[1])));
        const auto close = [&m](const CPlanPoint& end) { return std::abs(m.x - end.x) <= 1 && std::abs(m.y - end.y) <= 1; };
        *out = close(host->s) ? host->s : (close(host->e) ? host->e : m);
        return true;
    }

    // 3. A free end moves back to the nearest end of another wall that lies on the wall,
    // through a stand-in for the wall. Walls are looked at in their order, again and again
    // until none changes, since each stand-in changes what the walls after it touch.
    bool trimFreeEnds()
    {
        bool replaced = true;
        while (replaced) {
            replaced = false;
            for (int i = 0; i < int(m_shapes.size()); ++i) {
                if (m_stop.sometimes())
                    return false;
                if (!m_shapes[size_t(i)].active)
                    continue;
                bool st = false, et = false;
                classify(i, &st, &et, nullptr);
                if (st && et)
                    continue;
                const WallShape& w = m_shapes[size_t(i)];
                float bestStart = 2147483648.0f, bestEnd = 2147483648.0f;
                CPlanPoint nearStart, nearEnd;
                bool haveStart = false, haveEnd = false;
                for (int j : near(w.reach, i)) {
                    const WallShape& o = m_shapes[size_t(j)];
                    for (const CPlanPoint& p : {o.s, o.e}) {
                        if (!w.contains(p))
                            continue;
                        const float ds = Utils::distance(w.s.x, w.s.y, p.x, p.y);
                        if (ds < bestStart) {
                            bestStart = ds;
                            nearStart = p;
                            haveStart = true;
                        }
                        const float de = Utils::distance(w.e.x, w.e.y, p.x, p.y);
                        if (de < bestEnd) {
                            bestEnd = de;
                            nearEnd = p;
                            haveEnd = true;
                        }
                    }
                }
                const bool moveStart = !st && haveStart;
                const bool moveEnd = !et && haveEnd;
                if (!moveStart && !moveEnd)
                    continue;
                const CPlanPoint ends[2] = {moveStart ? nearStart : w.s, moveEnd ? nearEnd : w.e};
                replace(i, w.movedTo(ends, moveEnd ? 1 : 0));
                replaced = true;
            }
        }
        return true;
    }

    // 4. The plan graph: each wall from its start to its end through every point where
    // another wall ends on it, in order along the wall. A wall running alongside that ends
    // off this wall's axis (walls meeting a third one a few centimetres apart from opposite
    // sides, or a joint drawn with a jog) joins it by a short edge square to the axis, from
    // the point on the axis: bending the axis there would slant a room's side.
    bool buildGraph()
    {
        m_search.regionSearchReset();
        m_search.regionSearchReserve(2 * int(m_shapes.size()), 3 * int(m_shapes.size()));
        std::vector<std::pair<CPlanPoint, std::int64_t>> points;
        std::vector<std::pair<CPlanPoint, CPlanPoint>> jogs;
        for (int i = 0; i < int(m_shapes.size()); ++i) {
            if (m_stop.sometimes())
                return false;
            const WallShape& w = m_shapes[size_t(i)];
            if (!w.active)
                continue;
            points.clear();
            jogs.clear();
            points.emplace_back(w.s, 0);
            points.emplace_back(w.e, squaredDistance(w.s, w.e));
            const auto insert = [&](const CPlanPoint& p) {
                points.emplace_back(p, squaredDistance(w.s, p));
                for (size_t k = points.size() - 1; k > 0 && points[k].second < points[k - 1].second; --k)
                    std::swap(points[k], points[k - 1]);
            };
            const auto endsOn = [&](const WallShape& o, const CPlanPoint& p) {
                CPlanPoint onAxis;
                if (!runsAlong(o, w) || !offAxis(w, p, &onAxis) || onAxis == p) {
                    insert(p);
                    return;
                }
                jogs.emplace_back(onAxis, p);
                if (!w.hasEnd(onAxis))
                    insert(onAxis);
            };
            for (int j : near(w.reach, i)) {
                const WallShape& o = m_shapes[size_t(j)];
                if (!w.hasEnd(o.s) && w.hits(o.s))
                    endsOn(o, o.s);
                if (!w.hasEnd(o.e) && w.contains(o.e))
                    endsOn(o, o.e);
            }
            int previous = -1;
            for (const auto& entry : points) {
                const int index = m_search.regionSearchAddPoint(entry.first.x, entry.first.y);
                if (previous >= 0)
                    m_search.regionSearchAddEdge(previous, index);
                previous = index;
            }
            for (const auto& jog : jogs)
                m_search.regionSearchAddEdge(m_search.regionSearchAddPoint(jog.first.x, jog.first.y),
                                             m_search.regionSearchAddPoint(jog.second.x, jog.second.y));
        }
        if (m_stop.now())
            return false;
        m_search.regionSearchRun();
        return true;
    }

    // Whether wall o runs along wall w rather than into it.
    static bool runsAlong(const WallShape& o, const WallShape& w)
    {
        return std::fabs(o.direction[0] * w.direction[1] - o.direction[1] * w.direction[0]) < kAlongSine;
    }

    // Whether p lies more than half a centimetre off w's axis, and then its foot on the axis
    // (rounded, kept within w's ends).
    static bool offAxis(const WallShape& w, const CPlanPoint& p, CPlanPoint* foot)
    {
        const double* d = w.direction;
        const double px = double(p.x) - w.s.x;
        const double py = double(p.y) - w.s.y;
        if (std::fabs(px * d[1] - py * d[0]) <= 0.5)
            return false;
        const double along = std::clamp(px * d[0] + py * d[1], 0.0, w.length);
        *foot = CPlanPoint(int(std::lround(w.s.x + along * d[0])), int(std::lround(w.s.y + along * d[1])));
        return true;
    }

    // 5. Each closed region with its room's polygon and its relation to the walls taking
    // part as they stand now (stand-ins relate their edges to the house's walls they stand
    // in for), without a room yet.
    bool findRegions()
    {
        m_geometry.clear();
        m_position.assign(m_shapes.size(), -1);
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            const WallShape& w = m_shapes[i];
            if (!w.active)
                continue;
            m_position[i] = int(m_geometry.size());
            RoomWallGeometry g;
            g.wall = w.source;
            std::copy(w.corners, w.corners + 4, g.corners);
            g.direction[0] = w.direction[0];
            g.direction[1] = w.direction[1];
            g.halfThickness = w.halfThickness;
            m_geometry.push_back(g);
        }
        const auto nearWalls = [this](const CPlanPoint& p, std::vector<int>& out) {
            out.clear();
            for (int j : m_grid.at(p.x, p.y)) {
                const WallShape& o = m_shapes[size_t(j)];
                // The footprint's own box (without the widening): outside it, outside the quad.
                // Joined without branching, as WallShape::inBox.
                if (o.active & (p.x > o.box.minX) & (p.x < o.box.maxX) & (p.y > o.box.minY) & (p.y < o.box.maxY))
                    out.push_back(m_position[size_t(j)]);
            }
        };
        std::vector<CPlanPoint> cycle, nodes, outline;
        RoomRelation relation;
        const int cycles = m_search.regionSearchCycleCount();
        m_regions.reserve(size_t(cycles));
        for (int i = 0; i < cycles; ++i) {
            if (m_stop.sometimes())
                return false;
            const int n = m_search.regionSearchGetCycle(i, cycle);
            CRoom::shapePolygon(n, cycle.data(), nodes, outline);
            if (nodes.empty())
                continue;
            FoundRegion region;
            region.nodeCount = int(nodes.size()) - 1;
            region.outlineCount = outline.empty() ? 0 : int(outline.size()) - 1;
            // A room without an outline keeps the empty region it was made with.
            if (region.outlineCount > 0)
                region.region.createPolygonRgn(outline.data(), region.outlineCount, ALTERNATE);
            else
                region.region.createRectRgn(0, 0, 0, 0);
            region.key = keyOf(region.region);
            CRoom::relateEdges(nodes.data(), region.nodeCount, m_geometry, nearWalls, relation);
            CRoom::reportUnrelatedEdges(relation.match, int(m_geometry.size()));
            region.area = relation.area;
            region.pointsAt = m_points.size();
            m_points.insert(m_points.end(), nodes.begin(), nodes.end());
            m_points.insert(m_points.end(), outline.begin(), outline.end());
            m_points.insert(m_points.end(), relation.innerOutline.begin(), relation.innerOutline.end());
            region.edgesAt = m_match.size();
            m_match.insert(m_match.end(), relation.match.begin(), relation.match.end());
            m_flags.insert(m_flags.end(), relation.sideFlags.begin(), relation.sideFlags.end());
            m_regions.push_back(std::move(region));
        }
        return true;
    }

    // A region found: its room's nodes, outline and inner outline (in m_points from pointsAt,
    // each closed, the outline left out when it has no points) and per edge its wall's
    // position in m_geometry and the side flag (in m_match and m_flags from edgesAt).
    struct FoundRegion
    {
        int nodeCount = 0;
        int outlineCount = 0;
        CRgn region;
        RectKey key;
        double area = 0.0;
        size_t pointsAt = 0;
        size_t edgesAt = 0;
    };

    const CPlanPoint* nodesOf(const FoundRegion& r) const { return m_points.data() + r.pointsAt; }
    const CPlanPoint* outlineOf(const FoundRegion& r) const { return nodesOf(r) + r.nodeCount + 1; }
    const CPlanPoint* innerOf(const FoundRegion& r) const
    {
        return outlineOf(r) + (r.outlineCount > 0 ? r.outlineCount + 1 : 0);
    }

    CRoom* roomOf(const FoundRegion& r) const
    {
        auto* room = new CRoom(r.region);
        room->setShapedPolygon(nodesOf(r), r.nodeCount, outlineOf(r), r.outlineCount, &r.region);
        room->takeRelation(m_match.data() + r.edgesAt, m_flags.data() + r.edgesAt, innerOf(r), r.area, m_geometry);
        return room;
    }

    // The face of each wall in m_geometry (null for one the copy of the faces lacks).
    std::vector<const CHouse::WallFace*> facesByPosition(const WallFaces& faces) const
    {
        std::vector<const CHouse::WallFace*> out(m_geometry.size(), nullptr);
        for (size_t k = 0; k < m_geometry.size(); ++k) {
            const auto it = faces.find(m_geometry[k].wall);
            if (it != faces.end())
                out[k] = &it->second;
        }
        return out;
    }

    // Whether making a room of the region and measuring its edges would give the house room
    // e the nodes, walls, sides, inner outline, floor area, edge parts and ceiling height it
    // has, with the same outline, and the room would keep its floor and ceiling; codes then
    // holds their comparison.
    bool leavesAsItIs(const FoundRegion& r, const HouseRoomsState& house, const HouseRoomsState::Entry& e,
                      const std::vector<const CHouse::WallFace*>& faceAt, const CHouse::SurfaceComparer& surfaces,
                      CHouse::FreshSurfaces& codes) const
    {
        if (!e.comparable || e.nodeCount != r.nodeCount || e.outlineCount != r.outlineCount || e.area != r.area)
            return false;
        const size_t closedNodes = size_t(r.nodeCount) + 1;
        const size_t pointCount = 2 * closedNodes + (r.outlineCount > 0 ? size_t(r.outlineCount) + 1 : 0);
        if (!std::equal(nodesOf(r), nodesOf(r) + pointCount, house.points(e.pointsAt)))
            return false;
        // The edge parts as the house measures them from the walls' faces.
        int tallest = 0;
        bool anyWall = false;
        for (int j = 0; j < r.nodeCount; ++j) {
            const size_t edge = e.edgesAt + size_t(j);
            const int k = m_match[r.edgesAt + size_t(j)];
            CWall* wall = k >= 0 ? m_geometry[size_t(k)].wall : nullptr;
            if (house.wall(edge) != wall || house.flag(edge) != m_flags[r.edgesAt + size_t(j)] ||
                house.edgeFrom(edge) != 0.0)
                return false;
            const CHouse::WallFace* face = k >= 0 ? faceAt[size_t(k)] : nullptr;
            if (!face) {
                const int* corners = house.corners(edge);
                if (house.edgeTo(edge) != 0.0 ||
                    std::any_of(corners, corners + 8, [](int c) { return c != 0; }))
                    return false;
                continue;
            }
            if (house.edgeTo(edge) != face->length ||
                !std::equal(face->corners, face->corners + 8, house.corners(edge)))
                return false;
            if (!anyWall || face->height > tallest)
                tallest = face->height;
            anyWall = true;
        }
        // A new room's ceiling height, without a wall to measure.
        const int ceilingHeight = anyWall ? tallest - 1 : 0;
        if (e.ceilingHeight != ceilingHeight)
            return false;
        // A room without a region keeps its own floor and ceiling, made from the same outline.
        codes = r.region.handle().isValid() ? surfaces.codes(r.region.handle()) : surfaces.ownCodes(e.floor, e.ceiling);
        return surfaces.keepsOld(codes, ceilingHeight);
    }

    std::vector<WallShape> m_shapes;
    StopCheck& m_stop;
    PlanBoxGrid m_grid;
    std::vector<int> m_near;
    PlanBoxGrid::Marks m_marks;
    RegionSearch m_search;
    std::vector<RoomWallGeometry> m_geometry;
    std::vector<int> m_position;
    std::vector<FoundRegion> m_regions;
    std::vector<CPlanPoint> m_points;
    std::vector<int> m_match;
    std::vector<int> m_flags;
    std::vector<KeptRoom> m_kept;
    std::vector<CRoom*> m_found;
    std::vector<int> m_foundFirstRoom;
    std::vector<char> m_houseRoomsStaying;
};

} // namespace RoomDetection::detail
