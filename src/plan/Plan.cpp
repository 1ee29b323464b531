#include "plan/Plan.h"

#include "platform/RegionHandle.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
int signOf(std::int64_t v)
{
    return (v > 0) - (v < 0);
}

// Sign of (a * b) without overflow.
int signOfProduct(std::int64_t a, std::int64_t b)
{
    return signOf(a) * signOf(b);
}

// Truncation toward zero that refuses values an int cannot hold.
bool truncateToInt(double v, int* out)
{
    if (!std::isfinite(v) || v <= -2147483649.0 || v >= 2147483648.0)
        return false;
    *out = static_cast<int>(v);
    return true;
}
} // namespace

int pointInPolygon(int x, int y, const CPlanPoint* pts, int n)
{
    if (!pts || n <= 0)
        return 0;
    // Most wall footprints are upright rectangles: a whole point is inside or within half a
    // centimetre of the outline exactly when it lies in the box, edges included.
    if (n == 4 && RegionHandle::isUprightRectangle(4, [pts](int i) { return QPoint(pts[i].x, pts[i].y); })) {
        const CPlanPoint& a = pts[0];
        const CPlanPoint& c = pts[2];
        if (a.x != c.x && a.y != c.y)
            return x >= std::min(a.x, c.x) && x <= std::max(a.x, c.x) && y >= std::min(a.y, c.y) &&
                           y <= std::max(a.y, c.y)
                       ? 1
                       : 0;
    }
    for (int i = 0; i < n; ++i) {
        if (pts[i].x == x && pts[i].y == y)
            return 1;
    }

    // A vertex that is a local top or bottom in y is crossed twice by a ray through it
    // (parity unchanged); any other vertex once. The flag records the first crossing.
    // Wall footprints, the most frequent polygons here, have four corners: no allocation.
    unsigned char smallFlags[16];
    std::vector<unsigned char> largeFlags;
    unsigned char* flag = smallFlags;
    if (n > 16) {
        largeFlags.assign(static_cast<std::size_t>(n), 0);
        flag = largeFlags.data();
    }
    for (int k = 0; k < n; ++k) {
        const CPlanPoint& prev = pts[(k + n - 1) % n];
        const CPlanPoint& next = pts[(k + 1) % n];
        const std::int64_t a = std::int64_t(pts[k].y) - prev.y;
        const std::int64_t b = std::int64_t(next.y) - pts[k].y;
        const int s = signOfProduct(a, b);
        flag[k] = (s < 0 || (s == 0 && a > b)) ? 1 : 0;
    }

    int count = 0;
    for (int j = 0; j < n; ++j) {
        const int k = (j + 1) % n;
        const CPlanPoint& pj = pts[j];
        const CPlanPoint& pk = pts[k];
        // Entirely above or below the point.
        if (signOfProduct(std::int64_t(pj.y) - y, std::int64_t(pk.y) - y) > 0)
            continue;
        // Entirely right of the point (crossings are counted to its left).
        if (x < pj.x && x < pk.x)
            continue;
        if (pj.y == pk.y) {
            if (y == pj.y && signOfProduct(std::int64_t(pj.x) - x, std::int64_t(x) - pk.x) >= 0)
                return 1;
            continue;
        }
        const double e = double(std::int64_t(pj.x) - pk.x) / double(std::int64_t(pj.y) - pk.y);
        const double f = pk.x + (double(std::int64_t(y) - pk.y)) * e;
        if (signOfProduct(std::int64_t(pj.x) - x, std::int64_t(pk.x) - x) <= 0) {
            // Within half a centimetre of the edge: measured vertically for a flat edge,
            // horizontally for a steep one.
            const double d = std::fabs(f - x);
            if (std::fabs(e) <= 1.0 && d <= 0.5)
                return 1;
            if (std::fabs(e) > 1.0 && 0.5 * std::fabs(e) >= d)
                return 1;
        }
        if (f <= x + 0.5) {
            if (std::fabs(f - pj.x) < 1e-8 && y == pj.y) {
                if (flag[j])
                    ++count;
                else
                    flag[j] = 1;
            }
            if (std::fabs(f - pk.x) < 1e-8 && y == pk.y) {
                if (flag[k])
                    ++count;
                else
                    flag[k] = 1;
            }
            if (y != pj.y && y != pk.y)
                ++count;
        }
    }
    return (count % 2 == 1) ? 1 : 0;
}

void trimSpaces(std::string& s)
{
    if (s.empty())
        return;
    const std::size_t lead = s.find_first_not_of(' ');
    if (lead == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(0, lead);
    s.erase(s.find_last_not_of(' ') + 1);
}

void toQPoint(QPoint* out, const CPlanPoint& p)
{
    if (out)
        *out = QPoint(p.x, p.y);
}

void toQPointArray(QPoint* out, const CPlanPoint* pts, int n)
{
    if (!out || !pts)
        return;
    for (int i = 0; i < n; ++i)
        out[i] = QPoint(pts[i].x, pts[i].y);
}

bool makeRotatedRectRgn(CRgn* rgn, const double centre[2], double width, double depth,
                        double angleDeg)
{
    if (!rgn || !centre)
        return false;
    const double radians = angleDeg * double(3.1415927f) / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double ux = c, uy = -s;  // along the width
    const double wx = -s, wy = c;  // along the depth
    const double hw = width / 2.0;
    const double hd = depth / 2.0;
    const double corners[4][2] = {
        {centre[0] - hw * ux + hd * wx, centre[1] - hw * uy + hd * wy},
        {centre[0] + hw * ux + hd * wx, centre[1] + hw * uy + hd * wy},
        {centre[0] + hw * ux - hd * wx, centre[1] + hw * uy - hd * wy},
        {centre[0] - hw * ux - hd * wx, centre[1] - hw * uy - hd * wy},
    };
    CPlanPoint pts[4];
    for (int i = 0; i < 4; ++i) {
        if (!truncateToInt(corners[i][0], &pts[i].x) || !truncateToInt(corners[i][1], &pts[i].y)) {
            rgn->createPolygonRgn(nullptr, 0, ALTERNATE); // fails: leaves no region
            return false;
        }
    }
    return rgn->createPolygonRgn(pts, 4, ALTERNATE);
}
