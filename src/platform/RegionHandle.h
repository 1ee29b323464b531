#pragma once
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <memory>

// Result codes of region combination (the values of the classic raster-region API).
enum RegionResult : int {
    RGN_ERROR = 0,
    NULLREGION = 1,
    SIMPLEREGION = 2,
    COMPLEXREGION = 3
};

// Combination modes.
enum RegionCombineMode : int {
    RGN_AND = 1,
    RGN_OR = 2,
    RGN_XOR = 3,
    RGN_DIFF = 4,
    RGN_COPY = 5
};

// Polygon fill modes: ALTERNATE is odd-even, WINDING is non-zero.
enum PolygonFillMode : int {
    ALTERNATE = 1,
    WINDING = 2
};

// A handle to a region of integer grid cells.
//
// Regions behave like the raster regions of a classic windowing system: cell (x, y) is
// the unit square [x, x+1) x [y, y+1), so a rectangle or polygon covers the cells left of
// its right edge and above its bottom edge; two polygons that share only an edge do not
// intersect.
//
// Handles are shared: copying a handle gives a second handle to the same region, and
// release() destroys the region for every handle that refers to it (the others stay
// non-null but are no longer valid: every operation on them fails). The storage itself is
// reference counted, so a region that nobody releases is still freed with its last handle.
class RegionHandle
{
public:
    RegionHandle() noexcept = default;

    // Largest coordinate magnitude a region accepts; creation fails beyond it.
    static constexpr int coordinateLimit = 1 << 20;

    // Tallest polygon (bottom minus top) that makes a region; a taller one is empty, unless it
    // is an upright rectangle.
    static constexpr int tallestPolygon = 100000;
    // Polygons taller than this (and not upright rectangles) are scan-converted by our own
    // code (scanPolygon), the same cells as Qt's at a cost that stays linear in the rows;
    // so are odd-even polygons of any height whose sides are all horizontal or vertical.
    static constexpr int scannedFromRows = 2000;

    // The polygon's ring (the last point joins the first), filled by the fill mode.
    // Null when it has fewer than two points, the fill mode is unknown or a coordinate is
    // out of range. Two points give a valid empty region, and so does a polygon taller than
    // tallestPolygon that is not an upright rectangle.
    static RegionHandle createPolygon(const QPolygon& polygon, int fillMode);
    // The cells from (left, top) up to but excluding (right, bottom); the corners may be
    // given in either order. Null when a coordinate is out of range.
    static RegionHandle createRect(int left, int top, int right, int bottom);

    // destination := a <mode> b (b is ignored for RGN_COPY). The destination must be a
    // valid region; a and b may be the destination itself. Returns the result code.
    static int combine(const RegionHandle& destination, const RegionHandle& a,
                       const RegionHandle& b, int mode);
    // True when both are valid and cover exactly the same cells.
    static bool equal(const RegionHandle& a, const RegionHandle& b);

    // Whether the count corners that at(i) gives (as QPoints) are four, a fifth perhaps
    // repeating the first, joined by horizontal and vertical sides. Such a polygon's cells
    // are the rectangle between corners 0 and 2, which Qt makes directly, at any height.
    template <class CornerAt>
    static bool isUprightRectangle(int count, CornerAt at)
    {
        if (!(count == 4 || (count == 5 && at(4) == at(0))))
            return false;
        const QPoint p[4] = {at(0), at(1), at(2), at(3)};
        const bool flatFirst = p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x();
        const bool upFirst = p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y();
        return flatFirst || upFirst;
    }

    // Whether the count points that at(i) gives (as QPoints; the last may repeat the first)
    // run once round an upright rectangle, each side perhaps in several straight pieces
    // (a room's outline keeps the points where other walls meet its sides). Every piece is
    // horizontal or vertical and not empty, each turn is a quarter turn the same way, and
    // there are four turns. Such a polygon's cells are its bounding rectangle's, from
    // (*left, *top) up to but excluding (*right, *bottom).
    template <class PointAt>
    static bool isUprightRectangleInPieces(int count, PointAt at, int* left, int* top, int* right, int* bottom)
    {
        if (count >= 2 && at(count - 1) == at(0))
            --count;
        if (count < 4)
            return false;
        // Direction of each piece: 0 +x, 1 +y, 2 -x, 3 -y.
        const auto direction = [](const QPoint& from, const QPoint& to) {
            if (from.y() == to.y() && from.x() != to.x())
                return from.x() < to.x() ? 0 : 2;
            if (from.x() == to.x() && from.y() != to.y())
                return from.y() < to.y() ? 1 : 3;
            return -1;
        };
        QPoint previous = at(count - 1);
        int lastDirection = -1;
        int turns = 0;
        int sense = 0;
        int x0 = previous.x(), x1 = previous.x(), y0 = previous.y(), y1 = previous.y();
        for (int i = 0; i <= count; ++i) {
            // The first piece is looked at again at the end, for the turn into it.
            const QPoint p = at(i % count);
            const int d = direction(previous, p);
            if (d < 0)
                return false;
            if (lastDirection >= 0 && d != lastDirection) {
                const int turn = (d - lastDirection + 4) % 4; // 1 left, 3 right, 2 back
                if (turn == 2 || (sense != 0 && turn != sense))
                    return false;
                sense = turn;
                ++turns;
            }
            lastDirection = d;
            previous = p;
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        // The walk looked at count + 1 pieces: the turns from the first piece's direction
        // round to it again, each once.
        if (turns != 4)
            return false;
        *left = x0;
        *top = y0;
        *right = x1;
        *bottom = y1;
        return true;
    }

    // True when this handle refers to a live region and the cell (x, y) belongs to it.
    bool contains(int x, int y) const;
    // Releases the region for every handle sharing it; false when this handle is null or
    // the region was already released.
    bool release();

    // Null: refers to no region at all.
    bool isNull() const { return !m_storage; }
    // Refers to a region that has not been released.
    bool isValid() const;
    // Result code describing the region (RGN_ERROR for an invalid handle).
    int complexity() const;
    // A copy of the cells (empty for an invalid handle).
    QRegion region() const;
    // The cells' bounding rectangle, region().boundingRect() without the copy.
    QRect boundingRect() const;

    // Handles are equal when they refer to the same region.
    friend bool operator==(const RegionHandle& a, const RegionHandle& b)
    {
        return a.m_storage == b.m_storage;
    }
    friend bool operator!=(const RegionHandle& a, const RegionHandle& b) { return !(a == b); }

    // Number of region storages alive in the process (for leak checks).
    static long liveStorageCount();

private:
    struct Storage;
    explicit RegionHandle(std::shared_ptr<Storage> storage) : m_storage(std::move(storage)) {}
    static RegionHandle make(QRegion region);

    std::shared_ptr<Storage> m_storage;
};
