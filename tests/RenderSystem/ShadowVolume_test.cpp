// Geometry of the stencil shadow volumes: the light in object space, which faces the
// light sees, silhouette edges and the extruded volume arrays.
#include "RenderSystem/ShadowVolume.h"
#include "Scene/MeshFixtures.h"
#include "Scene/ShadowData.h"
#include "math/MATRIX44.h"
#include "mesh/tModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using fixtures::addMesh;
using fixtures::makeMesh;

namespace {

// The forward placement the renderer gives an object: rotate about y, then translate.
VECTOR3D place(const VECTOR3D& local, const VECTOR3D& position, float degrees)
{
    const float r = degrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return VECTOR3D(c * local.x + s * local.z + position.x, local.y + position.y, -s * local.x + c * local.z + position.z);
}

// A square in the plane y = 0 split into (0, 1, 2) and (0, 2, 3), wound so that its
// face normals point up, with planes and neighbours computed.
tModel floorSquare(const char* name = "square")
{
    tModel model;
    addMesh(model, makeMesh(name, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}, {{0, 1, 2}, {0, 2, 3}}));
    ShadowData::computePlanes(&model);
    ShadowData::computePairwiseNeighbours(&model);
    return model;
}

} // namespace

TEST(ShadowVolumeTest, ObjectSpaceLightUndoesThePlacement)
{
    struct Case
    {
        VECTOR3D position;
        float degrees;
        VECTOR3D light;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.0f, {0, 4000, -1000}},
        {{100, 0, 0}, 90.0f, {100, 0, 100}},
        {{-250, 10, 30}, 37.5f, {0, 9000, 0}},
        {{5, 5, 5}, -120.0f, {300, -20, 7}},
    };
    for (const Case& c : cases) {
        const VECTOR3D local = ShadowVolume::objectSpaceLight(c.light, c.position, c.degrees);
        const VECTOR3D back = place(local, c.position, c.degrees);
        EXPECT_NEAR(back.x, c.light.x, 1e-2f) << c.degrees;
        EXPECT_NEAR(back.y, c.light.y, 1e-2f) << c.degrees;
        EXPECT_NEAR(back.z, c.light.z, 1e-2f) << c.degrees;
    }
    // A quarter turn: the light ahead in +z of an object at (100, 0, 0) lies at local -x.
    const VECTOR3D quarter = ShadowVolume::objectSpaceLight({100, 0, 100}, {100, 0, 0}, 90.0f);
    EXPECT_NEAR(quarter.x, -100.0f, 1e-3f);
    EXPECT_NEAR(quarter.z, 0.0f, 1e-3f);
}

TEST(ShadowVolumeTest, FacePlanesAreLitOnlyStrictlyAbove)
{
    tModel model = floorSquare();
    t3DObject& mesh = model.objects[0];
    struct Case
    {
        VECTOR3D light;
        bool lit;
    };
    const Case cases[] = {
        {{5, 100, 5}, true},
        {{5, -100, 5}, false},
        {{500, 0, 5}, false},  // in the plane: value exactly 0
        {{std::numeric_limits<float>::quiet_NaN(), 1, 1}, false},
    };
    for (const Case& c : cases) {
        ShadowVolume::markLitFaces(mesh, c.light, ShadowVolume::LitTest::FacePlanes);
        EXPECT_EQ(mesh.faces[0].lit, c.lit) << c.light.x << "," << c.light.y;
        EXPECT_EQ(mesh.faces[1].lit, c.lit);
    }
}

TEST(ShadowVolumeTest, VertexNormalsSumAgainstTheLight)
{
    tModel model = floorSquare();
    t3DObject& mesh = model.objects[0];
    // Normals of face 0 point down, of vertex 3 (face 1 only) strongly up.
    for (int i = 0; i < 3; ++i)
        mesh.normals[i] = CVector3(0, -1, 0);
    mesh.normals[3] = CVector3(0, 5, 0);
    ShadowVolume::markLitFaces(mesh, {0, 10, 0}, ShadowVolume::LitTest::VertexNormals);
    EXPECT_FALSE(mesh.faces[0].lit);  // -3 · 10
    EXPECT_TRUE(mesh.faces[1].lit);   // (-1 - 1 + 5) · 10
    // The plane does not matter for this test.
    mesh.faces[1].plane[1] = -1.0f;
    ShadowVolume::markLitFaces(mesh, {0, 10, 0}, ShadowVolume::LitTest::VertexNormals);
    EXPECT_TRUE(mesh.faces[1].lit);
}

TEST(ShadowVolumeTest, ShadowMeshesAndBrokenFacesAreNotLit)
{
    tModel model = floorSquare("body");
    addMesh(model, floorSquare("body_Shadow").objects[0]);
    addMesh(model, floorSquare("cast_sha").objects[0]);
    addMesh(model, floorSquare("plain_SHA").objects[0]);
    model.objects[0].faces[1].vertexIndex[2] = 4;  // outside the four vertices
    ShadowVolume::markLitFaces(model, {5, 100, 5}, ShadowVolume::LitTest::FacePlanes);
    EXPECT_TRUE(model.objects[0].faces[0].lit);
    EXPECT_FALSE(model.objects[0].faces[1].lit);
    EXPECT_FALSE(model.objects[1].faces[0].lit);
    EXPECT_FALSE(model.objects[2].faces[0].lit);
    EXPECT_TRUE(model.objects[3].faces[0].lit);  // capitals only are no shadow mesh

    // A mesh list longer than the model's count: the extra mesh is not its own.
    model.objectCount = 1;
    EXPECT_EQ(ShadowVolume::meshCount(model), 1);
}

TEST(ShadowVolumeTest, VolumeOfALoneTriangleExtrudesEveryEdge)
{
    tModel model;
    addMesh(model, makeMesh("tri", {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, {{0, 1, 2}}));
    t3DObject& mesh = model.objects[0];
    ShadowData::computePlanes(&model);
    const VECTOR3D light(0, 100, 0);
    ShadowVolume::markLitFaces(mesh, light, ShadowVolume::LitTest::FacePlanes);
    ASSERT_TRUE(mesh.faces[0].lit);
    ShadowVolume::buildVolume(mesh, light);

    const std::vector<unsigned int> indices{0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 1, 0};
    EXPECT_EQ(mesh.shadowVolumeIndices, indices);
    ASSERT_EQ(mesh.shadowVolumeVertices.size(), 18u);
    // Vertex 2 = (10, 0, 0) and its copy (10, 0, 0) + 10 · ((10, 0, 0) − (0, 100, 0)).
    const std::vector<float> v2(mesh.shadowVolumeVertices.begin() + 12, mesh.shadowVolumeVertices.end());
    EXPECT_EQ(v2, (std::vector<float>{10, 0, 0, 110, -1000, 0}));

    // The quad-by-quad form gives the same quads.
    std::vector<float> quads;
    ShadowVolume::appendSilhouetteQuads(mesh, light, quads);
    ASSERT_EQ(quads.size(), 36u);
    for (size_t q = 0; q < 3; ++q) {
        for (size_t k = 0; k < 4; ++k) {
            const unsigned int index = indices[q * 4 + k];
            for (size_t c = 0; c < 3; ++c)
                EXPECT_EQ(quads[q * 12 + k * 3 + c], mesh.shadowVolumeVertices[index * 3 + c]);
        }
    }

    // An unlit triangle has no volume faces; the vertex array is still rebuilt.
    ShadowVolume::markLitFaces(mesh, {0, -100, 0}, ShadowVolume::LitTest::FacePlanes);
    ShadowVolume::buildVolume(mesh, light);
    EXPECT_TRUE(mesh.shadowVolumeIndices.empty());
    EXPECT_EQ(mesh.shadowVolumeVertices.size(), 18u);
}

TEST(ShadowVolumeTest, SilhouetteSkipsEdgesBetweenLitFaces)
{
    tModel model = floorSquare();
    t3DObject& mesh = model.objects[0];
    std::vector<std::pair<int, int>> edges;
    const auto collect = [&] {
        edges.clear();
        ShadowVolume::forEachSilhouetteEdge(mesh, [&](int a, int b) { edges.emplace_back(a, b); });
    };

    ShadowVolume::markLitFaces(mesh, {5, 100, 5}, ShadowVolume::LitTest::FacePlanes);
    collect();
    // The diagonal 0-2 is shared by two lit faces: the four border edges remain.
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));

    // With face 1 unlit, the diagonal is on the silhouette of face 0.
    mesh.faces[1].lit = false;
    collect();
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}}));

    // A neighbour entry naming no face of the mesh counts as no neighbour.
    mesh.faces[1].lit = true;
    mesh.faces[0].neighbour[2] = 99;
    mesh.faces[1].neighbour[0] = -3;
    collect();
    EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}, {0, 2}, {2, 3}, {3, 0}}));
}

TEST(ShadowVolumeTest, SeamsBetweenLitFacesBuildNoQuads)
{
    // The square cut along its diagonal as a model's loader leaves it: each triangle has
    // corners of its own (5 and 6 repeat 0 and 2), so neither finds the other across 0-2.
    tModel model;
    addMesh(model, makeMesh("seam", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 0, 10}},
                            {{0, 1, 2}, {5, 6, 3}}));
    t3DObject& mesh = model.objects[0];
    ShadowData::computePlanes(&model);
    ShadowData::computePairwiseNeighbours(&model);
    const VECTOR3D light(5, 100, 5);
    ShadowVolume::markLitFaces(mesh, light, ShadowVolume::LitTest::FacePlanes);
    ASSERT_TRUE(mesh.faces[0].lit && mesh.faces[1].lit);
    std::vector<std::pair<int, int>> all;
    ShadowVolume::forEachSilhouetteEdge(mesh, [&](int a, int b) { all.emplace_back(a, b); });
    ASSERT_EQ(all.size(), 6u);  // the seam is on the silhouette of both faces

    // The seam's two edges (2-0 and 5-6) run opposite ways between the same places: gone.
    EXPECT_EQ(ShadowVolume::uncancelledSilhouetteEdges(mesh),
              (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {6, 3}, {3, 5}}));
    ShadowVolume::buildVolume(mesh, light);
    EXPECT_EQ(mesh.shadowVolumeIndices.size(), 16u);

    // Two edges the same way between the same places do not cancel: both count up.
    mesh.faces[1].vertexIndex[0] = 2;
    mesh.faces[1].vertexIndex[1] = 4;
    mesh.faces[1].vertexIndex[2] = 1;
    mesh.faces[1].lit = true;
    EXPECT_EQ(ShadowVolume::uncancelledSilhouetteEdges(mesh),
              (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 0}, {2, 4}, {4, 1}, {1, 2}}));

    // A lit triangle without area darkens nothing: one edge has no length, the other two run
    // opposite ways between the same places.
    tModel point;
    addMesh(point, makeMesh("flat", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {{0, 1, 2}}));
    t3DFace& flat = point.objects[0].faces[0];
    flat.lit = true;
    flat.neighbour[0] = flat.neighbour[1] = flat.neighbour[2] = 0;  // none
    std::vector<std::pair<int, int>> all3;
    ShadowVolume::forEachSilhouetteEdge(point.objects[0], [&](int a, int b) { all3.emplace_back(a, b); });
    EXPECT_EQ(all3.size(), 3u);
    EXPECT_TRUE(ShadowVolume::uncancelledSilhouetteEdges(point.objects[0]).empty());
}

TEST(ShadowVolumeTest, EmptyMeshBuildsNothing)
{
    t3DObject mesh;
    mesh.shadowVolumeIndices = {1, 2, 3, 4};
    mesh.shadowVolumeVertices = {1.0f};
    ShadowVolume::buildVolume(mesh, {0, 1, 0});
    EXPECT_TRUE(mesh.shadowVolumeIndices.empty());
    EXPECT_TRUE(mesh.shadowVolumeVertices.empty());
    std::vector<float> quads;
    ShadowVolume::appendSilhouetteQuads(mesh, {0, 1, 0}, quads);
    EXPECT_TRUE(quads.empty());
}

TEST(ShadowVolumeTest, VolumesStopAtTheFloorHeight)
{
    struct Case
    {
        const char* what;
        VECTOR3D vertex;
        VECTOR3D light;
        float floorY;
        VECTOR3D extruded;
    };
    const Case cases[] = {
        // Straight down from 10 to the floor at -5 (the usual reach would be 10 - 10 · 90).
        {"below a light overhead", {0, 10, 0}, {0, 100, 0}, -5, {0, -5, 0}},
        // Along the slanted ray: the way from (20, 10, 0) down to height 0 is a ninetieth of
        // the way to (20 + 10 · 10, 10 - 10 · 90, 0).
        {"slanted", {20, 10, 0}, {10, 100, 0}, 0, {20 + 100.0f / 90.0f, 0, 0}},
        // A floor beyond the usual reach changes nothing.
        {"floor out of reach", {0, 10, 0}, {0, 11, 0}, -100, {0, 0, 0}},
        // A vertex at or below the floor keeps the usual reach.
        {"vertex under the floor", {0, -10, 0}, {0, 100, 0}, 0, {0, -1110, 0}},
        // A light below the vertex sends the volume up: the floor does not stop it.
        {"light below", {0, 10, 0}, {0, -10, 0}, 0, {0, 210, 0}},
    };
    for (const Case& c : cases) {
        tModel model;
        addMesh(model, makeMesh("tri", {{c.vertex.x, c.vertex.y, c.vertex.z}, {0, -20, 0}, {1, -20, 0}}, {{0, 1, 2}}));
        t3DObject& mesh = model.objects[0];
        ShadowVolume::buildVolume(mesh, c.light, c.floorY);
        const std::vector<float>& v = mesh.shadowVolumeVertices;
        ASSERT_EQ(v.size(), 18u) << c.what;
        EXPECT_FLOAT_EQ(v[3], c.extruded.x) << c.what;
        EXPECT_FLOAT_EQ(v[4], c.extruded.y) << c.what;
        EXPECT_FLOAT_EQ(v[5], c.extruded.z) << c.what;

        // The quads made afresh each frame stop at the same height: every quad corner is a
        // vertex of the kept volume.
        mesh.faces[0].lit = true;
        mesh.faces[0].neighbour[0] = mesh.faces[0].neighbour[1] = mesh.faces[0].neighbour[2] = 0;
        std::vector<float> quads;
        ShadowVolume::appendSilhouetteQuads(mesh, c.light, c.floorY, quads);
        ASSERT_EQ(quads.size(), 36u) << c.what;
        const auto corner = [&](size_t i) { return VECTOR3D(quads[i], quads[i + 1], quads[i + 2]); };
        // The first edge runs from vertex 0 to 1: its quad is 0, extruded 0, extruded 1, 1.
        EXPECT_EQ(corner(3), VECTOR3D(v[3], v[4], v[5])) << c.what;
        EXPECT_EQ(corner(6), VECTOR3D(v[9], v[10], v[11])) << c.what;
    }
}

TEST(ShadowVolumeTest, BoxesOutsideTheViewAreFoundOutside)
{
    // A camera at (0, 0, 10) looking down -z, 90 degrees wide, near 1, far 100.
    const float n = 1.0f, f = 100.0f;
    const MATRIX44 projection(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0);
    MATRIX44 view;
    view.setElement(14, -10.0f);
    const ShadowVolume::Frustum frustum = ShadowVolume::frustumOf(projection * view);
    struct Case
    {
        const char* what;
        VECTOR3D lo, hi;
        bool outside;
    };
    const Case cases[] = {
        {"ahead", {-1, -1, -1}, {1, 1, 1}, false},
        {"around the eye", {-1, -1, 8.5f}, {1, 1, 11}, false},
        {"behind the eye", {-1, -1, 11}, {1, 1, 12}, true},
        {"beyond the far plane", {-1, -1, -100}, {1, 1, -95}, true},
        {"left of the view", {-30, -1, -11}, {-22, 1, -9}, true},
        {"right of the view", {22, -1, -11}, {30, 1, -9}, true},
        {"below the view", {-1, -30, -11}, {1, -22, -9}, true},
        {"above the view", {-1, 22, -11}, {1, 30, -9}, true},
        {"reaching in from the left", {-30, -1, -11}, {-15, 1, -9}, false},
        {"a long wall across the view", {-1000, 0, -50}, {1000, 3, -49}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadowVolume::boxOutside(frustum, c.lo, c.hi), c.outside) << c.what;
}

TEST(ShadowVolumeTest, TheVolumeBoxHoldsEveryVolumeVertex)
{
    // The square at height 0 with its light 20 above; the floor 10 below it.
    tModel model = floorSquare();
    t3DObject& mesh = model.objects[0];
    VECTOR3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    EXPECT_FALSE(ShadowVolume::widenByVolume(mesh, lo, hi)) << "no volume built yet";
    EXPECT_EQ(lo.x, 1e9f);
    ShadowVolume::markLitFaces(mesh, {1, 20, 1}, ShadowVolume::LitTest::FacePlanes);
    ShadowVolume::buildVolume(mesh, {1, 20, 1}, -10.0f);
    ASSERT_FALSE(mesh.shadowVolumeIndices.empty());
    ASSERT_TRUE(ShadowVolume::widenByVolume(mesh, lo, hi));
    const std::vector<float>& v = mesh.shadowVolumeVertices;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        EXPECT_LE(lo.x, v[i]);
        EXPECT_GE(hi.x, v[i]);
        EXPECT_LE(lo.y, v[i + 1]);
        EXPECT_GE(hi.y, v[i + 1]);
        EXPECT_LE(lo.z, v[i + 2]);
        EXPECT_GE(hi.z, v[i + 2]);
    }
    // Stopped at the floor: from height 0 down to -10, no further; wider than the square
    // below it, away from the light.
    EXPECT_FLOAT_EQ(lo.y, -10.0f);
    EXPECT_FLOAT_EQ(hi.y, 0.0f);
    EXPECT_LT(lo.x, 0.0f);
    EXPECT_GT(hi.x, 10.0f);
}

TEST(ShadowVolumeTest, ProjectedBoxesWidenTheCountedRectangle)
{
    // Clip coordinates equal to the scene's (w = 1), then a view looking down -z whose
    // w is the distance in front of the eye (-z).
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0};
    const int viewport[4] = {10, 20, 100, 200};
    ShadowVolume::ScreenRect rect;
    ASSERT_TRUE(ShadowVolume::widenByProjectedBox(flat, viewport, {-0.5f, -0.5f, 0}, {0.5f, 0, 0.5f}, rect));
    EXPECT_FALSE(rect.empty);
    EXPECT_FLOAT_EQ(rect.x0, 35.0f);
    EXPECT_FLOAT_EQ(rect.x1, 85.0f);
    EXPECT_FLOAT_EQ(rect.y0, 70.0f);
    EXPECT_FLOAT_EQ(rect.y1, 120.0f);

    // A second box widens the first; x = 1 at distance 2 lands halfway to the right edge.
    ASSERT_TRUE(ShadowVolume::widenByProjectedBox(perspective, viewport, {0, 0, -2}, {1, 1, -2}, rect));
    EXPECT_FLOAT_EQ(rect.x0, 35.0f);
    EXPECT_FLOAT_EQ(rect.x1, 85.0f);
    EXPECT_FLOAT_EQ(rect.y1, 170.0f);

    // A box reaching behind the eye could cover any pixel: the rectangle stays as it was.
    const ShadowVolume::ScreenRect before = rect;
    EXPECT_FALSE(ShadowVolume::widenByProjectedBox(perspective, viewport, {-1, -1, -2}, {1, 1, 1}, rect));
    EXPECT_EQ(rect.x0, before.x0);
    EXPECT_EQ(rect.y1, before.y1);
}

TEST(ShadowVolumeTest, PlacedQuadsAreTheVolumeQuadsWhereTheObjectStands)
{
    tModel model = floorSquare();
    t3DObject& mesh = model.objects[0];
    ShadowVolume::markLitFaces(mesh, {1, 20, 1}, ShadowVolume::LitTest::FacePlanes);
    ShadowVolume::buildVolume(mesh, {1, 20, 1}, -10.0f);
    const std::vector<unsigned int>& indices = mesh.shadowVolumeIndices;
    ASSERT_EQ(indices.size() % 4, 0u);
    ASSERT_FALSE(indices.empty());
    const std::vector<float>& v = mesh.shadowVolumeVertices;
    const auto corner = [&](unsigned int i) { return VECTOR3D(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };

    struct Placement
    {
        VECTOR3D position;
        float degrees;
    };
    const Placement placements[] = {{{0, 0, 0}, 0.0f}, {{250, 3, -40}, 0.0f}, {{-7, 0, 12}, 90.0f}, {{5, 1, 2}, -30.0f}};
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.degrees);
        std::vector<float> out{1.0f, 2.0f, 3.0f};  // appended to, not replaced
        ShadowVolume::appendPlacedVolumeQuads(mesh, p.position, p.degrees, out);
        ASSERT_EQ(out.size(), 3 + indices.size() * 3);
        EXPECT_EQ(out[0], 1.0f);
        for (size_t k = 0; k < indices.size(); ++k) {
            const VECTOR3D expected = place(corner(indices[k]), p.position, p.degrees);
            const float* got = &out[3 + 3 * k];
            if (p.degrees == 0.0f) {
                // Unturned (every wall): exactly the drawn points moved.
                EXPECT_EQ(got[0], expected.x);
                EXPECT_EQ(got[1], expected.y);
                EXPECT_EQ(got[2], expected.z);
            } else {
                EXPECT_NEAR(got[0], expected.x, 1e-4f);
                EXPECT_NEAR(got[1], expected.y, 1e-4f);
                EXPECT_NEAR(got[2], expected.z, 1e-4f);
            }
        }
    }

    // An index beyond the points gives nothing, as such a volume is not drawn.
    mesh.shadowVolumeIndices.push_back(unsigned(v.size()));
    std::vector<float> out;
    ShadowVolume::appendPlacedVolumeQuads(mesh, {0, 0, 0}, 0.0f, out);
    EXPECT_TRUE(out.empty());
}

TEST(ShadowVolumeTest, QuadsAlongOneLineAreJoined)
{
    // Quads (a, a', b', b) as points; each case lists its quads and the quads expected.
    using Quad = std::array<float, 12>;
    const auto quad = [](VECTOR3D a, VECTOR3D a2, VECTOR3D b2, VECTOR3D b) {
        return Quad{a.x, a.y, a.z, a2.x, a2.y, a2.z, b2.x, b2.y, b2.z, b.x, b.y, b.z};
    };
    // A wall's top edge from x 0 to 300 cut at 100 and 250, extruded down and away in z.
    const Quad first = quad({0, 280, 6}, {0, -18, 150}, {100, -18, 150}, {100, 280, 6});
    const Quad second = quad({100, 280, 6}, {100, -18, 150}, {250, -18, 150}, {250, 280, 6});
    const Quad third = quad({250, 280, 6}, {250, -18, 150}, {300, -18, 150}, {300, 280, 6});
    const Quad whole = quad({0, 280, 6}, {0, -18, 150}, {300, -18, 150}, {300, 280, 6});
    // The edge turns a corner at 100: a, b, c not on one line.
    const Quad turned = quad({100, 280, 6}, {100, -18, 150}, {100, -18, 300}, {100, 280, 100});
    // The same edge, but the extruded side bends (stopped at the floor on one part only).
    const Quad bent = quad({100, 280, 6}, {100, -18, 150}, {250, 0, 140}, {250, 280, 6});
    // Two quads continue the first: neither is joined to it.
    const Quad branch = quad({100, 280, 6}, {100, -18, 150}, {180, -18, 150}, {180, 280, 6});
    struct Case
    {
        const char* what;
        std::vector<Quad> in, out;
    };
    const Case cases[] = {
        {"three pieces of one line", {first, second, third}, {whole}},
        {"in any order", {third, first, second}, {whole}},
        {"from the middle first", {second, third, first}, {whole}},
        {"a corner", {first, turned}, {first, turned}},
        {"a bent extruded side", {first, bent}, {first, bent}},
        {"a branch", {first, second, branch}, {first, second, branch}},
        {"one quad", {first}, {first}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> quads;
        for (const Quad& q : c.in)
            quads.insert(quads.end(), q.begin(), q.end());
        ShadowVolume::joinCollinearQuads(quads);
        std::vector<float> expected;
        for (const Quad& q : c.out)
            expected.insert(expected.end(), q.begin(), q.end());
        EXPECT_EQ(quads, expected);
    }
}
