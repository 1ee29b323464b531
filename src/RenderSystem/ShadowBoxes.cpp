/*
 * Handles shadow casters as axis-aligned boxes. solidBoxOf() recognises a box in a point list,
 * joinAlignedBoxes() merges neighbours so that fewer volumes are needed, and
 * appendBoxVolumeQuads() writes the side quads of a box's shadow volume. Separately,
 * drawsTopAndSides() checks that a mesh really covers a box, and hiddenBehind() tests whether one
 * box conceals another from an eye. The functions keep no state and share the corner numbering of
 * corner() and the table kFaces.
 */
#include "RenderSystem/ShadowBoxes.h"

#include "RenderSystem/ShadowVolume.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace ShadowBoxes {

namespace {

float axisOf(const VECTOR3D& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void setAxis(VECTOR3D& v, int axis, float value)
{
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

// Corner c of the box: bit 0 picks hi.x, bit 1 hi.y, bit 2 hi.z.
VECTOR3D corner(const Box& box, int c)
{
    return VECTOR3D((c & 1) ? box.hi.x : box.lo.x, (c & 2) ? box.hi.y : box.lo.y, (c & 4) ? box.hi.z : box.lo.z);
}

// The six faces as corners wound counter-clockwise seen from outside, each with the axis
// and side its outward normal points to.
struct Face
{
    std::array<int, 4> corners;
    int axis;
    bool high;
};
// Corner numbers are the bit patterns of corner(): all of 1, 3, 7 and 5 have bit 0 set and so lie
// on hi.x. The winding matters to appendBoxVolumeQuads(), which takes the direction of its edges
// from it.
constexpr Face kFaces[6] = {
    {{0, 4, 6, 2}, 0, false}, // -x
    {{1, 3, 7, 5}, 0, true},  // +x
    {{0, 1, 5, 4}, 1, false}, // -y
    {{2, 6, 7, 3}, 1, true},  // +y
    {{0, 2, 3, 1}, 2, false}, // -z
    {{4, 5, 7, 6}, 2, true},  // +z
};

// A face is lit when the light is strictly beyond its plane. For a box from x = 0 to 2, a light at
// x = 5 lights +x only, and one at x = 2 lights neither x face.
bool lit(const Box& box, const Face& face, const VECTOR3D& light)
{
    const float l = axisOf(light, face.axis);
    return face.high ? l > axisOf(box.hi, face.axis) : l < axisOf(box.lo, face.axis);
}

bool hasCorner(const Face& face, int c)
{
    return std::find(face.corners.begin(), face.corners.end(), c) != face.corners.end();
}

// The face other than `self` that holds the edge a-b.
const Face& across(int self, int a, int b)
{
    for (int f = 0; f < 6; ++f) {
        if (f != self && hasCorner(kFaces[f], a) && hasCorner(kFaces[f], b))
            return kFaces[f];
    }
    return kFaces[self];
}

// Joins, along `axis`, the boxes that share their extents on the other two axes and touch or
// overlap on it; true when any two were joined.
bool joinAlong(std::vector<Box>& boxes, int axis)
{
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const auto key = [&](const Box& b) {
        return std::make_tuple(axisOf(b.lo, u), axisOf(b.hi, u), axisOf(b.lo, v), axisOf(b.hi, v),
                               axisOf(b.lo, axis));
    };
    // Sorting puts boxes of equal cross-section side by side, ordered by their start on the axis,
    // so each box needs comparing only with the last joined one.
    std::sort(boxes.begin(), boxes.end(), [&](const Box& a, const Box& b) { return key(a) < key(b); });
    std::vector<Box> joined;
    joined.reserve(boxes.size());
    for (const Box& b : boxes) {
        if (!joined.empty()) {
            Box& last = joined.back();
            const bool sameSection = axisOf(last.lo, u) == axisOf(b.lo, u) && axisOf(last.hi, u) == axisOf(b.hi, u)
                                     && axisOf(last.lo, v) == axisOf(b.lo, v)
                                     && axisOf(last.hi, v) == axisOf(b.hi, v);
            if (sameSection && axisOf(b.lo, axis) <= axisOf(last.hi, axis)) {
                // Extents 0..2 and 2..5 become 0..5. The maximum matters when one box lies inside
                // the other: 0..5 and 1..3 must stay 0..5.
                setAxis(last.hi, axis, std::max(axisOf(last.hi, axis), axisOf(b.hi, axis)));
                continue;
            }
        }
        joined.push_back(b);
    }
    const bool changed = joined.size() != boxes.size();
    boxes.swap(joined);
    return changed;
}

// Whether the segment from a to b meets the closed box (slab by slab).
bool segmentMeetsBox(const VECTOR3D& a, const VECTOR3D& b, const Box& box)
{
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double from = axisOf(a, axis), step = double(axisOf(b, axis)) - from;
        const double lo = axisOf(box.lo, axis), hi = axisOf(box.hi, axis);
        // A segment parallel to the slab would divide by zero; it is either inside for its whole
        // length or misses.
        if (step == 0.0) {
            if (from < lo || from > hi)
                return false;
            continue;
        }
        double enter = (lo - from) / step, leave = (hi - from) / step;
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Adds up the squared gap on each axis, so a point inside or on the box has distance 0, and gaps
// of 3, 4 and 0 give 5.
double distanceToBox(const VECTOR3D& p, const Box& box)
{
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double v = axisOf(p, axis), lo = axisOf(box.lo, axis), hi = axisOf(box.hi, axis);
        const double d = v < lo ? lo - v : (v > hi ? v - hi : 0.0);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Splits the quad along a-c and adds two half cross products; the winding does not matter, since
// only lengths are used.
double quadArea(const float* a, const float* b, const float* c, const float* d)
{
    const auto triangle = [](const float* p, const float* q, const float* r) {
        const double ux = q[0] - p[0], uy = q[1] - p[1], uz = q[2] - p[2];
        const double vx = r[0] - p[0], vy = r[1] - p[1], vz = r[2] - p[2];
        const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    };
    return triangle(a, b, c) + triangle(a, c, d);
}

} // namespace

// Adds up the area of the quads lying exactly on each face plane and compares it with the area of
// the face. A hole makes the sum too small and a face drawn twice makes it too large; both give
// false, as does an index beyond the points.
bool drawsTopAndSides(const Box& box, const std::vector<float>& points, const std::vector<unsigned int>& quads)
{
    const size_t count = points.size() / 3;
    double covered[6] = {0, 0, 0, 0, 0, 0};
    for (size_t q = 0; q + 4 <= quads.size(); q += 4) {
        const float* corners[4];
        for (size_t k = 0; k < 4; ++k) {
            if (quads[q + k] >= count)
                return false;
            corners[k] = &points[3 * size_t(quads[q + k])];
        }
        for (int f = 0; f < 6; ++f) {
            const Face& face = kFaces[f];
            const float plane = axisOf(face.high ? box.hi : box.lo, face.axis);
            bool onPlane = true;
            for (const float* c : corners)
                onPlane = onPlane && c[face.axis] == plane;
            if (onPlane)
                covered[f] += quadArea(corners[0], corners[1], corners[2], corners[3]);
        }
    }
    for (int f = 0; f < 6; ++f) {
        const Face& face = kFaces[f];
        if (face.axis == 1 && !face.high)
            continue;  // the bottom
        const int u = (face.axis + 1) % 3, v = (face.axis + 2) % 3;
        const double area = (double(axisOf(box.hi, u)) - axisOf(box.lo, u)) * (double(axisOf(box.hi, v)) - axisOf(box.lo, v));
        // The tolerance is relative: a face of area 100 may be off by 0.01. Written as a negated
        // comparison, it also rejects not-a-number.
        if (!(std::abs(covered[f] - area) <= 1e-4 * area))
            return false;
    }
    return true;
}

bool hiddenBehind(const Box& occluder, const VECTOR3D& eye, const Box& box, float margin)
{
    const double distance = distanceToBox(eye, occluder);
    // From above the occluder's bottom plane, a line can enter it only through the top or a side,
    // the faces drawsTopAndSides() checks. An eye inside, on or closer than margin to the occluder
    // hides nothing.
    if (!(eye.y > occluder.lo.y) || distance == 0.0 || !(distance >= double(margin)))
        return false;
    // Eight corners are enough: the region behind a convex occluder is itself convex, so when it
    // holds all corners it holds the whole box.
    for (int c = 0; c < 8; ++c) {
        if (!segmentMeetsBox(eye, corner(box, c), occluder))
            return false;
    }
    return true;
}

// The first pass finds the bounds, the second requires every point to sit exactly on a low or high
// bound on all three axes. Flat shapes are refused, and box is written only on success.
bool solidBoxOf(const std::vector<float>& points, Box& box)
{
    if (points.size() < 3)
        return false;
    VECTOR3D lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max());
    VECTOR3D hi = lo * -1.0f;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        lo = VECTOR3D(std::min(lo.x, points[i]), std::min(lo.y, points[i + 1]), std::min(lo.z, points[i + 2]));
        hi = VECTOR3D(std::max(hi.x, points[i]), std::max(hi.y, points[i + 1]), std::max(hi.z, points[i + 2]));
    }
    // Not-a-number fails every comparison and so is never a corner.
    if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z))
        return false;
    const auto atEnd = [](float p, float l, float h) { return p == l || p == h; };
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        if (!atEnd(points[i], lo.x, hi.x) || !atEnd(points[i + 1], lo.y, hi.y) || !atEnd(points[i + 2], lo.z, hi.z))
            return false;
    }
    box = Box{lo, hi};
    return true;
}

std::vector<Box> joinAlignedBoxes(std::vector<Box> boxes)
{
    // A join along one axis can line boxes up for a join along another (two rows of two).
    bool changed = true;
    while (changed) {
        changed = false;
        // joinAlong() stands first in the "or" below, so it runs for each axis even after an
        // earlier join. The outer loop ends because every join lowers the number of boxes.
        for (int axis = 0; axis < 3; ++axis)
            changed = joinAlong(boxes, axis) || changed;
    }
    return boxes;
}

// Finds the outline seen from the light, the edges between a lit and an unlit face, and spans a
// quad from each edge to its extruded copy. With the light straight above, only the top is lit and
// its four edges give 4 quads, 48 floats. A light inside the box lights no face and adds nothing.
void appendBoxVolumeQuads(const Box& box, const VECTOR3D& light, float floorY, std::vector<float>& out)
{
    for (int f = 0; f < 6; ++f) {
        const Face& face = kFaces[f];
        if (!lit(box, face, light))
            continue;
        for (int k = 0; k < 4; ++k) {
            const int a = face.corners[size_t(k)];
            const int b = face.corners[size_t((k + 1) % 4)];
            // An edge between two lit faces is not on the outline. Starting from lit faces only,
            // each outline edge is met once.
            if (lit(box, across(f, a, b), light))
                continue;
            const VECTOR3D pa = corner(box, a), pb = corner(box, b);
            const VECTOR3D ea = ShadowVolume::extrude(pa, light, floorY);
            const VECTOR3D eb = ShadowVolume::extrude(pb, light, floorY);
            out.insert(out.end(), {pa.x, pa.y, pa.z, ea.x, ea.y, ea.z, eb.x, eb.y, eb.z, pb.x, pb.y, pb.z});
        }
    }
}

} // namespace ShadowBoxes
