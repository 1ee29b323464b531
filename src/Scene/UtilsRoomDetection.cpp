#include <GL/glew.h>

#include "Scene/Utils.h"

#include "Scene/DocumentLock.h"
#include "Scene/RoomDetectionSlices.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "plan/PlanBoxGrid.h"
#include "plan/RegionSearch.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Room detection: the walls become a plan graph (wall ends and the points where one wall
// ends on another), the region search finds its closed regions, and the regions become
// the house's rooms, keeping the rooms whose region did not change. A region is compared
// with the house's rooms before a room is made of it: one whose room would be the same as
// the house room of its region leaves that room as it is, so only new or changed regions
// cost a room.
//
// Detection reads a copy of the walls' plan geometry, taken in short holds of the document
// lock, and works on it without the lock: dangling walls are set aside, ends that lie
// inside another wall off its axis move onto that axis and free ends are trimmed back to
// their last junction, all on the copy. Then, under the lock again, the new rooms replace
// the old ones, provided the walls are still those that were copied (otherwise detection
// starts again on the walls as they now are). A stop request, asked whenever detection
// does not hold the lock, ends it with the house's rooms untouched.
//
// Walls and their ends are found through a grid of the walls' boxes, in the walls' order,
// so every "first wall that ..." is the one a scan of the list would find.

namespace {

// Below this sine of the angle between them a wall runs along another rather than into it.
constexpr double kAlongSine = 0.1;
// A cut within about 1.25 degrees of the wall direction is ignored (as CWall does).
constexpr double kMinCutCross = 0.021816616877913475;
// Walls handled between two looks at the stop request.
constexpr int kStopCheckInterval = 512;

std::uint64_t pointKey(const CPlanPoint& p)
{
    return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
}

std::int64_t squaredDistance(const CPlanPoint& a, const CPlanPoint& b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Key of a region for finding equal regions quickly: equal regions have equal bounding
// rectangles.
using RectKey = std::tuple<int, int, int, int>;
RectKey keyOf(const CRgn& region)
{
    const QRect r = region.handle().region().boundingRect();
    return RectKey(r.left(), r.top(), r.right(), r.bottom());
}

// The plan geometry of one wall as detection sees it: a copy of the house wall's, or of
// a stand-in that detection made (a wall with moved ends and, like any copy of a wall, no
// doors).
struct WallShape
{
    CWall* source = nullptr; // the house's wall; null for a null entry of the list
    bool active = false;     // takes part (not set aside)
    CPlanPoint s;
    CPlanPoint e;
    CPlanPoint corners[4];
    double direction[2] = {0.0, 0.0};
    double length = 0.0;
    int halfThickness = 0;
    // The end cuts' directions, as far as a stand-in set them (the corners hold the cuts).
    double sideSlope[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    std::vector<QRegion> doors;
    // The footprint's box widened by one (for the half centimetre that the footprint test
    // allows), so that most point tests end early.
    PlanBoxGrid::Box box;
    // The box together with the ends: where the grid lists the wall.
    PlanBoxGrid::Box reach;

    static WallShape of(CWall* w)
    {
        WallShape shape;
        shape.source = w;
        if (!w)
            return shape;
        shape.active = true;
        w->getEndPoint(0, &shape.s);
        w->getEndPoint(1, &shape.e);
        w->getCorners(shape.corners);
        w->getDirection(shape.direction);
        shape.length = w->getLength();
        shape.halfThickness = w->getHalfThickness();
        // Walked as const: a non-const walk of an empty list goes through Qt's detach each time.
        for (CHomeObject* op : std::as_const(w->openings))
            if (op && op->getKind() == KindDoor)
                shape.doors.push_back(op->region.handle().region());
        shape.fitBoxes();
        return shape;
    }

    // Whether w still has exactly this geometry.
    bool sameAs(CWall* w) const
    {
        if (w != source)
            return false;
        if (!w)
            return true;
        const WallShape now = of(w);
        if (now.s != s || now.e != e || now.length != length || now.halfThickness != halfThickness ||
            now.direction[0] != direction[0] || now.direction[1] != direction[1] || now.doors != doors)
            return false;
        for (int i = 0; i < 4; ++i)
            if (now.corners[i] != corners[i])
                return false;
        return true;
    }

    void fitBoxes()
    {
        box.minX = box.maxX = corners[0].x;
        box.minY = box.maxY = corners[0].y;
        for (int i = 1; i < 4; ++i) {
            box.minX = std::min(box.minX, corners[i].x);
            box.maxX = std::max(box.maxX, corners[i].x);
            box.minY = std::min(box.minY, corners[i].y);
            box.maxY = std::max(box.maxY, corners[i].y);
        }
        --box.minX;
        --box.minY;
        ++box.maxX;
        ++box.maxY;
        reach = box;
        for (const CPlanPoint& p : {s, e}) {
            reach.minX = std::min(reach.minX, p.x);
            reach.maxX = std::max(reach.maxX, p.x);
            reach.minY = std::min(reach.minY, p.y);
            reach.maxY = std::max(reach.maxY, p.y);
        }
    }

    bool inBox(const CPlanPoint& p) const
    {
        return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
    }
    // The footprint holds p (doors not excluded).
    bool contains(const CPlanPoint& p) const
    {
        return source && inBox(p) && Utils::pointInPolygon(p.x, p.y, corners, 4) != 0;
    }
    // The same, but a point on one of the wall's doors does not count.
    bool hits(const CPlanPoint& p) const
    {
        if (!source || !inBox(p))
            return false;
        for (const QRegion& door : doors)
            if (door.contains(QPoint(p.x, p.y)))
                return false;
        return Utils::pointInPolygon(p.x, p.y, corners, 4) != 0;
    }
    bool hasEnd(const CPlanPoint& p) const { return source && (p == s || p == e); }

    // A stand-in with other ends, as CWall::setEndPoints makes of a copy of the wall:
    // which = 2 cuts both ends square, 0 the start only, 1 the end only.
    WallShape movedTo(const CPlanPoint ends[2], int which) const
    {
        WallShape copy = *this;
        copy.doors.clear();
        copy.s = ends[0];
        copy.e = ends[1];
        const double dx = static_cast<double>(copy.s.x) - copy.e.x;
        const double dy = static_cast<double>(copy.s.y) - copy.e.y;
        copy.length = std::sqrt(dx * dx + dy * dy);
        if (copy.length > 0) {
            copy.direction[0] = (copy.e.x - copy.s.x) / copy.length;
            copy.direction[1] = (copy.e.y - copy.s.y) / copy.length;
            const double c = copy.direction[0];
            const double sn = copy.direction[1];
            if (which == 2 || which == 0)
                copy.cutSquare(sn, -c, 0);
            if (which == 2 || which == 1)
                copy.cutSquare(sn, -c, 1);
        }
        copy.fitBoxes();
        return copy;
    }

private:
    // CWall::setMitreSlope and setEndCorners, step for step.
    void cutSquare(double dx, double dy, int end)
    {
        const double norm = std::sqrt(dx * dx + dy * dy);
        if (norm == 0.0)
            return;
        dx /= norm;
        dy /= norm;
        const double cross = dx * direction[1] - dy * direction[0];
        if (std::fabs(cross) < kMinCutCross)
            return;
        sideSlope[end][0] = cross < 0 ? -dx : dx;
        sideSlope[end][1] = cross < 0 ? -dy : dy;
        const double k = halfThickness / std::fabs(cross);
        const double* sl = sideSlope[end];
        const auto pointAt = [](double x, double y) { return CPlanPoint(static_cast<int>(x), static_cast<int>(y)); };
        if (end == 0) {
            corners[0] = pointAt(s.x + k * sl[0], s.y + k * sl[1]);
            corners[1] = pointAt(s.x - k * sl[0], s.y - k * sl[1]);
        } else {
            corners[2] = pointAt(e.x - k * sl[0], e.y - k * sl[1]);
            corners[3] = pointAt(e.x + k * sl[0], e.y + k * sl[1]);
        }
    }
};

using WallFaces = std::unordered_map<const CWall*, CHouse::WallFace>;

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
        QRegion region;
        RectKey key;
        // All per-edge lists are one entry per edge and the regions live: only then can a
        // found region leave the room as it is.
        bool comparable = false;
        int nodeCount = 0;
        int outlineCount = 0;
        int ceilingHeight = 0;
        double area = 0.0;
        // Where its nodes, outline and inner outline (each closed; no outline for an
        // outline count of 0) and its edges begin in the lists below.
        size_t pointsAt = 0;
        size_t edgesAt = 0;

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
        if (m_byBounds.size() != m_entries.size()) {
            m_byBounds.clear();
            for (size_t i = 0; i < m_entries.size(); ++i)
                m_byBounds.emplace_back(m_entries[i].key, int(i));
            std::sort(m_byBounds.begin(), m_byBounds.end());
        }
        auto it = std::lower_bound(m_byBounds.begin(), m_byBounds.end(), std::make_pair(key, -1));
        if (it == m_byBounds.end() || it->first != key)
            return -1;
        const QRegion cells = region.handle().region();
        for (; it != m_byBounds.end() && it->first == key; ++it) {
            const Entry& e = m_entries[size_t(it->second)];
            if (e.room && e.regionValid && e.region == cells)
                return it->second;
        }
        return -1;
    }

    const Entry& entry(int i) const { return m_entries[size_t(i)]; }
    size_t size() const { return m_entries.size(); }
    const CPlanPoint* points(size_t at) const { return m_points.data() + at; }
    CWall* wall(size_t edge) const { return m_walls[edge]; }
    int flag(size_t edge) const { return m_flags[edge]; }
    int edgeState(size_t edge) const { return m_edgeStates[edge]; }
    double edgeFrom(size_t edge) const { return m_edgeFrom[edge]; }
    double edgeTo(size_t edge) const { return m_edgeTo[edge]; }
    const int* corners(size_t edge) const { return m_corners.data() + edge * 8; }

private:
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
        m_edgeStates.reserve(edges);
        m_edgeFrom.reserve(edges);
        m_edgeTo.reserve(edges);
        m_corners.reserve(edges * 8);
    }

    void clear()
    {
        m_entries.clear();
        m_byBounds.clear();
        m_points.clear();
        m_walls.clear();
        m_flags.clear();
        m_edgeStates.clear();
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
               room.sideFlags.size() == edges && size_t(room.edgeRegions.size()) == edges &&
               size_t(room.edgeFrom.size()) == edges && size_t(room.edgeTo.size()) == edges &&
               room.edgeCorners.size() == edges * 8 && room.innerRegion.handle().isValid();
    }

    static int stateOf(const CRgn& part) { return part.handle().isNull() ? 0 : (part.handle().isValid() ? 1 : 2); }

    bool sameRoom(const CRoom& room, const Entry& e) const
    {
        if (room.region.handle().isValid() != e.regionValid || room.region.handle().region() != e.region ||
            comparable(room) != e.comparable)
            return false;
        if (!e.comparable)
            return true;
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
                stateOf(room.edgeRegions[j]) != m_edgeStates[edge] || room.edgeFrom[j] != m_edgeFrom[edge] ||
                room.edgeTo[j] != m_edgeTo[edge])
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
        e.pointsAt = m_points.size();
        m_points.insert(m_points.end(), room->nodes.begin(), room->nodes.end());
        m_points.insert(m_points.end(), room->outline.begin(), room->outline.end());
        m_points.insert(m_points.end(), room->innerOutline.begin(), room->innerOutline.end());
        e.edgesAt = m_walls.size();
        m_walls.insert(m_walls.end(), room->relatedWalls.begin(), room->relatedWalls.end());
        m_flags.insert(m_flags.end(), room->sideFlags.begin(), room->sideFlags.end());
        for (const CRgn& part : room->edgeRegions)
            m_edgeStates.push_back(stateOf(part));
        m_edgeFrom.insert(m_edgeFrom.end(), room->edgeFrom.begin(), room->edgeFrom.end());
        m_edgeTo.insert(m_edgeTo.end(), room->edgeTo.begin(), room->edgeTo.end());
        m_corners.insert(m_corners.end(), room->edgeCorners.begin(), room->edgeCorners.end());
        return e;
    }

    std::vector<Entry> m_entries;
    std::vector<std::pair<RectKey, int>> m_byBounds;
    std::vector<CPlanPoint> m_points;
    std::vector<CWall*> m_walls;
    std::vector<int> m_flags;
    std::vector<int> m_edgeStates;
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

// Looks at the stop request (at most once every few calls) and remembers a yes.
class StopCheck
{
public:
    explicit StopCheck(const std::function<bool()>& request) : m_request(request) {}

    bool now()
    {
        m_countdown = kStopCheckInterval;
        if (!m_stopped && m_request)
            m_stopped = m_request();
        return m_stopped;
    }
    bool sometimes() { return --m_countdown <= 0 ? now() : m_stopped; }

private:
    const std::function<bool()>& m_request;
    int m_countdown = kStopCheckInterval;
    bool m_stopped = false;
};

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
                firstRoom[r] = house.firstWithRegion(m_regions[r].region, m_regions[r].key);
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
        }
        return true;
    }

    // The rooms to make, handed over to the caller.
    std::vector<CRoom*> takeRooms() { return std::exchange(m_found, {}); }
    // The house rooms left as they are.
    std::vector<KeptRoom> takeKept() { return std::exchange(m_kept, {}); }

private:
    // The walls whose grid cells the box overlaps, ascending, taking part, other than i.
    const std::vector<int>& near(const PlanBoxGrid::Box& b, int i)
    {
        m_grid.near(b, m_near);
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
    // others, so the walls that stay do not depend on the order of looking: only the
    // neighbours of a wall set aside are looked at again.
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
            neighbours = near(m_shapes[size_t(i)].reach, i);
            for (int j : neighbours) {
                if (!queued[size_t(j)]) {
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
        std::unordered_map<std::uint64_t, int> endCount;
        endCount.reserve(2 * m_shapes.size());
        for (const WallShape& w : m_shapes) {
            if (!w.active)
                continue;
            ++endCount[pointKey(w.s)];
            ++endCount[pointKey(w.e)];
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
                if (endCount[pointKey(ends[k])] > 1)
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
            const bool along = std::fabs(dir[0] * od[1] - dir[1] * od[0]) < kAlongSine;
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
    // another wall ends on it, in order along the wall.
    bool buildGraph()
    {
        m_search.regionSearchReset();
        std::vector<std::pair<CPlanPoint, std::int64_t>> points;
        for (int i = 0; i < int(m_shapes.size()); ++i) {
            if (m_stop.sometimes())
                return false;
            const WallShape& w = m_shapes[size_t(i)];
            if (!w.active)
                continue;
            points.clear();
            points.emplace_back(w.s, 0);
            points.emplace_back(w.e, squaredDistance(w.s, w.e));
            const auto insert = [&](const CPlanPoint& p) {
                points.emplace_back(p, squaredDistance(w.s, p));
                for (size_t k = points.size() - 1; k > 0 && points[k].second < points[k - 1].second; --k)
                    std::swap(points[k], points[k - 1]);
            };
            for (int j : near(w.reach, i)) {
                const WallShape& o = m_shapes[size_t(j)];
                if (!w.hasEnd(o.s) && w.hits(o.s))
                    insert(o.s);
                if (!w.hasEnd(o.e) && w.contains(o.e))
                    insert(o.e);
            }
            int previous = -1;
            for (const auto& entry : points) {
                const int index = m_search.regionSearchAddPoint(entry.first.x, entry.first.y);
                if (previous >= 0)
                    m_search.regionSearchAddEdge(previous, index);
                previous = index;
            }
        }
        if (m_stop.now())
            return false;
        m_search.regionSearchRun();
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
                if (o.active && p.x > o.box.minX && p.x < o.box.maxX && p.y > o.box.minY && p.y < o.box.maxY)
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
        auto* room = new CRoom();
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
                if (house.edgeState(edge) != 0 || house.edgeTo(edge) != 0.0 ||
                    std::any_of(corners, corners + 8, [](int c) { return c != 0; }))
                    return false;
                continue;
            }
            if (house.edgeState(edge) != 1 || house.edgeTo(edge) != face->length ||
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
        codes = surfaces.codes(r.region.handle().region());
        return surfaces.keepsOld(codes, ceilingHeight);
    }

    std::vector<WallShape> m_shapes;
    StopCheck& m_stop;
    PlanBoxGrid m_grid;
    std::vector<int> m_near;
    RegionSearch m_search;
    std::vector<RoomWallGeometry> m_geometry;
    std::vector<int> m_position;
    std::vector<FoundRegion> m_regions;
    std::vector<CPlanPoint> m_points;
    std::vector<int> m_match;
    std::vector<int> m_flags;
    std::vector<KeptRoom> m_kept;
    std::vector<CRoom*> m_found;
};

using FreshSurfaceMap = std::unordered_map<const CRoom*, CHouse::FreshSurfaces>;

bool sameFace(const CHouse::WallFace& a, const CHouse::WallFace& b)
{
    return a.length == b.length && a.height == b.height && std::equal(a.corners, a.corners + 8, b.corners);
}

// The rooms found with their edges measured and their floors and ceilings made, all from the
// copies of the walls and without the document lock. What is not handed over is freed.
class PreparedRooms
{
public:
    ~PreparedRooms()
    {
        for (auto& entry : m_fresh)
            CHouse::destroyFresh(entry.second);
        for (CRoom* room : m_rooms)
            delete room;
    }

    // False when a stop was requested.
    bool prepare(std::vector<CRoom*> rooms, const WallFaces& faces, const CHouse::SurfaceSnapshot& old,
                 StopCheck& stop)
    {
        m_rooms = std::move(rooms);
        const auto faceOf = [&faces](const CWall* wall, CHouse::WallFace* face) {
            const auto it = faces.find(wall);
            if (it == faces.end())
                return false;
            *face = it->second;
            return true;
        };
        for (CRoom* room : m_rooms) {
            if (stop.sometimes())
                return false;
            CHouse::measureEdges(*room, faceOf);
        }
        // Nothing to compare: the old surfaces need no index.
        if (m_rooms.empty())
            return true;
        return CHouse::makeComparedSurfaces(m_rooms, m_fresh, old, [&stop] { return stop.sometimes(); });
    }

    std::vector<CRoom*> takeRooms() { return std::exchange(m_rooms, {}); }
    FreshSurfaceMap& fresh() { return m_fresh; }

private:
    std::vector<CRoom*> m_rooms;
    FreshSurfaceMap m_fresh;
};

// The rooms found take the place of the house's rooms (under the document lock).
class RoomReplacement
{
public:
    explicit RoomReplacement(CHouse& house) : m_house(house) {}

    // The found rooms' edges are measured and fresh holds their surfaces: all that is left
    // here is swapping them in.
    // New objects that are not needed go into discarded, to be deleted after the lock.
    // The kept rooms stay as they are, with their floors and ceilings.
    void run(std::vector<CRoom*> found, std::vector<KeptRoom> kept, FreshSurfaceMap& fresh,
             const CHouse::SurfaceSnapshot& compared, std::vector<CObject*>& discarded)
    {
        m_discarded = &discarded;
        // Each found room may go, with a floor and a ceiling.
        discarded.reserve(discarded.size() + 3 * found.size());
        deselectRoom();
        dropVanishedRooms(found, kept);
        if (!found.empty())
            reconcile(found, fresh);
        for (KeptRoom& room : kept)
            fresh.emplace(room.room, std::move(room.codes));
        m_house.placeDetectedRooms(fresh, &compared, &discarded);
    }

private:
    // A selected room may be replaced.
    void deselectRoom()
    {
        CObject* selected = m_house.selection;
        if (selected && selected->getKind() == KindRoom) {
            m_house.selection = nullptr;
            if (CSceneMan* scene = CSceneMan::instance())
                if (scene->getSelectedObject() == selected)
                    scene->setSelectedObject(nullptr);
        }
    }

    // House rooms whose region no region found has are deleted, all together.
    void dropVanishedRooms(const std::vector<CRoom*>& found, const std::vector<KeptRoom>& keptRooms)
    {
        // A room left as it is has its region found (it was matched on that region, and the
        // rooms are still those compared): it survives without comparing regions again.
        std::vector<const CRoom*> leftAsItIs;
        leftAsItIs.reserve(keptRooms.size());
        for (const KeptRoom& room : keptRooms)
            leftAsItIs.push_back(room.room);
        std::sort(leftAsItIs.begin(), leftAsItIs.end());
        std::vector<std::pair<RectKey, const CRgn*>> byBounds;
        byBounds.reserve(found.size() + keptRooms.size());
        for (const CRoom* room : found)
            byBounds.emplace_back(keyOf(room->region), &room->region);
        for (const KeptRoom& room : keptRooms)
            byBounds.emplace_back(keyOf(room.region), &room.region);
        const auto byKey = [](const std::pair<RectKey, const CRgn*>& a, const std::pair<RectKey, const CRgn*>& b) {
            return a.first < b.first;
        };
        std::sort(byBounds.begin(), byBounds.end(), byKey);
        QVector<CRoom*>& rooms = m_house.rooms;
        QVector<CRoom*> kept;
        kept.reserve(rooms.size());
        std::vector<CRoom*> gone;
        for (CRoom* room : rooms) {
            bool survives = room && std::binary_search(leftAsItIs.begin(), leftAsItIs.end(), room);
            if (room && !survives) {
                const auto range =
                    std::equal_range(byBounds.begin(), byBounds.end(), std::make_pair(keyOf(room->region), nullptr), byKey);
                for (auto it = range.first; it != range.second && !survives; ++it)
                    survives = room->region.equalRgn(it->second);
            }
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
        if (CSceneMan* scene = CSceneMan::instance())
            scene->removeObjects(doomed);
        for (CRoom* room : gone)
            delete room;
    }

    // A new room whose region a house room has gives that room its nodes, walls, inner
    // outline and floor area and goes; the others join the house.
    void reconcile(const std::vector<CRoom*>& found, FreshSurfaceMap& fresh)
    {
        QVector<CRoom*>& rooms = m_house.rooms;
        std::multimap<RectKey, int> byBounds;
        for (int i = 0; i < rooms.size(); ++i)
            if (rooms[i])
                byBounds.emplace(keyOf(rooms[i]->region), i);
        for (CRoom* room : found) {
            const RectKey key = keyOf(room->region);
            CRoom* match = nullptr;
            int firstIndex = rooms.size();
            const auto range = byBounds.equal_range(key);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second < firstIndex && rooms[it->second]->hasSameRegion(room)) {
                    firstIndex = it->second;
                    match = rooms[it->second];
                }
            }
            if (!match) {
                byBounds.emplace(key, rooms.size());
                rooms.append(room);
                continue;
            }
            match->relatedWalls = room->relatedWalls;
            for (CRgn& edgeRegion : match->edgeRegions)
                edgeRegion.deleteObject();
            match->edgeRegions = room->edgeRegions;
            match->edgeFrom = room->edgeFrom;
            match->edgeTo = room->edgeTo;
            match->edgeCorners.swap(room->edgeCorners);
            match->nodeCount = room->nodeCount;
            match->nodes.assign(room->nodes.begin(),
                                room->nodes.begin() + std::min<size_t>(room->nodes.size(), size_t(room->nodeCount) + 1));
            match->sideFlags.assign(room->sideFlags.begin(),
                                    room->sideFlags.begin() +
                                        std::min<size_t>(room->sideFlags.size(), size_t(room->nodeCount)));
            // The walls along the same axes may have changed thickness: the floor between
            // their faces is the new room's.
            match->innerOutline = room->innerOutline;
            match->innerRegion.deleteObject();
            match->innerRegion = room->innerRegion;
            match->area = room->area;
            match->setCeilingHeight(room->getCeilingHeight());
            // The new room's edge regions now belong to the house room.
            room->edgeRegions.clear();
            // So do the surfaces made for it, when they were made from the same outline.
            const auto made = fresh.find(room);
            if (made != fresh.end()) {
                CHouse::FreshSurfaces surfaces = made->second;
                fresh.erase(made);
                // Two found rooms of one region (walls listed twice) match the same house
                // room: it keeps the first one's surfaces.
                const bool sameOutline =
                    match->outline == room->outline && match->outlineCount == room->outlineCount;
                if (!sameOutline || !fresh.emplace(match, surfaces).second)
                    CHouse::destroyFresh(surfaces);
            }
            m_discarded->push_back(room);
        }
    }

    CHouse& m_house;
    std::vector<CObject*>* m_discarded = nullptr;
};

// Walls or rooms copied under one hold of the document lock. A paint waits for one slice
// at most, never for the copy of a whole large house.
constexpr size_t kCopySlice = 128;

// The house's walls' geometry, in the list's order, and their faces, copied a slice at a
// time with the lock given back between slices. The slices may see the house at different
// moments; the check before the swap compares the whole copy with the house as it is then,
// so a change between slices only makes detection search again. False without a house.
bool copyWalls(std::vector<WallShape>& shapes, WallFaces& faces)
{
    shapes.clear();
    faces.clear();
    for (size_t next = 0;;) {
        {
            DocumentLock lock;
            if (!g_house)
                return false;
            const QVector<CWall*>& walls = g_house->walls;
            const size_t total = size_t(walls.size());
            if (next == 0) {
                shapes.reserve(total);
                faces.reserve(total);
            }
            for (const size_t end = std::min(total, next + kCopySlice); next < end; ++next) {
                CWall* w = walls[int(next)];
                shapes.push_back(WallShape::of(w));
                if (w)
                    faces.emplace(w, CHouse::faceOf(*w));
            }
            if (next >= total)
                return true;
        }
        RoomDetectionSlices::notifyBetweenSlices();
    }
}

// What detection compares of the house's rooms, copied a slice at a time as the walls are.
// False without a house.
bool copyRooms(HouseRoomsState& rooms)
{
    for (size_t next = 0;;) {
        {
            DocumentLock lock;
            if (!g_house)
                return false;
            if (rooms.takeSlice(*g_house, next, kCopySlice))
                return true;
        }
        RoomDetectionSlices::notifyBetweenSlices();
    }
}

bool wallsUnchanged(const CHouse& house, const std::vector<WallShape>& shapes, const WallFaces& faces)
{
    if (size_t(house.walls.size()) != shapes.size())
        return false;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const CWall* w = house.walls[int(i)];
        if (!shapes[i].sameAs(house.walls[int(i)]))
            return false;
        // The heights too: the ceilings were made from them.
        if (w) {
            const auto it = faces.find(w);
            if (it == faces.end() || !sameFace(it->second, CHouse::faceOf(*w)))
                return false;
        }
    }
    return true;
}

} // namespace

void Utils::detectRooms()
{
    detectRooms(std::function<bool()>());
}

bool Utils::detectRooms(const std::function<bool()>& stopRequested)
{
    StopCheck stop(stopRequested);
    for (;;) {
        if (stop.now())
            return false;
        std::vector<WallShape> shapes;
        WallFaces faces;
        CHouse::SurfaceSnapshot surfaces;
        HouseRoomsState roomsBefore;
        if (!copyWalls(shapes, faces))
            return true;
        {
            DocumentLock lock;
            if (!g_house)
                return true;
            surfaces = g_house->snapshotSurfaces();
        }
        if (!copyRooms(roomsBefore))
            return true;
        RoomSearch search(shapes, stop);
        if (!search.run())
            return false;
        const CHouse::SurfaceComparer comparer(surfaces);
        if (!search.settle(roomsBefore, comparer, faces))
            return false;
        // The new rooms are finished before the lock is taken again; under it they are only
        // swapped in.
        PreparedRooms prepared;
        if (!prepared.prepare(search.takeRooms(), faces, surfaces, stop) || stop.now())
            return false;
        std::vector<CObject*> discarded;
        {
            DocumentLock lock;
            if (!g_house)
                return true;
            // Walls changed meanwhile: the rooms found are not theirs.
            if (!wallsUnchanged(*g_house, shapes, faces))
                continue;
            // Rooms changed meanwhile: those left as they are may no longer be.
            if (!roomsBefore.unchangedIn(*g_house))
                continue;
            RoomReplacement(*g_house).run(prepared.takeRooms(), search.takeKept(), prepared.fresh(), surfaces,
                                          discarded);
        }
        // Rooms and surfaces that the house already had are deleted with the lock given back.
        for (CObject* object : discarded)
            delete object;
        return true;
    }
}
