/*
 * Checks the per-face data used for shadows: a triangle's plane and, for its three edges, the
 * number of the face across each one. Two ways of finding neighbours run on small meshes, and the
 * tests fix where they agree and where they differ. Neighbour numbers count from 1, so face k is
 * stored as k + 1 and 0 means an open edge. Later tests go through the switch that computes this
 * data for an object's model, covering what it leaves out, what it resets and when it computes
 * again.
 */
#include "MeshFixtures.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/ShadowData.h"
#include "Scene/WallDoor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using fixtures::addMesh;
using fixtures::makeMesh;
using fixtures::neighbours;
using ShadowData::Connectivity;

namespace {

using N = std::array<int, 3>;

// Loops over this array hold both variants to one expected result; where the results differ, the
// tests call the two functions by name instead.
const Connectivity bothVariants[] = {Connectivity::Pairwise, Connectivity::HalfEdge};

const char* nameOf(Connectivity v)
{
    return v == Connectivity::Pairwise ? "pairwise" : "half-edge";
}

tModel modelOf(t3DObject mesh)
{
    tModel model;
    addMesh(model, std::move(mesh));
    return model;
}

// Edge e of a face runs from corner e to corner (e + 1) % 3. The diagonal is therefore edge 2 of
// face 0 (2 to 0) and edge 0 of face 1 (0 to 2), and the other four edges are open. The normal of
// face 0 is (1,0,0) x (1,0,1) = (0,-1,0), which is why later tests expect plane[1] to be -1.
t3DObject square(const char* name = "square")
{
    return makeMesh(name, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 2}, {0, 2, 3}});
}

} // namespace

TEST(ShadowConnectivity, SquareOfTwoTriangles)
{
    for (Connectivity v : bothVariants) {
        SCOPED_TRACE(nameOf(v));
        tModel model = modelOf(square());
        ShadowData::computeNeighbours(&model, v);
        EXPECT_EQ(neighbours(model.objects[0], 0), (N{0, 0, 2}));
        EXPECT_EQ(neighbours(model.objects[0], 1), (N{1, 0, 0}));
    }
}

// Both faces run along their edge 1 from vertex 1 to vertex 2. The pairwise search accepts a
// shared edge in either direction and links them; the half-edge search wants the opposite
// direction, finds none and leaves both edges open.
TEST(ShadowConnectivity, EdgeSharedInTheSameDirection)
{
    const auto mesh = [] {
        return makeMesh("pair", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {3, 1, 2}});
    };
    tModel pairwise = modelOf(mesh());
    ShadowData::computePairwiseNeighbours(&pairwise);
    EXPECT_EQ(neighbours(pairwise.objects[0], 0), (N{0, 2, 0}));
    EXPECT_EQ(neighbours(pairwise.objects[0], 1), (N{0, 1, 0}));

    tModel halfEdge = modelOf(mesh());
    ShadowData::computeHalfEdgeNeighbours(&halfEdge);
    EXPECT_EQ(neighbours(halfEdge.objects[0], 0), (N{0, 0, 0}));
    EXPECT_EQ(neighbours(halfEdge.objects[0], 1), (N{0, 0, 0}));
}

TEST(ShadowConnectivity, EdgeOfThreeFaces)
{
    // Faces 0, 1 and 2 all hold the edge between vertices 0 and 1.
    const auto mesh = [] {
        return makeMesh("fan", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                        {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}});
    };
    // Pairwise: the first link made stays; the edge of face 2 finds no free partner.
    tModel pairwise = modelOf(mesh());
    ShadowData::computePairwiseNeighbours(&pairwise);
    EXPECT_EQ(neighbours(pairwise.objects[0], 0), (N{2, 0, 0}));
    EXPECT_EQ(neighbours(pairwise.objects[0], 1), (N{1, 0, 0}));
    EXPECT_EQ(neighbours(pairwise.objects[0], 2), (N{0, 0, 0}));

    // Half-edge: every later face links to the first stored one, which keeps the last.
    tModel halfEdge = modelOf(mesh());
    ShadowData::computeHalfEdgeNeighbours(&halfEdge);
    // Face 1 writes 2 into face 0, then face 2 overwrites it with 3. Links need not be mutual
    // here: face 1 points at face 0, which points at face 2.
    EXPECT_EQ(neighbours(halfEdge.objects[0], 0), (N{3, 0, 0}));
    EXPECT_EQ(neighbours(halfEdge.objects[0], 1), (N{1, 0, 0}));
    EXPECT_EQ(neighbours(halfEdge.objects[0], 2), (N{1, 0, 0}));
}

// The corner orders make the two faces at an edge pass it in opposite directions, which the
// half-edge variant needs. Edge 0 to 2 of face 0, for instance, meets edge 2 to 0 of face 3.
TEST(ShadowConnectivity, ClosedTetrahedronHasNoOpenEdge)
{
    for (Connectivity v : bothVariants) {
        SCOPED_TRACE(nameOf(v));
        tModel model = modelOf(makeMesh("tetra", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                        {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}));
        ShadowData::computeNeighbours(&model, v);
        const t3DObject& mesh = model.objects[0];
        for (int f = 0; f < 4; ++f) {
            for (int e = 0; e < 3; ++e) {
                const int n = mesh.faces[f].neighbour[e];
                // These two stop the test on a bad number, because n - 1 is used as an array index
                // below.
                ASSERT_GE(n, 1);
                ASSERT_LE(n, 4);
                EXPECT_NE(n, f + 1);
                // The neighbour holds the same edge and points back.
                const t3DFace& other = mesh.faces[n - 1];
                const int a = mesh.faces[f].vertexIndex[e];
                const int b = mesh.faces[f].vertexIndex[(e + 1) % 3];
                bool back = false;
                for (int l = 0; l < 3; ++l)
                    back = back || (other.vertexIndex[l] == b && other.vertexIndex[(l + 1) % 3] == a &&
                                    other.neighbour[l] == f + 1);
                EXPECT_TRUE(back) << "face " << f << " edge " << e;
            }
        }
    }
}

TEST(ShadowConnectivity, ExistingEntriesStayAndRepeatsAgree)
{
    for (Connectivity v : bothVariants) {
        SCOPED_TRACE(nameOf(v));
        tModel model = modelOf(square());
        // The mesh has two faces, so 9 can't come from the computation. A nonzero entry counts as
        // already set and is kept, even on this open edge.
        model.objects[0].faces[1].neighbour[1] = 9;
        ShadowData::computeNeighbours(&model, v);
        EXPECT_EQ(neighbours(model.objects[0], 0), (N{0, 0, 2}));
        EXPECT_EQ(neighbours(model.objects[0], 1), (N{1, 9, 0}));
        ShadowData::computeNeighbours(&model, v);
        EXPECT_EQ(neighbours(model.objects[0], 0), (N{0, 0, 2}));
        EXPECT_EQ(neighbours(model.objects[0], 1), (N{1, 9, 0}));
    }
}

// Vertices 0 to 2 exist, so 99 and -4 are out of range at either end. Face 1 ends with a zero
// plane because of its bad corner, yet its edge between good corners still links: it runs from 2
// to 1 where face 0 runs from 1 to 2.
TEST(ShadowConnectivity, BadIndicesAreSkipped)
{
    for (Connectivity v : bothVariants) {
        SCOPED_TRACE(nameOf(v));
        tModel model = modelOf(
            makeMesh("broken", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 1, 2}, {2, 1, 99}, {-4, 0, 1}}));
        ShadowData::computePlanes(&model);
        ShadowData::computeNeighbours(&model, v);
        const t3DFace& bad = model.objects[0].faces[1];
        EXPECT_EQ(bad.plane[0], 0.0f);
        EXPECT_EQ(bad.plane[3], 0.0f);
        // Edge 1-2 is shared in opposite directions by faces 0 and 1.
        EXPECT_EQ(model.objects[0].faces[0].neighbour[1], 2);
    }
    // A null model must be accepted; getting past these calls is the check.
    ShadowData::computePlanes(nullptr);
    ShadowData::computePairwiseNeighbours(nullptr);
    ShadowData::computeHalfEdgeNeighbours(nullptr);
}

// The normal is (p1 - p0) x (p2 - p0) and the fourth number is -(normal . p0). In the fourth case
// (2,0,0) x (0,2,0) = (0,0,4), and z = 2 gives -8. The normal keeps its length, so code that wants
// a true distance has to divide by it. These small whole numbers are exact in float, so plain
// equality works.
TEST(ShadowPlanes, PlaneOfATriangle)
{
    struct Case {
        std::array<float, 3> p0, p1, p2;
        std::array<float, 4> plane;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 0}},
        {{0, 5, 0}, {0, 5, 1}, {1, 5, 0}, {0, 1, 0, -5}},
        // Unnormalised: twice the area.
        {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {0, 0, 4, -8}},
        // Degenerate.
        {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        tModel model = modelOf(makeMesh("tri", {c.p0, c.p1, c.p2}, {{0, 1, 2}}));
        ShadowData::computePlanes(&model);
        const float* plane = model.objects[0].faces[0].plane;
        EXPECT_EQ((std::array<float, 4>{plane[0], plane[1], plane[2], plane[3]}), c.plane);
    }
}

// The rows fit a search for _sha or _Sha anywhere in the name: the underscore must come first, and
// SHA in capitals doesn't count.
TEST(ShadowProxies, NamedMeshesAreLeftOut)
{
    struct Case {
        const char* name;
        bool proxy;
    };
    const Case cases[] = {
        {"chair_Sha", true},   {"a_shadow_b", true}, {"leg_Shad", true}, {"_sha", true},
        {"chair_SHA", false},  {"chair", false},     {"Sha_chair", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShadowData::isShadowProxyName(c.name), c.proxy);

        tModel model;
        addMesh(model, square(c.name));
        addMesh(model, square("body"));
        // The first corner of this face is the origin, so a computed fourth number would be 0.
        // Still finding 42 shows that the mesh was passed over.
        model.objects[0].faces[0].plane[3] = 42;
        CHomeObject object;
        object.model = std::make_shared<tModel>(std::move(model));
        ShadowData::applyShadowSwitch(object, true, Connectivity::HalfEdge);
        const t3DObject& first = object.model->objects[0];
        if (c.proxy) {
            EXPECT_EQ(first.faces[0].plane[3], 42.0f);
            EXPECT_EQ(neighbours(first, 0), (N{0, 0, 0}));
        } else {
            EXPECT_EQ(first.faces[0].plane[1], -1.0f);
            EXPECT_EQ(neighbours(first, 0), (N{0, 0, 2}));
        }
        // The other mesh is processed either way.
        EXPECT_EQ(neighbours(object.model->objects[1], 1), (N{1, 0, 0}));
    }
    EXPECT_FALSE(ShadowData::isShadowProxyName(nullptr));
}

// Switching off sets the two cache vectors to -1.1 in each component but keeps planes and
// neighbours, so a later switch on can reuse them.
TEST(ShadowSwitch, OffKeepsFaceDataAndClearsCaches)
{
    for (Connectivity v : bothVariants) {
        SCOPED_TRACE(nameOf(v));
        CHomeObject object;
        object.createModel();
        addMesh(*object.model, square());
        ShadowData::applyShadowSwitch(object, true, v);
        object.shadowCachePosition = VECTOR3D(1, 2, 3);
        object.shadowCacheRotation = VECTOR3D(0, 30, 0);

        ShadowData::applyShadowSwitch(object, false, v);
        EXPECT_EQ(object.shadowCachePosition, VECTOR3D(-1.1f, -1.1f, -1.1f));
        EXPECT_EQ(object.shadowCacheRotation, VECTOR3D(-1.1f, -1.1f, -1.1f));
        const t3DObject& mesh = object.model->objects[0];
        EXPECT_EQ(neighbours(mesh, 0), (N{0, 0, 2}));
        EXPECT_EQ(mesh.faces[0].plane[1], -1.0f);

        // An object without a model switches without effect.
        CHomeObject empty;
        ShadowData::applyShadowSwitch(empty, true, v);
        EXPECT_EQ(empty.model, nullptr);
    }
}

// The number of meshes worked on comes from objectCount, not from the length of the list: the
// second mesh is still there but keeps its zeros.
TEST(ShadowSwitch, MeshesBeyondTheCountAreLeftOut)
{
    tModel model;
    addMesh(model, square("a"));
    addMesh(model, square("b"));
    model.objectCount = 1;
    ShadowData::computePairwiseNeighbours(&model);
    EXPECT_EQ(neighbours(model.objects[0], 0), (N{0, 0, 2}));
    EXPECT_EQ(neighbours(model.objects[1], 0), (N{0, 0, 0}));
}

// The renderer switches every caster on at each frame: a mesh whose planes and neighbours
// were computed keeps them (a value put in their place stays) until the mesh changes.
TEST(ShadowSwitch, FaceDataIsComputedAgainOnlyForAChangedMesh)
{
    struct Change
    {
        const char* name;
        std::function<void(t3DObject&)> apply;
        bool computedAgain;
    };
    const Change changes[] = {
        {"nothing", [](t3DObject&) {}, false},
        {"a vertex moved in place", [](t3DObject& m) { m.vertices[2].y = 5.0f; }, true},
        {"a face's corner changed in place", [](t3DObject& m) { m.faces[1].vertexIndex[2] = 1; }, true},
        {"a new face array of the same corners",
         [](t3DObject& m) {
             // Corners are copied, planes and neighbours are not. Comparing corners alone would
             // take this for the same mesh and leave the new array without its data, so a replaced
             // array has to count as a change.
             std::shared_ptr<t3DFace[]> faces = t3DObject::newFaceArray(m.faceCount);
             for (int i = 0; i < m.faceCount; ++i)
                 std::copy(std::begin(m.faces[i].vertexIndex), std::end(m.faces[i].vertexIndex),
                           std::begin(faces[i].vertexIndex));
             m.faces = faces;
         },
         true},
        {"a face fewer", [](t3DObject& m) { m.faceCount = 1; }, true},
    };
    // Each row pairs a maker with the switch of the same class. The static_cast is valid because
    // switchOn gets just the object made by its own row.
    struct Caster
    {
        const char* name;
        std::function<std::unique_ptr<CObject>()> make;
        std::function<void(CObject&, bool)> switchOn;
    };
    const Caster casters[] = {
        {"floor", [] { return std::make_unique<CFloor>(); },
         [](CObject& o, bool on) { static_cast<CFloor&>(o).setShadowsEnabled(on); }},
        {"furniture", [] { return std::make_unique<CFurniture>(); },
         [](CObject& o, bool on) { static_cast<CFurniture&>(o).setShadowsEnabled(on); }},
        {"door", [] { return std::make_unique<CWallDoor>(); },
         [](CObject& o, bool on) { static_cast<CWallDoor&>(o).setShadowEnabled(on); }},
    };
    // Face 0 starts at the origin in every row of changes, so a computed plane[3] is 0 and can't
    // be mistaken for the mark.
    constexpr float mark = 12345.0f;
    for (const Caster& caster : casters) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(caster.name) + ", " + change.name);
            std::unique_ptr<CObject> object = caster.make();
            object->createModel();
            addMesh(*object->model, square());
            caster.switchOn(*object, true);
            t3DObject& mesh = object->model->objects[0];
            ASSERT_EQ(neighbours(mesh, 0), (N{0, 0, 2}));

            // Switched on again, and off and on: nothing is computed for the same mesh.
            mesh.faces[0].plane[3] = mark;
            caster.switchOn(*object, true);
            caster.switchOn(*object, false);
            caster.switchOn(*object, true);
            EXPECT_EQ(mesh.faces[0].plane[3], mark);

            change.apply(mesh);
            // The mark goes in after the change, which may have replaced the face array.
            mesh.faces[0].plane[3] = mark;
            caster.switchOn(*object, true);
            EXPECT_EQ(mesh.faces[0].plane[3] != mark, change.computedAgain);
            // A new face array gets its neighbours.
            EXPECT_EQ(neighbours(mesh, 0)[2], 2);
        }
    }
}
