// Shadow volumes of solid boxes: which meshes are plain boxes, joining boxes that line up,
// and a box's volume quads, which must be those its mesh gives.
#include "RenderSystem/ShadowBoxes.h"
#include "RenderSystem/ShadowVolume.h"
#include "Scene/MeshFixtures.h"
#include "Scene/ShadowData.h"
#include "mesh/tModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

using ShadowBoxes::Box;

namespace {

using Quad = std::array<float, 12>;

// Holds the short cuts for solid boxes to the results of the general mesh route, without a GL
// context. One path turns a box into a closed mesh and runs it through ShadowVolume; the other
// asks ShadowBoxes for the quads directly, and both float lists are cut into quads of four xyz
// points and sorted, so the order of the quads does not matter. The order of points within a quad
// does matter, and floats must match exactly. The remaining tests are tables of cases for
// recognising, joining and hiding boxes and for telling whether a box's faces are drawn.
std::vector<Quad> quadsOf(const std::vector<float>& floats)
{
    std::vector<Quad> quads;
    for (size_t i = 0; i + 12 <= floats.size(); i += 12) {
        Quad q;
        std::copy(floats.begin() + std::ptrdiff_t(i), floats.begin() + std::ptrdiff_t(i + 12), q.begin());
        quads.push_back(q);
    }
    std::sort(quads.begin(), quads.end());
    return quads;
}

// Stands in for comparison operators on Box: the tuple gives exact equality, an ordering for
// sorting and readable output when a check fails.
auto tie(const Box& b)
{
    return std::make_tuple(b.lo.x, b.lo.y, b.lo.z, b.hi.x, b.hi.y, b.hi.z);
}

// Takes its own copy to sort, so that joined boxes can be compared without relying on the order
// they come back in.
std::vector<Box> sorted(std::vector<Box> boxes)
{
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return tie(a) < tie(b); });
    return boxes;
}

// The box as a closed mesh of twelve triangles wound counter-clockwise seen from outside, with
// planes and neighbours, as the walls' shadow meshes are.
tModel boxModel(const Box& b)
{
    tModel model;
    const float x0 = b.lo.x, y0 = b.lo.y, z0 = b.lo.z, x1 = b.hi.x, y1 = b.hi.y, z1 = b.hi.z;
    // A corner's index has bit 0 for x, bit 1 for y and bit 2 for z, so corner 5 is (x1, y0, z1).
    // Winding example: triangle 0, 4, 6 has edges along +z and along +y+z, whose cross product
    // points to -x, out of the box.
    fixtures::addMesh(model, fixtures::makeMesh("box",
                                                {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0},
                                                 {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}},
                                                {{0, 4, 6}, {0, 6, 2},   // -x
                                                 {1, 3, 7}, {1, 7, 5},   // +x
                                                 {0, 1, 5}, {0, 5, 4},   // -y
                                                 {2, 6, 7}, {2, 7, 3},   // +y
                                                 {0, 2, 3}, {0, 3, 1},   // -z
                                                 {4, 5, 7}, {4, 7, 6}})); // +z
    // Both steps have to come before a volume is built: meshVolume marks the lit faces by their
    // planes, and the outline lies where a lit face has an unlit neighbour.
    ShadowData::computePlanes(&model);
    ShadowData::computePairwiseNeighbours(&model);
    return model;
}

// The reference result. Faces are marked for this light first, since the volume is built from
// those marks. Placing with no offset and no rotation keeps the quads in the box's own
// coordinates, so they can be compared directly.
std::vector<float> meshVolume(const Box& box, const VECTOR3D& light, float floorY)
{
    tModel model = boxModel(box);
    t3DObject& mesh = model.objects[0];
    ShadowVolume::markLitFaces(mesh, light, ShadowVolume::LitTest::FacePlanes);
    ShadowVolume::buildVolume(mesh, light, floorY);
    std::vector<float> out;
    ShadowVolume::appendPlacedVolumeQuads(mesh, {0, 0, 0}, 0.0f, out);
    return out;
}

} // namespace

TEST(ShadowBoxesTest, OnlyPointsAllAtTheCornersOfTheirBoxMakeASolidBox)
{
    struct Case
    {
        const char* what;
        std::vector<float> points;
        bool solid;
    };
    const std::vector<float> corners = {0, 0, 0, 300, 0, 0, 0, 280, 0, 300, 280, 0,
                                        0, 0, 12, 300, 0, 12, 0, 280, 12, 300, 280, 12};
    std::vector<float> repeated = corners;  // a wall's quads repeat every corner
    repeated.insert(repeated.end(), corners.begin(), corners.begin() + 12);
    // The added point (100, 0, 0) lies within the bounds, but its x is neither 0 nor 300, so it is
    // no corner.
    std::vector<float> withOpening = corners;  // a door's corner on the wall's foot
    withOpening.insert(withOpening.end(), {100, 0, 0});
    // Every third float from index 2 is a z, so this squashes the box to zero thickness.
    std::vector<float> flat = corners;
    for (size_t i = 2; i < flat.size(); i += 3)
        flat[i] = 0.0f;
    // Index 4 is the y of the second point. A NaN equals nothing, so that point can match no
    // corner, and plain minimum and maximum tests may pass over it.
    std::vector<float> broken = corners;
    broken[4] = std::nanf("");
    const Case cases[] = {
        {"eight corners", corners, true},
        {"corners repeated", repeated, true},
        {"a point inside a face", withOpening, false},
        {"no depth", flat, false},
        {"not a number", broken, false},
        {"no points", {}, false},
    };
    for (const Case& c : cases) {
        // Filled with -1, which none of the cases contains, so that a refused point set can be
        // seen to leave the box alone.
        Box box{{-1, -1, -1}, {-1, -1, -1}};
        EXPECT_EQ(ShadowBoxes::solidBoxOf(c.points, box), c.solid) << c.what;
        if (c.solid) {
            EXPECT_EQ(tie(box), std::make_tuple(0.0f, 0.0f, 0.0f, 300.0f, 280.0f, 12.0f)) << c.what;
        } else {
            EXPECT_EQ(box.lo.x, -1.0f) << c.what << ": left as it was";
        }
    }
}

TEST(ShadowBoxesTest, BoxesThatLineUpAreJoined)
{
    // Walls 300 long, 12 thick, 280 high, along x and along z.
    const auto alongX = [](float x0, float x1, float z0 = 0, float z1 = 12, float h = 280) {
        return Box{{x0, 0, z0}, {x1, h, z1}};
    };
    const auto alongZ = [](float z0, float z1) { return Box{{0, 0, z0}, {12, 280, z1}}; };
    struct Case
    {
        const char* what;
        std::vector<Box> boxes;
        std::vector<Box> joined;
    };
    // Two boxes may join when they agree on two axes and touch or overlap on the third, because
    // only then is their union a box again. A gap of 1 is enough to keep them apart. The two rows
    // of two need more than one step: joining along x gives two boxes from 0 to 600, at z 0 to 12
    // and 12 to 24, and these then join along z.
    const Case cases[] = {
        {"end to end", {alongX(0, 300), alongX(300, 600)}, {alongX(0, 600)}},
        {"listed backwards, three", {alongX(600, 900), alongX(0, 300), alongX(300, 600)}, {alongX(0, 900)}},
        {"overlapping", {alongX(0, 300), alongX(200, 400)}, {alongX(0, 400)}},
        {"one inside another", {alongX(0, 300), alongX(100, 200)}, {alongX(0, 300)}},
        {"along z", {alongZ(300, 600), alongZ(0, 300)}, {alongZ(0, 600)}},
        {"a gap between", {alongX(0, 300), alongX(301, 600)}, {alongX(0, 300), alongX(301, 600)}},
        {"thicker", {alongX(0, 300), alongX(300, 600, 0, 24)}, {alongX(0, 300), alongX(300, 600, 0, 24)}},
        {"lower", {alongX(0, 300), alongX(300, 600, 0, 12, 200)}, {alongX(0, 300), alongX(300, 600, 0, 12, 200)}},
        {"side by side, a row", {alongX(0, 300), alongX(0, 300, 12, 24)}, {alongX(0, 300, 0, 24)}},
        {"two rows of two", {alongX(0, 300, 12, 24), alongX(300, 600), alongX(0, 300), alongX(300, 600, 12, 24)},
         {alongX(0, 600, 0, 24)}},
        {"crossing", {alongX(0, 300), alongZ(-150, 150)}, {alongX(0, 300), alongZ(-150, 150)}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Box> joined = sorted(ShadowBoxes::joinAlignedBoxes(c.boxes));
        const std::vector<Box> expected = sorted(c.joined);
        // Stops the test on a size mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(joined.size(), expected.size()) << c.what;
        for (size_t i = 0; i < joined.size(); ++i)
            EXPECT_EQ(tie(joined[i]), tie(expected[i])) << c.what << " box " << i;
    }
}

TEST(ShadowBoxesTest, ABoxCastsTheVolumeItsMeshCasts)
{
    // Every side of the box and above, below and inside it; the floor height above and below
    // the box's foot.
    const Box wall{{300, 0, 588}, {600, 300, 612}};
    // The number of lit faces varies: (0, 9000, 0) sees three, (-300, 290, 1000) sees two as it
    // stands just under the top at 300, (450, 9000, 600) sees only the top, and (450, 150, 600) is
    // inside and sees none.
    const VECTOR3D lights[] = {{0, 9000, 0},      {450, 9000, 600}, {0, 4000, -1000}, {2000, 150, 600},
                               {450, 150, -2000}, {450, -500, 600}, {-300, 290, 1000}, {450, 150, 600}};
    for (const VECTOR3D& light : lights) {
        // The foot is at 0, so -18 puts the floor below the box and 100 makes it cut through the
        // box.
        for (const float floorY : {-18.0f, 100.0f}) {
            SCOPED_TRACE(testing::Message() << light.x << "," << light.y << "," << light.z << " floor " << floorY);
            std::vector<float> box{7.0f};  // appended to, not replaced
            ShadowBoxes::appendBoxVolumeQuads(wall, light, floorY, box);
            ASSERT_EQ(box.front(), 7.0f);
            box.erase(box.begin());
            // Only whole quads are sorted, so the box route must also start each quad at the same
            // point and wind it the same way as the mesh route.
            EXPECT_EQ(quadsOf(box), quadsOf(meshVolume(wall, light, floorY)));
        }
    }
}

TEST(ShadowBoxesTest, WallsEndToEndCastOneBoxOfSixQuads)
{
    // Lit from above beyond one corner, a box shows the light three faces: its silhouette
    // has six edges. Two walls apart give twelve quads, and the quads at their join lie
    // inside the other wall's volume.
    const Box first{{300, 0, 588}, {600, 300, 612}}, second{{600, 0, 588}, {900, 300, 612}};
    // The light is below both boxes' lowest x and z and above their tops, so each box shows it the
    // -x, -z and top faces.
    const VECTOR3D light(0, 9000, 0);
    std::vector<float> apart;
    ShadowBoxes::appendBoxVolumeQuads(first, light, -18.0f, apart);
    ShadowBoxes::appendBoxVolumeQuads(second, light, -18.0f, apart);
    // Two boxes of six quads with twelve floats each make 144 floats; joined, the count halves to
    // 72.
    EXPECT_EQ(apart.size(), 2u * 6 * 12);
    const std::vector<Box> joined = ShadowBoxes::joinAlignedBoxes({first, second});
    ASSERT_EQ(joined.size(), 1u);
    std::vector<float> together;
    ShadowBoxes::appendBoxVolumeQuads(joined.front(), light, -18.0f, together);
    EXPECT_EQ(together.size(), 6u * 12);
    EXPECT_EQ(quadsOf(together), quadsOf(meshVolume(Box{{300, 0, 588}, {900, 300, 612}}, light, -18.0f)));
}

TEST(ShadowBoxesTest, QuadsCoverTheTopAndSidesOnlyWhenEachFaceIsDrawnOnce)
{
    const Box box{{0, 0, 0}, {300, 280, 12}};
    std::vector<float> points;
    // The same bit order as in boxModel, so corner 6 is (0, 280, 12).
    for (int c = 0; c < 8; ++c)
        points.insert(points.end(), {(c & 1) ? 300.0f : 0.0f, (c & 2) ? 280.0f : 0.0f, (c & 4) ? 12.0f : 0.0f});
    // The box's faces as corner quadruples (bit 0 x, bit 1 y, bit 2 z): -x, +x, -y, +y, -z, +z.
    const std::vector<unsigned int> faces[6] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                                {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    const auto join = [&](std::initializer_list<int> which) {
        std::vector<unsigned int> quads;
        for (int f : which)
            quads.insert(quads.end(), faces[f].begin(), faces[f].end());
        return quads;
    };
    // The front face (z = 0) cut in two halves at x = 150, with its own points.
    std::vector<float> cutPoints = points;
    // The new points get indices 8 and 9, at the foot and the top of the cut.
    cutPoints.insert(cutPoints.end(), {150, 0, 0, 150, 280, 0});
    // Face 4, the whole front, is left out here; the two quads added next replace it, covering x 0
    // to 150 and x 150 to 300.
    std::vector<unsigned int> cut = join({0, 1, 2, 3, 5});
    cut.insert(cut.end(), {0, 2, 9, 8, 8, 9, 3, 1});
    struct Case
    {
        const char* what;
        // A reference, so the point lists must outlive the cases; both are locals of this test.
        const std::vector<float>& points;
        std::vector<unsigned int> quads;
        bool drawn;
    };
    // Only face 2, the bottom, may be missing. Each other face has to be covered exactly once, be
    // it by one quad or by several. With eight points the highest valid index is 7, so the quad
    // naming 8 is refused.
    const Case cases[] = {
        {"all six faces", points, join({0, 1, 2, 3, 4, 5}), true},
        {"no bottom", points, join({0, 1, 3, 4, 5}), true},
        {"no top", points, join({0, 1, 2, 4, 5}), false},
        {"no end", points, join({1, 2, 3, 4, 5}), false},
        {"a side twice", points, join({0, 1, 3, 4, 5, 5}), false},
        {"a side in two", cutPoints, cut, true},
        {"an index past the points", points, {0, 4, 6, 8}, false},
        {"nothing", points, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadowBoxes::drawsTopAndSides(box, c.points, c.quads), c.drawn) << c.what;
}

TEST(ShadowBoxesTest, ABoxIsHiddenOnlyWhenEveryLineOfSightToItCrossesTheOccluder)
{
    // A wall 300 long and high, 12 thick, seen from the +z side above it.
    const Box wall{{0, 0, 0}, {300, 300, 12}};
    // From here the line to (150, 50, -100) meets the wall's near face, z = 12, after 588/700 =
    // 0.84 of its way, at a height of 500 - 0.84 * 450 = 122, well below the top at 300.
    const VECTOR3D eye(150, 500, 600);
    struct Case
    {
        const char* what;
        VECTOR3D eye;
        Box box;
        float margin;
        bool hidden;
    };
    // The tall box fails because the line to its top at y = 290, z = -50 is still at about 310
    // when it reaches z = 12 and passes over the wall. The one reaching past the end fails at x =
    // 350, where the line passes z = 12 at about x = 331, beyond 300. In the last case the eye is
    // about 621 from the wall, nearer than the margin of 700, so the answer is no although the box
    // is the same one that is hidden in the first case.
    const Case cases[] = {
        {"low, behind it", eye, {{100, 0, -100}, {200, 50, -50}}, 1.0f, true},
        {"inside it", eye, {{10, 10, 2}, {20, 20, 10}}, 1.0f, true},
        {"too tall behind it", eye, {{100, 0, -100}, {200, 290, -50}}, 1.0f, false},
        {"beside it", eye, {{400, 0, -100}, {500, 50, -50}}, 1.0f, false},
        {"reaching past its end", eye, {{250, 0, -100}, {350, 50, -50}}, 1.0f, false},
        {"in front of it", eye, {{100, 0, 100}, {200, 50, 150}}, 1.0f, false},
        {"the eye inside it", {150, 100, 6}, {{100, 0, -100}, {200, 50, -50}}, 1.0f, false},
        {"the eye below its foot", {150, -10, 600}, {{100, -300, -100}, {200, -250, -50}}, 1.0f, false},
        {"the eye nearer than the margin", eye, {{100, 0, -100}, {200, 50, -50}}, 700.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadowBoxes::hiddenBehind(wall, c.eye, c.box, c.margin), c.hidden) << c.what;
}
