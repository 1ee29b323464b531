/*
 * Builds small 3DS files in memory, loads them into C3DModel and checks the meshes, materials and
 * sizes that come out, then takes the same models through the binary cache file, the shared model
 * cache and CFurniture. Input is written below a temporary folder that the fixture installs as the
 * global working folder, and load() gets paths relative to it that begin with a slash. The
 * cache-file calls take full paths instead, which full() puts together. Because the working folder
 * is a global, it has to be saved before each test and put back afterwards. Failing input is
 * usually given to an object that already holds a model, so that the tests also see the old
 * content being dropped.
 */
#include "models/C3DModel.h"

#include "Chunk3DS.h"
#include "Scene/Furniture.h"
#include "platform/WorkingFolder.h"
#include "models/CModelMan.h"
#include "models/ModelReaders.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace chunks3ds;

namespace {

// A box of the given file extents (z up) from the origin: 8 corners, 12 faces; faces 0-3 in the
// group of `first`, 4-7 in the group of `second`, 8-11 in no group.
std::vector<Chunk3DS> boxModel(float sx, float sy, float sz, const std::string& first = "Wood",
                               const std::string& second = "Glass")
{
    // The bits of i choose the corner: bit 0 takes sx, bit 1 sy, bit 2 sz. Corner 5 (binary 101)
    // is (sx, 0, sz). The loading test reads positions back by the same bits, so this order must
    // not change.
    std::vector<Vec> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) ? sx : 0.0f, (i & 2) ? sy : 0.0f, (i & 4) ? sz : 0.0f});
    // Two triangles per side: z = 0, z = sz, y = 0, y = sy, x = 0, x = sx. Their corners run so
    // that the face normals point out of the box, and the check of corner 7's normal relies on
    // that.
    const std::vector<Tri> faces = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                    {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    // This material mixes the ways a 3DS file can store values: ambient as bytes, diffuse as
    // floats, shininess and transparency as whole percentages. One load therefore exercises both
    // colour forms.
    Chunk3DS wood(0xAFFF);
    wood.add(Chunk3DS(0xA000).str("Wood"));
    // Bytes 51, 102 and 153 out of 255 are 0.2, 0.4 and 0.6.
    wood.add(Chunk3DS(0xA010).add(Chunk3DS(0x0011).u8(51).u8(102).u8(153)));
    wood.add(Chunk3DS(0xA020).add(Chunk3DS(0x0010).f32(0.5f).f32(0.25f).f32(1.0f)));
    wood.add(Chunk3DS(0xA040).add(Chunk3DS(0x0030).u16(30)));
    wood.add(Chunk3DS(0xA050).add(Chunk3DS(0x0030).u16(40)));
    wood.add(Chunk3DS(0xA200).add(Chunk3DS(0xA300).str("WOOD.JPG")).add(Chunk3DS(0xA354).f32(2.0f)).add(
        Chunk3DS(0xA356).f32(3.0f)));
    // The order in the file fixes the material indices the tests expect: Wood is 0 and Glass is 1.
    // Faces 8 to 11 are left out of both groups on purpose.
    return {wood, material("Glass"), mesh("box", corners, faces, {{first, {0, 1, 2, 3}}, {second, {4, 5, 6, 7}}})};
}

// Gives each test its own temporary folder as the working folder, with helpers to write files
// there and to name them by full path.
class C3DModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The old value must be read before the next line overwrites it, as TearDown has no other
        // source for it.
        m_previousDir = g_currentDir;
        g_currentDir = m_dir.path();
    }
    void TearDown() override { g_currentDir = m_previousDir; }

    // Writes bytes below the working folder; returns the path relative to it ("/...").
    std::string write(const std::string& relative, const std::string& bytes)
    {
        // The relative path brings its own leading slash, so plain joining is enough; without the
        // slash the file would land beside the temporary folder.
        const QString path = m_dir.path() + QString::fromStdString(relative);
        // QFile creates the file but not its folders, so these have to exist before open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile goes out of scope on return, which closes and flushes it, so a test can load
        // the file straight after the call.
        f.write(bytes.data(), qint64(bytes.size()));
        return relative;
    }
    std::string full(const std::string& relative) const
    {
        // Encodes the folder the way the platform's file calls expect it, since the result goes on
        // as a plain char path.
        return QFile::encodeName(m_dir.path()).toStdString() + relative;
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
};

// Faces belong to the material lists and not to the mesh itself, so the total has to be summed
// over the lists of every mesh.
int faceCount(const C3DModel& model)
{
    int n = 0;
    for (const C3DModel::Mesh& mesh : model.meshes()) {
        for (const C3DModel::FaceList& list : mesh.lists)
            n += int(list.faces.size());
    }
    return n;
}

// ---- Loading ----------------------------------------------------------------------------------

TEST_F(C3DModelTest, LoadFitsEachAxisIntoTheUnitBoxWithYUpAndKeepsProportionsInTheSizes)
{
    // 2 wide (x), 1 deep (file y), 4 high (file z).
    write("/model/box.3ds", file(boxModel(2.0f, 1.0f, 4.0f)));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds")) << model.errorString().toStdString();
    // The largest extent becomes 1 and the others keep their proportion to it: x is 2/4, y (the
    // file's z) is 4/4 and z (the file's y) is 1/4.
    EXPECT_FLOAT_EQ(model.getSizeX(), 0.5f);
    EXPECT_FLOAT_EQ(model.getSizeY(), 1.0f);
    EXPECT_FLOAT_EQ(model.getSizeZ(), 0.25f);
    // The box stays in the file's own axes and units, lowest corner first and then the highest; it
    // is neither scaled nor turned to y up.
    const float box[6] = {0, 0, 0, 2, 1, 4};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(model.box()[k], box[k]);

    ASSERT_EQ(model.meshes().size(), 1u);
    const C3DModel::Mesh& mesh = model.meshes()[0];
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // Vertices keep the file's order, so the bits of i still tell which corner each one was.
    // Corner 3, (2, 1, 0) in the file, becomes (0.5, -0.5, -0.5). Half is exact in binary, which
    // allows an exact comparison.
    for (int i = 0; i < 8; ++i) {
        const C3DModel::Vertex& v = mesh.vertices[std::size_t(i)];
        // File (x, y, z) becomes (x, z, -y), each axis spanning -0.5..0.5.
        EXPECT_EQ(v.position[0], (i & 1) ? 0.5f : -0.5f);
        EXPECT_EQ(v.position[1], (i & 4) ? 0.5f : -0.5f);
        EXPECT_EQ(v.position[2], (i & 2) ? -0.5f : 0.5f);
        const float n[3] = {v.normal[0], v.normal[1], v.normal[2]};
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
    }
    // The corner at the file's largest x, y and z has its normal pointing out: +x, +y (file z)
    // and -z (file y).
    const C3DModel::Vertex& far = mesh.vertices[7];
    // Only the signs are compared, because the exact direction depends on how the adjoining
    // triangles are weighted against each other.
    EXPECT_GT(far.normal[0], 0.0f);
    EXPECT_GT(far.normal[1], 0.0f);
    EXPECT_LT(far.normal[2], 0.0f);
}

TEST_F(C3DModelTest, FacesAreGroupedByMaterialWithTheUnclaimedOnesLast)
{
    struct Case {
        const char* what;
        std::string first;
        std::vector<int> materials;
        std::vector<std::size_t> faces;
    };
    // Lists follow the order of the file's groups, with one more of index -1 for faces in no
    // usable group. Either way the counts add up to the box's 12 faces: 4 + 4 + 4, or 0 + 4 + 8.
    const std::vector<Case> cases = {
        {"two known materials", "Wood", {0, 1, -1}, {4, 4, 4}},
        // A group naming no material: its list stays empty and its faces join the unclaimed ones.
        {"an unknown material", "Steel", {-1, 1, -1}, {0, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("/model/box.3ds", file(boxModel(1, 1, 1, c.first)));
        C3DModel model;
        ASSERT_TRUE(model.load("/model/box.3ds"));
        const C3DModel::Mesh& mesh = model.meshes().at(0);
        ASSERT_EQ(mesh.lists.size(), c.materials.size());
        for (std::size_t p = 0; p < mesh.lists.size(); ++p) {
            EXPECT_EQ(mesh.lists[p].materialIndex, c.materials[p]);
            EXPECT_EQ(mesh.lists[p].faces.size(), c.faces[p]);
            for (const C3DModel::Face& f : mesh.lists[p].faces) {
                // The indices go into this mesh's vertices, so one at or past the vertex count
                // would make drawing read outside them.
                for (std::uint16_t i : f.index)
                    EXPECT_LT(i, mesh.vertices.size());
            }
        }
    }
}

TEST_F(C3DModelTest, MaterialsTakeColoursPicturesRepeatsAndOpacity)
{
    write("/model/box.3ds", file(boxModel(1, 1, 1)));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds"));
    ASSERT_EQ(model.materials().size(), 2u);
    const MATERIAL3D& wood = model.materials()[0];
    EXPECT_EQ(wood.name, "Wood");
    EXPECT_FLOAT_EQ(wood.ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(wood.ambient[2], 0.6f);
    EXPECT_FLOAT_EQ(wood.diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(wood.diffuse[1], 0.25f);
    EXPECT_EQ(wood.texture, "WOOD.JPG");
    // The three outputs start with values other than the expected ones, so a call that filled in
    // nothing would be noticed.
    bool textured = false;
    float u = 0.0f;
    float v = 0.0f;
    wood.getTextureRepeat(textured, u, v);
    EXPECT_TRUE(textured);
    EXPECT_EQ(u, 2.0f);
    EXPECT_EQ(v, 3.0f);
    // The file holds 30 as a percentage; the material gives it as a fraction.
    EXPECT_FLOAT_EQ(wood.shininess(), 0.3f);
    // 40 percent transparent is 60 percent opaque; the untextured glass is opaque.
    EXPECT_FLOAT_EQ(wood.transparency(), 0.6f);
    const MATERIAL3D& glass = model.materials()[1];
    EXPECT_EQ(glass.name, "Glass");
    EXPECT_EQ(glass.texture, "");
    EXPECT_FLOAT_EQ(glass.transparency(), 1.0f);
}

TEST_F(C3DModelTest, FilesThatDoNotReadLeaveTheModelEmpty)
{
    write("/model/box.3ds", file(boxModel(2, 1, 4)));
    // The length is passed because the text contains zero bytes that would otherwise end it early.
    // The header carries the main chunk's id but claims a length of 255 bytes where there are 17.
    write("/model/bad.3ds", std::string("\x4D\x4D\xFF\x00\x00\x00 not really", 17));
    C3DModel model;
    // A good load comes first, so the first failing load has meshes, materials and sizes to clear.
    ASSERT_TRUE(model.load("/model/box.3ds"));
    for (const char* path : {"/model/missing.3ds", "/model/bad.3ds", ""}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(model.load(path));
        EXPECT_TRUE(model.meshes().empty());
        EXPECT_TRUE(model.materials().empty());
        EXPECT_EQ(model.getSizeY(), 0.0f);
        EXPECT_FALSE(model.errorString().isEmpty());
    }
}

TEST_F(C3DModelTest, RealModelReadsThroughTheWorkingFolder)
{
    const QString folder = testpaths::sharedTestData(QStringLiteral("3ds"));
    // The shared files may be absent on a machine; GTEST_SKIP leaves the test at once, so nothing
    // below runs without them.
    if (!QFile::exists(folder + QStringLiteral("/fels.3ds")))
        GTEST_SKIP() << "shared test data not present";
    // No local restore is needed, since TearDown puts back the value saved before the test.
    g_currentDir = folder;
    C3DModel model;
    ASSERT_TRUE(model.load("/fels.3ds")) << model.errorString().toStdString();
    ASSERT_EQ(model.meshes().size(), 1u);
    EXPECT_EQ(model.meshes()[0].vertices.size(), 386u);
    EXPECT_EQ(faceCount(model), 768);
    // Whatever the proportions of the model, its longest side is scaled to 1.
    EXPECT_FLOAT_EQ(std::max({model.getSizeX(), model.getSizeY(), model.getSizeZ()}), 1.0f);
    for (const C3DModel::Vertex& v : model.meshes()[0].vertices) {
        for (float p : v.position) {
            EXPECT_GE(p, -0.5f);
            EXPECT_LE(p, 0.5f);
        }
    }
    // Every real file loads (or, for the empty one, fails) cleanly.
    for (const char* name : {"/test1.3ds", "/cubes_with_alpha.3DS", "/cube_with_diffuse_texture.3DS",
                             "/RotatingCube.3DS"}) {
        // The same object is loaded again and again, so each load has to replace what the one
        // before it left.
        EXPECT_TRUE(model.load(name)) << name;
        EXPECT_GT(faceCount(model), 0) << name;
    }
    EXPECT_FALSE(model.load("/empty.3ds"));
}

TEST_F(C3DModelTest, SetSizeSetsTheBoxAroundTheOrigin)
{
    C3DModel model;
    // The given sizes act as half extents of the box: setSize(1, 2, 3) makes it run from (-1, -2,
    // -3) to (1, 2, 3), while getSizeZ still returns 3.
    model.setSize(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(model.getSizeZ(), 3.0f);
    const float box[6] = {-1, -2, -3, 1, 2, 3};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(model.box()[k], box[k]);
}

// ---- The cache file ---------------------------------------------------------------------------

TEST_F(C3DModelTest, CacheRoundTripGivesTheSameMeshesListsSizesAndBox)
{
    write("/model/box.3ds", file(boxModel(2, 1, 4)));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds"));
    // The extension is in capitals here and in small letters in the next test; readCache takes
    // both.
    const std::string cache = full("/model/box.3DM");
    ASSERT_TRUE(model.writeCache(cache.c_str()));
    EXPECT_EQ(QFileInfo(QString::fromStdString(cache)).size(), qint64(model.cacheBytes().size()));

    // A separate object reads the cache, so nothing left over from load() can make the comparison
    // succeed.
    C3DModel copy;
    ASSERT_TRUE(copy.readCache(cache.c_str())) << copy.errorString().toStdString();
    ASSERT_EQ(copy.meshes().size(), model.meshes().size());
    for (std::size_t m = 0; m < model.meshes().size(); ++m) {
        const C3DModel::Mesh& a = model.meshes()[m];
        const C3DModel::Mesh& b = copy.meshes()[m];
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        // Comparing the raw bytes asks for the very same floats back, with no tolerance for
        // rounding.
        EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(C3DModel::Vertex)), 0);
        ASSERT_EQ(a.lists.size(), b.lists.size());
        for (std::size_t p = 0; p < a.lists.size(); ++p) {
            EXPECT_EQ(a.lists[p].materialIndex, b.lists[p].materialIndex);
            ASSERT_EQ(a.lists[p].faces.size(), b.lists[p].faces.size());
            EXPECT_EQ(std::memcmp(a.lists[p].faces.data(), b.lists[p].faces.data(),
                                  a.lists[p].faces.size() * sizeof(C3DModel::Face)),
                      0);
        }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(copy.box()[k], model.box()[k]);
    EXPECT_EQ(copy.getSizeX(), model.getSizeX());
    EXPECT_EQ(copy.getSizeY(), model.getSizeY());
    EXPECT_EQ(copy.getSizeZ(), model.getSizeZ());
    // The face lists point to materials by index, so count and order must survive even though the
    // names do not.
    ASSERT_EQ(copy.materials().size(), 2u);
    const MATERIAL3D& wood = copy.materials()[0];
    // Names are not stored.
    EXPECT_EQ(wood.name, "defmat");
    EXPECT_EQ(wood.texture, "WOOD.JPG");
    EXPECT_EQ(wood.repeatU, 2.0f);
    EXPECT_FLOAT_EQ(wood.ambient[0], model.materials()[0].ambient[0]);
    EXPECT_FLOAT_EQ(wood.specular[2], model.materials()[0].specular[2]);
    EXPECT_FLOAT_EQ(wood.shininess(), model.materials()[0].shininess());
    EXPECT_FLOAT_EQ(wood.transparency(), 0.6f);
    // The copy writes the same bytes again.
    EXPECT_EQ(copy.cacheBytes(), model.cacheBytes());
}

TEST_F(C3DModelTest, CacheReadingRefusesOtherNamesAndDamagedFiles)
{
    write("/model/box.3ds", file(boxModel(2, 1, 4)));
    C3DModel model;
    ASSERT_TRUE(model.load("/model/box.3ds"));
    const std::string good = model.cacheBytes();
    // The same bytes go under two names, so the extension alone decides that the first is refused
    // and the second read.
    write("/model/box.cache", good);
    write("/model/box.3dm", good);

    C3DModel reader;
    EXPECT_FALSE(reader.readCache(full("/model/box.cache").c_str()));
    EXPECT_FALSE(reader.readCache(full("/model/missing.3dm").c_str()));
    EXPECT_FALSE(reader.readCache(nullptr));
    // Besides accepting the good file, this leaves a model in the reader for the first damaged
    // case to clear.
    ASSERT_TRUE(reader.readCache(full("/model/box.3dm").c_str()));

    // Returns a copy of the good bytes with the four at the offset replaced, lowest byte first.
    // The cast to unsigned keeps the shifts well defined for negative values: -1 becomes four
    // bytes of 0xFF.
    const auto patched = [&good](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((std::uint32_t(value) >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Offsets: material count at 0, two materials of 308 bytes, mesh count, vertex count.
    const std::size_t meshCount = 4 + 2 * 308;
    const std::size_t vertexCount = meshCount + 4;
    const std::size_t listCount = vertexCount + 4 + 8 * 32;
    const std::size_t firstList = listCount + 4;
    const std::size_t firstFace = firstList + 8;
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Only the low byte of the first 16-bit index changes, as the high byte is already zero. Valid
    // indices run from 0 to 7, so 8 is the first that is wrong.
    std::string badFace = good;
    badFace[firstFace] = char(8);  // vertex 8 of an 8-vertex mesh
    // The large counts have to be judged against the bytes that remain. 1 << 24 materials of 308
    // bytes would take 5,167,382,528 bytes, a product that no longer fits in 32 bits. A list may
    // name material 0 or 1, so 2 is just out of range, and an extra byte at the end shows that the
    // whole input must be used up.
    const std::vector<Case> cases = {
        {"negative material count", patched(0, -1)},
        {"material count past the file", patched(0, 1 << 24)},
        {"mesh count past the file", patched(meshCount, 0x7FFFFFFF)},
        {"negative vertex count", patched(vertexCount, -5)},
        {"list count past the file", patched(listCount, 1000000)},
        {"material of a list not in the model", patched(firstList, 2)},
        {"face count past the file", patched(firstList + 4, 0x10000000)},
        {"face naming a missing vertex", badFace},
        {"a byte too many", good + std::string(1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(reader.readCacheFromMemory(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()));
        EXPECT_TRUE(reader.meshes().empty());
        EXPECT_TRUE(reader.materials().empty());
    }
    // Every cut of the file fails cleanly.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(reader.readCacheFromMemory(reinterpret_cast<const unsigned char*>(good.data()), cut)) << cut;
}

// ---- The model cache --------------------------------------------------------------------------

TEST_F(C3DModelTest, ModelCacheSharesModelsByPathWithUseCounts)
{
    // The two names differ in letter case alone, which must be enough for two separate entries.
    write("/model/box.3ds", file(boxModel(2, 1, 4)));
    write("/model/BOX.3DS", file(boxModel(1, 1, 1)));
    CModelMan cache;
    C3DModel* a = cache.getModel(QStringLiteral("/model/box.3ds"));
    ASSERT_NE(a, nullptr);
    // Asking again returns the same object and counts as another use, so each getModel call needs
    // a releaseModel of its own.
    EXPECT_EQ(cache.getModel(QStringLiteral("/model/box.3ds")), a);
    EXPECT_EQ(cache.useCount(a), 2);
    // Paths compare with their letter case.
    C3DModel* b = cache.getModel(QStringLiteral("/model/BOX.3DS"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.modelCount(), 2);
    // A model that does not load is not kept.
    EXPECT_EQ(cache.getModel(QStringLiteral("/model/missing.3ds")), nullptr);
    EXPECT_EQ(cache.modelCount(), 2);

    cache.releaseModel(a);
    EXPECT_EQ(cache.useCount(a), 1);
    // The second release brings the uses to zero and the entry goes with it, leaving only b. From
    // here a serves merely as a key to ask about.
    cache.releaseModel(a);
    EXPECT_EQ(cache.useCount(a), 0);
    EXPECT_EQ(cache.modelCount(), 1);
    // A model the cache does not hold is left alone.
    C3DModel stranger;
    // The object lives on this function's stack, so the cache must not try to free it or count it.
    cache.releaseModel(&stranger);
    EXPECT_EQ(cache.modelCount(), 1);

    // The spare list holds what it is given.
    EXPECT_EQ(cache.firstSpare(), nullptr);
    // Spares come out in the order they went in, and once the first is removed the next takes its
    // place. Removing one that is no longer listed returns false.
    cache.addSpare(&stranger);
    cache.addSpare(b);
    EXPECT_EQ(cache.firstSpare(), &stranger);
    EXPECT_TRUE(cache.removeSpare(&stranger));
    EXPECT_FALSE(cache.removeSpare(&stranger));
    EXPECT_EQ(cache.firstSpare(), b);

    // Clearing does not wait for outstanding uses: b was never released, yet it goes too.
    cache.clear();
    EXPECT_EQ(cache.modelCount(), 0);
    EXPECT_EQ(cache.useCount(b), 0);
}

TEST_F(C3DModelTest, FurnitureTakesItsModelAndSizesFromTheCache)
{
    write("/model/box.3ds", file(boxModel(2, 1, 4)));
    CFurniture withoutCache(QStringLiteral("/model/box.3ds"));
    EXPECT_EQ(withoutCache.drawModel, nullptr);
    EXPECT_TRUE(withoutCache.modelPath.isEmpty());

    // Neither object is handed to CFurniture; having them in place is what lets the same
    // constructor that found no model above find one below. The inner block ends the pieces before
    // the cache and readers they draw on.
    CModelMan cache;
    ModelReaders readers;
    ModelSource::Scope readersInstalled(&readers);
    {
        CFurniture piece(QStringLiteral("/model/box.3ds"));
        ASSERT_NE(piece.drawModel, nullptr);
        EXPECT_EQ(piece.modelPath, QStringLiteral("/model/box.3ds"));
        EXPECT_FLOAT_EQ(float(piece.width), 0.5f);
        EXPECT_FLOAT_EQ(float(piece.height), 1.0f);
        EXPECT_FLOAT_EQ(float(piece.depth), 0.25f);

        // Without adopting the size, the piece keeps its own.
        CFurniture sized;
        // 80 is far from the model's own height of 1, so it shows whether the size was taken over.
        sized.setHeight(80.0);
        sized.loadModel(QStringLiteral("/model/box.3ds"), false);
        EXPECT_EQ(sized.drawModel, piece.drawModel);
        EXPECT_EQ(sized.height, 80.0);
        // Both pieces hold the one shared model, so the cache counts two uses.
        EXPECT_EQ(cache.useCount(static_cast<const C3DModel*>(piece.drawModel)), 2);

        // A model that does not load changes nothing.
        sized.loadModel(QStringLiteral("/model/missing.3ds"), true);
        // This call did ask for the model's size, but with no model to take it from, the old
        // model, path and height all stay.
        EXPECT_EQ(sized.drawModel, piece.drawModel);
        EXPECT_EQ(sized.modelPath, QStringLiteral("/model/box.3ds"));
        EXPECT_EQ(sized.height, 80.0);

        // Braces make this an object; with round brackets the line would declare a function.
        CFurniture empty{QString()};
        EXPECT_EQ(empty.drawModel, nullptr);
        EXPECT_FALSE(empty.drawInRegion(0, nullptr));
        EXPECT_FALSE(empty.regionDrawn);
    }
}

} // namespace
