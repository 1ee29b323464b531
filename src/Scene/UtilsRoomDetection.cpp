#include <GL/glew.h>

#include "Scene/Utils.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/RegionSearch.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// Room detection: the walls become a plan graph (wall ends and the points where one wall
// ends on another), the region search finds its closed regions, and the regions become
// the house's rooms, keeping the rooms whose region did not change.
//
// The wall list is changed while detection runs (dangling walls set aside, ends that lie
// inside another wall off its axis moved onto that axis, free ends trimmed back to their
// last junction, both by temporary copies) and restored exactly at the end. Detection holds the document lock throughout, so that the GUI thread and the
// wall-loading thread never detect at the same time nor see the list half changed.

namespace {

// A wall with its ends and the box of its footprint (widened by one for the half
// centimetre that the footprint test allows), so that most point tests end early.
struct WallShape
{
    CWall* wall = nullptr;
    CPlanPoint s;
    CPlanPoint e;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;

    explicit WallShape(CWall* w) : wall(w)
    {
        if (!w)
            return;
        w->getEndPoint(0, &s);
        w->getEndPoint(1, &e);
        CPlanPoint c[4];
        w->getCorners(c);
        minX = maxX = c[0].x;
        minY = maxY = c[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, c[i].x);
            maxX = std::max(maxX, c[i].x);
            minY = std::min(minY, c[i].y);
            maxY = std::max(maxY, c[i].y);
        }
        --minX;
        --minY;
        ++maxX;
        ++maxY;
    }

    bool inBox(const CPlanPoint& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    // The wall's footprint holds p (doors not excluded).
    bool contains(const CPlanPoint& p) const { return wall && inBox(p) && wall->containsPoint(p.x, p.y); }
    // The same, but a point on one of the wall's doors does not count.
    bool hits(const CPlanPoint& p) const { return wall && inBox(p) && wall->hitTest(p.x, p.y); }
    bool hasEnd(const CPlanPoint& p) const { return wall && (p == s || p == e); }
};

std::uint64_t pointKey(const CPlanPoint& p)
{
    return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
}

// Below this sine of the angle between them a wall runs along another rather than into it.
constexpr double kAlongSine = 0.1;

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

class RoomDetection
{
public:
    explicit RoomDetection(CHouse& house) : m_house(house), m_walls(house.walls) {}

    void run()
    {
        const int wallCounter = m_house.wallIdCounter;
        deselectRoom();
        m_shapes.clear();
        m_shapes.reserve(size_t(m_walls.size()));
        for (CWall* w : m_walls)
            m_shapes.emplace_back(w);

        setAsideDanglingWalls();
        moveEndsOntoAxes();
        trimFreeEnds();
        buildGraph();
        std::vector<CRoom*> found = makeRooms();
        dropVanishedRooms(found);
        reconcile(found);
        undoTrimming();
        restoreSetAside();
        // The trimmed copies took wall numbers of their own; they are gone again.
        m_house.wallIdCounter = wallCounter;
        m_house.updateRooms();
    }

private:
    // 1. A selected room may be replaced.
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

    // Whether each end of wall i touches another wall, and whether another wall that
    // shares no end with it ends on it.
    void classify(int i, bool* startTouches, bool* endTouches, bool* crossed) const
    {
        const WallShape& w = m_shapes[size_t(i)];
        bool st = false, et = false, cr = false;
        for (int j = 0; j < int(m_shapes.size()); ++j) {
            if (j == i)
                continue;
            const WallShape& o = m_shapes[size_t(j)];
            if (!st)
                st = o.hasEnd(w.s) || o.contains(w.s);
            if (!et)
                et = o.hasEnd(w.e) || o.contains(w.e);
            if (crossed && !cr && !o.hasEnd(w.s) && !o.hasEnd(w.e))
                cr = w.contains(o.s) || w.contains(o.e);
            // Decided: both ends touch, or (when asked) something ends on the wall.
            if ((st && et) || cr)
                break;
        }
        *startTouches = st;
        *endTouches = et;
        if (crossed)
            *crossed = cr;
    }

    // 2. Walls with a free end and nothing ending on them take no part, nor do the walls
    // left dangling once they are gone.
    void setAsideDanglingWalls()
    {
        bool changed = true;
        while (changed) {
            changed = false;
            for (int i = 0; i < m_walls.size();) {
                bool st = false, et = false, crossed = false;
                classify(i, &st, &et, &crossed);
                if (!crossed && (!st || !et)) {
                    m_setAside.emplace_back(i, m_walls[i]);
                    m_walls.remove(i);
                    m_shapes.erase(m_shapes.begin() + i);
                    changed = true;
                    continue;
                }
                ++i;
            }
        }
    }

    // 3. An end that lies inside another wall, off its axis, and is no other wall's end (a
    // partition traced or read up to the face of the wall it meets) meets that wall on its
    // axis, so that the wall's chain stays straight: a copy of the wall, standing in for it
    // until detection ends, ends where its own line crosses the host's axis.
    void moveEndsOntoAxes()
    {
        std::unordered_map<std::uint64_t, int> endCount;
        endCount.reserve(2 * m_shapes.size());
        for (const WallShape& w : m_shapes) {
            ++endCount[pointKey(w.s)];
            ++endCount[pointKey(w.e)];
        }
        for (int i = 0; i < m_walls.size(); ++i) {
            const WallShape& w = m_shapes[size_t(i)];
            if (!w.wall || w.s == w.e)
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
            CWall* original = m_walls[i];
            auto* copy = new CWall(*original, 0);
            copy->setEndPoints(ends, moved[0] && moved[1] ? 2 : (moved[0] ? 0 : 1));
            m_walls[i] = copy;
            m_shapes[size_t(i)] = WallShape(copy);
            m_trimmed.emplace_back(i, original);
        }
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
        double dir[2];
        w.wall->getDirection(dir);
        const WallShape* host = nullptr;
        bool hostAlong = true;
        double hostDistance = 0.0;
        for (int j = 0; j < int(m_shapes.size()); ++j) {
            const WallShape& o = m_shapes[size_t(j)];
            if (j == i || !o.contains(p) || o.s == o.e)
                continue;
            double od[2];
            o.wall->getDirection(od);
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
        double hd[2];
        host->wall->getDirection(hd);
        const double length = host->wall->getLength();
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
        const auto near = [&m](const CPlanPoint& end) { return std::abs(m.x - end.x) <= 1 && std::abs(m.y - end.y) <= 1; };
        *out = near(host->s) ? host->s : (near(host->e) ? host->e : m);
        return true;
    }

    // 4. A free end moves back to the nearest end of another wall that lies on the wall,
    // through a copy that stands in for the wall until detection ends.
    void trimFreeEnds()
    {
        bool replaced = true;
        while (replaced) {
            replaced = false;
            for (int i = 0; i < m_walls.size(); ++i) {
                bool st = false, et = false;
                classify(i, &st, &et, nullptr);
                if (st && et)
                    continue;
                const WallShape& w = m_shapes[size_t(i)];
                float bestStart = 2147483648.0f, bestEnd = 2147483648.0f;
                CPlanPoint nearStart, nearEnd;
                bool haveStart = false, haveEnd = false;
                for (int j = 0; j < int(m_shapes.size()); ++j) {
                    if (j == i)
                        continue;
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
                CWall* original = m_walls[i];
                auto* copy = new CWall(*original, 0);
                const CPlanPoint ends[2] = {moveStart ? nearStart : w.s, moveEnd ? nearEnd : w.e};
                copy->setEndPoints(ends, moveEnd ? 1 : 0);
                m_walls[i] = copy;
                m_shapes[size_t(i)] = WallShape(copy);
                m_trimmed.emplace_back(i, original);
                replaced = true;
            }
        }
    }

    // 5. The plan graph: each wall from its start to its end through every point where
    // another wall ends on it, in order along the wall.
    void buildGraph()
    {
        m_search.regionSearchReset();
        std::vector<std::pair<CPlanPoint, std::int64_t>> points;
        for (int i = 0; i < int(m_shapes.size()); ++i) {
            const WallShape& w = m_shapes[size_t(i)];
            points.clear();
            points.emplace_back(w.s, 0);
            points.emplace_back(w.e, squaredDistance(w.s, w.e));
            const auto insert = [&](const CPlanPoint& p) {
                points.emplace_back(p, squaredDistance(w.s, p));
                for (size_t k = points.size() - 1; k > 0 && points[k].second < points[k - 1].second; --k)
                    std::swap(points[k], points[k - 1]);
            };
            for (int j = 0; j < int(m_shapes.size()); ++j) {
                if (j == i)
                    continue;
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
        m_search.regionSearchRun();
    }

    // 6. One room per closed region, related to the walls as they stand now.
    std::vector<CRoom*> makeRooms()
    {
        std::vector<CRoom*> found;
        std::vector<CPlanPoint> cycle;
        const int cycles = m_search.regionSearchCycleCount();
        for (int i = 0; i < cycles; ++i) {
            const int n = m_search.regionSearchGetCycle(i, cycle);
            auto* room = new CRoom();
            room->setPolygon(n, cycle.data());
            if (room->nodeCount <= 0) {
                delete room;
                continue;
            }
            room->relateWalls(m_walls);
            found.push_back(room);
        }
        return found;
    }

    // 7. House rooms whose region no new room has are deleted.
    void dropVanishedRooms(const std::vector<CRoom*>& found)
    {
        std::multimap<RectKey, const CRoom*> byBounds;
        for (const CRoom* room : found)
            byBounds.emplace(keyOf(room->region), room);
        QVector<CRoom*>& rooms = m_house.rooms;
        for (int i = 0; i < rooms.size();) {
            CRoom* room = rooms[i];
            bool survives = false;
            if (room) {
                const auto range = byBounds.equal_range(keyOf(room->region));
                for (auto it = range.first; it != range.second && !survives; ++it)
                    survives = room->hasSameRegion(it->second);
            }
            if (survives) {
                ++i;
                continue;
            }
            rooms.remove(i);
            deleteRoom(room);
        }
    }

    void deleteRoom(CRoom* room)
    {
        if (!room)
            return;
        // Nothing may keep pointing at it.
        for (CWall* wall : m_house.walls)
            forgetRoomInOpenings(wall, room);
        for (const auto& entry : m_setAside)
            forgetRoomInOpenings(entry.second, room);
        for (const auto& entry : m_trimmed)
            forgetRoomInOpenings(entry.second, room);
        for (CFurniture* piece : m_house.furniture)
            if (piece && piece->room == room)
                piece->room = nullptr;
        if (m_house.selection == room)
            m_house.selection = nullptr;
        if (CSceneMan* scene = CSceneMan::instance()) {
            if (scene->getSelectedObject() == room)
                scene->setSelectedObject(nullptr);
            scene->removeObject(room, false);
        }
        delete room;
    }

    static void forgetRoomInOpenings(CWall* wall, const CRoom* room)
    {
        if (!wall)
            return;
        for (CHomeObject* op : wall->openings) {
            if (!op || op->getCategory() != CategoryBuildingElement ||
                (op->getKind() != KindDoor && op->getKind() != KindWindow))
                continue;
            auto* opening = static_cast<CWallOpening*>(op);
            for (CRoom*& side : opening->rooms)
                if (side == room)
                    side = nullptr;
        }
    }

    // 8. A new room whose region a house room has gives that room its nodes, walls, inner
    // outline and floor area and goes; the others join the house.
    void reconcile(const std::vector<CRoom*>& found)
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
                // Related to the same wall list in step 5 already.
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
            // The new room's edge regions (none yet) now belong to the house room.
            room->edgeRegions.clear();
            delete room;
        }
    }

    // 9. The copies go and the walls they stood in for return, last replacement first.
    void undoTrimming()
    {
        for (auto it = m_trimmed.rbegin(); it != m_trimmed.rend(); ++it) {
            const int index = it->first;
            CWall* original = it->second;
            CWall* copy = m_walls[index];
            for (CRoom* room : m_house.rooms) {
                if (!room)
                    continue;
                for (CWall*& related : room->relatedWalls)
                    if (related == copy)
                        related = original;
            }
            delete copy;
            m_walls[index] = original;
        }
        m_trimmed.clear();
    }

    // 10. The walls set aside return to their places, last first.
    void restoreSetAside()
    {
        for (auto it = m_setAside.rbegin(); it != m_setAside.rend(); ++it)
            m_walls.insert(it->first, it->second);
        m_setAside.clear();
    }

    CHouse& m_house;
    QVector<CWall*>& m_walls;
    std::vector<WallShape> m_shapes;
    std::vector<std::pair<int, CWall*>> m_setAside;
    std::vector<std::pair<int, CWall*>> m_trimmed;
    RegionSearch m_search;
};

} // namespace

void Utils::detectRooms()
{
    DocumentLock lock;
    if (!g_house)
        return;
    RoomDetection(*g_house).run();
}
