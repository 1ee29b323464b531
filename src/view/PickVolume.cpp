#include "view/PickVolume.h"

#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Object.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"

#include <algorithm>
#include <cmath>

void PickBox::add(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
    }
}

namespace {

// Grown on every side before the clip test: the pick's own transform runs in floats.
constexpr double kVolumeMargin = 1.0;

} // namespace

PickVolume::PickVolume(const float projection[16], const float modelView[16])
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(projection[k * 4 + row]) * double(modelView[column * 4 + k]);
            m_clip[column * 4 + row] = sum;
        }
}

bool PickVolume::mayReach(const PickBox& box) const
{
    if (box.empty())
        return false;
    // Per clip plane (-w <= x, x <= w, likewise y and z): whether every corner lies outside.
    bool outside[6] = {true, true, true, true, true, true};
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {(corner & 1) ? box.hi[0] + kVolumeMargin : box.lo[0] - kVolumeMargin,
                             (corner & 2) ? box.hi[1] + kVolumeMargin : box.lo[1] - kVolumeMargin,
                             (corner & 4) ? box.hi[2] + kVolumeMargin : box.lo[2] - kVolumeMargin};
        double c[4];
        for (int row = 0; row < 4; ++row)
            c[row] = m_clip[row] * p[0] + m_clip[4 + row] * p[1] + m_clip[8 + row] * p[2] + m_clip[12 + row];
        for (int axis = 0; axis < 3; ++axis) {
            outside[2 * axis] = outside[2 * axis] && c[axis] < -c[3];
            outside[2 * axis + 1] = outside[2 * axis + 1] && c[axis] > c[3];
        }
    }
    return std::none_of(std::begin(outside), std::end(outside), [](bool out) { return out; });
}

namespace PickExtent {

namespace {

void addPlan(PickBox& box, double x, double z, double y0, double y1)
{
    box.add(x, y0, z);
    box.add(x, y1, z);
}

// The lowest and highest heights a wall's drawing reaches: its own height and its
// openings' bottoms and tops.
void heightsOf(const CWall& wall, double* low, double* high)
{
    *low = std::min(0.0, double(wall.height));
    *high = std::max(0.0, double(wall.height));
    for (const CHomeObject* op : wall.openings)
        if (const CWallOpening* o = CWallOpening::from(op)) {
            for (const double y : {o->getTop(), o->getBottomHeight()}) {
                if (!std::isfinite(y))
                    continue;
                *low = std::min(*low, y);
                *high = std::max(*high, y);
            }
        }
}

} // namespace

PickBox wall(const CWall& w)
{
    PickBox box;
    double low = 0.0, high = 0.0;
    heightsOf(w, &low, &high);
    for (int i = 0; i < 4; ++i)
        addPlan(box, w.cornerPoints[i].x, w.cornerPoints[i].y, low, high);
    for (const CHomeObject* op : w.openings)
        if (const CWallOpening* o = CWallOpening::from(op)) {
            CPlanPoint corners[4];
            o->getCorners(corners);
            for (const CPlanPoint& c : corners)
                addPlan(box, c.x, c.y, low, high);
        }
    return box;
}

void addFaceStrip(const CWall& w, int side, double from, double to, PickBox& box)
{
    double low = 0.0, high = 0.0;
    heightsOf(w, &low, &high);
    // The strip's pieces end at from, at to or at opening bounds; their corners lie on the
    // face line (half the thickness and a centimetre off the axis), except at the wall's own
    // ends, where they follow the end cuts.
    const double c = w.direction[0];
    const double s = w.direction[1];
    const double sign = side == 1 ? 1.0 : -1.0;
    const double offset = w.halfThickness + 1;
    double first = std::min(from, to), last = std::max(from, to);
    const int bounds = std::min(2 * w.openingCount() + 2, CWall::boundCount);
    for (int b = 0; b < bounds; ++b) {
        first = std::min(first, w.openingBounds[b]);
        last = std::max(last, w.openingBounds[b]);
    }
    for (const double t : {first, last})
        addPlan(box, w.startPoint.x + t * c + offset * sign * s, w.startPoint.y + t * s - offset * sign * c, low,
                high);
    const CPlanPoint ends[2] = {w.startPoint, w.endPoint};
    for (int end = 0; end < 2; ++end) {
        const double* slope = w.sideSlope[end];
        const double cross = std::fabs(slope[0] * s - slope[1] * c);
        const double k = cross == 0.0 ? offset : offset / cross;
        addPlan(box, ends[end].x + sign * k * slope[0], ends[end].y + sign * k * slope[1], low, high);
    }
}

PickBox room(const CRoom& r)
{
    PickBox box;
    if (r.floor)
        for (const CPlanPoint& p : r.floor->polygon)
            box.add(p.x, 1.0, p.y);
    for (int i = 0; i < r.relatedWalls.size(); ++i) {
        const CWall* w = r.relatedWalls[i];
        if (!w)
            continue;
        const int side = size_t(i) < r.sideFlags.size() ? r.sideFlags[size_t(i)] : 0;
        const double from = i < r.edgeFrom.size() ? r.edgeFrom[i] : 0.0;
        const double to = i < r.edgeTo.size() ? r.edgeTo[i] : 0.0;
        addFaceStrip(*w, side, from, to, box);
    }
    return box;
}

namespace {

PickBox ofVertices(const std::vector<float>& vertices)
{
    PickBox box;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        box.add(vertices[i], vertices[i + 1], vertices[i + 2]);
    return box;
}

} // namespace

PickBox floorTriangles(const CFloor& floor)
{
    return ofVertices(floor.vertices);
}

PickBox ceilingTriangles(const CCeiling& ceiling)
{
    return ofVertices(ceiling.vertices);
}

PickBox furniture(const CObject& piece)
{
    // Drawn turned about the vertical axis and moved to its position: whatever the turn,
    // a vertex stays within its horizontal distance of the axis.
    const PickBox local = ofVertices(piece.vertices);
    PickBox box;
    if (local.empty())
        return box;
    double radius = 0.0;
    for (const double x : {local.lo[0], local.hi[0]})
        for (const double z : {local.lo[2], local.hi[2]})
            radius = std::max(radius, std::hypot(x, z));
    const VECTOR3D p = piece.position();
    box.add(p.x - radius, p.y + local.lo[1], p.z - radius);
    box.add(p.x + radius, p.y + local.hi[1], p.z + radius);
    return box;
}

} // namespace PickExtent
