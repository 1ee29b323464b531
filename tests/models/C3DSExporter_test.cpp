/*
 * Exports scenes of simple mesh objects to 3DS and checks the result in three ways: chunk by chunk
 * in the raw bytes, through the program's own C3DSLoader, and through Assimp. Most tests hand
 * objects and lights to exportRoom(), which writes into a temporary folder, stores the exporter's
 * problems in m_problems and returns the file's bytes. The chunk tree built from those bytes keeps
 * offsets into them, so reading a value takes both the tree and the bytes. Scene objects are y up
 * and the file is z up: a placed point (x, y, z) is written as (x, -z, y). Other tests cover
 * picture copies, unique names, targets that cannot be written and objects too large for 16-bit
 * counts.
 */
#include "models/C3DSExporter.h"

#include "ExportFixtures.h"
#include "support/FileBytes.h"
#include "platform/WorkingFolder.h"
#include "Chunk3DS.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DSLoader.h"
#include "mesh/tModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>

using namespace exportfix;

namespace {

// The chunk inside the main one that holds the materials, objects and lights.
constexpr std::uint16_t kEditor = 0x3D3D;

// Owns the temporary folder everything is written to and the problems of the latest export made
// through exportRoom().
class C3DSExporterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Unlike the working-folder paths elsewhere, rel has no leading slash, as filePath() adds the
    // separator.
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    // Exports the scene to <tmp>/Export/room.3ds and reads the file back.
    QByteArray exportRoom(std::list<CObject*> objects, std::vector<CLight> lights = std::vector<CLight>(1))
    {
        // The exporter makes a folder named after the file and writes into it, hence
        // Export/room/room.3ds below. The default list has one light because the first light is
        // not written, so such an export contains none.
        C3DSExporter exporter(path(QStringLiteral("Export/room.3ds")));
        // ASSERT macros can only be used in functions returning void, so a failure is recorded
        // here and the function goes on to return whatever can be read.
        EXPECT_TRUE(exporter.exportScene(objects, lights)) << exporter.errorString().toStdString();
        m_problems = exporter.problems();
        return readFile(path(QStringLiteral("Export/room/room.3ds")));
    }

    // The editor chunk of a file whose lengths are all checked.
    static Chunk editorOf(const QByteArray& data)
    {
        // readTree() returns a root that is not itself in the file; the file's own main chunk is
        // its single child.
        const Chunk root = readTree(data);
        EXPECT_EQ(root.children.size(), 1u);
        if (root.children.empty())
            return Chunk();
        const Chunk& main = root.children[0];
        EXPECT_EQ(main.id, 0x4D4D);
        // The main chunk's length covers its header too, so it must equal the file size, with
        // nothing following it.
        EXPECT_EQ(main.length, std::uint32_t(data.size()));
        const Chunk* editor = main.child(kEditor);
        EXPECT_NE(editor, nullptr);
        // Returned by value, since the tree it points into ends with this function.
        return editor ? *editor : Chunk();
    }

    QTemporaryDir m_dir;
    QStringList m_problems;
};

// ---- The layout ----

TEST_F(C3DSExporterTest, FurnitureTurnedAndMovedIsWrittenInWorldCoordinatesZUp)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    furniture.setPosition(100.0f, 0.0f, 50.0f);
    // The object is turned about y first and then moved. At 90 degrees (x, y, z) turns into (z, y,
    // -x), so vertex 3 goes from (0, 1, 1) to (1, 1, 0) and, once moved, to (101, 1, 50).
    furniture.setRotation(0.0f, 90.0f, 0.0f);

    const QByteArray data = exportRoom({&furniture});
    ASSERT_FALSE(data.isEmpty());
    const Chunk root = readTree(data);
    ASSERT_EQ(root.children.size(), 1u);
    const Chunk& main = root.children[0];
    ASSERT_EQ(main.children.size(), 2u);
    EXPECT_EQ(main.children[0].id, 0x0002);
    // Each chunk starts with a 6-byte header (2 for the id, 4 for the length) that counts in its
    // length; 4 more bytes of version make 10.
    EXPECT_EQ(main.children[0].length, 10u);
    EXPECT_EQ(u32(data, main.children[0].dataOffset), 3u);
    const Chunk& editor = main.children[1];
    ASSERT_EQ(editor.id, kEditor);
    // The main chunk holds its own header of 6 bytes, the version chunk of 10 and the editor
    // chunk, which therefore takes the rest.
    EXPECT_EQ(editor.length, main.length - 16);

    // Mesh version, one material, one object; no lights, no keyframer.
    ASSERT_EQ(editor.children.size(), 3u);
    EXPECT_EQ(editor.children[0].id, 0x3D3E);
    EXPECT_EQ(u32(data, editor.children[0].dataOffset), 3u);

    const Chunk& mat = editor.children[1];
    ASSERT_EQ(mat.id, 0xAFFF);
    // Made up of the header (6), the name chunk (6 + 5 letters + a zero = 12), three colours of 24
    // (an outer header around a chunk of three floats) and two percentages of 16 (an outer header
    // around a chunk of one float): 6 + 12 + 72 + 32.
    EXPECT_EQ(mat.length, 122u);
    ASSERT_EQ(mat.children.size(), 6u);
    EXPECT_EQ(textAt(data, mat.children[0].dataOffset), "Mtl_0");
    const std::array<std::uint16_t, 5> ids{0xA010, 0xA020, 0xA030, 0xA040, 0xA050};
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(mat.children[i + 1].id, ids[i]);
    const qsizetype ambient = mat.children[1].children.at(0).dataOffset;
    EXPECT_FLOAT_EQ(f32(data, ambient), 0.6f);
    const qsizetype diffuse = mat.children[2].children.at(0).dataOffset;
    // A colour is three floats of 4 bytes, so its blue part is 8 bytes in.
    EXPECT_FLOAT_EQ(f32(data, diffuse + 8), 1.0f);
    // Specular is written black, shininess as stored, transparency as 1 - opacity.
    EXPECT_FLOAT_EQ(f32(data, mat.children[3].children.at(0).dataOffset), 0.0f);
    EXPECT_FLOAT_EQ(f32(data, mat.children[4].children.at(0).dataOffset), 1.0f);
    EXPECT_FLOAT_EQ(f32(data, mat.children[5].children.at(0).dataOffset), 0.0f);

    const Chunk& object = editor.children[2];
    ASSERT_EQ(object.id, 0x4000);
    EXPECT_EQ(textAt(data, object.dataOffset), "Object_1");
    const Chunk* mesh = object.child(0x4100);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->children.size(), 3u);
    EXPECT_EQ(mesh->children[0].id, 0x4110);
    EXPECT_EQ(mesh->children[1].id, 0x4140);
    EXPECT_EQ(mesh->children[2].id, 0x4120);

    const Chunk& verts = mesh->children[0];
    ASSERT_EQ(u16(data, verts.dataOffset), 8);
    // The header and the 2-byte count make 8, then each of the 8 vertices takes three floats.
    EXPECT_EQ(verts.length, 8u + 12u * 8u);
    // Vertex 4 is (1, 0, 0): placed at (100, 0, 49), written as (100, -49, 0).
    const qsizetype v4 = verts.dataOffset + 2 + 12 * 4;
    EXPECT_EQ(f32(data, v4), 100.0f);
    EXPECT_EQ(f32(data, v4 + 4), -49.0f);
    EXPECT_EQ(f32(data, v4 + 8), 0.0f);
    // Vertex 3 is (0, 1, 1): placed at (101, 1, 50), written as (101, -50, 1).
    const qsizetype v3 = verts.dataOffset + 2 + 12 * 3;
    EXPECT_FLOAT_EQ(f32(data, v3), 101.0f);
    EXPECT_FLOAT_EQ(f32(data, v3 + 4), -50.0f);
    EXPECT_FLOAT_EQ(f32(data, v3 + 8), 1.0f);

    const Chunk& uv = mesh->children[1];
    EXPECT_EQ(u16(data, uv.dataOffset), 8);
    // The pairs follow the 2-byte count at 8 bytes each, u before v.
    EXPECT_FLOAT_EQ(f32(data, uv.dataOffset + 2 + 8 * 5), 1.0f);      // u of vertex 5
    EXPECT_FLOAT_EQ(f32(data, uv.dataOffset + 2 + 8 * 5 + 4), 1.0f);  // v of vertex 5

    const Chunk& faces = mesh->children[2];
    ASSERT_EQ(u16(data, faces.dataOffset), 12);
    // The cube has one material, so the first index list is the whole mesh.
    const std::vector<unsigned>& list = furniture.indexLists.begin()->second;
    for (int t = 0; t < 12; ++t) {
        // The corners keep their order. Going from (x, y, z) to (x, -z, y) is a turn and not a
        // mirroring, so the faces still point outwards without swapping any indices.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(u16(data, faces.dataOffset + 2 + 8 * t + 2 * c), list[std::size_t(3 * t + c)]);
        // A face record is 8 bytes: three 2-byte indices and then this 2-byte flag word.
        EXPECT_EQ(u16(data, faces.dataOffset + 2 + 8 * t + 6), 6);
    }
    // The material group is nested in the face chunk, after the face records.
    ASSERT_EQ(faces.children.size(), 1u);
    const Chunk& group = faces.children[0];
    EXPECT_EQ(group.id, 0x4130);
    // The 5 letters of the name, 9 bytes for the header, closing zero and count, and 2 bytes per
    // face number.
    EXPECT_EQ(group.length, 5u + 9u + 2u * 12u);
    EXPECT_EQ(textAt(data, group.dataOffset), "Mtl_0");
    // The name and its closing zero take 6 bytes, so the count is at 6 and the face numbers start
    // at 8.
    EXPECT_EQ(u16(data, group.dataOffset + 6), 12);
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(u16(data, group.dataOffset + 8 + 2 * t), t);
}

TEST_F(C3DSExporterTest, WallQuadsBecomeTwoTrianglesEachAndGroupsNumberOnAcrossMaterials)
{
    // A wall's index lists hold quads, four numbers per face, where the furniture above holds
    // triangles.
    MeshObject wall(CategoryBuildingElement, KindWall);
    for (int i = 0; i < 12; ++i)
        wall.addVertex(float(i), float(i % 3), 0.0f);
    const MATERIAL3D side = material("aside");
    const MATERIAL3D other = material("bside");
    // Eight numbers are two quads and so four triangles; the other material's four numbers add two
    // more, six in all.
    wall.addIndices(side, {0, 1, 2, 3, 4, 5, 6, 7});
    wall.addIndices(other, {8, 9, 10, 11});

    const QByteArray data = exportRoom({&wall});
    const Chunk editor = editorOf(data);
    const Chunk* faces = editor.child(0x4000)->child(0x4100)->child(0x4120);
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(u16(data, faces->dataOffset), 6);
    // Each quad a, b, c, d is cut along its a-c diagonal into a, b, c and a, c, d, which keeps its
    // direction of travel.
    const std::array<std::array<int, 3>, 6> expected{
        {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {8, 9, 10}, {8, 10, 11}}};
    for (int t = 0; t < 6; ++t) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(u16(data, faces->dataOffset + 2 + 8 * t + 2 * c), expected[std::size_t(t)][std::size_t(c)]);
    }
    ASSERT_EQ(faces->children.size(), 2u);
    // A list of 8 numbers: 4 triangles, a group of length n' + 17.
    EXPECT_EQ(faces->children[0].length, 5u + 17u);
    EXPECT_EQ(u16(data, faces->children[0].dataOffset + 6), 4);
    EXPECT_EQ(textAt(data, faces->children[1].dataOffset), "bside");
    EXPECT_EQ(u16(data, faces->children[1].dataOffset + 6), 2);
    // Face numbers count through the whole mesh and do not start again per material: the first
    // group owns triangles 0 to 3, so this one begins at 4.
    EXPECT_EQ(u16(data, faces->children[1].dataOffset + 8), 4);
    EXPECT_EQ(u16(data, faces->children[1].dataOffset + 10), 5);
}

TEST_F(C3DSExporterTest, LightsAfterTheFirstAreWrittenTurnedToZUp)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    std::vector<CLight> lights(3);
    // The first light gets a position of its own, so it would stand out if it were written after
    // all.
    lights[0].setPosition(-1.0f, -1.0f, -1.0f, 1.0f);
    lights[1].setPosition(10.0f, 20.0f, 30.0f, 1.0f);
    lights[1].setAmbient(0.1f, 0.2f, 0.3f);
    lights[1].setUserValue(5.0f);
    // The fourth value differs from that of the light before, yet this light is still written as a
    // chunk like the other.
    lights[2].setPosition(1.0f, 2.0f, 3.0f, 0.0f);

    const QByteArray data = exportRoom({&furniture}, lights);
    const Chunk editor = editorOf(data);
    // Lights are stored as object chunks as well: one piece of furniture and two lights. The
    // numbers 1 and 2 below pick the lights, which come after it.
    ASSERT_EQ(editor.count(0x4000), 3);
    const Chunk* first = editor.child(0x4000, 1);
    const Chunk* second = editor.child(0x4000, 2);
    EXPECT_EQ(textAt(data, first->dataOffset), "Light_1");
    EXPECT_EQ(textAt(data, second->dataOffset), "Light_2");
    // The 7 letters of the name, the header (6), the closing zero (1) and the light chunk (52).
    EXPECT_EQ(first->length, 7u + 59u);
    const Chunk* light = first->child(0x4600);
    ASSERT_NE(light, nullptr);
    // Header (6), position (12), colour chunk (18) and the chunk holding the user value (6 + 10).
    EXPECT_EQ(light->length, 52u);
    EXPECT_FLOAT_EQ(f32(data, light->dataOffset), 10.0f);
    // Position (10, 20, 30) is written as (10, -30, 20), the same turn as for vertices.
    EXPECT_FLOAT_EQ(f32(data, light->dataOffset + 4), -30.0f);
    EXPECT_FLOAT_EQ(f32(data, light->dataOffset + 8), 20.0f);
    ASSERT_EQ(light->children.size(), 2u);
    EXPECT_EQ(light->children[0].id, 0x0010);
    // The colour stored for the light is its ambient one.
    EXPECT_FLOAT_EQ(f32(data, light->children[0].dataOffset), 0.1f);
    EXPECT_FLOAT_EQ(f32(data, light->children[0].dataOffset + 8), 0.3f);
    EXPECT_EQ(light->children[1].id, 0x4625);
    EXPECT_FLOAT_EQ(f32(data, light->children[1].children.at(0).dataOffset), 5.0f);
}

TEST_F(C3DSExporterTest, ContentSizeIsTheEditorChunkAfterItsVersion)
{
    MeshObject wall(CategoryBuildingElement, KindWall);
    for (int i = 0; i < 4; ++i)
        wall.addVertex(float(i), 0.0f, 0.0f);
    wall.addIndices(material("wallmat"), {0, 1, 2, 3});
    MeshObject empty(CategoryBuildingElement, KindRoom);
    MeshObject furniture(CategoryFurniture, KindFurniture);
    // The picture does not exist. The export still succeeds, and the name written for it has to be
    // part of the computed size.
    addCube(furniture, material("Mtl_3", "nowhere/x.jpg"));
    std::vector<CLight> lights(2);

    C3DSExporter exporter(path(QStringLiteral("Export/size.3ds")));
    // The size is worked out before anything is exported, from the same objects and lights that
    // are then written.
    const std::uint64_t size = exporter.computeContentSize({&wall, &empty, &furniture}, lights);
    ASSERT_TRUE(exporter.exportScene({&wall, &empty, &furniture}, lights));
    const QByteArray data = readFile(path(QStringLiteral("Export/size/size.3ds")));
    // The 32 bytes outside the content are the main header (6), the file version chunk (10), the
    // editor header (6) and the mesh version chunk (10).
    EXPECT_EQ(std::uint64_t(data.size()), size + 32);
    const Chunk editor = editorOf(data);
    // Every object writes a chunk, the one without a mesh too.
    EXPECT_EQ(editor.count(0x4000), 4);
    EXPECT_EQ(editor.count(0xAFFF), 2);
}

TEST_F(C3DSExporterTest, TextureCoordinatesArePaddedToOnePairPerVertexAndBadFacesDropped)
{
    MeshObject object(CategoryFurniture, KindFurniture);
    for (int i = 0; i < 4; ++i)
        object.addVertex(float(i), 1.0f, 2.0f, 0.5f, 0.25f);
    // The list holds single floats, so 4 of them are two pairs for four vertices.
    object.texCoords.resize(4);  // two pairs left
    // Of these seven numbers only 0, 1, 2 form a face. The triple 1, 2, 9 names a vertex that does
    // not exist, and the last 3 is too few for a triangle.
    object.addIndices(material("m"), {0, 1, 2, 1, 2, 9, 3});

    const QByteArray data = exportRoom({&object});
    const Chunk editor = editorOf(data);
    const Chunk* mesh = editor.child(0x4000)->child(0x4100);
    const Chunk* uv = mesh->child(0x4140);
    ASSERT_EQ(u16(data, uv->dataOffset), 4);
    // This is the u of the second pair, which is still the object's own; the third and fourth
    // pairs below are filled up with zeros.
    EXPECT_FLOAT_EQ(f32(data, uv->dataOffset + 2 + 8), 0.5f);
    EXPECT_FLOAT_EQ(f32(data, uv->dataOffset + 2 + 16), 0.0f);
    EXPECT_FLOAT_EQ(f32(data, uv->dataOffset + 2 + 28), 0.0f);
    const Chunk* faces = mesh->child(0x4120);
    EXPECT_EQ(u16(data, faces->dataOffset), 1);
    // The name is one letter and a zero, so the group's count is 2 bytes in. It must agree with
    // the face count once the bad faces are gone.
    EXPECT_EQ(u16(data, faces->children.at(0).dataOffset + 2), 1);

    // An object without texture coordinates writes none.
    MeshObject plain(CategoryFurniture, KindFurniture);
    addCube(plain, material("p"));
    plain.texCoords.clear();
    const QByteArray second = exportRoom({&plain});
    const Chunk secondEditor = editorOf(second);
    const Chunk* noUv = secondEditor.child(0x4000)->child(0x4100)->child(0x4140);
    // The chunk itself is still there, with a count of zero: 6 bytes of header and 2 of count.
    EXPECT_EQ(u16(second, noUv->dataOffset), 0);
    EXPECT_EQ(noUv->length, 8u);
}

// ---- Paths and pictures ----

TEST_F(C3DSExporterTest, FolderAndNameComeFromTheChosenPath)
{
    struct Case
    {
        QString chosen;
        QString folder;
        QString name;
    };
    const QString base = m_dir.path();
    // The ending is taken off in any letter case and backslashes count as separators. The last
    // case shows that each ".3ds" goes and not just the final one: a.3ds.b.3Ds leaves a.b.
    const std::vector<Case> cases{
        {base + "/Export/room.3ds", base + "/Export/room", "room"},
        {base + "/Export/Hall.3DS", base + "/Export/Hall", "Hall"},
        {base + "\\Export\\kitchen.3ds", base + "/Export/kitchen", "kitchen"},
        {base + "/Export/a.3ds.b.3Ds", base + "/Export/a.b", "a.b"},
    };
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    for (const Case& c : cases) {
        C3DSExporter exporter(c.chosen);
        // Folder and name are set by the constructor, before any export.
        EXPECT_EQ(exporter.folder, c.folder);
        EXPECT_EQ(exporter.name, c.name);
        EXPECT_TRUE(exporter.exportScene({&furniture}, std::vector<CLight>(1)));
        EXPECT_TRUE(QFileInfo::exists(c.folder + "/" + c.name + ".3ds")) << c.chosen.toStdString();
    }

    // A relative path counts from the current folder.
    const QString relative = relativeToCurrent(base + "/Rel/garden.3ds");
    C3DSExporter exporter(relative);
    EXPECT_TRUE(exporter.exportScene({&furniture}, std::vector<CLight>(1)));
    EXPECT_TRUE(QFileInfo::exists(base + "/Rel/garden/garden.3ds"));
}

TEST_F(C3DSExporterTest, PicturesAreCopiedBesideTheFileUnderUniqueNames)
{
    // Three different pictures share one name in separate folders, the third spelt in capitals on
    // disk, so copying them side by side would overwrite all but one.
    ASSERT_TRUE(writeBytes(path("model/123/wood.jpg"), "first wood"));
    ASSERT_TRUE(writeBytes(path("model/456/wood.jpg"), "second wood"));
    ASSERT_TRUE(writeBytes(path("model/789/WOOD.JPG"), "third wood"));
    ASSERT_TRUE(writeBytes(path("textures/model/texture/tile.png"), "tile"));
    const QString savedDir = g_currentDir;
    // One case gives a bare file name, which is looked up below this folder. The fixture does not
    // look after the global, so the test puts it back itself right after the export.
    g_currentDir = path("textures");

    struct Case
    {
        QByteArray texture;
        QByteArray written;  // name in the file
        QByteArray content;  // of the copy; empty: no copy
    };
    const QByteArray rel = relativeToCurrent(path("model")).toUtf8();
    // The first wood.jpg keeps its name and later ones get _1 and _2 before the extension. The
    // third case is the first file again, written with backslashes, so it shares that copy and
    // uses up no number. A picture that is not found keeps its name in the material but has no
    // copy.
    const std::vector<Case> cases{
        {rel + "/123/wood.jpg", "wood.jpg", "first wood"},
        {rel + "/456/wood.jpg", "wood_1.jpg", "second wood"},
        {QByteArray(rel).replace('/', '\\') + "\\123\\wood.jpg", "wood.jpg", "first wood"},  // same file
        {path("model/789/wood.jpg").toUtf8(), "wood_2.jpg", "third wood"},  // found ignoring case
        {rel + "/000/gone.jpg", "gone.jpg", ""},
        {"tile.png", "tile.png", "tile"},  // below the working folder's texture folder
    };
    MeshObject furniture(CategoryFurniture, KindFurniture);
    for (int i = 0; i < 3; ++i)
        furniture.addVertex(float(i), 0.0f, 0.0f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The numbered names keep the materials in the order of the cases, so that material chunk
        // i can be compared with case i further down.
        const std::string name = "Mtl_" + std::to_string(i);
        furniture.addIndices(material(name.c_str(), cases[i].texture.constData()), {0, 1, 2});
    }
    const QByteArray data = exportRoom({&furniture});
    g_currentDir = savedDir;

    const Chunk editor = editorOf(data);
    ASSERT_EQ(editor.count(0xAFFF), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Chunk* mat = editor.child(0xAFFF, int(i));
        const Chunk* map = mat->child(0xA200);
        ASSERT_NE(map, nullptr);
        const Chunk& file = map->children.at(0);
        EXPECT_EQ(file.id, 0xA300);
        EXPECT_EQ(textAt(data, file.dataOffset), cases[i].written) << i;
        // The name plus two headers (12) and the closing zero (1).
        EXPECT_EQ(map->length, std::uint32_t(cases[i].written.size()) + 13);
        // 5 + 117 is the 122 bytes of an untextured material with a five-letter name; the picture
        // chunk adds to that.
        EXPECT_EQ(mat->length, 5u + 117u + std::uint32_t(cases[i].written.size()) + 13u);
        const QString copy = path("Export/room/") + QString::fromUtf8(cases[i].written);
        if (cases[i].content.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(copy)) << "a missing picture leaves no file";
        else
            EXPECT_EQ(readFile(copy), cases[i].content) << i;
    }
    // Only the missing picture is reported. It does not fail the export, which exportRoom() has
    // already checked.
    ASSERT_EQ(m_problems.size(), 1);
    EXPECT_TRUE(m_problems[0].contains("gone.jpg"));
}

TEST_F(C3DSExporterTest, PictureNameWithoutFolderIsTheWholeTextAndUntexturedMaterialsCopyNothing)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    MATERIAL3D named = material("Mtl_1", "plain.jpg");
    // The flag decides and not the name: with it off, no picture chunk is written, and plain.jpg
    // is not searched for or reported although it does not exist.
    named.hasTexture = false;  // a name without the texture shown
    furniture.addIndices(named, {0, 1, 2});
    const QByteArray data = exportRoom({&furniture});
    const Chunk editor = editorOf(data);
    EXPECT_EQ(editor.child(0xAFFF, 1)->child(0xA200), nullptr);
    EXPECT_TRUE(m_problems.isEmpty());
}

// ---- Failures ----

TEST_F(C3DSExporterTest, UnwritableTargetsFailWithoutWriting)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    ASSERT_TRUE(writeBytes(path("blocker"), "a file where a folder should go"));

    // A folder cannot be made below an ordinary file, so the exporter is already unopened after
    // construction, and exportScene has to refuse and leave that file as it was.
    C3DSExporter underFile(path("blocker/room.3ds"));
    EXPECT_FALSE(underFile.isOpen());
    EXPECT_FALSE(underFile.exportScene({&furniture}, std::vector<CLight>(2)));
    EXPECT_FALSE(underFile.errorString().isEmpty());
    EXPECT_EQ(readFile(path("blocker")), "a file where a folder should go");

    // A folder standing where the file should be.
    QDir().mkpath(path("Export/taken/taken.3ds"));
    C3DSExporter onFolder(path("Export/taken.3ds"));
    EXPECT_FALSE(onFolder.exportScene({&furniture}, std::vector<CLight>(1)));
    EXPECT_TRUE(onFolder.errorString().contains("taken.3ds"));

    // With the ending taken off, no name is left for the folder or the file.
    C3DSExporter noName(path("Export/.3ds"));
    EXPECT_FALSE(noName.exportScene({&furniture}, std::vector<CLight>(1)));
}

TEST_F(C3DSExporterTest, PictureThatCannotBeWrittenFailsTheExport)
{
    ASSERT_TRUE(writeBytes(path("model/1/wood.jpg"), "wood"));
    // The folder has something in it, so it cannot simply be replaced by a file of that name.
    QDir().mkpath(path("Export/room/wood.jpg/inside"));  // a folder in the picture's place
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0", path("model/1/wood.jpg").toUtf8().constData()));

    C3DSExporter exporter(path("Export/room.3ds"));
    // A picture that exists but cannot be copied fails the export, unlike one that is missing,
    // which is only listed as a problem.
    EXPECT_FALSE(exporter.exportScene({&furniture}, std::vector<CLight>(1)));
    EXPECT_FALSE(exporter.problems().isEmpty());
    // The model itself is complete.
    const QByteArray data = readFile(path("Export/room/room.3ds"));
    const Chunk editor = editorOf(data);
    EXPECT_EQ(editor.count(0x4000), 1);
}

TEST_F(C3DSExporterTest, EmptySceneFailsAndLeavesNoFile)
{
    C3DSExporter exporter(path("Export/room.3ds"));
    // Lights alone do not make a scene: two are passed here and the export still fails.
    EXPECT_FALSE(exporter.exportScene({}, std::vector<CLight>(2)));
    EXPECT_FALSE(QFileInfo::exists(path("Export/room/room.3ds")));
    EXPECT_FALSE(exporter.errorString().isEmpty());
}

// ---- Large objects ----

// A grid of w x h vertices in the y = 0 plane, two triangles per cell, alternating
// between two materials by row.
void makeGrid(MeshObject& grid, int w, int h)
{
    const MATERIAL3D a = material("grid_a");
    const MATERIAL3D b = material("grid_b");
    // Vertices are laid down row by row, so the one at column i of row j has the index j * w + i
    // that the cells below count on.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            grid.addVertex(float(i), 0.0f, float(j), float(i) / float(w), float(j) / float(h));
    for (int j = 0; j + 1 < h; ++j) {
        for (int i = 0; i + 1 < w; ++i) {
            // v is the cell's first corner, and v + w lies one row further on. With w = 350 the
            // first cell gives (0, 350, 351) and (0, 351, 1), which share the diagonal 0-351.
            // Stopping one short in both directions keeps the last row and column from reaching
            // past the grid.
            const unsigned v = unsigned(j * w + i);
            grid.addIndices(j % 2 ? b : a, {v, v + unsigned(w), v + unsigned(w) + 1, v, v + unsigned(w) + 1, v + 1});
        }
    }
}

using Corner = std::array<float, 3>;
using Face = std::array<Corner, 3>;

TEST_F(C3DSExporterTest, ObjectBeyondSixteenBitCountsIsSplitIntoSeveralChunks)
{
    MeshObject grid(CategoryBuildingElement, KindFloor);
    makeGrid(grid, 350, 200);  // 70,000 vertices, 138,902 triangles
    grid.setPosition(5.0f, 1.0f, -3.0f);
    // 349 x 199 cells of two triangles. Both this and the vertex count exceed 65,535, the most a
    // 16-bit count can hold.
    const std::size_t triangleCount = 349u * 199u * 2u;

    // The triangles as the file should hold them: moved by (5, 1, -3) and turned to z up, so x +
    // 5, then -(z - 3), then y + 1. All the values are small whole numbers, so they can be
    // compared exactly.
    std::vector<Face> expected;
    for (const auto& entry : grid.indexLists) {
        for (std::size_t i = 0; i < entry.second.size(); i += 3) {
            Face f;
            for (int c = 0; c < 3; ++c) {
                const unsigned v = entry.second[i + std::size_t(c)];
                f[std::size_t(c)] = {grid.vertices[3 * v] + 5.0f, -(grid.vertices[3 * v + 2] - 3.0f),
                                     grid.vertices[3 * v + 1] + 1.0f};
            }
            expected.push_back(f);
        }
    }
    ASSERT_EQ(expected.size(), triangleCount);

    // A second, small object shows that one which fits keeps its plain name and that the parts of
    // the first do not use up object numbers.
    MeshObject small(CategoryFurniture, KindFurniture);
    addCube(small, material("Mtl_0"));
    const QByteArray data = exportRoom({&grid, &small});
    const Chunk editor = editorOf(data);

    std::vector<Face> written;
    int chunks = 0;
    for (const Chunk& object : editor.children) {
        if (object.id != 0x4000)
            continue;
        const QByteArray name = textAt(data, object.dataOffset);
        if (name == "Object_2")
            continue;
        // Parts are numbered from 1 in file order. The macro evaluates its arguments once, so the
        // count goes up by one per chunk.
        EXPECT_EQ(name, "Object_1_" + QByteArray::number(++chunks));
        const Chunk* mesh = object.child(0x4100);
        const Chunk* verts = mesh->child(0x4110);
        const Chunk* faces = mesh->child(0x4120);
        const int n = u16(data, verts->dataOffset);
        const int t = u16(data, faces->dataOffset);
        EXPECT_LE(n, 65535);
        EXPECT_EQ(u16(data, mesh->child(0x4140)->dataOffset), n);
        // The group's count lies 7 bytes in, after the six letters of grid_a or grid_b and the
        // closing zero.
        int grouped = 0;
        for (const Chunk& g : faces->children)
            grouped += u16(data, g.dataOffset + 7);
        EXPECT_EQ(grouped, t) << "every triangle in one material group";
        for (int k = 0; k < t; ++k) {
            Face f;
            for (int c = 0; c < 3; ++c) {
                const int v = u16(data, faces->dataOffset + 2 + 8 * k + 2 * c);
                // Indices count from the start of their own chunk's vertices. Stopping here keeps
                // the read below from running past them.
                ASSERT_LT(v, n);
                const qsizetype at = verts->dataOffset + 2 + 12 * v;
                f[std::size_t(c)] = {f32(data, at), f32(data, at + 4), f32(data, at + 8)};
            }
            written.push_back(f);
        }
    }
    // Two chunks hold at most 131,070 triangles, fewer than the 138,902 needed.
    EXPECT_GE(chunks, 3);
    ASSERT_EQ(written.size(), triangleCount);
    // Splitting may change the order of the triangles, so both sides are sorted. The corners
    // within a triangle are not, so a reversed face would still show up.
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_TRUE(expected == written) << "the chunks hold the object's triangles";

    const AssimpInfo info = assimpInfo(path("Export/room/room.3ds"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    EXPECT_EQ(info.faces, int(triangleCount) + 12);

    // The program's own reader takes every chunk with all its triangles.
    C3DSLoader reader;
    ASSERT_NO_THROW(reader.load(QFile::encodeName(path("Export/room/room.3ds")).constData()));
    std::size_t faces = 0;
    int meshes = 0;
    for (const t3DObject& mesh : reader.model->objects) {
        faces += std::size_t(mesh.faceCount);
        // Entries without faces are left out of the count, so the result is the parts of the grid
        // plus the cube.
        meshes += mesh.faceCount > 0 ? 1 : 0;
    }
    EXPECT_EQ(faces, triangleCount + 12);
    EXPECT_EQ(meshes, chunks + 1);
}

// ---- Readers ----

TEST_F(C3DSExporterTest, OwnReaderReadsTheSameVerticesUpToItsUnitBox)
{
    MeshObject wall(CategoryBuildingElement, KindWall);
    // The bits of i choose the corner: x is 0 or 400, y is 0 or 300, z is -200 or -170.
    for (int i = 0; i < 8; ++i)
        wall.addVertex(float(i % 2) * 400.0f, float((i / 2) % 2) * 300.0f, float(i / 4) * 30.0f - 200.0f);
    // The corners are numbered by bits and not around the edge, so each quad has to list them as
    // 0, 1, 3, 2 to go round without crossing itself.
    wall.addIndices(material("wallmat"), {0, 1, 3, 2, 4, 6, 7, 5});
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    for (float& v : furniture.vertices)
        v *= 80.0f;
    furniture.setPosition(100.0f, 2.0f, 50.0f);
    furniture.setRotation(0.0f, 30.0f, 0.0f);
    MeshObject empty(CategoryBuildingElement, KindRoom);
    // The object without a mesh sits in the middle, so a mistake in numbering would shift the
    // furniture's name.
    std::list<CObject*> scene{&wall, &empty, &furniture};
    std::vector<CLight> lights(2);
    lights[1].setPosition(50.0f, 260.0f, 10.0f, 1.0f);
    exportRoom(scene, lights);

    // The scene's placed points, y up.
    std::map<QByteArray, std::vector<std::array<float, 3>>> placed;
    float low[3] = {1e30f, 1e30f, 1e30f};
    float high[3] = {-1e30f, -1e30f, -1e30f};
    // Counts every object, the empty one too, to stay in step with the names the exporter gives.
    int k = 1;
    for (const CObject* object : scene) {
        const float a = object->rotationY() * 3.14159265f / 180.0f;
        auto& points = placed["Object_" + QByteArray::number(k++)];
        for (std::size_t i = 0; i + 2 < object->vertices.size(); i += 3) {
            const float x = object->vertices[i], y = object->vertices[i + 1], z = object->vertices[i + 2];
            // A turn about y by a and then the move, worked out here independently of the
            // exporter.
            const std::array<float, 3> p{x * std::cos(a) + z * std::sin(a) + object->positionX(), y + object->positionY(),
                                         -x * std::sin(a) + z * std::cos(a) + object->positionZ()};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], p[std::size_t(c)]);
                high[c] = std::max(high[c], p[std::size_t(c)]);
            }
            points.push_back(p);
        }
    }
    // One factor serves all three axes, so proportions are kept: the longest side of the whole
    // scene becomes 1.
    const float size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});

    C3DSLoader reader;
    ASSERT_NO_THROW(reader.load(QFile::encodeName(path("Export/room/room.3ds")).constData()));
    int compared = 0;
    for (const t3DObject& mesh : reader.model->objects) {
        // Matched by name, so entries that are not scene objects, such as a light, are passed
        // over.
        const auto found = placed.find(QByteArray(mesh.name));
        if (found == placed.end())
            continue;
        const auto& points = found->second;
        ASSERT_EQ(std::size_t(mesh.vertexCount), points.size()) << mesh.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                // The reader centres the scene and divides by its longest side, here the wall's
                // 400. A wall corner at x = 400 gives (400 - 200) / 400 = 0.5, and one at y = 300
                // gives (300 - 150) / 400 = 0.375. The reader has turned the file back to y up, so
                // the axes match the scene's.
                const float expected = (points[i][std::size_t(c)] - (low[c] + high[c]) / 2.0f) / size;
                EXPECT_NEAR(mesh.vertices[int(i)][c], expected, 1e-5f) << mesh.name << " vertex " << i;
            }
        }
        ++compared;
    }
    // The empty object counts as well, with zero vertices on both sides, and it keeps its place in
    // the reader: the wall is at 0 and the furniture at 2.
    EXPECT_EQ(compared, 3);
    // The wall's quads arrive as triangles, the cube's triangles as they are.
    EXPECT_EQ(reader.model->objects.at(0).faceCount, 4);
    EXPECT_EQ(reader.model->objects.at(2).faceCount, 12);
}

// A piece built from a 3DS model, exported and read again, has the colours and percentages of
// its model's materials back (the exporter writes float colours and float fractions).
TEST_F(C3DSExporterTest, OwnReaderRereadsExportedColoursAndPercentages)
{
    using namespace chunks3ds;
    const std::vector<Vec> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Tri> two = {{0, 1, 2}, {0, 2, 3}};
    struct Source {
        const char* name;
        std::uint8_t ambient[3];
        std::uint8_t diffuse[3];
        std::uint8_t transparency;
    };
    // Bytes from both ends of the range and from between must survive becoming fractions and being
    // read back as bytes, so 200 has to return as 200 and not 199.
    const std::vector<Source> sources = {{"Glass", {10, 20, 30}, {200, 100, 50}, 70},
                                         {"Wood", {255, 0, 128}, {1, 254, 77}, 0}};
    std::vector<Chunk3DS> chunks;
    for (const Source& s : sources) {
        Chunk3DS m(0xAFFF);
        m.add(Chunk3DS(0xA000).str(s.name));
        m.add(colour(0xA010, s.ambient[0], s.ambient[1], s.ambient[2]));
        m.add(colour(0xA020, s.diffuse[0], s.diffuse[1], s.diffuse[2], true));
        // Specular is white in the source, so the black found at the end must come from the
        // export.
        m.add(colour(0xA030, 255, 255, 255));
        m.add(percentage(0xA050, s.transparency));
        chunks.push_back(m);
    }
    // Each material gets one of the two triangles, so a lost material would also show in the
    // faces.
    chunks.push_back(mesh("seat", quad, two, {{"Glass", {0}}, {"Wood", {1}}}));
    const QString model = path(QStringLiteral("model/7/piece.3ds"));
    ASSERT_TRUE(writeBytes(model, QByteArray::fromStdString(file(chunks))));

    MeshObject piece(CategoryFurniture, KindFurniture);
    buildHomeObjectFrom3DS(&piece, QFile::encodeName(model).constData());
    ASSERT_EQ(piece.indexLists.size(), 2u);
    exportRoom({&piece});

    C3DSLoader reader;
    ASSERT_NO_THROW(reader.load(QFile::encodeName(path("Export/room/room.3ds")).constData()));
    ASSERT_EQ(reader.model->materialCount, 2);
    // The piece's materials are renamed Mtl_n in the order of their old names, Glass first; the
    // exporter writes them in that order.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        SCOPED_TRACE(s.name);
        const tMaterialInfo& reread = *reader.model->materials[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(reread.ambient[k], s.ambient[k]);
            EXPECT_EQ(reread.diffuse[k], s.diffuse[k]);
            EXPECT_EQ(reread.specular[k], 0);  // written black
        }
        // 70 percent in the model is held as an opacity of 0.3, written as 1 - 0.3 and read back
        // as a percentage, so a little rounding is allowed.
        EXPECT_NEAR(reread.transparency, float(s.transparency), 1e-4f);
    }
    // The reread faces keep their materials.
    const t3DObject& seat = reader.model->objects.at(0);
    ASSERT_EQ(seat.faceCount, 2);
    // The check asks for two different materials and not for particular indices.
    EXPECT_NE(seat.faces[0].materialIndex, seat.faces[1].materialIndex);
}

TEST_F(C3DSExporterTest, HouseSceneFromTheSceneManagerOpensInAssimpAndInOurReader)
{
    // Sets up the scene that g_sceneMan hands out below, and has to stay alive for as long as its
    // objects are used.
    HouseScene house;
    ASSERT_TRUE(house.loaded);
    const QByteArray data = exportRoom(g_sceneMan->objects(), g_sceneMan->getLights());
    EXPECT_TRUE(m_problems.isEmpty()) << m_problems.join('\n').toStdString();
    // The furniture's picture (named TEST.PNG in its model, test.png on disk) is beside the file.
    EXPECT_EQ(readFile(path("Export/room/test.png")),
              readFile(testpaths::sourceDir() + "/tests/data/models/test.png"));
    const Chunk editor = editorOf(data);
    EXPECT_EQ(editor.count(0xAFFF), house.distinctMaterials());

    const int triangles = HouseScene::wallTriangles + HouseScene::floorTriangles + HouseScene::furnitureTriangles;
    const AssimpInfo info = assimpInfo(path("Export/room/room.3ds"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    EXPECT_EQ(info.faces, triangles);
    // Assimp gives each triangle three vertices of its own, so shared corners are counted again
    // for every face.
    EXPECT_EQ(info.vertices, 3 * triangles);
    EXPECT_EQ(info.lights, 1);
    // One material chunk per distinct material, each kept by the reader (the walls' and the
    // room floor's defaults share a name but not a colour, so they are two).
    EXPECT_GT(house.distinctMaterials(), house.distinctMaterialNames());
    EXPECT_EQ(info.materials, house.distinctMaterials());

    C3DSLoader reader;
    ASSERT_NO_THROW(reader.load(QFile::encodeName(path("Export/room/room.3ds")).constData()));
    int faces = 0;
    int vertices = 0;
    for (const t3DObject& mesh : reader.model->objects) {
        faces += mesh.faceCount;
        vertices += mesh.vertexCount;
    }
    EXPECT_EQ(faces, triangles);
    // Our reader keeps every material under its own name: the walls' default and the room
    // floor's default each with its own colour.
    std::map<std::string, std::array<int, 3>> reread;
    // The map is keyed by name, so two materials with one name would fall together and leave it
    // smaller than the reader's list. The size check below rests on that.
    for (const auto& m : reader.model->materials)
        reread[m->name] = {m->diffuse[0], m->diffuse[1], m->diffuse[2]};
    EXPECT_EQ(int(reread.size()), int(reader.model->materials.size()));
    EXPECT_EQ(int(reread.size()), house.distinctMaterials());
    ASSERT_EQ(reread.count("defmat"), 1u);
    ASSERT_EQ(reread.count("defmat_2"), 1u);
    EXPECT_NE(reread["defmat"], reread["defmat_2"]);
    // Rounds a fraction to the nearest byte, 0.5 giving 128, for comparison with the bytes the
    // reader holds.
    const auto byte = [](float v) { return int(v * 255.0f + 0.5f); };
    const float* floorColour = house.roomFloor.indexLists.begin()->first.diffuse;
    const std::array<int, 3> expectedFloor = {byte(floorColour[0]), byte(floorColour[1]), byte(floorColour[2])};
    // Which of the two defaults gets the _2 depends on the order of writing, so either name may
    // carry the floor's colour.
    EXPECT_TRUE(reread["defmat"] == expectedFloor || reread["defmat_2"] == expectedFloor);
    // Our reader keeps shared vertices shared, so its total equals the scene's own vertices and
    // not three per triangle as with Assimp.
    int streamVertices = 0;
    for (const CObject* object : g_sceneMan->objects())
        streamVertices += int(object->vertices.size() / 3);
    EXPECT_EQ(vertices, streamVertices);
}

TEST_F(C3DSExporterTest, AssimpReadsPlainMeshesWithAnEmptyObject)
{
    // The picture has to be on disk before the export, and saving it does not create its folder.
    QDir().mkpath(path("model/9"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path("model/9/wood.png")));
    MeshObject wall(CategoryBuildingElement, KindWall);
    for (int i = 0; i < 8; ++i)
        wall.addVertex(float(i % 2) * 400.0f, float((i / 2) % 2) * 300.0f, float(i / 4) * 30.0f);
    wall.addIndices(material("wallmat"), {0, 1, 3, 2, 4, 6, 7, 5});
    MeshObject floor(CategoryBuildingElement, KindFloor);
    for (int i = 0; i < 4; ++i)
        floor.addVertex(float(i % 2) * 400.0f, 0.0f, float(i / 2) * 400.0f);
    floor.addIndices(material("floormat"), {0, 2, 3, 0, 3, 1});
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_7", path("model/9/wood.png").toUtf8().constData()));
    furniture.setPosition(100.0f, 0.0f, 50.0f);
    furniture.setRotation(0.0f, 30.0f, 0.0f);
    // Placed last here, where another test has the empty object in the middle; Assimp must read on
    // past it either way.
    MeshObject empty(CategoryBuildingElement, KindRoom);

    std::vector<CLight> lights(2);
    lights[1].setPosition(0.0f, 250.0f, 0.0f, 1.0f);
    exportRoom({&wall, &floor, &furniture, &empty}, lights);

    const AssimpInfo info = assimpInfo(path("Export/room/room.3ds"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    // The wall's two quads become 4 triangles, the floor has 2 and the cube 12.
    EXPECT_EQ(info.faces, 4 + 2 + 12);
    EXPECT_EQ(info.vertices, 3 * (4 + 2 + 12));
    EXPECT_EQ(info.materials, 3);
    // Two lights go in and one comes out, as the first is not written.
    EXPECT_EQ(info.lights, 1);
}

} // namespace

namespace {

// Materials made with the same name differ in their diffuse colour alone, so that colour is what
// has to keep them apart.
MATERIAL3D coloured(const char* name, float r, float g, float b)
{
    MATERIAL3D m = material(name);
    m.setDiffuse(r, g, b);
    return m;
}

} // namespace

// Materials of different objects: one name may stand for different colours, and a mesh
// with texture coordinates may have a material without a picture.
TEST_F(C3DSExporterTest, EveryMaterialIsWrittenOnceUnderANameOfItsOwn)
{
    struct Case
    {
        const char* what;
        std::vector<MATERIAL3D> perObject;   // one cube per material
        std::map<std::string, std::array<int, 3>> expected;   // name -> diffuse bytes
    };
    MATERIAL3D noPicture = coloured("painted", 0.0f, 1.0f, 0.0f);
    // The flag is on while the picture name is empty, so the export must neither write a picture
    // name nor report a missing one.
    noPicture.hasTexture = true;   // as a model mesh with texture coordinates gives it
    // In the second case red keeps m, green becomes m_2, the repeated red joins the first, and
    // blue becomes m_3. The material really called m_2 then finds its name taken and becomes
    // m_2_2. In the third, 0.5 and 0.25 are read back as bytes 128 and 64.
    const Case cases[] = {
        {"one name, two colours",
         {coloured("defmat", 1.0f, 0.0f, 0.0f), coloured("defmat", 0.0f, 0.0f, 1.0f)},
         {{"defmat", {255, 0, 0}}, {"defmat_2", {0, 0, 255}}}},
        {"one name, three colours, the second repeated",
         {coloured("m", 1.0f, 0.0f, 0.0f), coloured("m", 0.0f, 1.0f, 0.0f), coloured("m", 1.0f, 0.0f, 0.0f),
          coloured("m", 0.0f, 0.0f, 1.0f), coloured("m_2", 1.0f, 1.0f, 1.0f)},
         {{"m", {255, 0, 0}}, {"m_2", {0, 255, 0}}, {"m_3", {0, 0, 255}}, {"m_2_2", {255, 255, 255}}}},
        {"the same material twice", {coloured("oak", 0.5f, 0.25f, 0.0f), coloured("oak", 0.5f, 0.25f, 0.0f)},
         {{"oak", {128, 64, 0}}}},
        {"colour only on a textured mesh", {noPicture}, {{"painted", {0, 255, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cubes are owned here while the scene list holds bare pointers, so this vector must
        // outlast the export. Holding them by pointer also keeps their addresses fixed as it
        // grows.
        std::vector<std::unique_ptr<MeshObject>> cubes;
        std::list<CObject*> objects;
        for (const MATERIAL3D& m : c.perObject) {
            cubes.push_back(std::make_unique<MeshObject>(CategoryFurniture, KindFurniture));
            addCube(*cubes.back(), m);
            objects.push_back(cubes.back().get());
        }
        exportRoom(objects);
        EXPECT_TRUE(m_problems.isEmpty()) << m_problems.join('\n').toStdString();

        C3DSLoader reader;
        ASSERT_NO_THROW(reader.load(QFile::encodeName(path("Export/room/room.3ds")).constData()));
        std::map<std::string, std::array<int, 3>> reread;
        for (const auto& m : reader.model->materials) {
            EXPECT_EQ(m->textureFile[0], '\0') << m->name;
            reread[m->name] = {m->diffuse[0], m->diffuse[1], m->diffuse[2]};
        }
        // Checked apart from the map, which would hide a material written twice under one name.
        EXPECT_EQ(reader.model->materials.size(), c.expected.size());
        EXPECT_EQ(reread, c.expected);
        const AssimpInfo info = assimpInfo(path("Export/room/room.3ds"));
        ASSERT_TRUE(info.ok) << info.output.toStdString();
        EXPECT_EQ(info.materials, int(c.expected.size()));
        // Sharing a material does not merge objects: each cube still brings its 12 triangles.
        EXPECT_EQ(info.faces, 12 * int(c.perObject.size()));
    }
}
