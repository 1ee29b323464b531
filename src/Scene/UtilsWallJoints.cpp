// Joints of walls: finding the walls that meet at an end and mitring the ends that meet at
// a joint (square cuts where no pair continues), one wall at a time or many at once.
#include "Scene/Utils.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Wall.h"
#include "Scene/WallEditSteps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace WallEdit;

namespace {

// Away directions whose cross product is at most this continue each other in a line.
const double kStraightCross = 0.02;
// Start value of the smallest dot product of a joint's pair.
const double kNoPairDot = 1.0;
// Index values a joint's pair search starts from.
const int kNoPair = -100;
const int kStraightPair = -1;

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

} // namespace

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
