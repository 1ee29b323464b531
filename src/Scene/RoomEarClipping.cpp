#include <GL/glew.h>

#include "Scene/Room.h"

#include "Scene/RoomPlanMaths.h"
#include "plan/Plan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Ear clipping of room outlines: plain, and keeping each ear's diagonal inside the region.

using namespace RoomPlanMaths;

namespace {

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

// Whether the four points turn the same way, never straight, at every corner.
bool isStrictlyConvexQuad(const CPlanPoint* pts)
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const CPlanPoint& a = pts[(i + 3) % 4];
        const CPlanPoint& b = pts[i];
        const CPlanPoint& c = pts[(i + 1) % 4];
        const std::int64_t cross = (std::int64_t(b.x) - a.x) * (std::int64_t(c.y) - b.y) -
                                   (std::int64_t(b.y) - a.y) * (std::int64_t(c.x) - b.x);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 4 || negative == 4;
}

} // namespace

// ---- Polygon operations ----

double turnCross(int ax, int ay, int bx, int by, int cx, int cy)
{
    const std::int64_t cross = (std::int64_t(bx) - ax) * (std::int64_t(cy) - by) -
                               (std::int64_t(by) - ay) * (std::int64_t(cx) - bx);
    return static_cast<double>(cross);
}

namespace {

// What an ear search learnt of each point as the tip of a triangle (indices into pts): the
// neighbours it had then, and that it turned the wrong way or held a point, which one. While
// the tip keeps those neighbours and that point stays, the answer stays: the search after each
// ear clipped asks again only for the tips whose triangles changed, instead of every tip
// against every point (cubic in the points of the long outlines of crossing walls).
struct EarMemory
{
    struct Tip
    {
        int before = -1;
        int after = -1;
        int holder = -1; // the point held, -1 for a wrong turn
    };
    std::vector<Tip> tips;
    std::vector<char> clipped;
};

// Whether p lies outside the triangle's box on a side where pointInPolygon can never find it
// (left of it, above or below it).
bool outsideTriangleBox(const CPlanPoint& p, const CPlanPoint* triangle)
{
    const int minX = std::min({triangle[0].x, triangle[1].x, triangle[2].x});
    const int minY = std::min({triangle[0].y, triangle[1].y, triangle[2].y});
    const int maxY = std::max({triangle[0].y, triangle[1].y, triangle[2].y});
    return p.x < minX || p.y < minY || p.y > maxY;
}

int findEarRemembering(const CPlanPoint* pts, const int* idx, int m, int ear[3], bool positive, EarMemory* memory)
{
    if (!pts || !idx || !ear || m <= 3)
        return 1;
    for (int i = 0; i < m; ++i) {
        const int a = (i - 1 + m) % m;
        const int b = i;
        const int c = (i + 1) % m;
        if (memory) {
            const EarMemory::Tip& tip = memory->tips[size_t(idx[b])];
            if (tip.before == idx[a] && tip.after == idx[c] &&
                (tip.holder < 0 || !memory->clipped[size_t(tip.holder)]))
                continue;
        }
        const double t = turnCross(pts[idx[a]], pts[idx[b]], pts[idx[c]]);
        if ((positive && t < 0) || (!positive && t > 0)) {
            if (memory)
                memory->tips[size_t(idx[b])] = {idx[a], idx[c], -1};
            continue;
        }
        const CPlanPoint triangle[3] = {pts[idx[a]], pts[idx[b]], pts[idx[c]]};
        int holder = -1;
        for (int j = 0; j < m && holder < 0; ++j) {
            if (j == a || j == b || j == c || outsideTriangleBox(pts[idx[j]], triangle))
                continue;
            if (pointInPolygon(pts[idx[j]].x, pts[idx[j]].y, triangle, 3) == 1)
                holder = idx[j];
        }
        if (holder < 0) {
            ear[0] = a;
            ear[1] = b;
            ear[2] = c;
            return 0;
        }
        if (memory)
            memory->tips[size_t(idx[b])] = {idx[a], idx[c], holder};
    }
    return 1;
}

} // namespace

int findEar(const CPlanPoint* pts, const int* idx, int m, int ear[3], bool positive)
{
    return findEarRemembering(pts, idx, m, ear, positive, nullptr);
}

void earClip(const CPlanPoint* pts, int n, std::vector<int>& dst, int* indexCount, int* triangleCount)
{
    if (!pts || n < 4 || !indexCount || !triangleCount)
        return;
    // Most rooms are strictly convex quadrilaterals: their first ear is the one at point 0,
    // and the triangle left is the rest, as the search below finds them.
    if (n == 4 && isStrictlyConvexQuad(pts)) {
        dst.assign({3, 0, 1, 1, 2, 3});
        *triangleCount = 2;
        *indexCount = 6;
        return;
    }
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
    EarMemory memory;
    memory.tips.resize(size_t(n));
    memory.clipped.assign(size_t(n), 0);
    while (m >= 3) {
        int ear[3];
        if (findEarRemembering(pts, idx.data(), m, ear, positive, &memory) != 0) {
            ++*triangleCount;
            dst.insert(dst.end(), idx.begin(), idx.begin() + m);
            break;
        }
        ++*triangleCount;
        dst.push_back(idx[size_t(ear[0])]);
        dst.push_back(idx[size_t(ear[1])]);
        dst.push_back(idx[size_t(ear[2])]);
        memory.clipped[size_t(idx[size_t(ear[1])])] = 1;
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

