/*
 * Checks how CHomeObject turns GL-style calls into vertex arrays with one index list per material
 * name, and how its region answers drawing and hit queries. The builder tests reset the mesh,
 * begin a primitive, send state and vertices, then read the arrays. Indices are added when a
 * triangle or quad is complete, so the material current at that moment decides the list. The
 * region tests free their regions themselves, because the object's destructor does not.
 */
#include "MeshFixtures.h"
#include "plan/PlanPoint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MATERIAL3D material(const char* name)
{
    MATERIAL3D m;
    m.setName(name);
    return m;
}

std::vector<unsigned int> indicesOf(const CHomeObject& object, const char* name)
{
    // A material built from the name alone finds the entry because keys compare by name. A missing
    // list and an empty one both come back empty, so tests that care also check the size of
    // indexLists.
    auto it = object.indexLists.find(material(name));
    return it == object.indexLists.end() ? std::vector<unsigned int>{} : it->second;
}

void emitVertices(CHomeObject& object, int count)
{
    // The x values restart at 0 on each call, but the object numbers vertices across calls, so the
    // expected indices keep counting.
    for (int i = 0; i < count; ++i)
        object.vertex3f(static_cast<float>(i), 0.0f, 0.0f);
}

} // namespace

TEST(HomeObjectBuilder, CompletedPrimitivesAreIndexed)
{
    struct Case {
        int mode;
        int vertices;
        std::vector<unsigned int> indices;
    };
    // Leftover vertices are stored without indices: of 5 sent as triangles, 3 are indexed and the
    // arrays still hold 5.
    const Case cases[] = {
        {GL_TRIANGLES, 5, {0, 1, 2}},
        {GL_TRIANGLES, 6, {0, 1, 2, 3, 4, 5}},
        {GL_QUADS, 4, {0, 1, 2, 3}},
        {GL_QUADS, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {GL_QUADS, 3, {}},
        // Another mode appends vertices without indices and without a message.
        {GL_LINES, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.vertices << " vertices");
        CHomeObject object;
        object.resetMesh();
        object.beginPrimitive(c.mode);
        // An unexpected mode message would go to standard output, so it is captured to prove
        // silence.
        testing::internal::CaptureStdout();
        emitVertices(object, c.vertices);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        object.endPrimitive();
        EXPECT_EQ(indicesOf(object, "defmat"), c.indices);
        EXPECT_EQ(object.indexLists.size(), c.indices.empty() ? 0u : 1u);
        EXPECT_EQ(object.vertices.size(), 3u * c.vertices);
        EXPECT_EQ(object.normals.size(), 3u * c.vertices);
        EXPECT_EQ(object.primitiveMode, 0);
    }
}

TEST(HomeObjectBuilder, MaterialChangeBetweenTriangles)
{
    CHomeObject object;
    object.resetMesh();
    object.beginPrimitive(GL_TRIANGLES);
    object.setMaterial(material("brick"));
    emitVertices(object, 3);
    object.setMaterial(material("tile"));
    emitVertices(object, 3);
    // Equally named materials collect into one list, whatever their colours.
    MATERIAL3D otherBrick = material("brick");
    otherBrick.diffuse[0] = 0.25f;
    object.setMaterial(otherBrick);
    // Vertices 6 and 7 arrive under "brick" but complete nothing. Vertex 8 arrives under "tile",
    // so the whole triangle 6, 7, 8 goes there.
    emitVertices(object, 2);
    object.setMaterial(material("tile"));
    emitVertices(object, 1); // completes the third triangle under "tile"
    object.setMaterial(otherBrick);
    emitVertices(object, 3);
    object.endPrimitive();

    EXPECT_EQ(indicesOf(object, "brick"), (std::vector<unsigned int>{0, 1, 2, 9, 10, 11}));
    EXPECT_EQ(indicesOf(object, "tile"), (std::vector<unsigned int>{3, 4, 5, 6, 7, 8}));
    // The key keeps the material that created it.
    EXPECT_EQ(object.indexLists.find(material("brick"))->first.diffuse[0], 1.0f);
}

TEST(HomeObjectBuilder, VertexOutsidePrimitiveIsReported)
{
    CHomeObject object;
    object.resetMesh();
    testing::internal::CaptureStdout();
    // resetMesh leaves no mode set, so this vertex is reported; it is stored all the same, without
    // an index.
    object.vertex3f(1, 2, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Attention!!,unrecognized drawing mode detected!!!\n");
    EXPECT_TRUE(object.indexLists.empty());
    EXPECT_EQ(object.vertices, (std::vector<float>{1, 2, 3}));

    // After endPrimitive the same holds.
    object.beginPrimitive(GL_TRIANGLES);
    emitVertices(object, 3);
    object.endPrimitive();
    testing::internal::CaptureStdout();
    object.vertex3f(0, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Attention!!"), std::string::npos);
}

TEST(HomeObjectBuilder, StreamsFollowTheCurrentState)
{
    CHomeObject object;
    object.resetMesh();
    object.beginPrimitive(GL_TRIANGLES);
    // These fractions are exact in float, so the narrowed values can be compared for equality.
    const double n[3] = {0.5, 0.25, 1.0};
    object.normal3dv(n);
    object.texCoord2i(1, 2);
    // A vertex takes the normal current when it is sent. The next two share the normal set after
    // this one.
    object.vertex3i(1, 2, 3);
    object.normal3f(0, 1, 0);
    const float t[2] = {0.5f, 0.75f};
    object.texCoord2fv(t);
    const double v[3] = {1.5, 2.5, 3.5};
    object.vertex3dv(v);
    const int iv[3] = {7, 8, 9};
    object.vertex3iv(iv);
    object.endPrimitive();

    EXPECT_EQ(object.vertices, (std::vector<float>{1, 2, 3, 1.5f, 2.5f, 3.5f, 7, 8, 9}));
    EXPECT_EQ(object.normals, (std::vector<float>{0.5f, 0.25f, 1, 0, 1, 0, 0, 1, 0}));
    // Texture coordinates are appended on their own, not per vertex.
    EXPECT_EQ(object.texCoords, (std::vector<float>{1, 2, 0.5f, 0.75f}));
}

TEST(HomeObjectBuilder, ResetKeepsTheCurrentMaterial)
{
    CHomeObject object;
    EXPECT_EQ(object.currentMaterial().name, "defmat");
    object.setMaterial(material("marble"));
    object.normal3f(1, 1, 1);
    object.beginPrimitive(GL_QUADS);
    emitVertices(object, 4);
    object.resetMesh();
    EXPECT_TRUE(object.vertices.empty());
    EXPECT_TRUE(object.normals.empty());
    EXPECT_TRUE(object.indexLists.empty());
    // Numbering has to restart together with the arrays; otherwise the next quad's indices would
    // start at 4 while its vertices start at 0.
    EXPECT_EQ(object.vertexCount, 0);
    EXPECT_EQ(object.primitiveMode, 0);
    EXPECT_EQ(object.currentNormal[0], 0.0f);

    object.beginPrimitive(GL_QUADS);
    emitVertices(object, 4);
    // "marble" was set before the reset and still receives the new quad.
    EXPECT_EQ(indicesOf(object, "marble"), (std::vector<unsigned int>{0, 1, 2, 3}));
    EXPECT_EQ(object.normals[0], 0.0f);
}

namespace {

CRgn square(int left, int top, int right, int bottom)
{
    const CPlanPoint ring[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    CRgn rgn;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. The caller
    // must call deleteObject on the result.
    EXPECT_TRUE(rgn.createPolygonRgn(ring, 4, ALTERNATE));
    return rgn;
}

} // namespace

TEST(HomeObjectRegion, DrawInRegionTestsOverlap)
{
    CHomeObject object;
    object.region = square(0, 0, 100, 100);

    // A null region sets no limit, so the object counts as drawn.
    EXPECT_TRUE(object.drawInRegion(0, nullptr));
    CRgn overlapping = square(50, 50, 150, 150);
    EXPECT_TRUE(object.drawInRegion(0, &overlapping));
    // Sharing only the right edge: regions leave out their right and bottom edges.
    CRgn touching = square(100, 0, 200, 100);
    EXPECT_FALSE(object.drawInRegion(1, &touching));
    CRgn apart = square(300, 300, 400, 400);
    EXPECT_FALSE(object.drawInRegion(0, &apart));

    EXPECT_TRUE(object.hitTest(10, 10));
    // 99, 99 is the last whole point inside; x = 100 already lies on the excluded right edge.
    EXPECT_TRUE(object.containsPoint(99, 99));
    EXPECT_FALSE(object.hitTest(100, 50));
    EXPECT_FALSE(object.containsPoint(-1, 50));

    for (CRgn* r : {&object.region, &overlapping, &touching, &apart})
        r->deleteObject();
}

TEST(HomeObjectRegion, ObjectWithoutRegion)
{
    CHomeObject object;
    CRgn other = square(0, 0, 10, 10);
    // Without a region the defaults differ: the object is still drawn, but no point hits it.
    EXPECT_TRUE(object.drawInRegion(0, &other));
    EXPECT_FALSE(object.hitTest(5, 5));
    EXPECT_FALSE(object.containsPoint(5, 5));
    other.deleteObject();
}

TEST(HomeObjectRegion, DestructorLeavesASharedRegionAlive)
{
    CRgn room = square(0, 0, 50, 50);
    {
        // The assignment shares the underlying region, so deleting it when floor goes out of scope
        // would make the check after the block fail.
        CHomeObject floor;
        floor.region = room;
    }
    EXPECT_TRUE(room.ptInRegion(25, 25));
    room.deleteObject();
}
