#include "Scene/SurfaceRegions.h"

#include <algorithm>
#include <cstdint>
#include <functional>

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

// compareRegions of two one-rectangle regions that meet, a the old one's cells and b the
// new one's, from their corners.
int compareRectangles(const PlanBoxGrid::Box& a, const PlanBoxGrid::Box& b)
{
    PlanBoxGrid::Box both;
    both.minX = std::max(a.minX, b.minX);
    both.minY = std::max(a.minY, b.minY);
    both.maxX = std::min(a.maxX, b.maxX);
    both.maxY = std::min(a.maxY, b.maxY);
    if (both.empty())
        return -1;
    if (a == b)
        return 1;
    if (both == b)
        return 0;
    if (both == a)
        return -2;
    return -3;
}

// The number of cells of a region (its rectangles do not overlap).
std::int64_t cellCount(const QRegion& region)
{
    std::int64_t cells = 0;
    for (const QRect& r : region)
        cells += std::int64_t(r.width()) * r.height();
    return cells;
}

// The first rectangle of the row of rectangles that r starts (a region's rectangles lie in
// rows of one top and height, left to right, the rows top to bottom) and the end of the row.
const QRect* rowEnd(const QRect* r, const QRect* end)
{
    const int top = r->top();
    while (r != end && r->top() == top)
        ++r;
    return r;
}

// The number of cells two regions share, walking their rows side by side from the first
// row both reach.
std::int64_t commonCells(const QRegion& a, const QRegion& b)
{
    const int top = std::max(a.boundingRect().top(), b.boundingRect().top());
    const auto endsAbove = [](const QRect& r, int y) { return r.bottom() < y; };
    const QRect* ai = std::lower_bound(a.begin(), a.end(), top, endsAbove);
    const QRect* bi = std::lower_bound(b.begin(), b.end(), top, endsAbove);
    std::int64_t cells = 0;
    while (ai != a.end() && bi != b.end()) {
        const QRect* aRow = rowEnd(ai, a.end());
        const QRect* bRow = rowEnd(bi, b.end());
        const int y0 = std::max(ai->top(), bi->top());
        const int y1 = std::min(ai->bottom(), bi->bottom());
        if (y0 <= y1) {
            std::int64_t width = 0;
            for (const QRect *p = ai, *q = bi; p != aRow && q != bRow;) {
                const int x0 = std::max(p->left(), q->left());
                const int x1 = std::min(p->right(), q->right());
                if (x0 <= x1)
                    width += std::int64_t(x1) - x0 + 1;
                if (p->right() < q->right())
                    ++p;
                else
                    ++q;
            }
            cells += width * (std::int64_t(y1) - y0 + 1);
        }
        const int aBottom = ai->bottom();
        const int bBottom = bi->bottom();
        if (aBottom <= bBottom)
            ai = aRow;
        if (bBottom <= aBottom)
            bi = bRow;
    }
    return cells;
}

// Whether a holds every cell of b, walking b's rows and the rows of a beside them.
bool holdsAll(const QRegion& a, const QRegion& b)
{
    const auto endsAbove = [](const QRect& r, int y) { return r.bottom() < y; };
    const QRect* ai = std::lower_bound(a.begin(), a.end(), b.boundingRect().top(), endsAbove);
    for (const QRect* bi = b.begin(); bi != b.end();) {
        const QRect* bRow = rowEnd(bi, b.end());
        // Every line of b's row lies in a row of a that covers the row's cells.
        for (int y = bi->top(); y <= bi->bottom();) {
            while (ai != a.end() && ai->bottom() < y)
                ai = rowEnd(ai, a.end());
            if (ai == a.end() || ai->top() > y)
                return false;
            const QRect* aRow = rowEnd(ai, a.end());
            const QRect* p = ai;
            for (const QRect* q = bi; q != bRow; ++q) {
                // The cells from q's left to its right, through pieces of a that touch.
                int next = q->left();
                while (p != aRow && p->right() < next)
                    ++p;
                for (const QRect* r = p; r != aRow && r->left() <= next && next <= q->right(); ++r)
                    next = std::max(next, r->right() + 1);
                if (next <= q->right())
                    return false;
            }
            y = std::min(ai->bottom(), bi->bottom()) + 1;
        }
        bi = bRow;
    }
    return true;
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
    if (a.rectCount() == 1 && b.rectCount() == 1)
        return compareRectangles(boxOf(a.boundingRect()), boxOf(b.boundingRect()));
    // The common cells are a part of each region: a region lies within the other exactly when
    // it has as many cells as they have. Counted without making a region, instead of up to
    // six differences of regions (rooms that overlap compare large regions many times).
    const std::int64_t common = commonCells(a, b);
    if (common == 0)
        return -1;
    const bool aWithinB = cellCount(a) == common;
    const bool bWithinA = cellCount(b) == common;
    if (aWithinB && bWithinA)
        return 1;
    if (bWithinA)
        return 0;
    if (aWithinB)
        return -2;
    return -3;
}

int compareRegions(const CRgn& a, const CRgn& b, const QRect& boundsA, const QRect& boundsB)
{
    return compareRegions(a.handle().region(), b.handle().region(), boundsA, boundsB);
}

OldSurfaces::OldSurfaces(std::vector<QRegion> regions, std::vector<bool> present) : m_regions(std::move(regions))
{
    m_shapes.resize(m_regions.size());
    std::vector<PlanBoxGrid::Box> boxes(m_regions.size());
    for (size_t i = 0; i < m_regions.size(); ++i) {
        if (!present[i])
            continue;
        m_shapes[i].bounds = boxOf(m_regions[i].boundingRect());
        m_shapes[i].rectangle = m_regions[i].rectCount() == 1;
        boxes[i] = m_shapes[i].bounds;
    }
    m_grid.build(boxes);
}

template <class Cells>
std::vector<std::pair<int, int>> OldSurfaces::codesOf(const QRect& bounds, bool freshRectangle, Cells cellsOf,
                                                     bool decidingOnly) const
{
    std::vector<std::pair<int, int>> out;
    if (m_regions.empty())
        return out;
    const PlanBoxGrid::Box box = boxOf(bounds);
    // This runs for every floor and ceiling detected: the candidates' list and the grid's
    // marks are kept from call to call (one set per thread) rather than made each time.
    thread_local std::vector<int> candidates;
    thread_local PlanBoxGrid::Marks marks;
    m_grid.near(box, candidates, marks);
    for (const int i : candidates) {
        const Shape& old = m_shapes[size_t(i)];
        // Only surfaces whose bounds meet the new one's are listed (a grid cell holds others;
        // an absent surface has empty bounds).
        if (!old.bounds.overlaps(box))
            continue;
        const bool boundsHold = old.bounds.minX <= box.minX && old.bounds.minY <= box.minY &&
                                box.maxX <= old.bounds.maxX && box.maxY <= old.bounds.maxY;
        if (decidingOnly && !boundsHold)
            continue;
        int code;
        if (old.rectangle && freshRectangle) {
            code = compareRectangles(old.bounds, box);
        } else if (decidingOnly) {
            // Only an old region that holds every cell of the new one decides: the walk stops
            // at the first cell it lacks.
            const QRegion& fresh = cellsOf();
            if (!holdsAll(m_regions[size_t(i)], fresh))
                continue;
            code = cellCount(m_regions[size_t(i)]) == cellCount(fresh) ? 1 : 0;
        } else {
            code = compareRegions(m_regions[size_t(i)], cellsOf(), m_regions[size_t(i)].boundingRect(), bounds);
        }
        if (decidingOnly && code != 0 && code != 1)
            continue;
        out.emplace_back(i, code);
        if (code == 0 || code == 1)
            break;
    }
    return out;
}

std::vector<std::pair<int, int>> OldSurfaces::codes(const QRegion& fresh) const
{
    return codesOf(fresh.boundingRect(), fresh.rectCount() == 1, [&fresh]() -> const QRegion& { return fresh; },
                   false);
}

namespace {

// The cells of a region held by a handle, read the first time they are asked for.
class LazyCells
{
public:
    explicit LazyCells(const RegionHandle& handle) : m_handle(handle) {}
    const QRegion& operator()()
    {
        if (!m_read) {
            m_cells = m_handle.region();
            m_read = true;
        }
        return m_cells;
    }

private:
    const RegionHandle& m_handle;
    QRegion m_cells;
    bool m_read = false;
};

} // namespace

std::vector<std::pair<int, int>> OldSurfaces::codes(const RegionHandle& fresh) const
{
    LazyCells cells(fresh);
    return codesOf(fresh.boundingRect(), fresh.complexity() == SIMPLEREGION, std::ref(cells), false);
}

std::vector<std::pair<int, int>> OldSurfaces::deciding(const RegionHandle& fresh) const
{
    LazyCells cells(fresh);
    return codesOf(fresh.boundingRect(), fresh.complexity() == SIMPLEREGION, std::ref(cells), true);
}

} // namespace HouseSurfaces
