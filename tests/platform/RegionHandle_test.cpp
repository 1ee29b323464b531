/*
 * Pins down regions as sets of unit cells: how polygons and rectangles become cells, how two
 * regions combine, when they are equal and when their storage is freed. Copied handles share one
 * storage, and combine writes into the region its first argument already refers to, which is why
 * destinations here are const and still change. The tests run in a fixture that compares the
 * number of live storages before and after. The last test takes QRegion as the reference and
 * checks that a rectangle gives the same answers before and after it is read, copied or combined.
 */
#include "platform/RegionHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Takes the corners without repeating the first at the end. Input that createPolygon refuses comes
// back as a null handle, so the limit tests can use this too.
RegionHandle polygon(std::vector<QPoint> pts, int fillMode = ALTERNATE)
{
    return RegionHandle::createPolygon(QPolygon(QList<QPoint>(pts.begin(), pts.end())), fillMode);
}

// Covers size by size cells: square(50, 0, 100) has the columns 50 to 149 and the rows 0 to 99.
RegionHandle square(int x0, int y0, int size)
{
    return polygon({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}});
}

// A valid region without cells. Combine needs such a destination to write into; a default
// RegionHandle has no region, and combine answers RGN_ERROR for it.
RegionHandle emptyRect()
{
    return RegionHandle::createRect(0, 0, 0, 0);
}

// Counts region storages created and freed within a test.
class RegionHandleTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are destroyed, so by now every region made there must be
    // freed. Comparing with the starting count leaves out regions held elsewhere.
    void TearDown() override { EXPECT_EQ(RegionHandle::liveStorageCount(), m_before); }
    // Read when the fixture is built, anew for each test and before its body makes a region.
    long m_before = RegionHandle::liveStorageCount();
};

} // namespace

// Cell (x, y) is the unit square right of and below the grid point (x, y): the left and
// top edges of a shape are inside, the right and bottom edges outside.
TEST_F(RegionHandleTest, CellRuleOfPolygonsAndRectangles)
{
    const RegionHandle poly = square(0, 0, 100);
    const RegionHandle rect = RegionHandle::createRect(0, 0, 100, 100);
    // Cells 0 to 99 are in, -1 and 100 out, and each axis is tested on its own: (99, 100) is
    // outside by y alone, (100, 99) by x alone.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},     {99, 99, true},  {0, 50, true},   {50, 0, true},  {50, 50, true},
        {100, 50, false}, {50, 100, false}, {100, 100, false}, {-1, 50, false}, {50, -1, false},
        {99, 100, false}, {100, 99, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(poly.contains(c.x, c.y), c.inside) << "polygon at " << c.x << "," << c.y;
        EXPECT_EQ(rect.contains(c.x, c.y), c.inside) << "rectangle at " << c.x << "," << c.y;
    }
    EXPECT_TRUE(RegionHandle::equal(poly, rect));
    EXPECT_EQ(poly.complexity(), SIMPLEREGION);
}

TEST_F(RegionHandleTest, ShapesSharingOnlyAnEdgeDoNotIntersect)
{
    const RegionHandle left = square(0, 0, 100);
    const RegionHandle right = square(100, 0, 100);
    const RegionHandle below = square(0, 100, 100);
    // Shared by all the combinations below; each one replaces the result of the one before.
    const RegionHandle dst = emptyRect();
    EXPECT_EQ(RegionHandle::combine(dst, left, right, RGN_AND), NULLREGION);
    EXPECT_EQ(RegionHandle::combine(dst, left, below, RGN_AND), NULLREGION);
    // A triangle meeting the square along its slanted side.
    const RegionHandle lower = polygon({{0, 0}, {100, 0}, {0, 100}});
    const RegionHandle upper = polygon({{100, 0}, {100, 100}, {0, 100}});
    // The two triangles are the square cut along its diagonal. No diagonal cell may belong to
    // both, or AND would find it, and none to neither, or OR would not equal the square.
    EXPECT_EQ(RegionHandle::combine(dst, lower, upper, RGN_AND), NULLREGION);
    EXPECT_EQ(RegionHandle::combine(dst, lower, upper, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(RegionHandle::equal(dst, left));
}

TEST_F(RegionHandleTest, CombineModesAndResults)
{
    const RegionHandle a = square(0, 0, 100);
    const RegionHandle b = square(50, 0, 100);      // overlaps a's right half
    const RegionHandle far = square(300, 300, 10);  // disjoint
    const RegionHandle inner = square(25, 25, 50);  // inside a
    // The result is expected twice, as the return value of combine and as the complexity of dst
    // afterwards. It tells none, one or several rectangles apart: a xor b leaves the columns 0 to
    // 49 and 100 to 149, two blocks, so COMPLEXREGION, while a minus b leaves only 0 to 49, so
    // SIMPLEREGION.
    struct Case {
        const char* name;
        const RegionHandle* x;
        const RegionHandle* y;
        int mode;
        int result;
        int cellX, cellY;  // a cell to probe
        bool cellIn;
    } cases[] = {
        {"and overlap", &a, &b, RGN_AND, SIMPLEREGION, 75, 50, true},
        {"and overlap excludes", &a, &b, RGN_AND, SIMPLEREGION, 25, 50, false},
        {"and disjoint", &a, &far, RGN_AND, NULLREGION, 50, 50, false},
        {"or overlap", &a, &b, RGN_OR, SIMPLEREGION, 149, 99, true},
        {"or disjoint", &a, &far, RGN_OR, COMPLEXREGION, 305, 305, true},
        {"xor overlap", &a, &b, RGN_XOR, COMPLEXREGION, 75, 50, false},
        {"xor keeps the rest", &a, &b, RGN_XOR, COMPLEXREGION, 125, 50, true},
        {"diff", &a, &b, RGN_DIFF, SIMPLEREGION, 49, 50, true},
        {"diff removes", &a, &b, RGN_DIFF, SIMPLEREGION, 50, 50, false},
        {"diff hole", &a, &inner, RGN_DIFF, COMPLEXREGION, 50, 50, false},
        {"diff all", &inner, &a, RGN_DIFF, NULLREGION, 50, 50, false},
        {"copy", &b, nullptr, RGN_COPY, SIMPLEREGION, 149, 0, true},
    };
    for (const Case& c : cases) {
        const RegionHandle dst = emptyRect();
        // Stands in for the second operand of the copy row, as RGN_COPY reads only the first.
        const RegionHandle none;
        EXPECT_EQ(RegionHandle::combine(dst, *c.x, c.y ? *c.y : none, c.mode), c.result) << c.name;
        EXPECT_EQ(dst.complexity(), c.result) << c.name;
        EXPECT_EQ(dst.contains(c.cellX, c.cellY), c.cellIn) << c.name;
    }
}

TEST_F(RegionHandleTest, CombineIntoAnOperandAndErrors)
{
    const RegionHandle a = square(0, 0, 100);
    const RegionHandle b = square(200, 0, 100);
    const RegionHandle before = emptyRect();
    // RGN_COPY gives before its own cells, unlike a copied handle, which would share a's region
    // and change along with it below.
    ASSERT_EQ(RegionHandle::combine(before, a, a, RGN_COPY), SIMPLEREGION);

    // The destination is also an operand. a becomes two blocks with a gap, columns 0 to 99 and 200
    // to 299, hence COMPLEXREGION.
    EXPECT_EQ(RegionHandle::combine(a, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(a.contains(250, 50));

    // Errors leave the destination as it was.
    const RegionHandle none;
    // 0 and 6 lie just outside the five modes, RGN_AND to RGN_COPY.
    EXPECT_EQ(RegionHandle::combine(a, a, b, 0), RGN_ERROR);
    EXPECT_EQ(RegionHandle::combine(a, a, b, 6), RGN_ERROR);
    EXPECT_EQ(RegionHandle::combine(a, none, b, RGN_OR), RGN_ERROR);
    EXPECT_EQ(RegionHandle::combine(a, b, none, RGN_AND), RGN_ERROR);
    EXPECT_EQ(RegionHandle::combine(none, a, b, RGN_OR), RGN_ERROR);
    // a still holds the union made above: cell (250, 50) came from b, and before never got it.
    EXPECT_EQ(a.complexity(), COMPLEXREGION);
    EXPECT_TRUE(a.contains(250, 50));
    EXPECT_TRUE(before.contains(50, 50));
    EXPECT_FALSE(before.contains(250, 50));
}

TEST_F(RegionHandleTest, EqualityIgnoresStartVertexAndOrientation)
{
    const std::vector<QPoint> ring = {{0, 0}, {10, 100}, {100, 100}, {100, 0}, {30, 50}};
    const RegionHandle r = polygon(ring);
    // Tries each other start corner. Shift 2 begins at (100, 100) and ends with (0, 0), (10, 100).
    for (size_t shift = 1; shift < ring.size(); ++shift) {
        std::vector<QPoint> rotated(ring.begin() + shift, ring.end());
        rotated.insert(rotated.end(), ring.begin(), ring.begin() + shift);
        EXPECT_TRUE(RegionHandle::equal(r, polygon(rotated))) << "shift " << shift;
    }
    EXPECT_TRUE(RegionHandle::equal(r, polygon(std::vector<QPoint>(ring.rbegin(), ring.rend()))));
    EXPECT_EQ(r.complexity(), COMPLEXREGION);
    // The corner (30, 50) dents the shape; without it the region has cells that r lacks.
    EXPECT_FALSE(RegionHandle::equal(r, polygon({{0, 0}, {10, 100}, {100, 100}, {100, 0}})));
    EXPECT_FALSE(RegionHandle::equal(r, RegionHandle()));
}

TEST_F(RegionHandleTest, FillModes)
{
    // A ring that winds twice around the cell block (10..20, 10..20).
    const std::vector<QPoint> ring = {{0, 0},   {30, 0},  {30, 30}, {10, 30},
                                      {10, 10}, {20, 10}, {20, 20}, {0, 20}};
    // A line from cell (15, 15) to the right crosses the edges at x = 20 and x = 30, both running
    // the same way. Two crossings are even, so ALTERNATE leaves the cell out, while a winding
    // number of 2 is not zero, so WINDING keeps it. Cell (5, 5) is circled once.
    EXPECT_FALSE(polygon(ring, ALTERNATE).contains(15, 15));
    EXPECT_TRUE(polygon(ring, WINDING).contains(15, 15));
    EXPECT_TRUE(polygon(ring, ALTERNATE).contains(5, 5));
    // 0 is neither fill mode, so no region is made.
    EXPECT_TRUE(polygon(ring, 0).isNull());
}

TEST_F(RegionHandleTest, CreationLimits)
{
    // Two points make a valid, empty region; fewer make none.
    const RegionHandle two = polygon({{0, 0}, {10, 10}});
    EXPECT_TRUE(two.isValid());
    EXPECT_EQ(two.complexity(), NULLREGION);
    EXPECT_TRUE(polygon({{0, 0}}).isNull());
    EXPECT_TRUE(polygon({}).isNull());

    const int lim = RegionHandle::coordinateLimit;
    // The far corner is at 50000, so 49999 is the last column inside.
    EXPECT_TRUE(square(-50000, -50000, 100000).contains(49999, -50000));
    EXPECT_TRUE(polygon({{0, 0}, {lim + 1, 0}, {0, 10}}).isNull());
    EXPECT_TRUE(polygon({{0, 0}, {10, 0}, {0, -lim - 1}}).isNull());
    EXPECT_TRUE(RegionHandle::createRect(0, 0, 10, lim + 1).isNull());
    // The smallest int, written as a difference because 2147483648 does not fit an int. Its
    // negation does not fit either, so a limit check cannot lean on its absolute value.
    EXPECT_TRUE(RegionHandle::createRect(-2147483647 - 1, 0, 10, 10).isNull());

    // A polygon taller than the region maker takes is a valid, empty region, and the leak
    // checker at the end of the run finds nothing of it lost (a door in a wall thousands of
    // metres thick, read from a damaged house file, made such polygons).
    const int tallest = RegionHandle::tallestPolygon;
    // The corners span 0 to tallest, the greatest height still filled when edges slant. The next
    // ring is one unit taller.
    EXPECT_TRUE(polygon({{0, 0}, {10, 2}, {10, tallest}, {0, tallest - 2}}).contains(5, tallest - 10));
    const RegionHandle tall = polygon({{0, 0}, {10, 2}, {10, tallest + 1}, {0, tallest - 1}});
    EXPECT_TRUE(tall.isValid());
    EXPECT_EQ(tall.complexity(), NULLREGION);
    // An upright rectangle of any height is made.
    EXPECT_TRUE(polygon({{0, 0}, {10, 0}, {10, 3 * tallest}, {0, 3 * tallest}}).contains(5, 3 * tallest - 1));

    // Corners in either order; a zero-width rectangle is empty but valid.
    EXPECT_TRUE(RegionHandle::equal(RegionHandle::createRect(100, 100, 0, 0), square(0, 0, 100)));
    EXPECT_EQ(RegionHandle::createRect(5, 0, 5, 10).complexity(), NULLREGION);
}

TEST_F(RegionHandleTest, ReleaseReachesEveryHandleAndStorageIsCounted)
{
    const long before = RegionHandle::liveStorageCount();
    RegionHandle original = square(0, 0, 10);
    EXPECT_EQ(RegionHandle::liveStorageCount(), before + 1);
    // Shares the storage, so the count stays at one more than before.
    RegionHandle copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(RegionHandle::liveStorageCount(), before + 1);

    // Releasing through one handle ends the region for all of them. copy itself becomes null;
    // original still refers to the region, so it is not null but no longer valid, and reads of it
    // give false or RGN_ERROR.
    EXPECT_TRUE(copy.release());
    EXPECT_TRUE(copy.isNull());
    EXPECT_FALSE(original.isNull());
    EXPECT_FALSE(original.isValid());
    EXPECT_FALSE(original.contains(5, 5));
    EXPECT_EQ(original.complexity(), RGN_ERROR);
    // Only the first release succeeds: this handle's region is already gone, and copy is null.
    EXPECT_FALSE(original.release());
    EXPECT_FALSE(copy.release());

    // Lets go of the last handle to the released region.
    original = RegionHandle();
    EXPECT_EQ(RegionHandle::liveStorageCount(), before);

    {
        // Never released: freed with the last handle.
        RegionHandle a = square(0, 0, 10);
        RegionHandle b = a;
        EXPECT_EQ(RegionHandle::liveStorageCount(), before + 1);
    }
    EXPECT_EQ(RegionHandle::liveStorageCount(), before);
}

// A rectangle's handle keeps only its corners until it is combined: every read of it (cells,
// result code, equality with rectangles, polygons and empty regions, each combination and a
// copy) must give what Qt's own region of the same rectangle gives.
TEST_F(RegionHandleTest, RectanglesReadAsQtRegionsOfTheSameCells)
{
    // Corners as createRect takes them, in either order: the second entry is the first with its
    // corners swapped. The third is one row tall, the fourth has no width and so no cells, and the
    // last only shares an edge with the first.
    struct Rect {
        int left, top, right, bottom;
    } rects[] = {
        {0, 0, 100, 100}, {100, 100, 0, 0}, {-50, 20, 30, 21}, {10, 10, 10, 40},
        {0, 0, 1, 1},     {50, -30, 150, 60}, {0, 100, 100, 200},
    };
    // QRect's second point is the last cell inside, hence the -1: the edges 0 and 100 give the
    // cells 0 to 99. For the edges 10 and 10 the right side becomes 9, which makes an empty
    // region.
    const auto qtRegion = [](const Rect& r) {
        return QRegion(QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                             QPoint(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1)));
    };
    const int modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF};
    for (const Rect& r : rects) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " " << r.right << "," << r.bottom);
        const RegionHandle handle = RegionHandle::createRect(r.left, r.top, r.right, r.bottom);
        const QRegion expected = qtRegion(r);
        EXPECT_EQ(handle.region(), expected);
        EXPECT_EQ(handle.boundingRect(), expected.boundingRect());
        EXPECT_EQ(handle.complexity(), expected.isEmpty() ? NULLREGION : SIMPLEREGION);
        // The grid reaches past all the rectangles, and d moves each probe one cell diagonally
        // both ways, so an edge at 100 is met by the cells 99, 100 and 101.
        for (int y = -60; y <= 210; y += 10)
            for (int x = -60; x <= 160; x += 10)
                for (int d : {-1, 0, 1})
                    EXPECT_EQ(handle.contains(x + d, y + d), expected.contains(QPoint(x + d, y + d)))
                        << "at " << x + d << "," << y + d;

        // The same cells made as a polygon are stored as a Qt region.
        const QRect box = expected.boundingRect();
        // right() and bottom() name the last cells, so + 1 gives the corner points. For the empty
        // rectangle all the corners fall on (0, 0), and the comparisons with asPolygon are
        // skipped.
        const RegionHandle asPolygon = polygon({box.topLeft(), {box.right() + 1, box.top()},
                                                {box.right() + 1, box.bottom() + 1}, {box.left(), box.bottom() + 1}});
        for (const Rect& other : rects) {
            const RegionHandle otherRect = RegionHandle::createRect(other.left, other.top, other.right, other.bottom);
            const QRegion otherCells = qtRegion(other);
            // Asked both ways round, since either side may be the one still kept as corners. The
            // pairs include each rectangle with itself.
            EXPECT_EQ(RegionHandle::equal(handle, otherRect), expected == otherCells);
            EXPECT_EQ(RegionHandle::equal(otherRect, handle), expected == otherCells);
            for (int mode : modes) {
                const RegionHandle result = RegionHandle::createRect(0, 0, 0, 0);
                const int code = RegionHandle::combine(result, handle, otherRect, mode);
                const QRegion want = mode == RGN_AND  ? expected.intersected(otherCells)
                                     : mode == RGN_OR  ? expected.united(otherCells)
                                     : mode == RGN_XOR ? expected.xored(otherCells)
                                                       : expected.subtracted(otherCells);
                EXPECT_EQ(result.region(), want) << "mode " << mode;
                // The code follows from the reference region: no cells, one rectangle or several.
                EXPECT_EQ(code, want.isEmpty() ? NULLREGION : want.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
            }
        }
        if (!expected.isEmpty()) {
            EXPECT_TRUE(RegionHandle::equal(handle, asPolygon));
            EXPECT_TRUE(RegionHandle::equal(asPolygon, handle));
        }
        EXPECT_EQ(RegionHandle::equal(handle, emptyRect()), expected.isEmpty());
        EXPECT_EQ(RegionHandle::equal(emptyRect(), handle), expected.isEmpty());

        // A copy takes the cells, and combining into an operand reads it first.
        const RegionHandle copy = square(500, 500, 10);
        EXPECT_EQ(RegionHandle::combine(copy, handle, RegionHandle(), RGN_COPY), handle.complexity());
        EXPECT_EQ(copy.region(), expected);
        EXPECT_TRUE(RegionHandle::equal(copy, handle));
        // A rectangle already read takes another's cells, read or not yet read.
        for (bool readFirst : {false, true}) {
            const RegionHandle source = RegionHandle::createRect(r.left, r.top, r.right, r.bottom);
            if (readFirst)
                (void)source.region();
            const RegionHandle target = RegionHandle::createRect(-5, -5, 5, 5);
            // This read must leave nothing behind. Cell (-5, -5) belongs to the old target but to
            // no rectangle of the table, so stale cells or bounds would show after the copy.
            EXPECT_EQ(target.region(), QRegion(-5, -5, 10, 10));
            RegionHandle::combine(target, source, RegionHandle(), RGN_COPY);
            EXPECT_EQ(target.region(), expected);
            EXPECT_EQ(target.boundingRect(), expected.boundingRect());
            EXPECT_EQ(target.contains(-5, -5), expected.contains(QPoint(-5, -5)));
        }
        const RegionHandle self = RegionHandle::createRect(r.left, r.top, r.right, r.bottom);
        RegionHandle::combine(self, self, square(0, 0, 50), RGN_OR);
        EXPECT_EQ(self.region(), expected.united(QRegion(0, 0, 50, 50)));
        EXPECT_EQ(self.boundingRect(), expected.united(QRegion(0, 0, 50, 50)).boundingRect());
        // self may hold several rectangles after the union; copying a plain rectangle into it must
        // bring back its cells, result code and equality.
        EXPECT_EQ(RegionHandle::combine(self, handle, RegionHandle(), RGN_COPY), handle.complexity());
        EXPECT_TRUE(RegionHandle::equal(self, handle));
        EXPECT_EQ(self.region(), expected);
    }
}
