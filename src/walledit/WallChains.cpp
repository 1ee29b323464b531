/*
 * Finds the walls that carry a given wall on in a straight line, and merges a wall into parallel
 * walls that it overlaps. Both collectors filter candidates with areWallsCollinear, then let a
 * recursive helper walk outwards from the base wall's start and afterwards from its end, moving
 * each wall it takes from the candidates to the chain. Wall and side lists run in parallel, so an
 * entry must be added to or removed from both. mergeCollinearWall is separate from this and alters
 * the house's walls.
 */
#include <GL/glew.h>

#include "walledit/WallChains.h"

#include "Scene/Utils.h"

#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"

#include <cmath>
#include <cstdint>

// Straight runs of walls: the walls that continue a picked wall in a straight line, end
// to end, each with the face on the same side of the run. The 3D view extends a wall
// covering along them.

namespace {

CPlanPoint endOf(const CWall* w, int end)
{
    CPlanPoint p;
    w->getEndPoint(end == 0 ? 0 : 1, &p);
    return p;
}

double dot(const CWall* a, const CWall* b)
{
    // The sign tells whether the two walls run the same way; a value near 1 or -1 means that they
    // are parallel.
    double da[2], db[2];
    a->getDirection(da);
    b->getDirection(db);
    return da[0] * db[0] + da[1] * db[1];
}

// Half away from zero.
int roundedAway(double v)
{
    // 2.5 becomes 3 and -2.5 becomes -3. A plain cast would pull every coordinate towards zero.
    return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// Moves one end of w (sign -1: its start, +1: its end) so that it lies `length` from its
// other end along w's direction.
void stretchEnd(CWall* w, int sign, double length)
{
    double dir[2];
    w->getDirection(dir);
    CPlanPoint ends[2];
    w->getEndPoint(0, &ends[0]);
    w->getEndPoint(1, &ends[1]);
    // The other end is the fixed point. For a wall from (0, 0) to (100, 0), sign -1 and length
    // 150, the start moves to (100 - 150, 0) = (-50, 0).
    const CPlanPoint from = sign < 0 ? ends[1] : ends[0];
    const CPlanPoint moved(roundedAway(from.x + sign * dir[0] * length), roundedAway(from.y + sign * dir[1] * length));
    ends[sign < 0 ? 0 : 1] = moved;
    w->setEndPoints(ends, sign < 0 ? 0 : 1);
}

} // namespace

bool WallChains::areWallsCollinear(CWall* a, CWall* b)
{
    if (!a || !b)
        return false;
    // The test line runs from a's start to b's start, or to b's end when the two starts coincide.
    // If both ends of b lie on that point there is no line to test, and the answer is false, which
    // also keeps the division below from zero.
    const CPlanPoint p = endOf(a, 0);
    CPlanPoint r = endOf(b, 0);
    if (r == p)
        r = endOf(b, 1);
    if (r == p)
        return false;
    const float d = Utils::distance(p.x, p.y, r.x, r.y);
    // Widened to 64 bits first, so that the difference of two far-apart coordinates cannot
    // overflow an int.
    const double vx = double(std::int64_t(r.x) - p.x) / d;
    const double vy = double(std::int64_t(r.y) - p.y) / d;
    double da[2], db[2];
    a->getDirection(da);
    b->getDirection(db);
    // Both walls must lie within about 18° of the connecting line, which also turns away parallel
    // walls set to the side. For (0, 0)-(100, 0) and (100, 50)-(200, 50) the line is (100, 50) /
    // 111.8, and 0.89 fails.
    return std::fabs(da[0] * vx + da[1] * vy) > 0.95 && std::fabs(db[0] * vx + db[1] * vy) > 0.95;
}

bool WallChains::isWallSideInAnyRoom(CWall* w, int side)
{
    if (!g_house || !w)
        return false;
    for (const CRoom* room : g_house->rooms) {
        if (!room)
            continue;
        // The flags may be fewer than the walls; a wall without a flag does not match either side.
        for (int k = 0; k < room->relatedWalls.size(); ++k)
            if (room->relatedWalls[k] == w && size_t(k) < room->sideFlags.size() && room->sideFlags[size_t(k)] == side)
                return true;
    }
    return false;
}

void WallChains::collectRoomSideWalls(QVector<CWall*>& walls, QVector<int>& sides, int roomIndex, int edgeIndex)
{
    // On a bad index or a missing wall the output lists keep what they held; they are replaced
    // only at the end.
    if (!g_house || roomIndex < 0 || roomIndex >= g_house->rooms.size())
        return;
    const CRoom* room = g_house->rooms[roomIndex];
    if (!room || edgeIndex < 0 || edgeIndex >= room->relatedWalls.size())
        return;
    CWall* base = room->relatedWalls[edgeIndex];
    if (!base)
        return;
    // A wall without a flag counts as side 0.
    const auto sideOf = [room](int k) { return size_t(k) < room->sideFlags.size() ? room->sideFlags[size_t(k)] : 0; };
    int baseSide = sideOf(edgeIndex);
    QVector<CWall*> candidates;
    QVector<int> candidateSides;
    for (int k = 0; k < room->relatedWalls.size(); ++k) {
        CWall* d = room->relatedWalls[k];
        if (!d)
            continue;
        if (d == base) {
            baseSide = sideOf(k);
        } else if (areWallsCollinear(d, base)) {
            candidates.append(d);
            candidateSides.append(sideOf(k));
        }
    }
    // The base wall comes first, then the walls reached from its start, then those from its end.
    // Both walks draw on the same candidates, so a wall taken by the first cannot be taken again
    // by the second.
    QVector<CWall*> chain{base};
    QVector<int> chainSides{baseSide};
    chainRoomWalls(base, 0, chain, chainSides, candidates, candidateSides);
    chainRoomWalls(base, 1, chain, chainSides, candidates, candidateSides);
    walls = chain;
    sides = chainSides;
}

void WallChains::chainRoomWalls(CWall* w, int end, QVector<CWall*>& chainWalls, QVector<int>& chainSides,
                           QVector<CWall*>& candidateWalls, QVector<int>& candidateSides)
{
    if (!w)
        return;
    const CPlanPoint p = endOf(w, end);
    // After a chain has gone on from a taken candidate the lists may have lost any
    // entries: the search starts over (candidates seen before still do not match).
    for (int i = 0; i < candidateWalls.size();) {
        CWall* c = candidateWalls[i];
        // next is the far end of the candidate, from which the walk goes on: a wall touching p
        // with its start continues from its end, and the other way round. The touching points must
        // be exactly equal.
        int next = -1;
        if (c && endOf(c, 0) == p)
            next = 1;
        else if (c && endOf(c, 1) == p)
            next = 0;
        if (next < 0) {
            ++i;
            continue;
        }
        // The candidate is removed before the recursion, so each call has one fewer to choose from
        // and a closed ring of walls cannot loop for ever.
        chainWalls.append(c);
        chainSides.append(candidateSides.value(i));
        candidateWalls.remove(i);
        if (i < candidateSides.size())
            candidateSides.remove(i);
        chainRoomWalls(c, next, chainWalls, chainSides, candidateWalls, candidateSides);
        i = 0;
    }
}

void WallChains::collectCollinearWalls(QVector<CWall*>& walls, QVector<int>& sides, int wallIndex, int face)
{
    if (!g_house || wallIndex < 0 || wallIndex >= g_house->walls.size())
        return;
    CWall* base = g_house->walls[wallIndex];
    if (!base)
        return;
    // Face 1 is side 1; any other face number counts as side 0.
    const int baseSide = face == 1 ? 1 : 0;
    QVector<CWall*> candidates;
    QVector<int> candidateSides;
    for (CWall* c : g_house->walls) {
        if (c && c != base && areWallsCollinear(base, c)) {
            candidates.append(c);
            // Only a placeholder to keep the lists in step: chainCollinearWalls works out the side
            // itself.
            candidateSides.append(0);
        }
    }
    QVector<CWall*> chain{base};
    QVector<int> chainSides{baseSide};
    chainCollinearWalls(base, baseSide, 0, chain, chainSides, candidates, candidateSides);
    chainCollinearWalls(base, baseSide, 1, chain, chainSides, candidates, candidateSides);
    walls = chain;
    sides = chainSides;
}

void WallChains::chainCollinearWalls(CWall* w, int side, int end, QVector<CWall*>& chainWalls, QVector<int>& chainSides,
                                QVector<CWall*>& candidateWalls, QVector<int>& candidateSides)
{
    if (!w)
        return;
    const CPlanPoint p = endOf(w, end);
    for (int i = 0; i < candidateWalls.size();) {
        CWall* c = candidateWalls[i];
        int wanted = -1;
        int next = -1;
        if (c) {
            // Sides are relative to a wall's own direction, so a wall running the other way needs
            // the opposite number for the same face of the run. If w runs (0, 0)-(100, 0) with
            // side 1, then (100, 0)-(200, 0) continues it with side 1, but (200, 0)-(100, 0) with
            // side 0. The combinations left out are walls that fold back over w.
            const bool sameWay = dot(w, c) > 0;
            if (endOf(c, 0) == p && end == 0 && !sameWay) {
                wanted = 1 - side;
                next = 1;
            } else if (endOf(c, 0) == p && end == 1 && sameWay) {
                wanted = side;
                next = 1;
            } else if (endOf(c, 1) == p && end == 0 && sameWay) {
                wanted = side;
                next = 0;
            } else if (endOf(c, 1) == p && end == 1 && !sameWay) {
                wanted = 1 - side;
                next = 0;
            }
        }
        // A face that belongs to a room is not carried over; the wall stays a candidate.
        if (next < 0 || isWallSideInAnyRoom(c, wanted)) {
            ++i;
            continue;
        }
        chainWalls.append(c);
        chainSides.append(wanted);
        candidateWalls.remove(i);
        if (i < candidateSides.size())
            candidateSides.remove(i);
        // The recursion gets the side and the far end as c sees them, because its comparisons are
        // made against c's direction.
        chainCollinearWalls(c, wanted, next, chainWalls, chainSides, candidateWalls, candidateSides);
        i = 0;
    }
}

bool WallChains::mergeCollinearWall(CWall* w, CWall** result)
{
    // Returns true when w stays a wall of its own, as no parallel wall holds either of its ends,
    // and false when another wall covers its stretch. w itself is neither moved nor removed here.
    // result receives the wall that was lengthened, and null otherwise.
    if (result)
        *result = nullptr;
    if (!g_house || !w)
        return true;
    CHouse& house = *g_house;
    const CPlanPoint ws = endOf(w, 0);
    const CPlanPoint we = endOf(w, 1);

    // 1. Walls lying wholly inside w go.
    const QVector<CWall*> inside = [&] {
        // Collected first and removed afterwards, since removing a wall changes the list being
        // walked.
        QVector<CWall*> found;
        for (CWall* o : house.walls)
            if (o && o != w && w->containsPoint(endOf(o, 0).x, endOf(o, 0).y) &&
                w->containsPoint(endOf(o, 1).x, endOf(o, 1).y))
                found.append(o);
        return found;
    }();
    for (CWall* o : inside)
        house.removeWall(o);

    // 2. The parallel walls that hold w's start (r) and end (s).
    CWall* r = nullptr;
    CWall* s = nullptr;
    for (CWall* f : house.walls) {
        if (!f || f == w)
            continue;
        // Accepts walls running either way, as long as they are within about 2.5° of parallel.
        if (std::fabs(std::fabs(dot(w, f)) - 1.0) > 0.001)
            continue;
        if (!r && f->containsPoint(ws.x, ws.y))
            r = f;
        if (!s && f->containsPoint(we.x, we.y))
            s = f;
        if (r && s)
            break;
    }
    if (!r && !s)
        return true;
    // One wall already holds both ends of w, so nothing needs lengthening and result stays null.
    if (r == s)
        return false;

    CPlanPoint corners[4];
    w->getCorners(corners);
    // The end of a wall that lies in w's footprint, with the sign of the end that moves.
    const auto innerEnd = [&corners](CWall* x, int* sign) {
        const CPlanPoint start = endOf(x, 0);
        // When the start is not in w's footprint the end is taken without a test of its own.
        if (Utils::pointInPolygon(start.x, start.y, corners, 4)) {
            *sign = -1;
            return start;
        }
        *sign = 1;
        return endOf(x, 1);
    };
    const auto dist = [](const CPlanPoint& a, const CPlanPoint& b) { return double(Utils::distance(a.x, a.y, b.x, b.y)); };

    if (r && s) {
        int unused = 0;
        const CPlanPoint x = innerEnd(s, &unused);
        int sign = 0;
        const CPlanPoint y = innerEnd(r, &sign);
        // w bridges the gap between r and s. With r (0, 0)-(100, 0), s (200, 0)-(300, 0) and w
        // (90, 0)-(210, 0), the inner ends are 100 apart, so r grows to 100 + 100 + 100 = 300 and
        // reaches s's far end.
        const double length = r->getLength() + s->getLength() + dist(y, x);
        stretchEnd(r, sign, length);
        if (result)
            *result = r;
        // s goes only now, after its length and inner end have been used.
        house.removeWall(s);
        return false;
    }
    CWall* kept = r ? r : s;
    int sign = 0;
    const CPlanPoint y = innerEnd(kept, &sign);
    // The overlap is counted in both lengths, so it is taken off once. With r (0, 0)-(100, 0) and
    // w (90, 0)-(210, 0) it is 10, and 100 + 120 - 10 = 210 brings r's end to w's end.
    const double length = kept->getLength() + w->getLength() - dist(y, r ? ws : we);
    stretchEnd(kept, sign, length);
    if (result)
        *result = kept;
    return false;
}
