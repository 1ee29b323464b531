/*
 * Builds small 3DS files in memory, writes them to a temporary folder and checks the drawing data
 * that buildHomeObjectFrom3DS makes from them. Meshes are joined into common vertex, normal and
 * texture coordinate streams, while triangles are gathered into one index list per material, with
 * indices raised by the number of vertices already in the stream. New material names come from a
 * global counter, which the fixture saves and restores and which tests set when they depend on the
 * numbers. Warning texts are collected in a list instead of being shown.
 */
#include "models/BuildHomeObjectFrom3DS.h"

#include "Chunk3DS.h"
#include "Scene/HomeObject.h"
#include "Scene/MaterialCounter.h"
#include "models/C3DSLoader.h"
#include "mesh/tModel.h"
#include "platform/WarningBox.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using namespace chunks3ds;

namespace {

class BuildHomeObjectFrom3DSTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Building an object advances this process-wide counter, so without saving and restoring
        // it one test would change the material names that the next one sees.
        m_savedCounter = g_materialCounter.load();
    }
    void TearDown() override
    {
        g_materialCounter = m_savedCounter;
    }

    // Returns the path in the file system's encoding, as the builder takes a plain char pointer.
    // The stream is closed when the function ends, so the bytes are on disk before the caller
    // opens the file. A repeated name overwrites the earlier file.
    std::string write(const std::string& bytes, const std::string& name = "model.3ds")
    {
        const std::string path = QFile::encodeName(m_dir.filePath(QString::fromStdString(name))).toStdString();
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    // The object's materials in map order: (name, diffuse red as a byte).
    static std::vector<std::pair<std::string, int>> materials(const CHomeObject& obj)
    {
        std::vector<std::pair<std::string, int>> out;
        // The map's order is the order of the renamed materials, so the result can be compared as
        // a list. Adding 0.5 rounds to the nearest byte; plain truncation could turn 200 / 255 *
        // 255 into 199.
        for (const auto& entry : obj.indexLists)
            out.emplace_back(entry.first.name, int(entry.first.diffuse[0] * 255.0f + 0.5f));
        return out;
    }

    QTemporaryDir m_dir;
    QStringList boxes;
    WarningPresenterFunction m_presenter{[this](const QString&, const QString& text) { boxes << text; }};
    // Declared after the presenter it points to: members are destroyed in reverse order, so the
    // scope ends while the presenter and the list it writes to still exist.
    WarningPresenter::Scope m_presenterInstalled{&m_presenter};
    int m_savedCounter = 0;
};

const std::vector<Vec> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
// The quad is split along the diagonal from corner 0 to corner 2, giving six indices from four
// vertices.
const std::vector<Tri> kQuadFaces = {{0, 1, 2}, {0, 2, 3}};

Chunk3DS coloured(const std::string& name, std::uint8_t red, std::uint8_t transparency = 0,
                  std::uint8_t shininess = 0, const std::string& texture = std::string())
{
    // The texture part is added only when a name is given, so an untextured material has no such
    // record at all, rather than one with an empty name.
    Chunk3DS m(0xAFFF);
    m.add(Chunk3DS(0xA000).str(name)).add(colour(0xA020, red, 0, 0));
    m.add(percentage(0xA040, shininess)).add(percentage(0xA050, transparency));
    if (!texture.empty())
        m.add(Chunk3DS(0xA200).add(Chunk3DS(0xA300).str(texture)));
    return m;
}

TEST_F(BuildHomeObjectFrom3DSTest, ShadowMeshesAreLeftOutByCaseSensitiveNames)
{
    const std::vector<Vec> tri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three names contain "_Shadow", "_shade" or "_Sha" and are left out. "SHADOW" stays, as the
    // upper-case spelling does not match.
    const std::string path = write(file({mesh("Chair", kQuad, kQuadFaces), mesh("Chair_Shadow", tri, {{0, 1, 2}}),
                                         mesh("floor_shade", tri, {{0, 1, 2}}), mesh("Top_Sha", tri, {{0, 1, 2}}),
                                         mesh("SHADOW", tri, {{0, 1, 2}})}));
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, path.c_str());
    // Chair (4 vertices) and SHADOW (3) only.
    EXPECT_EQ(obj.vertices.size(), 7u * 3);
    EXPECT_EQ(obj.normals.size(), 7u * 3);
    ASSERT_EQ(obj.indexLists.size(), 1u);
    // The last triangle is 4, 5, 6 because SHADOW follows Chair's four vertices directly. Left-out
    // meshes must not raise the offset, or these indices would point past the stream.
    EXPECT_EQ(obj.indexLists.begin()->second, (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    // The model keeps every mesh: the shadow code and the exporters see them.
    EXPECT_EQ(obj.model->objectCount, 5);
}

TEST_F(BuildHomeObjectFrom3DSTest, MeshesSharingAMaterialShareOneListWithRaisedNumbers)
{
    const std::vector<Vec> six = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}};
    // Mesh a puts four vertices in the stream, so b's face 1, 4, 5 becomes 5, 8, 9. Both lists end
    // up under the single Wood material.
    const std::string path = write(file({coloured("Wood", 100), mesh("a", kQuad, kQuadFaces, {{"Wood", {0, 1}}}),
                                         mesh("b", six, {{1, 4, 5}}, {{"Wood", {0}}})}));
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, path.c_str());
    ASSERT_EQ(obj.indexLists.size(), 1u);
    EXPECT_EQ(obj.indexLists.begin()->second, (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 5, 8, 9}));
    EXPECT_EQ(obj.vertices.size(), 10u * 3);
}

TEST_F(BuildHomeObjectFrom3DSTest, WithoutMaterialRecordsAllTrianglesShareTheDefaultMaterial)
{
    const std::string path = write(file({mesh("a", kQuad, kQuadFaces), mesh("b", kQuad, {{3, 2, 1}})}));
    // Starting from a number other than 0 shows that the default material draws its name from the
    // counter as well: it takes 7 and leaves 8.
    g_materialCounter = 7;
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, path.c_str());
    ASSERT_EQ(obj.indexLists.size(), 1u);
    const auto& entry = *obj.indexLists.begin();
    EXPECT_EQ(entry.first.name, "Mtl_7");
    EXPECT_FALSE(entry.first.hasTexture);
    // The second mesh's face 3, 2, 1 is raised by 4 to 7, 6, 5, with its winding order kept.
    EXPECT_EQ(entry.second, (std::vector<unsigned>{0, 1, 2, 0, 2, 3, 7, 6, 5}));
    EXPECT_EQ(g_materialCounter.load(), 8);
}

TEST_F(BuildHomeObjectFrom3DSTest, MaterialsAreRenamedInTheOrderOfTheirNames)
{
    // Wood is used first in the file, Glass second; the numbers follow the names.
    const std::string path =
        write(file({coloured("Wood", 50), coloured("Glass", 200),
                    mesh("a", kQuad, kQuadFaces, {{"Wood", {0}}, {"Glass", {1}}})}));
    // Glass sorts before Wood, so the one with red 200 becomes Mtl_0. The second build of the same
    // file goes on with 2 and 3, which keeps the names of two loaded objects apart.
    g_materialCounter = 0;
    CHomeObject first;
    buildHomeObjectFrom3DS(&first, path.c_str());
    EXPECT_EQ(materials(first), (std::vector<std::pair<std::string, int>>{{"Mtl_0", 200}, {"Mtl_1", 50}}));
    CHomeObject second;
    buildHomeObjectFrom3DS(&second, path.c_str());
    EXPECT_EQ(materials(second), (std::vector<std::pair<std::string, int>>{{"Mtl_2", 200}, {"Mtl_3", 50}}));
    EXPECT_EQ(g_materialCounter.load(), 4);
}

TEST_F(BuildHomeObjectFrom3DSTest, MaterialsTakeTheRecordsValuesAtTheirFirstUse)
{
    // The picture is saved in lower case while the material record says OAK.PNG. The texture path
    // must come back with the spelling found on disk, which matters on case-sensitive file
    // systems.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("oak.png"))));
    const std::string path =
        write(file({coloured("Clear", 10, 0, 25), coloured("Oak", 20, 40, 0, "OAK.PNG"),
                    mesh("plain", kQuad, kQuadFaces, {{"Clear", {0, 1}}}),
                    mesh("textured", kQuad, kQuadFaces, {{"Oak", {0, 1}}})}));
    g_materialCounter = 0;  // Mtl_0 and Mtl_1 keep the order of Clear and Oak
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, path.c_str());
    ASSERT_EQ(obj.indexLists.size(), 2u);
    auto it = obj.indexLists.begin();
    const MATERIAL3D& clear = it->first;
    const MATERIAL3D& oak = std::next(it)->first;
    // Shininess as the file gives it; transparency 0 arrives as 100 (opaque).
    EXPECT_EQ(clear.shininess(), 25.0f);
    // Despite its name the value works as opacity: a file transparency of 0 gives 1, and 40 gives
    // (100 - 40) / 100 = 0.6.
    EXPECT_EQ(clear.transparency(), 1.0f);
    EXPECT_FALSE(clear.hasTexture);
    EXPECT_EQ(clear.textureIndex, 0);
    EXPECT_FLOAT_EQ(clear.diffuse[0], 10.0f / 255.0f);
    EXPECT_EQ(oak.transparency(), 0.6f);
    EXPECT_TRUE(oak.hasTexture);
    EXPECT_EQ(oak.textureIndex, 1);
    EXPECT_EQ(QFile::decodeName(oak.texture.c_str()), m_dir.filePath(QStringLiteral("oak.png")));
}

TEST_F(BuildHomeObjectFrom3DSTest, TextureCoordinatesStayInStepWithTheVertices)
{
    // Only three of the ten vertices belong to a face, yet all ten must reach the stream, giving
    // 30 floats.
    const std::vector<Vec> ten(10, Vec{0, 0, 0});
    std::vector<Vec> spread = ten;
    spread[9] = {1, 1, 1};
    {
        // No texture coordinates anywhere: none in the stream.
        CHomeObject obj;
        // The string returned by write lives until the end of the full statement, so the pointer
        // stays valid throughout the call.
        buildHomeObjectFrom3DS(&obj, write(file({mesh("a", spread, {{0, 1, 2}})})).c_str());
        EXPECT_EQ(obj.vertices.size(), 30u);
        EXPECT_EQ(obj.normals.size(), 30u);
        EXPECT_TRUE(obj.texCoords.empty());
    }
    {
        // One mesh with fewer pairs than vertices, one with none, one with more.
        CHomeObject obj;
        const std::string path =
            write(file({mesh("a", kQuad, kQuadFaces, {}, {{0.5f, 0.25f}, {1, 1}}), mesh("b", kQuad, kQuadFaces),
                        mesh("c", {{0, 0, 0}}, {}, {}, {{7, 7}, {8, 8}})}),
                  "mixed.3ds");
        buildHomeObjectFrom3DS(&obj, path.c_str());
        EXPECT_EQ(obj.vertices.size(), 9u * 3);
        // Once one mesh has texture coordinates, every vertex needs a pair, or later pairs would
        // slip onto the wrong vertices. Mesh a takes vertices 0 to 3, b 4 to 7 and c 8. Value 4 is
        // a's third vertex, padded with 0; value 16 is c's only vertex, and its surplus pair is
        // dropped.
        ASSERT_EQ(obj.texCoords.size(), 9u * 2);
        EXPECT_EQ(obj.texCoords[0], 0.5f);
        EXPECT_EQ(obj.texCoords[1], 0.25f);
        EXPECT_EQ(obj.texCoords[4], 0.0f);
        EXPECT_EQ(obj.texCoords[16], 7.0f);
    }
}

TEST_F(BuildHomeObjectFrom3DSTest, TheObjectSharesTheReadersTableAndMaterialsWithMeshesOfItsOwn)
{
    const std::string path = write(file({coloured("Oak", 20, 0, 0, "oak.png"), mesh("a", kQuad, kQuadFaces, {{"Oak", {0, 1}}})}));
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, path.c_str());
    ASSERT_TRUE(obj.modelReader);
    ASSERT_TRUE(obj.model);
    EXPECT_NE(obj.model, obj.modelReader->model);
    // Comparing the vectors of pointers shows that the material records are the same ones, not
    // equal copies. The meshes, by contrast, have arrays of their own, so changing the object's
    // vertices leaves the reader's model intact.
    EXPECT_EQ(obj.model->materials, obj.modelReader->model->materials);
    ASSERT_EQ(obj.model->objects.size(), obj.modelReader->model->objects.size());
    EXPECT_NE(obj.model->objects[0].vertices, obj.modelReader->model->objects[0].vertices);
    EXPECT_EQ(obj.model->objects[0].vertices[2].x, obj.modelReader->model->objects[0].vertices[2].x);
    EXPECT_TRUE(obj.textureIds == obj.modelReader->getTextureIds());
    // No picture named oak.png was written in this test, so the count does not depend on the
    // picture being found.
    EXPECT_EQ(obj.textureCount, 1);
    EXPECT_EQ(obj.model->filePath, path);
}

TEST_F(BuildHomeObjectFrom3DSTest, AFailedReadLeavesTheObjectAsItWas)
{
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, write(file({mesh("a", kQuad, kQuadFaces)})).c_str());
    // The vertices are copied by value, while the model pointer is held on to, so the old model
    // stays alive and comparing addresses later is meaningful.
    const std::vector<float> before = obj.vertices;
    const auto model = obj.model;
    std::string bad = file({mesh("a", kQuad, kQuadFaces)});
    // Cutting three bytes leaves the last chunk shorter than its stated length, which the reader
    // must detect before the object is touched.
    bad.resize(bad.size() - 3);
    EXPECT_THROW(buildHomeObjectFrom3DS(&obj, write(bad, "bad.3ds").c_str()), std::runtime_error);
    EXPECT_EQ(obj.vertices, before);
    EXPECT_EQ(obj.model, model);
    // One warning in total: the first, good read raised none and the failed one exactly one, in
    // addition to the exception.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(BuildHomeObjectFrom3DSTest, RealModelBuildsItsStreams)
{
    const QString path = testpaths::sharedTestData(QStringLiteral("3ds/test1.3ds"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "shared test data not present";
    CHomeObject obj;
    buildHomeObjectFrom3DS(&obj, QFile::encodeName(path).constData());
    EXPECT_EQ(obj.vertices.size(), 288u * 3);
    EXPECT_EQ(obj.texCoords.size(), 288u * 2);
    // Summing over all the lists catches a triangle that was lost or filed under two materials:
    // 108 triangles give 324 indices.
    std::size_t indices = 0;
    for (const auto& entry : obj.indexLists) {
        // rfind with position 0 looks at the start of the string only, so this is a prefix test.
        EXPECT_EQ(std::string(entry.first.name).rfind("Mtl_", 0), 0u);
        indices += entry.second.size();
        for (unsigned v : entry.second)
            ASSERT_LT(v, 288u);
        if (entry.first.hasTexture) {
            // Upper-case names in the file, found on disk in whatever case they have.
            EXPECT_TRUE(QFile::exists(QFile::decodeName(entry.first.texture.c_str()))) << entry.first.texture;
        }
    }
    EXPECT_EQ(indices, 108u * 3);
}

} // namespace
