/*
 * Builds small 3DS byte streams out of nested chunks, parses them with L3DS and checks the meshes,
 * materials, lights and error texts it gives back. The chunk helpers put a stream together in
 * memory, so a test can set an exact order, count or length, damaged ones included. A second group
 * of tests reads shared model files from disk and is skipped where those are absent. Several tests
 * load more than once into the same reader, so they count on a load replacing what the previous
 * one left.
 */
#include "models/L3DS.h"

#include "Chunk3DS.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

using namespace chunks3ds;

namespace {

// The string is often a temporary that dies with the calling statement, so whatever a test checks
// afterwards has to live in the reader, not in these bytes. The size is passed along because the
// data holds zero bytes and cannot be measured as a C string.
bool load(L3DS& reader, const std::string& bytes)
{
    return reader.loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Compares component by component with an absolute tolerance. The default suits values around 1,
// where neighbouring floats lie about 1e-7 apart; much larger coordinates would need a wider one.
void expectVector(const LVector3& v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// A named triangle mesh written chunk by chunk: vertices, then texture coordinates (before the
// vertices when texFirst), then faces with their groups and, when given, one smoothing group per
// face.
Chunk3DS meshChunk(const std::string& name, const std::vector<Vec>& vertices, const std::vector<Tri>& faces,
                   const std::vector<FaceGroup>& groups = {}, const std::vector<std::uint32_t>& smoothing = {},
                   const std::vector<std::pair<float, float>>& texCoords = {}, bool texFirst = false)
{
    // A count is 16 bits wide in the file, so the cast would wrap for 65,536 vertices or more and
    // the chunk would then contradict its own data.
    Chunk3DS vlist(0x4110);
    vlist.u16(std::uint16_t(vertices.size()));
    for (const Vec& v : vertices)
        vlist.f32(v.x).f32(v.y).f32(v.z);
    // Built even without coordinates, but added to the mesh further down only when there are some.
    Chunk3DS tlist(0x4140);
    tlist.u16(std::uint16_t(texCoords.size()));
    for (const auto& t : texCoords)
        tlist.f32(t.first).f32(t.second);
    Chunk3DS flist(0x4120);
    flist.u16(std::uint16_t(faces.size()));
    // A face is four 16-bit words: its three corners and one more word. Without the fourth, the
    // next face would be read two bytes out of step.
    for (const Tri& f : faces)
        flist.u16(f.a).u16(f.b).u16(f.c).u16(7);
    // Groups are children of the face list and follow its face records. A group holds the
    // material's name, a count and then indices into those faces, not into the vertices.
    for (const FaceGroup& g : groups) {
        Chunk3DS group(0x4130);
        group.str(g.material).u16(std::uint16_t(g.faces.size()));
        for (std::uint16_t f : g.faces)
            group.u16(f);
        flist.add(group);
    }
    // This chunk carries no count of its own, so the caller has to pass as many values as there
    // are faces.
    if (!smoothing.empty()) {
        Chunk3DS smooth(0x4150);
        for (std::uint32_t s : smoothing)
            smooth.u32(s);
        flist.add(smooth);
    }
    Chunk3DS trimesh(0x4100);
    if (texFirst && !texCoords.empty())
        trimesh.add(tlist);
    // With no vertices the chunk is left out altogether, instead of being written with a count of
    // zero.
    if (!vertices.empty())
        trimesh.add(vlist);
    if (!texFirst && !texCoords.empty())
        trimesh.add(tlist);
    // The face list goes last and is written even when it holds no faces, so the corners refer to
    // vertices that already stand earlier in the stream.
    trimesh.add(flist);
    // The object's name is plain data ahead of its first child chunk, so it has to be written
    // before the mesh is added.
    return Chunk3DS(0x4000).str(name).add(trimesh);
}

// ---- Real files -------------------------------------------------------------------------------

struct RealFile {
    const char* name;
    // A negative value leaves the number of meshes unchecked.
    int meshes;
    int faces;
    int materials;
    // A lower bound for the reader's total, which may be higher because smoothing groups duplicate
    // vertices.
    int verticesBeforeSplitting;
};

class L3DSRealFileTest : public ::testing::TestWithParam<RealFile>
{
};

// Adds up faces and vertices over the meshes, since the table gives totals for a whole file, and
// checks the length of the normals on the way.
TEST_P(L3DSRealFileTest, ReadsTheCountsOfIndependentReaders)
{
    const RealFile& f = GetParam();
    const QString path = testpaths::sharedTestData(QStringLiteral("3ds/") + QLatin1String(f.name));
    // Skipping keeps a checkout without the shared data from failing; the tests on streams built
    // in memory still run there.
    if (!QFile::exists(path))
        GTEST_SKIP() << "shared test data not present: " << path.toStdString();
    L3DS reader;
    ASSERT_TRUE(reader.loadFile(QFile::encodeName(path).constData())) << reader.errorString();
    EXPECT_TRUE(reader.errorString().empty());
    EXPECT_EQ(int(reader.getMaterialCount()), f.materials);
    if (f.meshes >= 0) {
        EXPECT_EQ(int(reader.getMeshCount()), f.meshes);
    }
    int faces = 0;
    int vertices = 0;
    for (std::uint32_t m = 0; m < reader.getMeshCount(); ++m) {
        const LMesh& mesh = reader.getMesh(m);
        faces += int(mesh.getTriangleCount());
        vertices += int(mesh.getVertexCount());
        // Squares are summed and rooted by hand. A length of exactly 0 is accepted because a
        // vertex outside the faces has no normal to average.
        for (std::uint32_t i = 0; i < mesh.getVertexCount(); ++i) {
            const LVector3 n = mesh.getNormal(i);
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // Unit normals, or zero for a vertex no face uses.
            EXPECT_TRUE(std::fabs(length - 1.0f) < 1e-4f || length == 0.0f) << mesh.getName() << " " << i;
        }
    }
    EXPECT_EQ(faces, f.faces);
    // Vertices split by smoothing group only ever add to the file's count.
    EXPECT_GE(vertices, f.verticesBeforeSplitting);
}

// Only fels.3ds fixes its mesh count; the others pass -1. RotatingCube.3DS expects 0 materials, so
// a file without any still has to load.
INSTANTIATE_TEST_SUITE_P(SharedFiles, L3DSRealFileTest,
                         ::testing::Values(RealFile{"test1.3ds", -1, 108, 3, 288}, RealFile{"fels.3ds", 1, 768, 1, 386},
                                           RealFile{"cubes_with_alpha.3DS", -1, 60, 5, 130},
                                           RealFile{"cube_with_diffuse_texture.3DS", -1, 12, 1, 32},
                                           RealFile{"RotatingCube.3DS", -1, 12, 0, 26}));

TEST(L3DSTest, RealFilesKeepTheirPictureNamesAndVertexCountsWithoutSmoothingGroups)
{
    const QString test1 = testpaths::sharedTestData(QStringLiteral("3ds/test1.3ds"));
    const QString fels = testpaths::sharedTestData(QStringLiteral("3ds/fels.3ds"));
    if (!QFile::exists(test1) || !QFile::exists(fels))
        GTEST_SKIP() << "shared test data not present";
    L3DS reader;
    ASSERT_TRUE(reader.loadFile(QFile::encodeName(test1).constData()));
    // A set makes the comparison independent of the order of the materials, and a name used twice
    // would count once.
    std::set<std::string> pictures;
    for (std::uint32_t i = 0; i < reader.getMaterialCount(); ++i)
        pictures.insert(reader.getMaterial(i).getTextureMap1().fileName);
    EXPECT_EQ(pictures, (std::set<std::string>{"CWALL02.JPG", "IMAGE1.JPG", "IMAGE2.JPG"}));

    // fels.3ds has no smoothing chunk: every face is in group 1 and no vertex is split.
    ASSERT_TRUE(reader.loadFile(QFile::encodeName(fels).constData()));
    // The same reader held test1.3ds a moment ago, with three materials, so leftovers would show
    // in the counts below.
    ASSERT_EQ(reader.getMeshCount(), 1u);
    EXPECT_EQ(reader.getMesh(0).getVertexCount(), 386u);
    // Loading again replaces what the first file gave.
    EXPECT_EQ(reader.getMaterialCount(), 1u);
}

// Covers the ways to have nothing to parse: no file, a file without content, and no buffer.
TEST(L3DSTest, EmptyOrMissingFilesFail)
{
    L3DS reader;
    EXPECT_FALSE(reader.loadFile("/nonexistent/folder/model.3ds"));
    EXPECT_FALSE(reader.errorString().empty());
    const QString empty = testpaths::sharedTestData(QStringLiteral("3ds/empty.3ds"));
    // A missing file fails to load as well, so without this guard the check would pass without
    // having tried an empty one.
    if (QFile::exists(empty)) {
        EXPECT_FALSE(reader.loadFile(QFile::encodeName(empty).constData()));
        EXPECT_FALSE(reader.errorString().empty());
    }
    // A null pointer with size 0 has to come back as a plain failure, with no read through the
    // pointer.
    EXPECT_FALSE(reader.loadFromMemory(nullptr, 0));
}

// ---- Meshes -----------------------------------------------------------------------------------

TEST(L3DSTest, FaceNormalsFollowTheCornersCounterClockwise)
{
    // With edges (1,0,0) and (0,1,0) from the first corner, their cross product is (0,0,1); the
    // opposite winding would give (0,0,-1).
    L3DS reader;
    ASSERT_TRUE(load(reader, file({meshChunk("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}},
                                             {}, {}, {{0, 0}, {1, 0}, {0, 1}})})));
    ASSERT_EQ(reader.getMeshCount(), 1u);
    const LMesh& mesh = reader.getMesh(0);
    EXPECT_EQ(mesh.getName(), "t");
    for (std::uint32_t i = 0; i < 3; ++i) {
        expectVector(mesh.getNormal(i), 0, 0, 1);
        EXPECT_EQ(mesh.getVertex(i).w, 1.0f);
    }
    expectVector(mesh.getTriangle(0).normal, 0, 0, 1);
    // The full record gathers into one value what the mesh keeps by index: corner positions,
    // texture coordinates, face normal and material.
    const LFullTriangle full = mesh.getTriangleRecord(0);
    expectVector(full.faceNormal, 0, 0, 1);
    EXPECT_EQ(full.vertices[1].x, 1.0f);
    EXPECT_EQ(full.texCoords[2].y, 1.0f);
    // The mesh was built without face groups, so its face keeps the marker for no material.
    EXPECT_EQ(full.materialId, LTriangle::NoMaterial);
    // Texture space of u along x and v along y.
    expectVector(mesh.getTriangle(0).tangent, 1, 0, 0);
    expectVector(mesh.getTriangle(0).binormal, 0, 1, 0);
    expectVector(mesh.getTangent(0), 1, 0, 0);
    // The vertex's binormal has the opposite sign to the triangle's above. It agrees with tangent
    // x normal: (1,0,0) x (0,0,1) = (0,-1,0). Code that mixes the two has to mind the sign.
    expectVector(mesh.getBinormal(0), 0, -1, 0);
    // Out-of-range indices give zero records and change nothing.
    EXPECT_EQ(mesh.getVertex(99).x, 0.0f);
    EXPECT_EQ(mesh.getTriangleRecord(5).materialId, LTriangle::NoMaterial);
}

// A vertex shared by faces of different smoothing groups must be doubled, because one vertex can
// hold just one normal. The same fold is read with three smoothings to show when that happens.
TEST(L3DSTest, SmoothingGroupsSplitSharedVertices)
{
    // Two faces folded along the edge 0-1: one in the xy plane, one in the xz plane.
    const std::vector<Vec> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const std::vector<Tri> faces = {{0, 1, 2}, {0, 1, 3}};
    // The faces' normals are (0,0,1) and (0,1,0). Their sum (0,1,1) has length sqrt(2), so the
    // averaged unit normal is (0,h,h) with h about 0.707.
    const float h = 1.0f / std::sqrt(2.0f);

    struct Case {
        const char* what;
        std::vector<std::uint32_t> smoothing;
        std::uint32_t vertexCount;
    };
    // With groups 1 and 2 the two vertices on the fold are doubled: 4 + 2 = 6. With {4,4} both
    // faces share a group, whatever its number, and the count stays 4.
    for (const Case& c : {Case{"no smoothing chunk: all in group 1", {}, 4u},
                          Case{"one group", {4, 4}, 4u}, Case{"two groups", {1, 2}, 6u}}) {
        SCOPED_TRACE(c.what);
        L3DS reader;
        ASSERT_TRUE(load(reader, file({meshChunk("fold", vertices, faces, {}, c.smoothing)})));
        const LMesh& mesh = reader.getMesh(0);
        ASSERT_EQ(mesh.getVertexCount(), c.vertexCount);
        const LTriangle first = mesh.getTriangle(0);
        const LTriangle second = mesh.getTriangle(1);
        expectVector(first.normal, 0, 0, 1);
        expectVector(second.normal, 0, 1, 0);
        if (c.vertexCount == 4) {
            // Shared: the edge's vertices average both faces.
            expectVector(mesh.getNormal(0), 0, h, h);
            expectVector(mesh.getNormal(1), 0, h, h);
        } else {
            // The second face's copies of vertices 0 and 1 have its own normal, at the same place.
            EXPECT_EQ(second.a, 4);
            EXPECT_EQ(second.b, 5);
            EXPECT_EQ(second.c, 3);
            expectVector(mesh.getNormal(0), 0, 0, 1);
            expectVector(mesh.getNormal(4), 0, 1, 0);
            // Comparing x is enough to tell the copies apart, as vertex 0 has x = 0 and vertex 1
            // has x = 1.
            EXPECT_EQ(mesh.getVertex(4).x, mesh.getVertex(0).x);
            EXPECT_EQ(mesh.getVertex(5).x, mesh.getVertex(1).x);
            EXPECT_EQ(mesh.getTri(1).a, 4);
        }
    }
}

TEST(L3DSTest, TextureCoordinatesBeforeTheVerticesSizeTheMesh)
{
    // Texture coordinates only: the mesh has their count of vertices (at the origin).
    Chunk3DS onlyCoords(0x4100);
    // A count of 3, then three u,v pairs: (0.5, 0.25), (1, 1) and (0, 1). No vertex list or face
    // list follows.
    onlyCoords.add(Chunk3DS(0x4140).u16(3).f32(0.5f).f32(0.25f).f32(1).f32(1).f32(0).f32(1));
    L3DS reader;
    ASSERT_TRUE(load(reader, file({Chunk3DS(0x4000).str("uv").add(onlyCoords)})));
    ASSERT_EQ(reader.getMesh(0).getVertexCount(), 3u);
    EXPECT_EQ(reader.getMesh(0).getUV(0).y, 0.25f);

    // Before a vertex list of its own count, they are kept.
    ASSERT_TRUE(load(reader, file({meshChunk("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {}, {},
                                             {{0.5f, 0.25f}, {1, 1}, {0, 1}}, true)})));
    // The vertex list that comes second must neither add to the three vertices already made nor
    // clear their coordinates.
    EXPECT_EQ(reader.getMesh(0).getVertexCount(), 3u);
    EXPECT_EQ(reader.getMesh(0).getUV(0).x, 0.5f);
}

TEST(L3DSTest, FaceGroupsFindTheirMaterialByName)
{
    const std::vector<Vec> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Tri> two = {{0, 1, 2}, {0, 2, 3}};
    // Forty characters, so a reader that cut names short would fail to match this group to its
    // material.
    const std::string longName(40, 'w');
    L3DS reader;
    // Materials get their index in file order: Glass 0, Wood 1, the second Wood 2, the long name
    // 3. Mesh b also has a group for Steel, which no material defines.
    ASSERT_TRUE(load(reader, file({material("Glass"), material("Wood"), material("Wood"), material(longName),
                                   mesh("a", quad, two, {{"Glass", {0}}}),
                                   mesh("b", quad, two, {{"Wood", {0, 1}}, {longName, {1}}, {"Steel", {}}})})));
    ASSERT_EQ(reader.getMaterialCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(reader.getMaterial(i).getID(), i);
    // Comparing addresses shows that a search returns the reader's own record and not a copy.
    EXPECT_EQ(reader.findMaterial("Wood"), &reader.getMaterial(1));
    EXPECT_EQ(reader.findMaterial("Iron"), nullptr);
    EXPECT_EQ(reader.findMesh("b"), &reader.getMesh(1));

    const LMesh& a = reader.getMesh(0);
    EXPECT_EQ(a.getTriangle(0).materialId, 0u);
    // The group of mesh a lists face 0 only, so face 1 stays without a material.
    EXPECT_EQ(a.getTriangle(1).materialId, LTriangle::NoMaterial);
    const LMesh& b = reader.getMesh(1);
    ASSERT_EQ(b.getMaterialCount(), 3u);
    // Two materials named alike: the first wins. A long name matches whole.
    EXPECT_EQ(b.getMaterial(0), 1u);
    EXPECT_EQ(b.getMaterial(1), 3u);
    // A group whose material is unknown keeps its place in the list, so the positions of a mesh's
    // groups still match the file.
    EXPECT_EQ(b.getMaterial(2), LTriangle::NoMaterial);
    EXPECT_EQ(b.getGroupFaceCount(0), 2);
    EXPECT_EQ(b.getGroupFaceCount(1), 1);
    EXPECT_EQ(b.getTriangle(0).materialId, 1u);
    // Face 1 is listed by both Wood and the long name, and the later group wins. Wood's group
    // still counts 2 faces above, so group counts can add up to more than the mesh's faces.
    EXPECT_EQ(b.getTriangle(1).materialId, 3u);
}

// ---- Materials and lights ---------------------------------------------------------------------

TEST(L3DSTest, MaterialsReadColoursPercentagesAndMaps)
{
    Chunk3DS mat(0xAFFF);
    mat.add(Chunk3DS(0xA000).str("Lacquer"));
    // A colour in bytes is divided by 255, so 51 becomes 0.2.
    mat.add(Chunk3DS(0xA010).add(Chunk3DS(0x0011).u8(255).u8(0).u8(51)));
    // A colour in floats is taken as it stands, and the 2.0 must come through without being
    // clamped to 1.
    mat.add(Chunk3DS(0xA020).add(Chunk3DS(0x0010).f32(0.25f).f32(0.5f).f32(2.0f)));
    // The inner chunk is not a colour the reader knows, so the specular colour stays at zero and
    // reading goes on with the next chunk.
    mat.add(Chunk3DS(0xA030).add(Chunk3DS(0x0099).u8(1).u8(2).u8(3)));
    // A whole-number percentage is divided by 100, giving 0.4, while the float form on the next
    // line is already a fraction and stays 0.75.
    mat.add(Chunk3DS(0xA040).add(Chunk3DS(0x0030).u16(40)));
    mat.add(Chunk3DS(0xA050).add(Chunk3DS(0x0031).f32(0.75f)));
    mat.add(Chunk3DS(0xA100).u16(3));
    Chunk3DS map(0xA200);
    map.add(Chunk3DS(0x0030).u16(60)).add(Chunk3DS(0xA300).str("WOOD.JPG"));
    map.add(Chunk3DS(0xA354).f32(2.0f)).add(Chunk3DS(0xA356).f32(3.0f));
    map.add(Chunk3DS(0xA358).f32(0.5f)).add(Chunk3DS(0xA35A).f32(0.25f)).add(Chunk3DS(0xA35C).f32(45.0f));
    mat.add(map);
    mat.add(Chunk3DS(0xA230).add(Chunk3DS(0xA300).str("BUMP.JPG")));
    mat.add(Chunk3DS(0xA220).add(Chunk3DS(0x0030).u16(20)).add(Chunk3DS(0xA300).str("")));

    Chunk3DS shadingOff(0xAFFF);
    shadingOff.add(Chunk3DS(0xA000).str("Wire")).add(Chunk3DS(0xA085).f32(1.0f)).add(Chunk3DS(0xA100).u16(9));
    // A reflection map whose name does not follow its strength drops the whole material.
    Chunk3DS dropped(0xAFFF);
    dropped.add(Chunk3DS(0xA000).str("Mirror"));
    dropped.add(Chunk3DS(0xA220).add(Chunk3DS(0x0030).u16(20)).add(Chunk3DS(0xA354).f32(1.0f)));

    L3DS reader;
    ASSERT_TRUE(load(reader, file({mat, shadingOff, dropped})));
    // Three materials were written and two are kept. A dropped one must not leave an empty record
    // behind.
    ASSERT_EQ(reader.getMaterialCount(), 2u);
    const LMaterial& m = reader.getMaterial(0);
    EXPECT_EQ(m.getName(), "Lacquer");
    expectVector(m.getAmbientColor(), 1.0f, 0.0f, 0.2f);
    expectVector(m.getDiffuseColor(), 0.25f, 0.5f, 2.0f);
    expectVector(m.getSpecularColor(), 0, 0, 0);
    EXPECT_FLOAT_EQ(m.getShininess(), 0.4f);
    EXPECT_FLOAT_EQ(m.getTransparency(), 0.75f);
    EXPECT_EQ(m.getShadingType(), 3);
    const LTextureMap& t = m.getTextureMap1();
    EXPECT_STREQ(t.fileName, "WOOD.JPG");
    EXPECT_FLOAT_EQ(t.strength, 0.6f);
    EXPECT_EQ(t.uScale, 2.0f);
    EXPECT_EQ(t.vScale, 3.0f);
    EXPECT_EQ(t.uOffset, 0.5f);
    EXPECT_EQ(t.vOffset, 0.25f);
    EXPECT_EQ(t.angle, 45.0f);
    EXPECT_STREQ(m.getBumpMap().fileName, "BUMP.JPG");
    EXPECT_STREQ(m.getReflectionMap().fileName, "auto");
    EXPECT_FLOAT_EQ(m.getReflectionMap().strength, 0.2f);
    EXPECT_STREQ(m.getTextureMap2().fileName, "");
    // A map the file does not give scales by 1 and not 0, which leaves texture coordinates
    // unchanged.
    EXPECT_EQ(m.getTextureMap2().uScale, 1.0f);
    // 0xA085 turns shading off; an unknown shading value is ignored.
    EXPECT_EQ(reader.getMaterial(1).getName(), "Wire");
    EXPECT_EQ(reader.getMaterial(1).getShadingType(), 0);
    EXPECT_EQ(reader.getMaterial(1).getID(), 1u);
}

TEST(L3DSTest, LightsAndOtherObjects)
{
    Chunk3DS light(0x4600);
    // The position is the light's own data and comes before any child chunk; the colour follows as
    // a child.
    light.f32(1).f32(2).f32(3).add(Chunk3DS(0x0010).f32(1.0f).f32(0.5f).f32(0.0f));
    Chunk3DS spot(0x4600);
    spot.f32(4).f32(5).f32(6).add(Chunk3DS(0x0011).u8(0).u8(255).u8(0));
    // This child is what makes a light a spotlight: target x, y, z, then hotspot and falloff. The
    // first light lacks it.
    spot.add(Chunk3DS(0x4610).f32(7).f32(8).f32(9).f32(30).f32(45));
    // A camera is a named object too, but must show up neither among the meshes nor among the
    // lights.
    Chunk3DS camera(0x4700);
    camera.f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).f32(0).f32(45);
    L3DS reader;
    ASSERT_TRUE(load(reader, file({Chunk3DS(0x4000).str("Lamp").add(light), Chunk3DS(0x4000).str("Spot").add(spot),
                                   Chunk3DS(0x4000).str("Camera").add(camera)})));
    EXPECT_EQ(reader.getMeshCount(), 0u);
    ASSERT_EQ(reader.getLightCount(), 2u);
    const LLight& lamp = reader.getLight(0);
    EXPECT_EQ(lamp.getName(), "Lamp");
    expectVector(lamp.getPosition(), 1, 2, 3);
    expectVector(lamp.getColor(), 1.0f, 0.5f, 0.0f);
    EXPECT_FALSE(lamp.getSpotlight());
    const LLight* s = reader.findLight("Spot");
    // Stops the test here on a failed search, as the lines below dereference the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getSpotlight());
    expectVector(s->getColor(), 0, 1, 0);
    expectVector(s->getTarget(), 7, 8, 9);
    EXPECT_EQ(s->getHotspot(), 30.0f);
    EXPECT_EQ(s->getFalloff(), 45.0f);
    EXPECT_EQ(reader.findLight("Camera"), nullptr);
}

// ---- Damaged files ----------------------------------------------------------------------------

TEST(L3DSTest, DamagedFilesFailWithAReason)
{
    const std::vector<Vec> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::string good = file({material("M"), mesh("ok", tri, {{0, 1, 2}}, {{"M", {0}}})});
    L3DS reader;
    // Shows that the undamaged file reads, so the failures and cuts below come from the damage
    // done to it.
    ASSERT_TRUE(load(reader, good));

    Chunk3DS bigCount(0x4100);
    // 500 vertices of three floats would take 6,000 bytes, while the chunk holds 12.
    bigCount.add(Chunk3DS(0x4110).u16(500).f32(0).f32(0).f32(0));
    Chunk3DS longChild(0x4100);
    longChild.add(Chunk3DS(0x4110).u16(0).lieAboutLength(4000));
    Chunk3DS shortChunk(0x4100);
    // A chunk's header alone takes 6 bytes, so a length of 3 would put the next chunk inside this
    // one's header.
    shortChunk.add(Chunk3DS(0x4110).lieAboutLength(3));
    Chunk3DS badGroup(0x4100);
    badGroup.add(Chunk3DS(0x4110).u16(3).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0));
    // The list has one face, index 0, and its group asks for face 5.
    badGroup.add(Chunk3DS(0x4120).u16(1).u16(0).u16(1).u16(2).u16(0).add(Chunk3DS(0x4130).str("M").u16(1).u16(5)));

    struct Case {
        const char* what;
        std::string bytes;
    };
    // A header is a 2-byte id and a 4-byte length. The second case therefore stops halfway through
    // it, and the third leaves the main chunk claiming one byte more than there is.
    const std::vector<Case> cases = {
        {"not a 3DS file", std::string("\x4C\x4D\x06\x00\x00\x00", 6)},
        {"too short for a header", std::string("\x4D\x4D\x06", 3)},
        {"main chunk longer than the file", good.substr(0, good.size() - 1)},
        {"no 3D editor data", Chunk3DS(0x4D4D).add(Chunk3DS(0x0002).u32(3)).bytes()},
        {"a face names a missing vertex", file({mesh("bad", tri, {{0, 1, 3}})})},
        {"a count larger than its chunk", file({Chunk3DS(0x4000).str("o").add(bigCount)})},
        {"a chunk longer than its parent", file({Chunk3DS(0x4000).str("o").add(longChild)})},
        {"a chunk shorter than its header", file({Chunk3DS(0x4000).str("o").add(shortChunk)})},
        {"a face group names a missing face", file({material("M"), Chunk3DS(0x4000).str("o").add(badGroup)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(reader, c.bytes));
        EXPECT_FALSE(reader.errorString().empty());
    }

    // Every cut of a sound file either reads or fails; none reads out of bounds.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        std::string head = good.substr(0, cut);
        // The result is ignored on purpose, since a cut may or may not leave something readable;
        // what counts is that the call returns without a bad access.
        load(reader, head);
        if (cut >= 6) {
            // The main chunk's length cut to match, so the cut lands inside the chunks.
            const std::uint32_t length = std::uint32_t(cut);
            // The length sits in bytes 2 to 5, lowest byte first: a cut of 300 is written as 2C 01
            // 00 00. With fewer than 6 bytes these positions would not exist.
            for (int i = 0; i < 4; ++i)
                head[std::size_t(2 + i)] = char((length >> (8 * i)) & 0xFF);
            load(reader, head);
        }
    }
}

} // namespace
