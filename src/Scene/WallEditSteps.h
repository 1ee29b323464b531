#pragma once
// The small steps that trimming, joining and splitting walls share (walledit/WallTrimming.cpp,
// UtilsWallJoints.cpp, walledit/WallSplitting.cpp).
#include "Scene/House.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "plan/PlanPoint.h"

#include <QVector>

#include <cmath>

namespace WallEdit {

// The output of a line crossing before it is computed.
constexpr double kNoCrossing = 5e8;
// Crossings farther out than this cannot lie in any wall; they are not converted.
constexpr double kGridLimit = 1e9;

// p truncated to the grid; false when it is not a number or far outside the plan.
inline bool toGrid(const double p[2], CPlanPoint* out)
{
    if (!(std::fabs(p[0]) < kGridLimit) || !(std::fabs(p[1]) < kGridLimit))
        return false;
    *out = CPlanPoint(static_cast<int>(p[0]), static_cast<int>(p[1]));
    return true;
}

inline float distanceOf(const CPlanPoint& a, const CPlanPoint& b)
{
    return Utils::distance(a.x, a.y, b.x, b.y);
}

inline bool holds(CWall* wall, const CPlanPoint& p)
{
    return wall->containsPoint(p.x, p.y);
}

inline QVector<CWall*> houseWalls()
{
    return g_house ? g_house->walls : QVector<CWall*>();
}

inline void rebuild(CWall* wall)
{
    wall->buildMesh();
}

// The crossing of the line p + t·d (t >= 0) with the axis line of wall o, on the grid.
inline bool forwardCrossing(const CPlanPoint& p, const double d[2], const CWall* o, CPlanPoint* out)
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

} // namespace WallEdit
