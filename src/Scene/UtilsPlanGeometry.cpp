// The static plan geometry of Utils: rounding, distances, line and segment
// crossings, the nearest wall end, orientation and point tests, and ear-clipping
// triangulation. Nothing here keeps state, so every function may run on any
// thread; only the nearest wall end reads the house (under the document lock).
// Products of plan coordinates are taken in 64-bit integers (coordinates reach
// ±50000, whose products do not fit in 32 bits).
#include "Scene/Utils.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Wall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A wall end counts as near a point when closer than this.
const float kWallEndReach = 50.0f;

// Two directions whose unit cross product is smaller than this (1.25 degrees in
// radians) count as parallel.
const double kParallelSine = 0.021816617;
// How far apart the parameters of a point of B along A's x and y may be for B
// to count as lying on A's line: 2.5 degrees in radians.
const double kOnLineTolerance = 0.043633234;

std::int64_t cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    return ax * by - ay * bx;
}

// Float to plan coordinate by truncation toward zero; values outside the int
// range (or not numbers) are clamped rather than converted undefinedly.
int truncateToInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (v < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(v);
}

// The first of the four candidates that lies within the other segment's range:
// one end of the overlap of [aLow, aHigh] and [bLow, bHigh].
double overlapPoint(double aLow, double aHigh, double bLow, double bHigh)
{
    if (bLow >= aLow && bLow <= aHigh)
        return bLow;
    if (bHigh >= aLow && bHigh <= aHigh)
        return bHigh;
    if (aLow >= bLow && aLow <= bHigh)
        return aLow;
    return aHigh;
}

void order(double a, double b, double* low, double* high)
{
    *low = a < b ? a : b;
    *high = a < b ? b : a;
}

bool ringIsValid(int n, const std::vector<int>& ring)
{
    for (int v : ring) {
        if (v < 0 || v >= n)
            return false;
    }
    return true;
}

} // namespace

CPlanPoint Utils::roundToPoint(float x, float /*y*/, float z)
{
    const float rx = x > 0 ? x + 0.5f : x - 0.5f;
    const float rz = z > 0 ? z + 0.5f : z - 0.5f;
    return CPlanPoint(truncateToInt(rx), truncateToInt(rz));
}

float Utils::distance(int x1, int y1, int x2, int y2)
{
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    const float sum = float(dx * dx + dy * dy);
    return std::sqrt(sum);
}

void Utils::makeSegment(int x1, int y1, int x2, int y2, CPlanSegment* out)
{
    out->x1 = x1;
    out->y1 = y1;
    out->x2 = x2;
    out->y2 = y2;
}

bool Utils::intersectLines(const double p[2], const double d[2], const double q[2],
                           const double e[2], double out[2], double* t)
{
    const double den = d[0] * e[1] - d[1] * e[0];
    if (std::fabs(den) == 0.0)
        return false;
    const double s = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / den;
    out[0] = p[0] + s * d[0];
    out[1] = p[1] + s * d[1];
    *t = s;
    return true;
}

bool Utils::intersectLinesPoint(const double p[2], const double d[2], const double q[2],
                                const double e[2], double out[2])
{
    double t;
    return intersectLines(p, d, q, e, out, &t);
}

void Utils::intersectSegments(const CPlanSegment& a, const CPlanSegment& b, double out[2],
                              double* ta, double* tb)
{
    *ta = -2;
    *tb = -2;
    if ((a.x1 == a.x2 && a.y1 == a.y2) || (b.x1 == b.x2 && b.y1 == b.y2))
        return;

    if (b.x1 == b.x2) { // B vertical
        if (a.x1 == a.x2) {
            if (std::fabs(b.x1 - a.x1) > 1)
                return;
            out[0] = a.x1;
            double aLow, aHigh, bLow, bHigh;
            order(a.y1, a.y2, &aLow, &aHigh);
            order(b.y1, b.y2, &bLow, &bHigh);
            if (bLow > aHigh || aLow > bHigh)
                return;
            out[1] = overlapPoint(aLow, aHigh, bLow, bHigh);
            *ta = (out[1] - a.y1) / (a.y2 - a.y1);
            *tb = (out[1] - b.y1) / (b.y2 - b.y1);
        } else {
            const double t = (b.x1 - a.x1) / (a.x2 - a.x1);
            out[0] = a.x1 + t * (a.x2 - a.x1);
            out[1] = a.y1 + t * (a.y2 - a.y1);
            *ta = t;
            *tb = (out[1] - b.y1) / (b.y2 - b.y1);
        }
        return;
    }

    if (b.y1 == b.y2) { // B horizontal
        if (a.y1 == a.y2) {
            if (std::fabs(b.y1 - a.y1) > 1)
                return;
            out[1] = a.y1;
            double aLow, aHigh, bLow, bHigh;
            order(a.x1, a.x2, &aLow, &aHigh);
            order(b.x1, b.x2, &bLow, &bHigh);
            if (bLow > aHigh || aLow > bHigh)
                return;
            out[0] = overlapPoint(aLow, aHigh, bLow, bHigh);
            *ta = (out[0] - a.x1) / (a.x2 - a.x1);
            *tb = (out[0] - b.x1) / (b.x2 - b.x1);
        } else {
            const double t = (b.y1 - a.y1) / (a.y2 - a.y1);
            out[0] = a.x1 + t * (a.x2 - a.x1);
            out[1] = a.y1 + t * (a.y2 - a.y1);
            *ta = t;
            *tb = (out[0] - b.x1) / (b.x2 - b.x1);
        }
        return;
    }

    const double adx = a.x2 - a.x1, ady = a.y2 - a.y1;
    const double bdx = b.x2 - b.x1, bdy = b.y2 - b.y1;
    const double la = std::sqrt(adx * adx + ady * ady);
    const double lb = std::sqrt(bdx * bdx + bdy * bdy);
    const double sine = (adx / la) * (bdy / lb) - (ady / la) * (bdx / lb);
    if (std::fabs(sine) < kParallelSine) {
        // B lies on A's line when B's first point has (nearly) the same parameter
        // along A in x as in y. An axis-parallel A has no such parameter: not on it.
        if (adx == 0.0 || ady == 0.0)
            return;
        const double apart = (b.x1 - a.x1) / adx - (b.y1 - a.y1) / ady;
        if (!(std::fabs(apart) < kOnLineTolerance))
            return;
        double aLow, aHigh, bLow, bHigh;
        order(a.x1, a.x2, &aLow, &aHigh);
        order(b.x1, b.x2, &bLow, &bHigh);
        if (bLow > aHigh || aLow > bHigh)
            return;
        out[0] = overlapPoint(aLow, aHigh, bLow, bHigh);
        *ta = (out[0] - a.x1) / adx;
        *tb = (out[0] - b.x1) / bdx;
        out[1] = a.y1 + *ta * ady;
        return;
    }

    const double t = ((b.x1 - a.x1) * bdy - (b.y1 - a.y1) * bdx) / (adx * bdy - ady * bdx);
    out[0] = a.x1 + t * adx;
    out[1] = a.y1 + t * ady;
    *ta = t;
    *tb = (out[0] - b.x1) / bdx;
}

bool Utils::findNearestWallEnd(int x, int y, CPlanPoint* out, CWall** wall)
{
    if (!g_house)
        return false;
    DocumentLock lock;
    float best = kWallEndReach;
    bool found = false;
    for (CWall* candidate : g_house->walls) {
        if (!candidate)
            continue;
        for (int which = 0; which < 2; ++which) {
            CPlanPoint end;
            candidate->getEndPoint(which, &end);
            const float d = distance(x, y, end.x, end.y);
            if (d < best) {
                best = d;
                found = true;
                if (out)
                    *out = end;
                if (wall)
                    *wall = candidate;
            }
        }
    }
    return found;
}

int Utils::nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p *= 2;
    return p;
}

bool Utils::isCounterClockwise(const CPlanPoint* pts, int n)
{
    if (!pts || n < 1)
        return false;
    int top = 0;
    for (int i = 1; i < n; ++i) {
        if (pts[i].y > pts[top].y)
            top = i;
    }
    const CPlanPoint& v = pts[top];
    const CPlanPoint& p = pts[(top + n - 1) % n];
    const CPlanPoint& s = pts[(top + 1) % n];
    std::int64_t probeX, probeY;
    if (cross(std::int64_t(v.x) - p.x, std::int64_t(v.y) - p.y, std::int64_t(s.x) - p.x,
              std::int64_t(s.y) - p.y) == 0) {
        probeX = v.x;
        probeY = std::int64_t(v.y) - 4;
    } else {
        probeX = (std::int64_t(p.x) + s.x) / 2;
        probeY = (std::int64_t(p.y) + s.y) / 2;
    }
    return cross(p.x - probeX, p.y - probeY, v.x - probeX, v.y - probeY) > 0;
}

bool Utils::isConvexVertex(const CPlanPoint* pts, int n, const std::vector<int>& ring, int i,
                           bool ccw)
{
    const int m = int(ring.size());
    if (!pts || i < 0 || i >= m)
        return false;
    const int ip = ring[(i + m - 1) % m], iv = ring[i], is = ring[(i + 1) % m];
    if (ip < 0 || ip >= n || iv < 0 || iv >= n || is < 0 || is >= n)
        return false;
    const CPlanPoint& p = pts[ip];
    const CPlanPoint& v = pts[iv];
    const CPlanPoint& s = pts[is];
    const std::int64_t c = (std::int64_t(s.x) - v.x) * (std::int64_t(p.y) - v.y) -
                           (std::int64_t(p.x) - v.x) * (std::int64_t(s.y) - v.y);
    return ccw ? c > 0 : c < 0;
}

bool Utils::hasPointInTriangle(const CPlanPoint* pts, int n, const std::vector<int>& ring, int a,
                               int b, int c)
{
    const int m = int(ring.size());
    if (!pts || a < 0 || a >= m || b < 0 || b >= m || c < 0 || c >= m || !ringIsValid(n, ring))
        return false;
    const CPlanPoint& pa = pts[ring[a]];
    const CPlanPoint& pb = pts[ring[b]];
    const CPlanPoint& pc = pts[ring[c]];
    for (int k = 0; k < m; ++k) {
        if (k == a || k == b || k == c)
            continue;
        const CPlanPoint& q = pts[ring[k]];
        if (pointInTriangle(q.x, q.y, pa.x, pa.y, pb.x, pb.y, pc.x, pc.y))
            return true;
    }
    return false;
}

bool Utils::pointInTriangle(int px, int py, int ax, int ay, int bx, int by, int cx, int cy)
{
    const int xs[3] = {ax, bx, cx};
    const int ys[3] = {ay, by, cy};
    int positive = 0, negative = 0;
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3;
        const std::int64_t ex = std::int64_t(xs[next]) - xs[k];
        const std::int64_t ey = std::int64_t(ys[next]) - ys[k];
        const std::int64_t vx = std::int64_t(px) - xs[k];
        const std::int64_t vy = std::int64_t(py) - ys[k];
        const std::int64_t c = ey * vx - vy * ex;
        if (c > 0)
            ++positive;
        else if (c < 0)
            ++negative;
    }
    return positive == 0 || negative == 0;
}

bool Utils::pointInQuad(int x, int y, const CPlanPoint q[4])
{
    return pointInTriangle(x, y, q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y) ||
           pointInTriangle(x, y, q[0].x, q[0].y, q[2].x, q[2].y, q[3].x, q[3].y);
}

bool Utils::pointInConvexPolygon(int x, int y, const CPlanPoint* pts, int n)
{
    if (!pts || n < 1)
        return false;
    bool positive = false, negative = false;
    for (int k = 0; k < n; ++k) {
        const CPlanPoint& p = pts[k];
        const CPlanPoint& q = pts[(k + 1) % n];
        const std::int64_t c = (std::int64_t(q.y) - p.y) * (std::int64_t(x) - p.x) -
                               (std::int64_t(q.x) - p.x) * (std::int64_t(y) - p.y);
        positive = positive || c > 0;
        negative = negative || c < 0;
    }
    return !(positive && negative);
}

bool Utils::isConvexPolygon(const CPlanPoint* pts, int n)
{
    if (n <= 3)
        return true;
    if (!pts)
        return false;
    bool positive = false, negative = false;
    for (int i = 0; i < n; ++i) {
        const CPlanPoint& p = pts[(i + n - 1) % n];
        const CPlanPoint& v = pts[i];
        const CPlanPoint& s = pts[(i + 1) % n];
        const std::int64_t c = (std::int64_t(p.x) - v.x) * (std::int64_t(s.y) - v.y) -
                               (std::int64_t(p.y) - v.y) * (std::int64_t(s.x) - v.x);
        positive = positive || c > 0;
        negative = negative || c < 0;
    }
    return !(positive && negative);
}

double Utils::doubleTriangleArea(const double a[2], const double b[2], const double c[2])
{
    return std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

bool Utils::pointInQuadByArea(const double p[2], const double quad[4][2])
{
    const double whole = doubleTriangleArea(quad[0], quad[1], quad[2]) +
                         doubleTriangleArea(quad[0], quad[3], quad[2]);
    double parts = 0.0;
    for (int k = 0; k < 4; ++k)
        parts += doubleTriangleArea(p, quad[k], quad[(k + 1) % 4]);
    return !(whole < parts);
}

bool Utils::triangulate(const CPlanPoint* pts, int n, std::vector<int>& ring,
                        std::vector<int>& triangles)
{
    if (!pts || n < 3 || !ringIsValid(n, ring))
        return false;
    // The orientation of the whole polygon decides which vertices are convex
    // for every ear of this triangulation.
    const bool ccw = isCounterClockwise(pts, n);
    // At most n - 2 triangles.
    triangles.reserve(triangles.size() + 3 * size_t(n - 2));

    // Appends the triangle at ring positions prev, cur, next, clockwise.
    auto addTriangle = [&](int prev, int cur, int next) {
        const CPlanPoint corners[3] = {pts[ring[prev]], pts[ring[cur]], pts[ring[next]]};
        triangles.push_back(ring[prev]);
        if (isCounterClockwise(corners, 3)) {
            triangles.push_back(ring[next]);
            triangles.push_back(ring[cur]);
        } else {
            triangles.push_back(ring[cur]);
            triangles.push_back(ring[next]);
        }
    };

    // What the search learnt of each vertex as a tip when the ring holds each vertex once:
    // its neighbours then, and that it was not convex or held a vertex, which one. While the
    // tip keeps those neighbours and that vertex stays, the answer stays, so each ear clipped
    // asks again only for the tips whose triangles changed (asking every tip against every
    // vertex was cubic in the vertices of the long outlines of crossing walls).
    struct Tip
    {
        int before = -1;
        int after = -1;
        int holder = -1; // the vertex held, -1 for one not convex
    };
    std::vector<Tip> tips;
    std::vector<char> clipped(size_t(n), 0);
    bool once = true;
    for (int v : ring) {
        once = once && !clipped[size_t(v)];
        clipped[size_t(v)] = 1;
    }
    std::fill(clipped.begin(), clipped.end(), 0);
    if (once)
        tips.resize(size_t(n));

    for (;;) {
        const int m = int(ring.size());
        if (m == 3) {
            addTriangle(0, 1, 2);
            return true;
        }
        if (m < 3)
            return false;
        // The first convex vertex whose triangle holds no other vertex is the ear.
        int ear = -1;
        for (int i = 0; i < m && ear < 0; ++i) {
            const int a = (i + m - 1) % m;
            const int c = (i + 1) % m;
            Tip* tip = once ? &tips[size_t(ring[i])] : nullptr;
            if (tip && tip->before == ring[a] && tip->after == ring[c] &&
                (tip->holder < 0 || !clipped[size_t(tip->holder)]))
                continue;
            if (!isConvexVertex(pts, n, ring, i, ccw)) {
                if (tip)
                    *tip = {ring[a], ring[c], -1};
                continue;
            }
            int holder = -1;
            const CPlanPoint& pa = pts[ring[a]];
            const CPlanPoint& pb = pts[ring[i]];
            const CPlanPoint& pc = pts[ring[c]];
            for (int k = 0; k < m && holder < 0; ++k) {
                if (k == a || k == i || k == c)
                    continue;
                const CPlanPoint& q = pts[ring[k]];
                if (pointInTriangle(q.x, q.y, pa.x, pa.y, pb.x, pb.y, pc.x, pc.y))
                    holder = ring[k];
            }
            if (holder < 0)
                ear = i;
            else if (tip)
                *tip = {ring[a], ring[c], holder};
        }
        if (ear < 0)
            return false;
        addTriangle((ear + m - 1) % m, ear, (ear + 1) % m);
        clipped[size_t(ring[ear])] = 1;
        ring.erase(ring.begin() + ear);
    }
}
