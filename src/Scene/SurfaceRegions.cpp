#include "Scene/SurfaceRegions.h"

namespace HouseSurfaces {

namespace {

PlanBoxGrid::Box boxOf(const QRect& r)
{
    PlanBoxGrid::Box box;
    if (!r.isEmpty()) {
        box.minX = r.left();
        box.minY = r.top();
        box.maxX = r.right();
        box.maxY = r.bottom();
    }
    return box;
}

// A grid of the surfaces' bounds: only surfaces whose bounds meet can be compared.
PlanBoxGrid gridOf(const std::vector<QRect>& bounds)
{
    std::vector<PlanBoxGrid::Box> boxes;
    boxes.reserve(bounds.size());
    for (const QRect& r : bounds)
        boxes.push_back(boxOf(r));
    PlanBoxGrid grid;
    grid.build(boxes);
    return grid;
}

} // namespace

// The cells' bounding rectangle of a region (empty for none).
QRect boundsOf(const CRgn& region)
{
    return region.handle().boundingRect();
}

// The comparison codes of two regions, a the old surface's and b the new one's.
int compareRegions(const QRegion& a, const QRegion& b, const QRect& boundsA, const QRect& boundsB)
{
    // Regions whose bounding rectangles do not meet cannot meet either.
    if (!boundsA.intersects(boundsB))
        return -1;
    // Two rectangles (most floors and ceilings) compare by their corners: the same answers
    // as the region operations below, without making a region.
    if (a.rectCount() == 1 && b.rectCount() == 1) {
        const QRect ra = a.boundingRect();
        const QRect rb = b.boundingRect();
        const QRect both = ra.intersected(rb);
        if (both.isEmpty())
            return -1;
        if (ra == rb)
            return 1;
        if (both == rb)
            return 0;
        if (both == ra)
            return -2;
        return -3;
    }
    const QRegion both = a.intersected(b);
    if (both.isEmpty())
        return -1;
    if (a.subtracted(b).isEmpty() && b.subtracted(a).isEmpty())
        return 1;
    if (b.subtracted(both).isEmpty() && both.subtracted(b).isEmpty())
        return 0;
    if (a.subtracted(both).isEmpty() && both.subtracted(a).isEmpty())
        return -2;
    return -3;
}

int compareRegions(const CRgn& a, const CRgn& b, const QRect& boundsA, const QRect& boundsB)
{
    return compareRegions(a.handle().region(), b.handle().region(), boundsA, boundsB);
}

OldSurfaces::OldSurfaces(std::vector<QRegion> regions, std::vector<bool> present)
    : m_regions(std::move(regions)), m_present(std::move(present))
{
    m_bounds.reserve(m_regions.size());
    for (size_t i = 0; i < m_regions.size(); ++i)
        m_bounds.push_back(m_present[i] ? m_regions[i].boundingRect() : QRect());
    m_grid = gridOf(m_bounds);
}

std::vector<std::pair<int, int>> OldSurfaces::codes(const QRegion& fresh) const
{
    std::vector<std::pair<int, int>> out;
    if (m_regions.empty())
        return out;
    const QRect bounds = fresh.boundingRect();
    // This runs for every floor and ceiling detected: the candidates' list and the grid's
    // marks are kept from call to call (one set per thread) rather than made each time.
    thread_local std::vector<int> candidates;
    thread_local PlanBoxGrid::Marks marks;
    m_grid.near(boxOf(bounds), candidates, marks);
    for (const int i : candidates) {
        // Only surfaces whose bounds meet the new one's are listed (a grid cell holds others).
        if (!m_present[size_t(i)] || !m_bounds[size_t(i)].intersects(bounds))
            continue;
        const int code = compareRegions(m_regions[size_t(i)], fresh, m_bounds[size_t(i)], bounds);
        out.emplace_back(i, code);
        if (code == 0 || code == 1)
            break;
    }
    return out;
}

} // namespace HouseSurfaces
