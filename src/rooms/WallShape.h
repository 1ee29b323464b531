#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "rooms/DetectionKeys.h"

#include "Scene/ObjectType.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "plan/PlanBoxGrid.h"
#include "plan/PlanPoint.h"

#include <QPoint>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace RoomDetection::detail {

// A cut within about 1.25 degrees of the wall direction is ignored (as CWall does).
constexpr double kMinCutCross = 0.021816616877913475;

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

    // The four comparisons are joined without branching: the grid hands each point test
    // walls whose boxes hold the point or not in no predictable order.
    bool inBox(const CPlanPoint& p) const
    {
        return (p.x >= box.minX) & (p.x <= box.maxX) & (p.y >= box.minY) & (p.y <= box.maxY);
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

} // namespace RoomDetection::detail
