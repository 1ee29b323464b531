#include <GL/glew.h>

#include "Scene/Room.h"

#include "Scene/RoomPlanMaths.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A room's relation to the walls: which wall runs along each edge, on which side, and the
// inner outline between the wall faces.

using namespace RoomPlanMaths;

namespace {

// Corners whose edge directions are parallel keep the first offset point.
constexpr float kParallel = 0.009999999776482582f;
// A wall runs along an edge when the sine of the angle between them is below this.
constexpr double kAlongEdge = 0.1;

// Whether a wall runs along the edge from a to b (not across it).
bool runsAlong(const double dir[2], const CPlanPoint& a, const CPlanPoint& b)
{
    const double ex = double(std::int64_t(b.x) - a.x);
    const double ey = double(std::int64_t(b.y) - a.y);
    const double length = std::hypot(ex, ey);
    return length > 0 && std::fabs(ex * dir[1] - ey * dir[0]) < kAlongEdge * length;
}

} // namespace

void CRoom::relateWalls(const QVector<CWall*>& walls)
{
    std::vector<RoomWallGeometry> geometry(size_t(walls.size()));
    for (int k = 0; k < walls.size(); ++k) {
        RoomWallGeometry& g = geometry[size_t(k)];
        g.wall = walls[k];
        if (!g.wall)
            continue;
        g.wall->getCorners(g.corners);
        g.wall->getDirection(g.direction);
        g.halfThickness = g.wall->getHalfThickness();
    }
    relateWalls(geometry, [n = walls.size()](const CPlanPoint&, std::vector<int>& out) {
        out.resize(size_t(n));
        for (int k = 0; k < n; ++k)
            out[size_t(k)] = k;
    });
}

void CRoom::relateWalls(const std::vector<RoomWallGeometry>& walls, const NearWalls& nearWalls)
{
    const int edges = nodeCount;
    relatedWalls.clear();
    if (edges <= 0 || int(nodes.size()) < edges + 1) {
        sideFlags.clear();
        innerOutline.clear();
        return;
    }
    RoomRelation relation;
    relateEdges(nodes.data(), edges, walls, nearWalls, relation);
    reportUnrelatedEdges(relation.match, int(walls.size()));
    takeRelation(relation.match.data(), relation.sideFlags.data(), relation.innerOutline.data(), relation.area,
                 walls);
}

void CRoom::relateEdges(const CPlanPoint* nodes, int edges, const std::vector<RoomWallGeometry>& walls,
                        const NearWalls& nearWalls, RoomRelation& relation)
{
    // 1-2. The first wall that runs along each edge and whose footprint holds its midpoint.
    std::vector<int>& match = relation.match;
    match.assign(size_t(edges), -1);
    std::vector<int>& candidates = relation.candidates;
    for (int i = 0; i < edges; ++i) {
        const CPlanPoint mid = edgeMidpoint(nodes[i], nodes[i + 1]);
        nearWalls(mid, candidates);
        for (int k : candidates) {
            if (k < 0 || k >= int(walls.size()) || !walls[size_t(k)].wall)
                continue;
            const RoomWallGeometry& wall = walls[size_t(k)];
            if (Utils::pointInQuad(mid.x, mid.y, wall.corners) && runsAlong(wall.direction, nodes[i], nodes[i + 1])) {
                match[size_t(i)] = k;
                break;
            }
        }
    }

    // 4. The side of each wall that faces the room: the room lies on the left of every
    // edge of a counter-clockwise polygon and on the right of a clockwise one, however
    // narrow it is. Face 1 lies along (sin, -cos) of the wall's direction.
    const bool counterClockwise = twiceSignedArea(nodes, edges) > 0;
    std::vector<int>& flags = relation.sideFlags;
    flags.assign(size_t(edges), 0);
    for (int i = 0; i < edges; ++i) {
        if (match[size_t(i)] < 0)
            continue;
        const double* dir = walls[size_t(match[size_t(i)])].direction;
        const CPlanPoint& a = nodes[i];
        const CPlanPoint& b = nodes[i + 1];
        const double ex = double(std::int64_t(b.x) - a.x);
        const double ey = double(std::int64_t(b.y) - a.y);
        // The normal toward the room.
        const double rx = counterClockwise ? -ey : ey;
        const double ry = counterClockwise ? ex : -ex;
        flags[size_t(i)] = rx * dir[1] - ry * dir[0] > 0 ? 1 : 0;
    }

    // 5. The inner outline: each node moved off both its walls by half their thickness
    // plus 1, at the crossing of the two moved edge lines. The crossing is worked out in
    // double, multiplying before dividing, so that square walls give the whole centimetres
    // of their faces (single precision truncated many corners a centimetre short).
    const auto inward = [&](int edge, float out[2]) {
        out[0] = out[1] = 0.0f;
        if (match[size_t(edge)] < 0)
            return; // no wall: the edge is not moved
        const RoomWallGeometry& wall = walls[size_t(match[size_t(edge)])];
        const double* dir = wall.direction;
        const CVector3 n = normalizeVector(
            crossProduct(CVector3(float(dir[0]), 0.0f, float(dir[1])), CVector3(0.0f, 1.0f, 0.0f)));
        const float offset = float(wall.halfThickness + 1);
        const float sign = flags[size_t(edge)] == 1 ? -1.0f : 1.0f;
        out[0] = sign * n.x * offset;
        out[1] = sign * n.z * offset;
    };
    std::vector<CPlanPoint>& inner = relation.innerOutline;
    inner.assign(size_t(edges) + 1, CPlanPoint());
    // Each edge's move, worked out once for the two nodes it joins.
    std::vector<float>& moves = relation.moves;
    moves.resize(2 * size_t(edges));
    for (int r = 0; r < edges; ++r)
        inward(r, &moves[2 * size_t(r)]);
    for (int r = 0; r < edges; ++r) {
        const int previous = (r - 1 + edges) % edges;
        const CPlanPoint& node = nodes[r];
        const CPlanPoint& before = nodes[previous];
        const CPlanPoint& after = nodes[(r + 1) % edges];
        const double e1[2] = {double(std::int64_t(node.x) - before.x), double(std::int64_t(node.y) - before.y)};
        const double e2[2] = {double(std::int64_t(after.x) - node.x), double(std::int64_t(after.y) - node.y)};
        const float* m1 = &moves[2 * size_t(previous)];
        const float* m2 = &moves[2 * size_t(r)];
        const double p1[2] = {double(node.x) + m1[0], double(node.y) + m1[1]};
        const double p2[2] = {double(node.x) + m2[0], double(node.y) + m2[1]};
        const double g = e1[0] * e2[1] - e1[1] * e2[0];
        double x = p1[0], y = p1[1];
        if (std::fabs(g) > kParallel) {
            const double d[2] = {p2[0] - p1[0], p2[1] - p1[1]};
            const double h = d[0] * e2[1] - d[1] * e2[0];
            x = p1[0] + e1[0] * h / g;
            y = p1[1] + e1[1] * h / g;
        }
        inner[size_t(r)] = CPlanPoint(truncated(x), truncated(y));
    }
    inner[size_t(edges)] = inner[0];

    // 6. The floor between the faces. An outline turned inside out (walls thicker than the
    // room is wide) encloses no floor.
    const double twiceInner = twiceSignedArea(inner.data(), edges);
    relation.area = (counterClockwise ? twiceInner : -twiceInner) > 0 ? std::fabs(twiceInner) / 2.0 : 0.0;
}

void CRoom::reportUnrelatedEdges(const std::vector<int>& match, int wallCount)
{
    // 3. An edge without a wall is reported (and left empty).
    bool reported = false;
    for (int i = 0; i < int(match.size()); ++i) {
        const int k = match[size_t(i)];
        if (k >= wallCount)
            std::printf("Serious Error(Room line 892): Node[%d] of room has [bad] related wall!!\n", i);
        else if (k < 0)
            std::printf("Serious Error(Room line 896): Node[%d] of room has [no] related wall!!\n", i);
        reported = reported || k >= wallCount || k < 0;
    }
    if (reported)
        std::fflush(stdout);
}

void CRoom::takeRelation(const int* match, const int* flags, const CPlanPoint* inner, double innerArea,
                         const std::vector<RoomWallGeometry>& walls)
{
    const int edges = nodeCount;
    relatedWalls.fill(nullptr, edges);
    for (int i = 0; i < edges; ++i) {
        const int k = match[i];
        if (k >= 0 && k < int(walls.size()))
            relatedWalls[i] = walls[size_t(k)].wall;
    }
    sideFlags.assign(flags, flags + edges);
    innerOutline.assign(inner, inner + edges + 1);
    innerRegion.createPolygonRgn(innerOutline.data(), edges, ALTERNATE);
    area = innerArea;
}

