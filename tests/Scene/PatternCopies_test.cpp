/*
 * Checks that the copies of a splice pattern tile its texture image without gap or overlap, and
 * that their offsets and clipping come out as computed by hand. For kinds 1 to 21 at three scales,
 * PatternCopies::build supplies the copies, collectDrawnRegions merges their rectangles into one
 * region while summing their areas, and checkExactCover compares both results with the whole
 * image. Two plain tests then pin the translation lists of selected kinds and the corner and
 * texture coordinates left after a cut.
 */
#include "Scene/PatternCopies.h"
#include "plan/Rgn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Drawn
{
    // Summed per region before merging, so a spot drawn twice counts twice here although the
    // merged region holds it once.
    long long area = 0;
    int drawnCopies = 0;
};

// Every region that would be drawn (non-zero width and height after clipping) is added to
// `all`, failing when it overlaps what is there already.
Drawn collectDrawnRegions(const QList<SpliceShape>& copies, CRgn& all, int W, int H)
{
    Drawn drawn;
    for (const SpliceShape& copy : copies) {
        bool any = false;
        for (int r = 0; r < copy.regionCount(); ++r) {
            // Each region owns four consecutive points; the first and third are opposite corners,
            // enough to describe an upright rectangle.
            const CPlanPoint c0 = copy.point(4 * r), c2 = copy.point(4 * r + 2);
            const int w = std::abs(c2.x - c0.x), h = std::abs(c2.y - c0.y);
            if (w == 0 || h == 0)
                continue;
            any = true;
            EXPECT_GE(c0.x, 0);
            EXPECT_GE(c0.y, 0);
            EXPECT_LE(c2.x, W);
            EXPECT_LE(c2.y, H);
            CRgn region;
            EXPECT_TRUE(region.createRectRgn(c0.x, c0.y, c2.x, c2.y));
            CRgn overlap;
            // Starts empty and receives the intersection. Rectangles that merely share an edge,
            // such as x 0..150 and 150..300, intersect in nothing and pass.
            overlap.createRectRgn(0, 0, 0, 0);
            EXPECT_EQ(overlap.combineRgn(&all, &region, RGN_AND), NULLREGION)
                << "copy at " << copy.offset().x << "," << copy.offset().y << " region " << r;
            // Merged only after the overlap check, otherwise the region would be found overlapping
            // itself.
            all.combineRgn(&all, &region, RGN_OR);
            drawn.area += static_cast<long long>(w) * h;
            overlap.deleteObject();
            region.deleteObject();
        }
        drawn.drawnCopies += any ? 1 : 0;
    }
    return drawn;
}

class PatternCopiesKinds : public ::testing::TestWithParam<int>
{
protected:
    // The count is taken when the fixture is constructed and compared after the test body's locals
    // are gone, so region storage left over from any of the three scales fails the test.
    void TearDown() override { EXPECT_EQ(RegionHandle::liveStorageCount(), m_before); }
    void checkExactCover(const SpliceShape& pattern);
    long m_before = RegionHandle::liveStorageCount();
};

}  // namespace

TEST_P(PatternCopiesKinds, ClippedRegionsOfAllCopiesCoverTheImageExactlyOnce)
{
    for (double factor : {1.0, 0.2, 2.0}) {
        SCOPED_TRACE("scaled by " + std::to_string(factor));
        SpliceShape pattern;
        pattern.setShape(GetParam());
        pattern.scale(factor);
        checkExactCover(pattern);
    }
}

void PatternCopiesKinds::checkExactCover(const SpliceShape& pattern)
{
    const int W = pattern.textureWidth(), H = pattern.textureHeight();
    const QList<SpliceShape> copies = PatternCopies::build(pattern);
    CRgn all;
    ASSERT_TRUE(all.createRectRgn(0, 0, 0, 0));
    const Drawn drawn = collectDrawnRegions(copies, all, W, H);
    EXPECT_EQ(drawn.area, static_cast<long long>(W) * H);
    CRgn image;
    ASSERT_TRUE(image.createRectRgn(0, 0, W, H));
    // The area sum alone could hide a gap balanced by an equal overlap; comparing the merged
    // region with the image rules that out.
    EXPECT_TRUE(all.equalRgn(&image));
    image.deleteObject();
    all.deleteObject();

    // Kinds whose image is the unit draw only the unit itself.
    const int kind = pattern.type();
    if (kind == 3 || kind == 4 || kind == 5 || kind == 9 || kind == 11)
        EXPECT_EQ(drawn.drawnCopies, 1);
    else
        EXPECT_GT(drawn.drawnCopies, 1);
}

// The end of the range is exclusive, so the kinds run from 1 to 21.
INSTANTIATE_TEST_SUITE_P(AllKinds, PatternCopiesKinds, ::testing::Range(1, 22),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "kind" + std::to_string(info.param);
                         });

TEST(PatternCopies, TranslationsOfTheKindGroups)
{
    struct Row
    {
        int kind;
        std::vector<CPlanPoint> expected;
    };
    // Order and repeats matter: kind 16 must yield ten entries, with (-750, 750) and (750, -750)
    // three times each.
    const std::vector<Row> rows = {
        {1, {{-300, 150}, {-150, 450}, {150, 300}, {300, -150}, {150, -450}, {-150, -300}}},
        {3, {{-450, 0}, {0, 450}, {450, 0}, {0, -450}}},
        {11, {{-450, 0}, {0, 450}, {450, 0}, {0, -450}}},
        {7, {{-600, 0}, {450, 450}, {600, 0}, {750, -450}}},
        {21, {{-600, 0}, {-150, 600}, {600, 0}, {450, -600}}},
        {16, {{0, -750}, {-1500, 0}, {-750, 750}, {-750, 750}, {-750, 750}, {750, 750},
              {1500, 0}, {750, -750}, {750, -750}, {750, -750}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        SpliceShape s;
        s.setShape(row.kind);
        const QList<CPlanPoint> t = PatternCopies::translations(s);
        // Stops here on a length mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(t.size(), static_cast<int>(row.expected.size()));
        for (int i = 0; i < t.size(); ++i)
            EXPECT_EQ(t[i], row.expected[static_cast<size_t>(i)]) << "translation " << i;
    }
    SpliceShape unknown;
    unknown.setShape(30);
    EXPECT_TRUE(PatternCopies::translations(unknown).isEmpty());
}

TEST(PatternCopies, ClipKeepsTheFractionOfACutTile)
{
    SpliceShape s;
    s.setShape(2);  // region 0: 0..150 x 0..300, region 1: 150..300 x 0..150
    s.setOffset(CPlanPoint(-150, 0));
    PatternCopies::clip(s, 450, 450);
    // Region 0 lay at x -150..0: it only touches the edge and keeps a zero width.
    EXPECT_EQ(s.point(0).x, 0);
    EXPECT_EQ(s.point(2).x, 0);

    SpliceShape wide;
    wide.setShape(1);  // region 0: 0..300 x 150..450
    wide.setOffset(CPlanPoint(-150, -200));
    PatternCopies::clip(wide, 750, 750);
    // Region 0 now spans x -150..150 and y -50..250: drawn from 0 to 150 with u 0.5 to 1.
    EXPECT_EQ(wide.point(0), CPlanPoint(0, 0));
    EXPECT_EQ(wide.point(2), CPlanPoint(150, 250));
    float u = 0, v = 0;
    wide.texCoord(0, &u, &v);
    EXPECT_FLOAT_EQ(u, 0.5f);
    // The top edge moved from y -50 to 0, cutting 50 of the region's 300 units.
    EXPECT_FLOAT_EQ(v, 50.f / 300.f);
    wide.texCoord(2, &u, &v);
    EXPECT_FLOAT_EQ(u, 1.f);
    EXPECT_FLOAT_EQ(v, 1.f);
    // Region 1 (150..300 x 0..150, now 0..150 x -200..-50) lies above the image.
    EXPECT_EQ(wide.point(4), CPlanPoint(0, 0));
    // Limiting y alone would leave this corner at (150, 0); a region wholly outside collapses in
    // both directions.
    EXPECT_EQ(wide.point(6), CPlanPoint(0, 0));
}
