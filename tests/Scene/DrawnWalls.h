#pragma once
#include "Scene/House.h"
#include "plan/PlanPoint.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "rooms/RoomDetection.h"
#include "walledit/WallSplitting.h"
#include "walledit/WallTrimming.h"

#include <cmath>

namespace fixtures {

// A wall drawn in the house editor from a to b (Shift not held): trimmed against the walls
// it meets, splitting the walls it ends on, added to the house and joined to its
// neighbours; then rooms are detected and every wall is rebuilt. Null when the editor
// refuses the wall. The house owns what it holds.
inline CWall* drawWall(CHouse& house, CPlanPoint a, CPlanPoint b, int halfThickness = 15)
{
    CWall drawn;
    drawn.setHalfThickness(halfThickness);
    const CPlanPoint ends[2] = {a, b};
    drawn.setEndPoints(ends, 2);
    WallTrimming::trimWallStart(&drawn);
    WallTrimming::trimWallEnd(&drawn);
    WallTrimming::trimWallsAtWall(&drawn);
    if (!drawn.isValid())
        return nullptr;
    auto* copy = new CWall(drawn, 0);
    copy->createModel();
    if (!WallSplitting::splitWallsAtEnds(copy, false) || !copy->isValid()) {
        delete copy;
        return nullptr;
    }
    house.walls.append(copy);
    Utils::updateWallJoints(copy);
    RoomDetection::detectRooms();
    for (CWall* w : house.walls)
        w->buildMesh(0, 0.0, 0.0);
    return copy;
}

// Signed distance of a plan point from a face line of a wall (face 1 or 2, the line at
// half thickness from the axis), positive outward of that face.
inline double offFace(const CWall& wall, const CPlanPoint& p, int face)
{
    const double* d = wall.direction;
    // Face 1 lies along (sin, -cos) of the direction, face 2 opposite.
    const double n[2] = {face == 1 ? d[1] : -d[1], face == 1 ? -d[0] : d[0]};
    const double across = (p.x - wall.startPoint.x) * n[0] + (p.y - wall.startPoint.y) * n[1];
    return across - wall.getHalfThickness();
}

// Distance along the wall from its start.
inline double alongWall(const CWall& wall, const CPlanPoint& p)
{
    return (p.x - wall.startPoint.x) * wall.direction[0] + (p.y - wall.startPoint.y) * wall.direction[1];
}

// Area of a room's polygon through the wall axes (its nodes), by the shoelace formula.
inline double axisArea(const CRoom& room)
{
    double twice = 0.0;
    for (int i = 0; i < room.nodeCount; ++i) {
        const CPlanPoint& a = room.nodes[size_t(i)];
        const CPlanPoint& b = room.nodes[size_t((i + 1) % room.nodeCount)];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(twice) / 2.0;
}

} // namespace fixtures
