// Keeping the wall network tidy while walls are drawn and edited: trimming short
// overshoots where walls cross, cutting a wall at the first wall it meets, finding the
// walls that meet at an end, mitring the ends that meet at a joint, and splitting a wall
// where another one ends on its side (its doors and windows go to the two parts).
//
// Everything works on the house's wall list in list order under the document lock;
// distances compared with thresholds are Utils::distance floats and crossings become
// plan points by truncation toward zero, except the corners of joints, which are computed
// from the face lines and rounded to the nearest point. Room detection is the caller's.
#include "Scene/Utils.h"

#include "texture/Texture.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// How far an overshooting end may lie from the wall it crosses and still be pulled onto it.
const float kTrimReach = 110.0f;
// How far beyond a wall's end the probe for a continuing wall lies.
const double kProbeStep = 4.0;
// Start values of the searches for the nearest and the farthest crossing.
const float kNoNearest = 2e7f;
const float kNoFarthest = -2e7f;
// The output of a line crossing before it is computed.
const double kNoCrossing = 5e8;
// Away directions whose cross product is at most this continue each other in a line.
const double kStraightCross = 0.02;
// Start value of the smallest dot product of a joint's pair.
const double kNoPairDot = 1.0;
// Index values a joint's pair search starts from.
const int kNoPair = -100;
const int kStraightPair = -1;
// Crossings farther out than this cannot lie in any wall; they are not converted.
const double kGridLimit = 1e9;

// p truncated to the grid; false when it is not a number or far outside the plan.
bool toGrid(const double p[2], CPlanPoint* out)
{
    if (!(std::fabs(p[0]) < kGridLimit) || !(std::fabs(p[1]) < kGridLimit))
        return false;
    *out = CPlanPoint(static_cast<int>(p[0]), static_cast<int>(p[1]));
    return true;
}

float distanceOf(const CPlanPoint& a, const CPlanPoint& b)
{
    return Utils::distance(a.x, a.y, b.x, b.y);
}

bool holds(CWall* wall, const CPlanPoint& p)
{
    return wall->containsPoint(p.x, p.y);
}

QVector<CWall*> houseWalls()
{
    return g_house ? g_house->walls : QVector<CWall*>();
}

// Moves one end of a wall (which 0 start, 1 end), cutting that end square.
void moveEnd(CWall* wall, int which, const CPlanPoint& p)
{
    CPlanPoint ends[2] = {wall->startPoint, wall->endPoint};
    ends[which] = p;
    wall->setEndPoints(ends, which);
}

void rebuild(CWall* wall)
{
    wall->buildMesh();
}

// A square cut at a joint: the corners where the faces meet the line across the wall
// through its end point, unrounded until they become corners.
void squareJointCut(CWall* wall, int end)
{
    const CPlanPoint p = end == 0 ? wall->startPoint : wall->endPoint;
    const double* d = wall->direction;
    const double h = wall->getHalfThickness();
    const double face1[2] = {p.x + h * d[1], p.y - h * d[0]};
    const double face2[2] = {p.x - h * d[1], p.y + h * d[0]};
    wall->setCutCorners(end, face1, face2);
}

// The crossing of the line p + t·d (t >= 0) with the axis line of wall o, on the grid.
bool forwardCrossing(const CPlanPoint& p, const double d[2], const CWall* o, CPlanPoint* out)
{
    const double from[2] = {double(p.x), double(p.y)};
    const double axisStart[2] = {double(o->startPoint.x), double(o->startPoint.y)};
    double crossing[2] = {kNoCrossing, kNoCrossing};
    double t = -1.0;
    if (!Utils::intersectLines(from, d, axisStart, o->direction, crossing, &t))
        return false;
    if (t < 0 || (crossing[0] == kNoCrossing && crossing[1] == kNoCrossing))
        return false;
    return toGrid(crossing, out);
}

bool inDrawingList(const CObject* obj)
{
    CSceneMan* scene = CSceneMan::instance();
    if (!scene)
        return false;
    const std::list<CObject*> listed = scene->objects();
    return std::find(listed.begin(), listed.end(), obj) != listed.end();
}

// Takes obj out of the drawing list (every entry) and out of both selections.
void unlinkEverywhere(CObject* obj)
{
    if (g_house && g_house->selection == obj)
        g_house->selection = nullptr;
    CSceneMan* scene = CSceneMan::instance();
    if (!scene)
        return;
    while (inDrawingList(obj))
        scene->removeObject(obj, false);
    if (scene->getSelectedObject() == obj)
        scene->setSelectedObject(nullptr);
}

// Deletes an opening that a split takes off its wall: out of its rooms, the drawing
// list and the selections; with dropFromBill its catalogue items leave the model bill.
void retireOpening(CHomeObject* op, bool dropFromBill)
{
    if (g_house) {
        g_house->detachOpening(op);
        if (dropFromBill)
            g_house->modelBill.subtract(op->usageItems);
    }
    unlinkEverywhere(op);
    delete op;
}

// A new opening of the same class as source on part at pos, recorded in the house's
// rooms and drawn when the source was.
CWallOpening* recreateOpening(CWallOpening* source, CWall* part, double pos)
{
    CWallOpening* copy = nullptr;
    if (source->getKind() == KindDoor) {
        auto* door = new CWallDoor();
        const auto* old = static_cast<const CWallDoor*>(source);
        door->copyGeometry(*source);
        door->setWall(part);
        door->setPosition(pos);
        door->setHalfWidth(old->getHalfWidth());
        door->setHeight(old->getTop());
        door->setBottom(old->bottom);
        door->setFilePath(old->getFilePath());
        copy = door;
    } else {
        auto* window = new CWallWindow();
        const auto* old = static_cast<const CWallWindow*>(source);
        window->copyGeometry(*source);
        window->setWall(part);
        window->setHalfWidth(old->getHalfWidth());
        window->setTop(old->getTop());
        window->setBottom(old->getBottom());
        window->setPosition(pos);
        window->setFilePath(old->getFilePath());
        copy = window;
    }
    g_house->attachOpening(copy);
    const QString path = copy->getFilePath();
    // Without its model file the copy keeps the source's mesh, placed on the new wall.
    if (path.isEmpty() || !copy->loadModel(path))
        copy->updateTransform();
    if (inDrawingList(source) && !inDrawingList(copy))
        if (CSceneMan* scene = CSceneMan::instance())
            scene->addObject(copy);
    return copy;
}

// Cuts the walls of one joint of w (flag 0 its start, 1 its end); walls and ends list
// the other walls meeting there. The square-cut walls are rebuilt at once, or listed in
// rebuildLater when one is given (a batch rebuilds each wall once at its end).
void cutJoint(CWall* w, QVector<CWall*> walls, QVector<int> ends, int flag,
              std::vector<CWall*>* rebuildLater = nullptr)
{
    const auto rebuildOrList = [rebuildLater](CWall* wall) {
        if (rebuildLater)
            rebuildLater->push_back(wall);
        else
            rebuild(wall);
    };
    if (walls.isEmpty())
        return;
    walls.append(w);
    ends.append(flag);
    int a = kNoPair;
    int b = kNoPair;
    Utils::pickMitrePair(&a, &b, walls, ends);
    const int n = walls.size();

    if (a == kStraightPair) {
        for (int i = 0; i < n; ++i) {
            squareJointCut(walls[i], ends[i]);
            rebuildOrList(walls[i]);
        }
        return;
    }
    if (a < 0 || a >= n || b < 0 || b >= n)
        return;

    CWall* wa = walls[a];
    CWall* wb = walls[b];
    const int ea = ends[a];
    const int eb = ends[b];
    // Walking along A toward the joint and on along B away from it, each wall has one face
    // on the left and one on the right: the left faces cross at X1, the right ones at X2.
    // Each face line is the wall's axis moved by its own half thickness, so the corners
    // do not depend on where earlier cuts left them, and walls of unequal thickness meet
    // where their faces do.
    const int aLeft = ea == 1 ? 2 : 1;
    const int bLeft = eb == 0 ? 2 : 1;
    const auto facePoint = [](const CWall* wall, int face, const CPlanPoint& p, double out[2]) {
        const double h = face == 1 ? wall->getHalfThickness() : -wall->getHalfThickness();
        out[0] = p.x + h * wall->direction[1];
        out[1] = p.y - h * wall->direction[0];
    };
    // A's lines run from its far end toward the joint; B's along B.
    const CPlanPoint& aFar = ea == 0 ? wa->endPoint : wa->startPoint;
    const double sa = ea == 0 ? -1.0 : 1.0;
    const double da[2] = {sa * wa->direction[0], sa * wa->direction[1]};
    const auto cross = [&](int aFace, int bFace, double out[2], double* t) {
        double p[2];
        double q[2];
        facePoint(wa, aFace, aFar, p);
        facePoint(wb, bFace, wb->startPoint, q);
        return Utils::intersectLines(p, da, q, wb->direction, out, t);
    };
    double x1[2];
    double x2[2];
    double t1 = 0.0;
    double t2 = 0.0;
    if (!cross(aLeft, bLeft, x1, &t1) || !cross(3 - aLeft, 3 - bLeft, x2, &t2) || !(t1 > 0) || !(t2 > 0))
        return;
    const double gap = std::hypot(x1[0] - x2[0], x1[1] - x2[1]);
    if (!(gap > 0) || !std::isfinite(gap))
        return;
    wa->setCutCorners(ea, aLeft == 1 ? x1 : x2, aLeft == 1 ? x2 : x1);
    wb->setCutCorners(eb, bLeft == 1 ? x1 : x2, bLeft == 1 ? x2 : x1);

    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        squareJointCut(walls[i], ends[i]);
        rebuildOrList(walls[i]);
    }
}

// p moved straight across onto host's axis (truncated), unless it lies on it already.
CPlanPoint axisPointOf(const CWall* host, const CPlanPoint& p)
{
    const double* hd = host->direction;
    const double along = (double(p.x) - host->startPoint.x) * hd[0] + (double(p.y) - host->startPoint.y) * hd[1];
    const double across = (double(p.x) - host->startPoint.x) * hd[1] - (double(p.y) - host->startPoint.y) * hd[0];
    if (std::fabs(across) < 0.5)
        return p;
    const double foot[2] = {host->startPoint.x + along * hd[0], host->startPoint.y + along * hd[1]};
    CPlanPoint x;
    return toGrid(foot, &x) ? x : p;
}

// Where a wall whose end lies in host meets host's axis: the crossing of the line
// from + t·dir (the wall's own line, toward that end) with the axis, truncated; when the
// wall runs along the host, or the crossing lies outside the host, the end moved straight
// across onto the axis.
CPlanPoint axisMeeting(CWall* host, const CPlanPoint& from, const double dir[2], const CPlanPoint& end)
{
    CPlanPoint x;
    if (forwardCrossing(from, dir, host, &x) && holds(host, x))
        return x;
    return axisPointOf(host, end);
}

// Whether p lies on host's axis strictly between its ends (a point to split it at).
bool liesInside(const CWall* host, const CPlanPoint& p)
{
    if (p == host->startPoint || p == host->endPoint)
        return false;
    const double along = (double(p.x) - host->startPoint.x) * host->direction[0] +
                         (double(p.y) - host->startPoint.y) * host->direction[1];
    return along > 0 && along < host->getLength();
}

// Replaces host by two walls meeting at p.
void splitHost(CWall* host, const CPlanPoint& p)
{
    auto* first = new CWall();
    const CPlanPoint firstEnds[2] = {host->startPoint, p};
    first->setEndPoints(firstEnds, 2);
    first->createModel();
    auto* second = new CWall();
    const CPlanPoint secondEnds[2] = {p, host->endPoint};
    second->setEndPoints(secondEnds, 2);
    second->createModel();
    Utils::moveOpeningsToSplitWalls(host, first, second);
}

} // namespace

void Utils::trimWallsAtWall(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const QVector<CWall*> walls = houseWalls();
    const CPlanPoint ws = w->startPoint;
    const CPlanPoint we = w->endPoint;
    CPlanSegment along;
    makeSegment(ws.x, ws.y, we.x, we.y, &along);

    for (CWall* o : walls) {
        if (o == w)
            continue;
        const CPlanPoint os = o->startPoint;
        const CPlanPoint oe = o->endPoint;
        if (holds(w, os) || holds(w, oe))
            continue;

        // The crossing first: only a wall that w crosses needs the probes of its ends
        // against every other wall (a pass over the whole list for each wall would make
        // one stroke quadratic in the house's size).
        CPlanSegment other;
        makeSegment(os.x, os.y, oe.x, oe.y, &other);
        double crossing[2] = {0.0, 0.0};
        double ta = -2.0;
        double tb = -2.0;
        intersectSegments(along, other, crossing, &ta, &tb);
        if (ta < 0 || ta > 1 || tb < 0 || tb > 1)
            continue;
        CPlanPoint x;
        if (!toGrid(crossing, &x))
            continue;

        const float toStart = distanceOf(x, os);
        const float toEnd = distanceOf(x, oe);
        const double oLength = o->getLength();
        const double wLength = w->getLength();
        if (toStart > oLength || toEnd > oLength || distanceOf(x, ws) > wLength ||
            distanceOf(x, we) > wLength)
            continue;

        const double* d = o->direction;
        const CPlanPoint ps(static_cast<int>(os.x - kProbeStep * d[0]),
                            static_cast<int>(os.y - kProbeStep * d[1]));
        const CPlanPoint pe(static_cast<int>(oe.x + kProbeStep * d[0]),
                            static_cast<int>(oe.y + kProbeStep * d[1]));
        bool startCovered = false;
        bool endCovered = false;
        for (CWall* third : walls) {
            if (third == o || third == w)
                continue;
            startCovered = startCovered || holds(third, ps);
            endCovered = endCovered || holds(third, pe);
        }
        if (startCovered && endCovered)
            continue;

        if (!startCovered && toStart <= kTrimReach) {
            moveEnd(o, 0, x);
            rebuild(o);
        } else if (!endCovered && toEnd <= kTrimReach) {
            moveEnd(o, 1, x);
            rebuild(o);
        }
    }
}

void Utils::trimWallStart(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const CPlanPoint s = w->startPoint;
    const CPlanPoint e = w->endPoint;
    float best = kNoNearest;
    bool found = false;
    CPlanPoint candidate;
    for (CWall* o : houseWalls()) {
        if (o == w)
            continue;
        if (holds(o, s))
            return;
        // A wall that ends on o, or whose part beyond o is the shorter, meets o with its
        // end: the start was not an overshoot and stays where it was drawn.
        if (holds(o, e))
            continue;
        CPlanPoint x;
        if (!forwardCrossing(s, w->direction, o, &x))
            continue;
        const float reach = distanceOf(x, s);
        if (!(distanceOf(x, e) > reach))
            continue;
        if (holds(o, x) && holds(w, x) && reach <= kTrimReach && reach < best) {
            best = reach;
            candidate = x;
            found = true;
        }
    }
    if (found)
        moveEnd(w, 0, candidate);
}

void Utils::trimWallEnd(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const CPlanPoint s = w->startPoint;
    const CPlanPoint e = w->endPoint;
    const double back[2] = {-w->direction[0], -w->direction[1]};
    const double wLength = w->getLength();
    const int half = w->getHalfThickness();
    float best = kNoFarthest;
    bool found = false;
    CPlanPoint candidate;
    for (CWall* o : houseWalls()) {
        if (o == w || holds(o, e))
            continue;
        CPlanPoint x;
        if (!forwardCrossing(e, back, o, &x))
            continue;
        const CPlanPoint os = o->startPoint;
        const CPlanPoint oe = o->endPoint;
        const double oLength = o->getLength();
        const float toStart = distanceOf(x, os);
        const float toEnd = distanceOf(x, oe);
        const float fromEnd = distanceOf(x, e);
        const float fromStart = distanceOf(x, s);
        if (toStart > oLength || toEnd > oLength || fromEnd > wLength || fromStart > wLength)
            continue;
        if (!holds(o, x) || !holds(w, x) || !(fromEnd > best) || fromStart < 2.0f * half)
            continue;
        best = fromEnd;
        if (toStart < half)
            moveEnd(o, 0, x);
        else if (toEnd < half)
            moveEnd(o, 1, x);
        candidate = x;
        found = true;
    }
    if (found)
        moveEnd(w, 1, candidate);
}

int Utils::findJoinedWalls(CWall* w, QVector<CWall*>& walls, QVector<int>& ends)
{
    if (!w)
        return walls.size();
    DocumentLock lock;
    const CPlanPoint s = w->startPoint;
    const CPlanPoint e = w->endPoint;
    for (CWall* o : houseWalls()) {
        if (o == w)
            continue;
        if (o->startPoint == s || o->startPoint == e) {
            walls.append(o);
            ends.append(0);
        } else if (o->endPoint == s || o->endPoint == e) {
            walls.append(o);
            ends.append(1);
        }
    }
    return walls.size();
}

void Utils::collectWallsAtEnds(CWall* w, QVector<CWall*>& startWalls, QVector<int>& startEnds,
                               QVector<CWall*>& endWalls, QVector<int>& endEnds)
{
    if (!w)
        return;
    DocumentLock lock;
    auto collect = [](CWall* o, const CPlanPoint& p, QVector<CWall*>& walls, QVector<int>& ends) {
        if (o->startPoint == p) {
            walls.append(o);
            ends.append(0);
        } else if (o->endPoint == p) {
            walls.append(o);
            ends.append(1);
        }
    };
    for (CWall* o : houseWalls()) {
        if (o == w)
            continue;
        collect(o, w->startPoint, startWalls, startEnds);
        collect(o, w->endPoint, endWalls, endEnds);
    }
}

void Utils::pickMitrePair(int* a, int* b, const QVector<CWall*>& walls, const QVector<int>& ends)
{
    const int n = std::min(walls.size(), ends.size());
    auto away = [&](int i, double out[2]) {
        const double sign = ends[i] == 0 ? 1.0 : -1.0;
        out[0] = sign * walls[i]->direction[0];
        out[1] = sign * walls[i]->direction[1];
    };
    double smallest = kNoPairDot;
    int bi = -1;
    int bj = -1;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (walls[i] == walls[j] || !walls[i] || !walls[j])
                continue;
            double di[2];
            double dj[2];
            away(i, di);
            away(j, dj);
            const double dot = di[0] * dj[0] + di[1] * dj[1];
            if (dot < smallest) {
                smallest = dot;
                bi = i;
                bj = j;
            }
        }
    }
    if (bi < 0)
        return;
    double di[2];
    double dj[2];
    away(bi, di);
    away(bj, dj);
    if (std::fabs(di[1] * dj[0] - di[0] * dj[1]) > kStraightCross) {
        *a = bj;
        *b = bi;
    } else {
        *a = kStraightPair;
    }
}

void Utils::updateWallJoints(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    QVector<CWall*> startWalls;
    QVector<int> startEnds;
    QVector<CWall*> endWalls;
    QVector<int> endEnds;
    collectWallsAtEnds(w, startWalls, startEnds, endWalls, endEnds);
    cutJoint(w, startWalls, startEnds, 0);
    cutJoint(w, endWalls, endEnds, 1);
}

void Utils::joinWallEnds(const QVector<CWall*>& unjoined)
{
    if (!g_house || unjoined.isEmpty())
        return;
    DocumentLock lock;
    const QVector<CWall*>& walls = g_house->walls;
    const std::unordered_set<const CWall*> wanted(unjoined.begin(), unjoined.end());
    // Every wall end by its point, in list order: the same walls collectWallsAtEnds finds,
    // without a scan of the whole list per end.
    struct End
    {
        CWall* wall;
        int flag;
    };
    const auto key = [](const CPlanPoint& p) {
        return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
    };
    std::unordered_map<std::uint64_t, std::vector<End>> byPoint;
    std::vector<std::uint64_t> points;  // in the order first met, so that the result never
                                        // depends on the hash order
    for (CWall* w : walls) {
        if (!w)
            continue;
        for (int flag = 0; flag < 2; ++flag) {
            const std::uint64_t k = key(flag == 0 ? w->startPoint : w->endPoint);
            std::vector<End>& at = byPoint[k];
            if (at.empty())
                points.push_back(k);
            // A wall whose two ends coincide meets itself once, as collectWallsAtEnds sees it.
            if (at.empty() || at.back().wall != w)
                at.push_back({w, flag});
        }
    }
    // The corners as they were, so that only walls whose corners move are rebuilt (walls
    // continuing each other in a line keep their square ends).
    std::unordered_map<const CWall*, std::array<CPlanPoint, 5>> before;
    const auto remember = [&before](const CWall* w) {
        if (before.count(w) == 0) {
            std::array<CPlanPoint, 5> c;
            std::copy(w->cornerPoints, w->cornerPoints + 5, c.begin());
            before.emplace(w, c);
        }
    };
    std::vector<CWall*> touched;
    for (std::uint64_t k : points) {
        const std::vector<End>& at = byPoint[k];
        if (at.size() < 2)
            continue;
        const bool anyWanted =
            std::any_of(at.begin(), at.end(), [&](const End& e) { return wanted.count(e.wall) != 0; });
        if (!anyWanted)
            continue;
        // As updateWallJoints on the last wall of the list at this point joins it: the
        // others listed before it in list order.
        for (const End& e : at)
            remember(e.wall);
        QVector<CWall*> others;
        QVector<int> ends;
        for (size_t i = 0; i + 1 < at.size(); ++i) {
            others.append(at[i].wall);
            ends.append(at[i].flag);
        }
        cutJoint(at.back().wall, others, ends, at.back().flag, &touched);
        for (const End& e : at)
            touched.push_back(e.wall);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (CWall* w : walls)
        if (std::binary_search(touched.begin(), touched.end(), w) &&
            !std::equal(w->cornerPoints, w->cornerPoints + 5, before[w].begin()))
            rebuild(w);
}

bool Utils::splitWallsAtEnds(CWall* w, bool snap)
{
    if (!w)
        return false;
    DocumentLock lock;
    CPlanPoint s = w->startPoint;
    CPlanPoint e = w->endPoint;
    CWall* startHost = nullptr;
    CWall* endHost = nullptr;
    for (CWall* o : houseWalls()) {
        if (o == w)
            continue;
        const bool hasStart = holds(o, s);
        const bool hasEnd = holds(o, e);
        if (hasStart && hasEnd)
            return false;
        if (hasStart && s != o->startPoint && s != o->endPoint)
            startHost = o;
        else if (hasEnd && e != o->startPoint && e != o->endPoint)
            endHost = o;
    }

    const double* d = w->direction;
    const double back[2] = {-d[0], -d[1]};
    CPlanPoint startSplit = s;
    CPlanPoint endSplit = e;
    if (snap) {
        auto onAxis = [](const CPlanPoint& from, const double dir[2], const CWall* host,
                         CPlanPoint* p) {
            const double q[2] = {double(from.x), double(from.y)};
            const double axisStart[2] = {double(host->startPoint.x), double(host->startPoint.y)};
            double crossing[2];
            double t = 0.0;
            CPlanPoint x;
            if (Utils::intersectLines(q, dir, axisStart, host->direction, crossing, &t) &&
                toGrid(crossing, &x))
                *p = x;
        };
        if (startHost)
            onAxis(e, back, startHost, &s);
        if (endHost)
            onAxis(s, d, endHost, &e);
        const CPlanPoint ends[2] = {s, e};
        w->setEndPoints(ends, 2);
        startSplit = s;
        endSplit = e;
    } else {
        // The drawn wall stays as drawn; its host is split where the wall's line meets the
        // host's axis, so that the host's parts stay in line.
        if (startHost)
            startSplit = axisMeeting(startHost, e, back, s);
        if (endHost)
            endSplit = axisMeeting(endHost, s, d, e);
    }

    if (startHost && liesInside(startHost, startSplit))
        splitHost(startHost, startSplit);
    if (endHost && liesInside(endHost, endSplit))
        splitHost(endHost, endSplit);
    return true;
}

void Utils::moveOpeningsToSplitWalls(CWall* old, CWall* first, CWall* second)
{
    if (!old || !first || !second || !g_house)
        return;
    DocumentLock lock;
    CHouse* house = g_house;
    const int q = house->walls.indexOf(old);
    const double cut = static_cast<int>(first->getLength());
    const CPlanPoint split = first->endPoint;

    // The parts carry the host's thickness and height before openings are placed on them,
    // so that a door keeps its height and each opening its depth.
    for (CWall* part : {first, second}) {
        part->setHalfThickness(old->getHalfThickness());
        part->setHeight(old->getHeight());
    }

    const QVector<CHomeObject*> openings = old->openings;
    for (int i = 0; i < openings.size(); ++i) {
        CHomeObject* op = openings[i];
        CWallOpening* opening = CWallOpening::from(op);
        const double s = old->openingBounds[2 * i + 1];
        const double e = old->openingBounds[2 * i + 2];
        CWall* part = s < cut ? first : second;
        const double shift = part == first ? 0.0 : cut;
        // An opening across the split point goes, and so does one that would not fit
        // its part (possible only when the split point lies off the host's axis).
        const bool fits = s - shift >= 0 && e - shift <= part->getLength() &&
                          part->openingCount() < CWall::maxOpenings;
        if (!opening || op->containsPoint(split.x, split.y) || !fits) {
            retireOpening(op, true);
            continue;
        }
        const int k = part->openingCount();
        part->openingBounds[2 * k + 1] = s - shift;
        part->openingBounds[2 * k + 2] = e - shift;
        CWallOpening* copy = recreateOpening(opening, part, opening->getPosition() - shift);
        retireOpening(op, false);
        part->openings.append(copy);
    }
    old->openings.clear();
    old->openingBounds[0] = 0.0;
    old->openingBounds[1] = old->getLength();

    for (CWall* part : {first, second}) {
        part->openingBounds[0] = 0.0;
        part->openingBounds[2 * part->openingCount() + 1] = part->getLength();
        part->baseMaterial = old->baseMaterial;
        part->stripMaterial = old->stripMaterial;
        part->usageItems = old->usageItems;
        part->materialApplied = old->materialApplied;
        part->textureCount = old->textureCount;
        for (int f = 0; f < 2; ++f) {
            part->faceMaterial[f] = old->faceMaterial[f];
            part->faceProducts[f] = old->faceProducts[f];
            part->texWidth[f] = old->texWidth[f];
            part->texHeight[f] = old->texHeight[f];
            part->texOffset[f] = old->texOffset[f];
            part->texOffsetAux[f] = old->texOffsetAux[f];
            part->textureAngle[f] = old->textureAngle[f];
        }
    }

    // The host goes: out of the list (the parts take its place), the drawing list and
    // the selections (its openings have left the selections as they were retired).
    if (q >= 0) {
        house->walls[q] = first;
        house->walls.insert(q + 1, second);
    } else {
        house->walls.append(first);
        house->walls.append(second);
    }
    unlinkEverywhere(old);
    delete old;

    // A face laid with one product shows that product's picture on both parts.
    for (int f = 0; f < 2; ++f) {
        if (first->faceProducts[f].size() != 1)
            continue;
        const MaterialInfo& product = first->faceProducts[f].first();
        house->setGroundTexture(product.filePath, &product);
        CTexture* texture = house->workTexture;
        if (!texture || texture->getTextureId() == CTexture::kNoId)
            continue;
        for (CWall* part : {first, second})
            if (part->textureIds.size() > f)
                part->textureIds[f] = texture->getTextureId();
    }

    updateWallJoints(first);
    updateWallJoints(second);
    CSceneMan* scene = CSceneMan::instance();
    for (CWall* part : {first, second}) {
        rebuild(part);
        if (scene)
            scene->addObject(part);
    }
}
