/*
 * Checks the layouts of repeating tile units: rectangles called regions with four points each, an
 * outline, sizes and area shares. A table of expected figures drives the tests of the built-in
 * kinds, and region arithmetic shows that the rectangles don't overlap and agree with the outline.
 * Further tests cover what survives a change of kind, scaling, rotation, pictures, copying, and
 * layouts made from the sizes of given tiles. Point i belongs to region i / 4 and is its corner i
 * % 4.
 */
#include "plan/Rgn.h"
#include "Scene/SpliceShape.h"
#include "records/MaterialInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct KindRow
{
    int kind;
    int regions;
    int outline;
    int width, height;
    int textureWidth, textureHeight;
    CPlanPoint centre;
    // Entry 0 is the whole and entry 1 + r the part of region r: {5, 4, 1} gives region 0 four
    // fifths and region 1 one fifth.
    std::vector<int> shares;  // empty: the kind writes no shares
};

// The published figures of the 21 built-in kinds.
const std::vector<KindRow> kKinds = {
    {1, 2, 6, 300, 450, 750, 750, {150, 225}, {5, 4, 1}},
    {2, 2, 6, 300, 300, 450, 450, {150, 150}, {3, 2, 1}},
    {3, 4, 4, 450, 450, 450, 450, {225, 225}, {9, 1, 2, 2, 4}},
    {4, 9, 4, 600, 600, 600, 600, {300, 300}, {}},
    {5, 9, 4, 750, 750, 750, 750, {375, 375}, {}},
    {6, 4, 6, 450, 600, 900, 900, {225, 300}, {}},
    {7, 2, 4, 750, 450, 600, 450, {375, 225}, {3, 2, 1}},
    {8, 3, 6, 300, 450, 750, 750, {150, 225}, {5, 2, 2, 1}},
    {9, 17, 4, 900, 900, 900, 900, {450, 450}, {}},
    {10, 4, 4, 525, 400, 300, 400, {262, 200}, {}},
    {11, 5, 4, 450, 450, 450, 450, {225, 225}, {9, 2, 2, 1, 2, 2}},
    {12, 3, 6, 300, 600, 750, 750, {150, 300}, {}},
    {13, 9, 6, 900, 600, 1350, 900, {450, 300}, {}},
    {14, 8, 6, 750, 1050, 4950, 4950, {375, 525}, {}},
    {15, 5, 6, 1050, 900, 5700, 5700, {525, 450}, {}},
    {16, 8, 10, 1500, 900, 1500, 1500, {750, 450}, {}},
    {17, 7, 6, 1350, 900, 2250, 2250, {675, 450}, {}},
    {18, 8, 6, 1350, 900, 2250, 2250, {675, 450}, {}},
    {19, 5, 6, 1050, 900, 1650, 4950, {525, 450}, {}},
    {20, 3, 4, 550, 450, 450, 4050, {275, 225}, {}},
    {21, 2, 4, 900, 600, 600, 1200, {450, 300}, {2, 1, 1}},
};

// Kinds whose outline is the cell by which staggered rows repeat, not the union of the
// regions.
bool isStaggered(int kind)
{
    return kind == 7 || kind == 10 || kind == 20 || kind == 21;
}

// Works from corners 0 and 2, the low and high corners of an unrotated region. The cast comes
// before the multiplication so that the product is formed in long long.
long long regionArea(const SpliceShape& s, int r)
{
    const CPlanPoint c0 = s.point(4 * r), c2 = s.point(4 * r + 2);
    return static_cast<long long>(c2.x - c0.x) * (c2.y - c0.y);
}

// The check is EXPECT because a failing ASSERT returns without a value, which a function returning
// CRgn can't do.
CRgn regionRgn(const SpliceShape& s, int r)
{
    CRgn rgn;
    const CPlanPoint c0 = s.point(4 * r), c2 = s.point(4 * r + 2);
    EXPECT_TRUE(rgn.createRectRgn(c0.x, c0.y, c2.x, c2.y));
    return rgn;
}

CRgn emptyRgn()
{
    CRgn rgn;
    EXPECT_TRUE(rgn.createRectRgn(0, 0, 0, 0));
    return rgn;
}

// GoogleTest builds a new fixture for each test, so m_before is read before the test body runs and
// compared after it. Region storage created in a body must be released by its end, or the test
// fails.
class SpliceShapeKinds : public ::testing::TestWithParam<KindRow>
{
protected:
    void TearDown() override { EXPECT_EQ(RegionHandle::liveStorageCount(), m_before); }
    long m_before = RegionHandle::liveStorageCount();
};

}  // namespace

TEST_P(SpliceShapeKinds, LayoutHasThePublishedCountsSizesCentreAndShares)
{
    const KindRow& row = GetParam();
    SpliceShape s;
    s.setShape(row.kind);
    EXPECT_EQ(s.type(), row.kind);
    EXPECT_EQ(s.regionCount(), row.regions);
    EXPECT_EQ(s.pointCount(), 4 * row.regions);
    EXPECT_EQ(s.outlineCount(), row.outline);
    EXPECT_EQ(s.width(), row.width);
    EXPECT_EQ(s.height(), row.height);
    EXPECT_EQ(s.textureWidth(), row.textureWidth);
    EXPECT_EQ(s.textureHeight(), row.textureHeight);
    EXPECT_EQ(s.centre(), row.centre);
    EXPECT_EQ(s.offset(), CPlanPoint(0, 0));
    EXPECT_EQ(s.rotation(), 0);
    EXPECT_EQ(s.pictureCount(), 0);
    for (int i = 0; i < SpliceShape::maxRegions; ++i) {
        const int expected = i < static_cast<int>(row.shares.size()) ? row.shares[i] : 0;
        EXPECT_EQ(s.areaShares[i], expected) << "share entry " << i;
    }
}

// Corner 0 has the low x and y, corner 1 moves to the high y, corner 2 to the high x as well, and
// corner 3 goes back to the low y. u follows x and v follows y.
TEST_P(SpliceShapeKinds, CornersRunC0ToC3WithTextureCoordinatesAcrossEachRegion)
{
    SpliceShape s;
    s.setShape(GetParam().kind);
    const float expectedUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int r = 0; r < s.regionCount(); ++r) {
        const CPlanPoint c0 = s.point(4 * r), c1 = s.point(4 * r + 1);
        const CPlanPoint c2 = s.point(4 * r + 2), c3 = s.point(4 * r + 3);
        EXPECT_LT(c0.x, c2.x) << "region " << r;
        EXPECT_LT(c0.y, c2.y) << "region " << r;
        EXPECT_EQ(c1, CPlanPoint(c0.x, c2.y));
        EXPECT_EQ(c3, CPlanPoint(c2.x, c0.y));
        const QRect rect = s.regionRect(r);
        EXPECT_EQ(rect.left(), c0.x);
        EXPECT_EQ(rect.bottom(), c2.y);
        // QRect counts both corner coordinates as inside, so the width is one more than the
        // difference: 0 to 300 gives 301.
        EXPECT_EQ(rect.width(), c2.x - c0.x + 1);
        // Every region lies in the unit's box.
        EXPECT_GE(c0.x, 0);
        EXPECT_GE(c0.y, 0);
        EXPECT_LE(c2.x, s.width());
        EXPECT_LE(c2.y, s.height());
        for (int k = 0; k < 4; ++k) {
            float u = -1, v = -1;
            s.texCoord(4 * r + k, &u, &v);
            EXPECT_EQ(u, expectedUV[k][0]);
            EXPECT_EQ(v, expectedUV[k][1]);
        }
    }
}

TEST_P(SpliceShapeKinds, RegionsDoNotOverlapAndFillTheOutline)
{
    SpliceShape s;
    s.setShape(GetParam().kind);
    CRgn all = emptyRgn();
    long long summedArea = 0;
    for (int r = 0; r < s.regionCount(); ++r) {
        CRgn region = regionRgn(s, r);
        CRgn overlap = emptyRgn();
        // The overlap is tested before the region joins the union, or it would meet itself.
        // Regions that merely share an edge must not count as overlapping.
        EXPECT_EQ(overlap.combineRgn(&all, &region, RGN_AND), NULLREGION) << "region " << r;
        all.combineRgn(&all, &region, RGN_OR);
        summedArea += regionArea(s, r);
        overlap.deleteObject();
        region.deleteObject();
    }
    std::vector<CPlanPoint> outline;
    for (int i = 0; i < s.outlineCount(); ++i)
        outline.push_back(s.outlinePoint(i));
    CRgn cell;
    ASSERT_TRUE(cell.createPolygonRgn(outline.data(), s.outlineCount(), WINDING));
    if (isStaggered(s.type())) {
        // A repeating cell has the area of the regions it repeats.
        long long cellArea = 0;
        // The cell's shape differs from the union, so the areas are compared instead. Adding up
        // the rectangles is right as long as they don't overlap one another.
        for (const QRect& rect : cell.handle().region())
            cellArea += static_cast<long long>(rect.width()) * rect.height();
        EXPECT_EQ(cellArea, summedArea);
    } else {
        // Equality rules out both a gap inside the outline and a region reaching beyond it.
        EXPECT_TRUE(all.equalRgn(&cell));
    }
    cell.deleteObject();
    all.deleteObject();
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SpliceShapeKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindRow>& info) {
                             return "kind" + std::to_string(info.param.kind);
                         });

// For the kinds the tile-laying dialog offers, each share is the region's part of the
// area the unit repeats.
TEST(SpliceShape, AreaSharesAreTheRegionsPartOfTheUnit)
{
    for (const KindRow& row : kKinds) {
        if (row.shares.empty())
            continue;
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        SpliceShape s;
        s.setShape(row.kind);
        long long total = 0;
        for (int r = 0; r < s.regionCount(); ++r)
            total += regionArea(s, r);
        // Multiplying crosswise avoids division and rounding. Kind 1 has regions of 90000 and
        // 22500, together 112500: 90000 * 5 = 4 * 112500 = 450000.
        for (int r = 0; r < s.regionCount(); ++r)
            EXPECT_EQ(regionArea(s, r) * s.areaShares[0], s.areaShares[1 + r] * total) << "region " << r;
    }
}

TEST(SpliceShape, NewRecordHasNoRegionsAndZeroShares)
{
    SpliceShape s;
    EXPECT_EQ(s.type(), 0);
    EXPECT_EQ(s.regionCount(), 0);
    EXPECT_EQ(s.pointCount(), 0);
    EXPECT_EQ(s.outlineCount(), 0);
    EXPECT_EQ(s.rotation(), 0);
    for (int share : s.areaShares)
        EXPECT_EQ(share, 0);
}

// Kind 1 writes 5, 4, 1 and kind 4 writes no shares, so those values remain although the layout
// now has nine regions. The shares describe the current kind just when that kind writes them.
TEST(SpliceShape, KindWithoutSharesKeepsTheSharesOfTheKindBefore)
{
    SpliceShape s;
    s.setShape(1);
    s.setShape(4);
    EXPECT_EQ(s.areaShares[0], 5);
    EXPECT_EQ(s.areaShares[1], 4);
    EXPECT_EQ(s.areaShares[2], 1);
    EXPECT_EQ(s.regionCount(), 9);
}

TEST(SpliceShape, UnknownKindOnlyResetsNamesTypeAndRotation)
{
    SpliceShape s;
    s.setShape(2);
    s.setPictureName(0, "a.jpg");
    s.setTileLabel(1, "label");
    // 22 lies past the last kind: the number is stored and names and labels are cleared, but the
    // regions and sizes of kind 2 remain. type() alone therefore doesn't tell which layout is
    // held.
    s.setShape(22);
    EXPECT_EQ(s.type(), 22);
    EXPECT_EQ(s.regionCount(), 2);
    EXPECT_EQ(s.width(), 300);
    EXPECT_EQ(s.pictureCount(), 0);
    EXPECT_TRUE(s.tileLabel(1).isEmpty());

    SpliceShape fresh;
    fresh.setShape(0);
    EXPECT_EQ(fresh.regionCount(), 0);
    EXPECT_EQ(fresh.areaShares[0], 0);
}

// Stored numbers are multiplied and cut to integers one by one. For kind 10 at 0.5, width 525
// gives 262.5, kept as 262, and centre x 262 gives 131. Shares and texture coordinates are
// proportions and don't change.
TEST(SpliceShape, ScaleTruncatesEachValueOnItsOwn)
{
    SpliceShape one;
    one.setShape(1);
    one.scale(2.0);
    EXPECT_EQ(one.textureWidth(), 1500);
    EXPECT_EQ(one.textureHeight(), 1500);
    EXPECT_EQ(one.width(), 600);
    EXPECT_EQ(one.height(), 900);
    EXPECT_EQ(one.centre(), CPlanPoint(300, 450));
    EXPECT_EQ(one.point(1), CPlanPoint(0, 900));
    EXPECT_EQ(one.outlinePoint(4), CPlanPoint(300, 0));
    EXPECT_EQ(one.areaShares[1], 4);

    SpliceShape ten;
    ten.setShape(10);
    ten.scale(0.5);
    EXPECT_EQ(ten.point(12), CPlanPoint(37, 150));  // region 3 starts at x 75
    EXPECT_EQ(ten.width(), 262);
    EXPECT_EQ(ten.centre(), CPlanPoint(131, 100));
    EXPECT_EQ(ten.outlinePoint(1), CPlanPoint(37, 200));
    float u = -1, v = -1;
    ten.texCoord(2, &u, &v);
    EXPECT_EQ(u, 1.f);
    EXPECT_EQ(v, 1.f);
}

// Picture slots aren't tied to the regions: kind 1 has two regions, yet slot 15 is accepted, and
// the count is of names set, 2 and not 16. Texture coordinates are tied to them: two regions have
// points 0 to 7, so reading point 8 leaves u and v as they were.
TEST(SpliceShape, PictureNamesAndTexCoordIndexesBeyondTheRegions)
{
    SpliceShape s;
    s.setShape(1);
    s.setPictureName(0, "red.jpg");
    s.setPictureName(15, "far.jpg");
    EXPECT_EQ(s.pictureCount(), 2);

    float u = 7, v = 9;
    s.texCoord(8, &u, &v);
    EXPECT_EQ(u, 7.f);
    EXPECT_EQ(v, 9.f);
    s.setTexCoordU(8, 0.25f);
    s.setTexCoordU(7, 0.25f);
    s.setTexCoordV(7, 0.75f);
    s.texCoord(7, &u, &v);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.75f);

    s.clearPictureNames();
    EXPECT_EQ(s.pictureCount(), 0);
}

TEST(SpliceShape, CopiesKeepTheirOwnShares)
{
    SpliceShape original;
    original.setShape(3);
    SpliceShape copy(original);
    SpliceShape assigned;
    assigned = original;
    // Changing the original afterwards shows whether the copies share its array; both must still
    // hold the figures of kind 3.
    original.setShape(1);
    EXPECT_EQ(copy.areaShares[0], 9);
    EXPECT_EQ(copy.areaShares[4], 4);
    EXPECT_EQ(assigned.areaShares[0], 9);
    EXPECT_EQ(original.areaShares[0], 5);
    EXPECT_EQ(original.areaShares[4], 4);  // kind 1 writes entries 0 to 2 only
}

// Three products for four regions fill three slots, and of 22 products those beyond maxRegions are
// dropped.
TEST(SpliceShape, PicturesComeFromTheProductsInOrder)
{
    QList<MaterialInfo> products;
    for (int i = 0; i < 22; ++i) {
        MaterialInfo m;
        m.filePath = QString("tile%1.jpg").arg(i);
        products.append(m);
    }
    SpliceShape s;
    s.setShape(3);
    s.setPicturesFromProducts(products.mid(0, 3));
    EXPECT_EQ(s.pictureName(0), "tile0.jpg");
    EXPECT_EQ(s.pictureName(2), "tile2.jpg");
    EXPECT_EQ(s.pictureCount(), 3);
    s.setPicturesFromProducts(products);
    EXPECT_EQ(s.pictureCount(), SpliceShape::maxRegions);
    EXPECT_EQ(s.pictureName(19), "tile19.jpg");
}

// Laying out from two tiles of the right sizes gives the built-in kind.
struct TileRow
{
    int kind;
    PictureInfo a, b;
};

class SpliceShapeFromTiles : public ::testing::TestWithParam<TileRow> {};

TEST_P(SpliceShapeFromTiles, MatchesTheBuiltInKind)
{
    const TileRow& row = GetParam();
    SpliceShape builtIn;
    builtIn.setShape(row.kind);
    SpliceShape fromTiles;
    fromTiles.setShapeFromTiles(row.kind, row.a, row.b);
    EXPECT_EQ(fromTiles.type(), row.kind);
    // The counts must agree first, because the loops index both shapes by the counts of the
    // built-in one.
    ASSERT_EQ(fromTiles.regionCount(), builtIn.regionCount());
    for (int i = 0; i < builtIn.pointCount(); ++i)
        EXPECT_EQ(fromTiles.point(i), builtIn.point(i)) << "point " << i;
    ASSERT_EQ(fromTiles.outlineCount(), builtIn.outlineCount());
    for (int i = 0; i < builtIn.outlineCount(); ++i)
        EXPECT_EQ(fromTiles.outlinePoint(i), builtIn.outlinePoint(i)) << "outline " << i;
    EXPECT_EQ(fromTiles.width(), builtIn.width());
    EXPECT_EQ(fromTiles.height(), builtIn.height());
    EXPECT_EQ(fromTiles.textureWidth(), builtIn.textureWidth());
    EXPECT_EQ(fromTiles.textureHeight(), builtIn.textureHeight());
    EXPECT_EQ(fromTiles.centre(), builtIn.centre());
    EXPECT_EQ(fromTiles.pictureName(0), row.a.path);
    EXPECT_EQ(fromTiles.pictureName(1), row.b.path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpliceShapeFromTiles,
    ::testing::Values(TileRow{1, {"a.jpg", 300, 300}, {"b.jpg", 150, 150}},
                      TileRow{2, {"a.jpg", 150, 300}, {"b.jpg", 150, 150}},
                      TileRow{21, {"a.jpg", 600, 300}, {"b.jpg", 600, 300}}));

// With a 240 x 60 tile, region 0 is the first row, and regions 1 and 2 split the second at x =
// 120. Region 1 starts at u = 0.5 (point 4) and region 2 ends at u = 0.5 (point 10), so the second
// row is shifted by half a tile. Two rows make the texture 2 * 60 = 120 high.
TEST(SpliceShape, BrickPatternShowsBothHalvesOfTheTileInTheSecondRow)
{
    SpliceShape s;
    s.setBrickPattern({"brick.jpg", 240, 60});
    EXPECT_EQ(s.regionCount(), 3);
    EXPECT_EQ(s.pictureCount(), 3);
    EXPECT_EQ(s.regionRect(1), QRect(QPoint(0, 60), QPoint(120, 120)));
    EXPECT_EQ(s.regionRect(2), QRect(QPoint(120, 60), QPoint(240, 120)));
    EXPECT_EQ(s.textureHeight(), 120);
    float u = 0, v = 0;
    s.texCoord(4, &u, &v);
    EXPECT_EQ(u, 0.5f);
    s.texCoord(10, &u, &v);
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 1.f);
}

// Forwards, point 2 goes from (150, 300) to (300, 300 - 150) = (300, 150); backwards it returns to
// (300 - 150, 300). After the first turn corner 0 is at (0, 300) and no longer has the low y, so
// code that relies on the corner order needs an unrotated shape.
TEST(SpliceShape, RotateTurnsCornersInsideTheUnitBox)
{
    SpliceShape s;
    s.setShape(2);  // 300 x 300
    s.rotate(1);
    EXPECT_EQ(s.rotation(), 1);
    // (x, y) -> (y, width - x) for an odd rotation turned forwards.
    EXPECT_EQ(s.point(0), CPlanPoint(0, 300));
    EXPECT_EQ(s.point(2), CPlanPoint(300, 150));
    s.rotate(-1);
    EXPECT_EQ(s.rotation(), 0);
    // (x, y) -> (width - y, x) for an even rotation turned backwards.
    EXPECT_EQ(s.point(0), CPlanPoint(0, 0));
    EXPECT_EQ(s.point(2), CPlanPoint(150, 300));
    // Rotation counts quarter turns and wraps at 4: one back from 0 is 3.
    s.rotate(-1);
    EXPECT_EQ(s.rotation(), 3);
}
