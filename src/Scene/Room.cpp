#include <GL/glew.h>

#include "Scene/Room.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/Carpet.h"
#include "Scene/Ceiling.h"
#include "Scene/ElementRecord.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/MaterialCounter.h"
#include "plan/Plan.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "platform/WorkingFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Straight points: the cross product of the unit directions to both neighbours below
// 0.08 (about 4.6 degrees from straight), in single precision.
constexpr float kStraight = 0.07999999821186066f;
// Corners whose edge directions are parallel keep the first offset point.
constexpr float kParallel = 0.009999999776482582f;
// A wall runs along an edge when the sine of the angle between them is below this.
constexpr double kAlongEdge = 0.1;
constexpr GLuint kFloorPickName = 1000;

std::int64_t squaredDistance(const CPlanPoint& a, const CPlanPoint& b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

double turnCross(const CPlanPoint& a, const CPlanPoint& b, const CPlanPoint& c)
{
    return ::turnCross(a.x, a.y, b.x, b.y, c.x, c.y);
}

// The midpoint of an edge, each coordinate truncated toward zero.
CPlanPoint edgeMidpoint(const CPlanPoint& a, const CPlanPoint& b)
{
    return CPlanPoint(static_cast<int>((std::int64_t(a.x) + b.x) / 2), static_cast<int>((std::int64_t(a.y) + b.y) / 2));
}

// Float to int, truncated toward zero and kept within int.
int truncated(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(v);
}

// Twice the signed area of a ring (positive counter-clockwise), from 64-bit products.
double twiceSignedArea(const CPlanPoint* pts, int n)
{
    std::int64_t twice = 0;
    for (int i = 0; i < n; ++i) {
        const CPlanPoint& a = pts[i];
        const CPlanPoint& b = pts[(i + 1) % n];
        twice += std::int64_t(a.x) * b.y - std::int64_t(b.x) * a.y;
    }
    return double(twice);
}

// Whether a wall runs along the edge from a to b (not across it).
bool runsAlong(const double dir[2], const CPlanPoint& a, const CPlanPoint& b)
{
    const double ex = double(std::int64_t(b.x) - a.x);
    const double ey = double(std::int64_t(b.y) - a.y);
    const double length = std::hypot(ex, ey);
    return length > 0 && std::fabs(ex * dir[1] - ey * dir[0]) < kAlongEdge * length;
}

// Removes position `pos` from the first m entries of idx.
void removePosition(int* idx, int m, int pos)
{
    std::memmove(idx + pos, idx + pos + 1, sizeof(int) * size_t(m - pos - 1));
}

// Whether every probe t·a + (1 - t)·b, t = 0.1 .. 0.9, lies in the polygon.
bool diagonalInside(const CPlanPoint& a, const CPlanPoint& b, const std::vector<CPlanPoint>& polygon)
{
    float t = 0.1f;
    for (int k = 0; k < 9; ++k, t += 0.1f) {
        const float x = t * float(a.x) + (1.0f - t) * float(b.x);
        const float y = t * float(a.y) + (1.0f - t) * float(b.y);
        if (!pointInPolygon(truncated(x), truncated(y), polygon.data(), int(polygon.size())))
            return false;
    }
    return true;
}

} // namespace

// ---- Polygon operations ----

double turnCross(int ax, int ay, int bx, int by, int cx, int cy)
{
    const std::int64_t cross = (std::int64_t(bx) - ax) * (std::int64_t(cy) - by) -
                               (std::int64_t(by) - ay) * (std::int64_t(cx) - bx);
    return static_cast<double>(cross);
}

int findEar(const CPlanPoint* pts, const int* idx, int m, int ear[3], bool positive)
{
    if (!pts || !idx || !ear || m <= 3)
        return 1;
    for (int i = 0; i < m; ++i) {
        const int a = (i - 1 + m) % m;
        const int b = i;
        const int c = (i + 1) % m;
        const double t = turnCross(pts[idx[a]], pts[idx[b]], pts[idx[c]]);
        if ((positive && t < 0) || (!positive && t > 0))
            continue;
        const CPlanPoint triangle[3] = {pts[idx[a]], pts[idx[b]], pts[idx[c]]};
        bool holdsVertex = false;
        for (int j = 0; j < m && !holdsVertex; ++j) {
            if (j == a || j == b || j == c)
                continue;
            holdsVertex = pointInPolygon(pts[idx[j]].x, pts[idx[j]].y, triangle, 3) == 1;
        }
        if (!holdsVertex) {
            ear[0] = a;
            ear[1] = b;
            ear[2] = c;
            return 0;
        }
    }
    return 1;
}

void earClip(const CPlanPoint* pts, int n, std::vector<int>& dst, int* indexCount, int* triangleCount)
{
    if (!pts || n < 4 || !indexCount || !triangleCount)
        return;
    // The polygon's turn, from its signed area: the same as the turn at any convex
    // vertex, but never misled by a reflex one.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
        const CPlanPoint& a = pts[i];
        const CPlanPoint& b = pts[(i + 1) % n];
        twiceArea += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    const bool positive = twiceArea >= 0;

    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[size_t(i)] = i;
    int m = n;
    dst.clear();
    dst.reserve(3 * size_t(n));
    *triangleCount = 0;
    while (m >= 3) {
        int ear[3];
        if (findEar(pts, idx.data(), m, ear, positive) != 0) {
            ++*triangleCount;
            dst.insert(dst.end(), idx.begin(), idx.begin() + m);
            break;
        }
        ++*triangleCount;
        dst.push_back(idx[size_t(ear[0])]);
        dst.push_back(idx[size_t(ear[1])]);
        dst.push_back(idx[size_t(ear[2])]);
        removePosition(idx.data(), m, ear[1]);
        --m;
    }
    *indexCount = static_cast<int>(dst.size());
}

int findEarInRegion(const CPlanPoint* pts, const int* idx, int m, int ear[3], const CRgn* region)
{
    if (!pts || !idx || !ear || m < 4)
        return 1;
    std::vector<CPlanPoint> remaining(static_cast<size_t>(m));
    for (int k = 0; k < m; ++k)
        remaining[size_t(k)] = pts[idx[k]];
    const auto at = [&](int position) { return remaining[size_t(((position % m) + m) % m)]; };
    const auto wrap = [m](int position) { return ((position % m) + m) % m; };
    for (int i = 0; i < m; ++i) {
        const double t1 = turnCross(at(i - 1), at(i), at(i + 1));
        const double t2 = turnCross(at(i), at(i + 1), at(i + 2));
        if (!(t1 * t2 < 0))
            continue;
        if (region) {
            const CPlanPoint mid = edgeMidpoint(at(i), at(i + 2));
            if (region->ptInRegion(mid.x, mid.y)) {
                ear[0] = wrap(i);
                ear[1] = wrap(i + 1);
                ear[2] = wrap(i + 2);
            } else {
                ear[0] = wrap(i - 1);
                ear[1] = wrap(i);
                ear[2] = wrap(i + 1);
            }
            return 0;
        }
        if (diagonalInside(at(i), at(i + 2), remaining)) {
            ear[0] = wrap(i);
            ear[1] = wrap(i + 1);
            ear[2] = wrap(i + 2);
            return 0;
        }
        if (diagonalInside(at(i - 1), at(i + 1), remaining)) {
            ear[0] = wrap(i - 1);
            ear[1] = wrap(i);
            ear[2] = wrap(i + 1);
            return 0;
        }
    }
    return 1;
}

void earClipInRegion(const CPlanPoint* pts, int n, std::vector<int>& dst, int* indexCount, int* triangleCount,
                     const CRgn* region)
{
    if (!pts || n < 3 || !indexCount || !triangleCount)
        return;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        idx[size_t(i)] = i;
    int m = n;
    dst.clear();
    dst.reserve(3 * size_t(n));
    *triangleCount = 0;
    while (m >= 3) {
        int ear[3];
        ++*triangleCount;
        if (findEarInRegion(pts, idx.data(), m, ear, region) != 0) {
            dst.insert(dst.end(), idx.begin(), idx.begin() + m);
            break;
        }
        dst.push_back(idx[size_t(ear[0])]);
        dst.push_back(idx[size_t(ear[1])]);
        dst.push_back(idx[size_t(ear[2])]);
        removePosition(idx.data(), m, ear[1]);
        --m;
    }
    *indexCount = static_cast<int>(dst.size());
}

// ---- CRoom ----

CRoom::CRoom() : name(QStringLiteral("未命名房间"))
{
    setCategory(CategoryBuildingElement);
    setKind(KindRoom);
    region.createRectRgn(0, 0, 0, 0);
    innerRegion.createRectRgn(0, 0, 0, 0);
    textureIds = CTextureIdTable(20);
    textureCount = 0;
    materialApplied = false;
}

CRoom::~CRoom()
{
    for (CRgn& edgeRegion : edgeRegions)
        edgeRegion.deleteObject();
    releaseTexture();
    for (CCarpet* carpet : carpets)
        delete carpet;
    carpets.clear();
    relatedWalls.clear();
}

void CRoom::shapePolygon(int n, const CPlanPoint* pts, std::vector<CPlanPoint>& shapedNodes,
                         std::vector<CPlanPoint>& shapedOutline)
{
    shapedNodes.clear();
    shapedOutline.clear();
    if (!pts || n < 1)
        return;
    // 1-2. Thinning: a point within 5 of its input predecessor goes, and so does a
    // closing point within 5 of the first.
    shapedNodes.push_back(pts[0]);
    for (int i = 1; i < n; ++i) {
        if (squaredDistance(pts[i], pts[i - 1]) > 25)
            shapedNodes.push_back(pts[i]);
    }
    if (shapedNodes.size() > 1 && squaredDistance(shapedNodes.back(), shapedNodes.front()) <= 25)
        shapedNodes.pop_back();
    // 3. Too few points: no nodes.
    if (shapedNodes.size() < 3) {
        shapedNodes.clear();
        return;
    }
    // 4-5. The outline without straight points.
    shapedOutline.assign(shapedNodes.begin(), shapedNodes.end());
    std::vector<CPlanPoint>& ring = shapedOutline;
    size_t i = 0;
    while (i < ring.size() && ring.size() >= 3) {
        const size_t count = ring.size();
        const CPlanPoint& p = ring[(i + count - 1) % count];
        const CPlanPoint& c = ring[i];
        const CPlanPoint& q = ring[(i + 1) % count];
        const float dp = Utils::distance(p.x, p.y, c.x, c.y);
        const float dq = Utils::distance(q.x, q.y, c.x, c.y);
        bool straight = dp == 0.0f || dq == 0.0f; // a repeated point has no direction
        if (!straight) {
            const float ux = float(std::int64_t(p.x) - c.x) / dp;
            const float uy = float(std::int64_t(p.y) - c.y) / dp;
            const float vx = float(std::int64_t(q.x) - c.x) / dq;
            const float vy = float(std::int64_t(q.y) - c.y) / dq;
            straight = std::fabs(ux * vy - uy * vx) < kStraight;
        }
        if (straight)
            ring.erase(ring.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // 6. Closed lists.
    shapedNodes.push_back(pts[0]);
    if (ring.size() < 3)
        ring.clear();
    else
        ring.push_back(ring[0]);
}

void CRoom::setPolygon(int n, const CPlanPoint* pts)
{
    std::vector<CPlanPoint> shapedNodes, shapedOutline;
    shapePolygon(n, pts, shapedNodes, shapedOutline);
    setShapedPolygon(shapedNodes.data(), std::max(0, int(shapedNodes.size()) - 1), shapedOutline.data(),
                     std::max(0, int(shapedOutline.size()) - 1));
}

void CRoom::setShapedPolygon(const CPlanPoint* shapedNodes, int shapedNodeCount, const CPlanPoint* shapedOutline,
                             int shapedOutlineCount, const CRgn* outlineRegion)
{
    // Too few points: an empty room; region, triangulation and area stay.
    if (!shapedNodes || shapedNodeCount < 3) {
        nodes.clear();
        outline.clear();
        nodeCount = outlineCount = 0;
        return;
    }
    nodeCount = shapedNodeCount;
    nodes.assign(shapedNodes, shapedNodes + shapedNodeCount + 1);
    // Straight throughout: the nodes stay without an outline.
    if (!shapedOutline || shapedOutlineCount < 3) {
        outline.clear();
        outlineCount = 0;
        return;
    }
    outlineCount = shapedOutlineCount;
    outline.assign(shapedOutline, shapedOutline + shapedOutlineCount + 1);

    // 7. Region of the outline.
    if (outlineRegion)
        region = *outlineRegion;
    else
        region.createPolygonRgn(outline.data(), outlineCount, ALTERNATE);

    // 8. Triangulation.
    triangleIndices.clear();
    if (outlineCount == 3) {
        triangleIndices = {0, 1, 2};
        indexCount = 3;
        triangleCount = 1;
    } else {
        earClip(outline.data(), outlineCount, triangleIndices, &indexCount, &triangleCount);
    }
    // 9.
    computeArea();
}

void CRoom::computeArea()
{
    const int count = std::min<int>(indexCount, int(triangleIndices.size()));
    const auto point = [&](int k) -> const CPlanPoint* {
        const int v = triangleIndices[size_t(k)];
        return v >= 0 && v < outlineCount && v < int(outline.size()) ? &outline[size_t(v)] : nullptr;
    };
    const auto triangleArea = [&](int a, int b, int c) {
        const CPlanPoint* pa = point(a);
        const CPlanPoint* pb = point(b);
        const CPlanPoint* pc = point(c);
        return pa && pb && pc ? std::fabs(turnCross(*pa, *pb, *pc)) : 0.0;
    };
    double sum = 0.0;
    // Separate triangles first, then the last group as a fan from its first index.
    const int fanStart = triangleCount < 2 ? 0 : std::min(count, 3 * (triangleCount - 1));
    for (int k = 0; k + 2 < fanStart; k += 3)
        sum += triangleArea(k, k + 1, k + 2);
    for (int k = fanStart + 1; k + 1 < count; ++k)
        sum += triangleArea(fanStart, k, k + 1);
    axisArea = sum / 2.0;
    area = axisArea;
}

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
    // plus 1, at the crossing of the two moved edge lines.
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
    for (int r = 0; r < edges; ++r) {
        const int previous = (r - 1 + edges) % edges;
        const CPlanPoint& node = nodes[r];
        const CPlanPoint& before = nodes[previous];
        const CPlanPoint& after = nodes[(r + 1) % edges];
        const float e1[2] = {float(std::int64_t(node.x) - before.x), float(std::int64_t(node.y) - before.y)};
        const float e2[2] = {float(std::int64_t(after.x) - node.x), float(std::int64_t(after.y) - node.y)};
        float m1[2], m2[2];
        inward(previous, m1);
        inward(r, m2);
        const float p1[2] = {float(node.x) + m1[0], float(node.y) + m1[1]};
        const float p2[2] = {float(node.x) + m2[0], float(node.y) + m2[1]};
        const float g = e1[0] * e2[1] - e1[1] * e2[0];
        float x = p1[0], y = p1[1];
        if (std::fabs(g) > kParallel) {
            const float d[2] = {p2[0] - p1[0], p2[1] - p1[1]};
            const float h = (d[0] * e2[1] - d[1] * e2[0]) / g;
            x = p1[0] + e1[0] * h;
            y = p1[1] + e1[1] * h;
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
    for (int i = 0; i < int(match.size()); ++i) {
        const int k = match[size_t(i)];
        if (k >= wallCount)
            std::printf("Serious Error(Room line 892): Node[%d] of room has [bad] related wall!!\n", i);
        else if (k < 0)
            std::printf("Serious Error(Room line 896): Node[%d] of room has [no] related wall!!\n", i);
    }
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

bool CRoom::hasSameRegion(const CRoom* other) const
{
    return other && region.equalRgn(&other->region);
}

bool CRoom::isSameRoom(const CRoom* other) const
{
    return hasSameRegion(other) && relatedWalls == other->relatedWalls;
}

void CRoom::getPoints(int* count, CPlanPoint* out) const
{
    if (!count)
        return;
    if (!out) {
        *count = nodeCount;
        return;
    }
    if (*count <= 0)
        return;
    const int n = std::min(*count, std::min(nodeCount, int(nodes.size())));
    std::copy_n(nodes.begin(), n, out);
    if (*count > nodeCount)
        *count = nodeCount;
}

int CRoom::getInnerOutline(CPlanPoint* out) const
{
    if (out)
        std::copy_n(innerOutline.begin(), std::min(nodeCount, int(innerOutline.size())), out);
    return nodeCount;
}

void CRoom::getMinCorner(int out[2]) const
{
    if (!out)
        return;
    out[0] = out[1] = 0;
    for (int i = 0; i < nodeCount && i < int(nodes.size()); ++i) {
        if (i == 0 || nodes[size_t(i)].x < out[0])
            out[0] = nodes[size_t(i)].x;
        if (i == 0 || nodes[size_t(i)].y < out[1])
            out[1] = nodes[size_t(i)].y;
    }
}

// ---- Drawing ----

void CRoom::drawFloorTriangles() const
{
    if (!floor)
        return;
    const std::vector<int>& tri = floor->triangles;
    const std::vector<CPlanPoint>& pts = floor->polygon;
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        bool valid = true;
        for (size_t k = i; k < i + 3; ++k)
            valid = valid && tri[k] >= 0 && size_t(tri[k]) < pts.size();
        if (!valid)
            continue;
        for (size_t k = i; k < i + 3; ++k)
            glVertex3i(pts[size_t(tri[k])].x, 1, pts[size_t(tri[k])].y);
    }
    glEnd();
}

void CRoom::draw()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    glPushName(kFloorPickName);
    drawFloorTriangles();
    glPopName();
    for (int i = 0; i < relatedWalls.size(); ++i) {
        CWall* wall = relatedWalls[i];
        if (!wall)
            continue;
        const int side = size_t(i) < sideFlags.size() ? sideFlags[size_t(i)] : 0;
        const double from = i < edgeFrom.size() ? edgeFrom[i] : 0.0;
        const double to = i < edgeTo.size() ? edgeTo[i] : 0.0;
        glPushName(GLuint(i));
        wall->drawFaceStrip(side, from, to);
        glPopName();
    }
    glPopAttrib();
}

void CRoom::drawFloorFill()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.6000000238418579f, 0.6000000238418579f, 0.6000000238418579f);
    drawFloorTriangles();
    glEnable(GL_LIGHTING);
    glPopAttrib();
}

// ---- Materials ----

void CRoom::applyFloorMaterial()
{
    if (!floor)
        return;
    floor->textureCount = 1;
    floor->floorMaterial = floorMaterial;
    floor->tileWidth = floorTexWidth;
    floor->tileHeight = floorTexHeight;
    floor->materialApplied = true;
    // Registered again after a larger room's floor took it out of the scene.
    if (g_house && !g_house->shownFloors.contains(floor))
        g_house->shownFloors.append(floor);
    // Listed once, at the end of the drawing list.
    g_sceneMan.removeObject(floor, false);
    g_sceneMan.addObject(floor);
    floor->buildTiledMesh();
}

void CRoom::applyCeilingMaterial()
{
    if (!ceiling || !g_house || !g_house->workTexture)
        return;
    CTexture* work = g_house->workTexture;
    if (ceiling->textureIds.size() > 0)
        ceiling->textureIds[0] = work->getTextureId();
    ceilingMaterial.textureIndex = 0;
    const QByteArray path = g_house->workTexturePath.toLatin1();
    ceilingMaterial.texture.assign(path.constData(), strnlen(path.constData(), MATERIAL3D::maxTextBytes));
    ceilingMaterial.setName(QStringLiteral("Mtl_%1").arg(g_materialCounter.fetch_add(1)).toLatin1().constData());

    ceiling->textureCount = 1;
    ceiling->ceilingMaterial = ceilingMaterial;
    ceiling->tileWidth = ceilingTexWidth;
    ceiling->tileHeight = ceilingTexHeight;
    ceiling->materialApplied = true;
    // Ceilings are always listed: listed once, at the end of the drawing list.
    g_sceneMan.removeObject(ceiling, false);
    g_sceneMan.addObject(ceiling);
    ceiling->buildMesh();
}

void CRoom::setTexturePath(const QString& path, const MaterialInfo* product)
{
    if (path == texturePath)
        return;
    releaseTexture();
    texturePath = path;
    texture = TextureHandle::request(CTextureMan::instance(), path, product);
}

void CRoom::releaseTexture()
{
    texturePath.clear();
    texture.reset();
}

// ---- Carpets ----

void CRoom::addCarpet(CCarpet* carpet)
{
    if (carpet)
        carpets.push_back(carpet);
}

void CRoom::removeCarpet(CCarpet* carpet)
{
    const auto it = std::find(carpets.begin(), carpets.end(), carpet);
    if (it != carpets.end())
        carpets.erase(it);
}

CCarpet* CRoom::createCarpet(float width, float depth, CVector3 position, const QString& picture)
{
    if (nodeCount <= 0 || nodes.empty())
        return nullptr;
    auto* carpet = new CCarpet;
    carpet->setWidth(width);
    carpet->setHeight(depth);
    carpet->setOffset(subtractVectors(position, CVector3(float(nodes[0].x), 0.0f, float(nodes[0].y))));
    carpet->setTexture(picture);
    carpet->setParent(this);
    carpets.push_back(carpet);
    return carpet;
}

bool CRoom::fitsInRoom(float width, float depth, CVector3 centre) const
{
    if (nodeCount < 3 || int(nodes.size()) < nodeCount)
        return false;
    const float cx = centre.x - width / 2.0f;
    const float cz = centre.z - depth / 2.0f;
    const int left = truncated(cx);
    const int top = truncated(cz);
    CRgn rect;
    CRgn room;
    CRgn rest;
    if (!rect.createRectRgn(left, top, left + truncated(width), top + truncated(depth)) ||
        !room.createPolygonRgn(nodes.data(), nodeCount, ALTERNATE) || !rest.createRectRgn(0, 0, 0, 0))
        return false;
    return rest.combineRgn(&rect, &room, RGN_DIFF) == NULLREGION;
}

// ---- Openings ----

void CRoom::collectEdgeOpenings()
{
    for (int i = 0; i < relatedWalls.size() && i < nodeCount; ++i) {
        CWall* wall = relatedWalls[i];
        if (!wall)
            continue;
        const CPlanPoint& a = nodes[size_t(i)];
        const CPlanPoint& b = nodes[size_t(i) + 1];
        wall->collectOpeningsBetween(this, sideFlags[size_t(i)], a.x, a.y, b.x, b.y);
    }
}

bool CRoom::edgesShareWall(const CPlanPoint p[3]) const
{
    if (!p)
        return false;
    const auto wallUnder = [](const CPlanPoint& a, const CPlanPoint& b) -> CWall* {
        if (!g_house)
            return nullptr;
        const CPlanPoint mid = edgeMidpoint(a, b);
        for (CWall* wall : g_house->walls) {
            if (!wall)
                continue;
            CPlanPoint corners[4];
            wall->getCorners(corners);
            if (Utils::pointInQuad(mid.x, mid.y, corners))
                return wall;
        }
        return nullptr;
    };
    return wallUnder(p[0], p[1]) == wallUnder(p[1], p[2]);
}

// ---- Record ----

bool CRoom::writeRecord(std::FILE* file) const
{
    if (!ElementRecord::writeText(file, name.toUtf8()) || !ElementRecord::writeInt32(file, nodeCount))
        return false;
    for (int i = 0; i < nodeCount; ++i) {
        if (!ElementRecord::writeInt32(file, nodes[size_t(i)].x) || !ElementRecord::writeInt32(file, nodes[size_t(i)].y))
            return false;
    }
    return ElementRecord::writeText(file, ElementRecord::storedPath(texturePath));
}

bool CRoom::readRecord(std::FILE* file)
{
    // Far more nodes than any plan holds; a larger count is a broken record.
    constexpr std::int32_t maxNodes = 100000;
    QByteArray storedName;
    std::int32_t count = 0;
    if (!ElementRecord::readText(file, &storedName) || !ElementRecord::readInt32(file, &count) || count < 0 ||
        count > maxNodes)
        return false;
    std::vector<CPlanPoint> points;
    points.reserve(size_t(std::min<std::int32_t>(count, 4096)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t x = 0, y = 0;
        if (!ElementRecord::readInt32(file, &x) || !ElementRecord::readInt32(file, &y))
            return false;
        points.emplace_back(x, y);
    }
    QByteArray storedPath;
    QString path;
    if (!ElementRecord::readText(file, &storedPath) || !ElementRecord::pathFromStored(storedPath, &path))
        return false;
    name = ElementRecord::decodeName(storedName);
    setPolygon(count, points.data());
    releaseTexture();
    if (!path.isEmpty())
        texturePath = QStringLiteral(".") + path;
    return true;
}
