#pragma once
// The region comparisons of the house's floors and ceilings, shared by the comparison made
// during room detection (HouseRooms.cpp) and the rebuild of the rooms' surfaces
// (HouseSurfaceRebuild.cpp).
#include "plan/PlanBoxGrid.h"
#include "plan/Rgn.h"

#include <QList>
#include <QRect>
#include <QRegion>

#include <utility>
#include <vector>

namespace HouseSurfaces {

// The cells' bounding rectangle of a region (empty for none).
QRect boundsOf(const CRgn& region);

// The comparison codes of two regions, a the old surface's and b the new one's.
int compareRegions(const QRegion& a, const QRegion& b, const QRect& boundsA, const QRect& boundsB);
int compareRegions(const CRgn& a, const CRgn& b, const QRect& boundsA, const QRect& boundsB);

// Old surfaces' regions (copies: a copy may be read without the document lock) with a grid of
// their bounds, to compare new surfaces with.
class OldSurfaces
{
public:
    explicit OldSurfaces(std::vector<QRegion> regions, std::vector<bool> present);

    template <class Surface>
    static OldSurfaces of(const QList<Surface*>& list)
    {
        std::vector<QRegion> regions;
        std::vector<bool> present;
        for (const Surface* o : list) {
            regions.push_back(o ? o->region.handle().region() : QRegion());
            present.push_back(o != nullptr);
        }
        return OldSurfaces(std::move(regions), std::move(present));
    }

    // (old index, comparison code) in the old surfaces' order, as far as their bounds meet the
    // new region's, up to the first that is the same region (1) or holds it (0).
    std::vector<std::pair<int, int>> codes(const QRegion& fresh) const;
    // The same for a region held by a handle, whose cells are read only if an old surface
    // that is not one rectangle meets it, or it is not one itself (a rectangle made as one
    // keeps no QRegion until one is asked for).
    std::vector<std::pair<int, int>> codes(const RegionHandle& fresh) const;
    // Of codes(), only the last entry when it is the same region (1) or holds it (0), the one
    // entry a surface's placing acts on; empty when codes() has none such. An old surface whose
    // bounds do not hold the new one's can be neither, and is passed over without comparing
    // cells (rooms that overlap, at every angle, meet many old surfaces that do not hold them).
    std::vector<std::pair<int, int>> deciding(const RegionHandle& fresh) const;
    // No old surfaces at all: every code list is empty.
    bool empty() const { return m_regions.empty(); }

private:
    // codes() of a new region with these bounds, one rectangle or not, whose cells
    // cellsOf() gives when a comparison needs them.
    template <class Cells>
    std::vector<std::pair<int, int>> codesOf(const QRect& bounds, bool freshRectangle, Cells cellsOf,
                                             bool decidingOnly) const;

    // What codes() reads of each old surface in its loop, side by side and without a call
    // into Qt: the bounds (empty for an absent surface) and whether the region is one
    // rectangle, as most floors and ceilings are.
    struct Shape
    {
        PlanBoxGrid::Box bounds;
        bool rectangle = false;
    };

    std::vector<QRegion> m_regions;
    std::vector<Shape> m_shapes;
    PlanBoxGrid m_grid;
};

} // namespace HouseSurfaces
