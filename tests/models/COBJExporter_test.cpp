/*
 * Runs COBJExporter over small hand-built meshes and a whole house scene, then checks what lands
 * on disk: OBJ text, MTL text, copied pictures and reported problems. Tests of the output text
 * fill MeshObject streams and pass them to exportRoom, which writes the scene, then the library,
 * and keeps the results in the fixture for the assertions. Tests of failures and of path handling
 * construct the exporter themselves. Three tests also hand the OBJ to the assimp program and
 * compare its counts with ones worked out from the input, so they fail where assimp is not
 * installed.
 */
#include "models/COBJExporter.h"

#include "ExportFixtures.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exportfix;

namespace {

// Text ending in a newline gives an empty last element. A '\r' would stay on its line, because
// readFile does no newline translation, and the exact comparisons would then fail.
QList<QByteArray> linesOf(const QByteArray& text)
{
    return text.split('\n');
}

// Keeps file order, which the list comparisons depend on. The prefix needs its trailing space: "v
// " picks positions only, while "v" would also pick the "vt" and "vn" lines.
QList<QByteArray> linesStarting(const QByteArray& text, const QByteArray& prefix)
{
    QList<QByteArray> out;
    for (const QByteArray& line : linesOf(text)) {
        if (line.startsWith(prefix))
            out.append(line);
    }
    return out;
}

// Gives each test its own temporary folder, which is removed with the fixture, so no test sees
// files of another.
class COBJExporterTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so nothing is exported to an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    // Exports to <tmp>/Export/room.obj (OBJ, then MTL) and reads the OBJ back.
    QByteArray exportRoom(std::list<CObject*> objects)
    {
        // The exporter adds a folder named after the file: Export/room.obj ends up as
        // Export/room/room.obj, with room.mtl beside it.
        COBJExporter exporter(path(QStringLiteral("Export/room.obj")));
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one. After a failed export the text checks still run, against
        // whatever readFile finds, which is empty for a file that cannot be opened.
        EXPECT_TRUE(exporter.exportScene(objects)) << exporter.errorString().toStdString();
        EXPECT_TRUE(exporter.writeMtl(objects)) << exporter.errorString().toStdString();
        // Taken after writeMtl so that picture problems are included, and copied because the
        // exporter ends with this call.
        m_problems = exporter.problems();
        m_mtl = readFile(path(QStringLiteral("Export/room/room.mtl")));
        return readFile(path(QStringLiteral("Export/room/room.obj")));
    }

    QTemporaryDir m_dir;
    // Problems and library text of the latest exportRoom call; both stay empty in tests that
    // construct their own exporter.
    QStringList m_problems;
    QByteArray m_mtl;
};

// OBJ numbers vertices from 1 and through the whole file, not per object. With three vertices in
// the first object, local index 0 of the second becomes 0 + 3 + 1 = 4. Position, texture
// coordinate and normal share one number, hence 4/4/4.
TEST_F(COBJExporterTest, HeaderGroupsAndFacesNumberVerticesAcrossObjects)
{
    MeshObject first(CategoryFurniture, KindFurniture);
    MeshObject second(CategoryFurniture, KindFurniture);
    for (MeshObject* o : {&first, &second}) {
        for (int i = 0; i < 3; ++i)
            o->addVertex(float(i), 0.0f, 0.0f);
        o->addIndices(material("Mtl_0"), {0, 1, 2});
    }
    const QByteArray obj = exportRoom({&first, &second});
    const QList<QByteArray> lines = linesOf(obj);
    // Fatal, because lines[0] to lines[4] are read next and a shorter list would be indexed out of
    // range.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "# This is a obj file of 3D scene!");
    EXPECT_EQ(lines[1], "mtllib room.mtl");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "g default");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(linesStarting(obj, "g object_"), (QList<QByteArray>{"g object_0", "g object_1"}));
    EXPECT_EQ(linesStarting(obj, "f "), (QList<QByteArray>{"f 1/1/1 2/2/2 3/3/3", "f 4/4/4 5/5/5 6/6/6"}));
    // The material is named again in each group, even when the previous object used the same one.
    EXPECT_EQ(linesStarting(obj, "usemtl "), (QList<QByteArray>{"usemtl Mtl_0", "usemtl Mtl_0"}));
    // Blocks in order: positions, texture coordinates, normals, groups.
    const qsizetype vEnd = obj.indexOf("\n#Vertex end\n\n");
    // A missing marker gives -1, which fails the comparisons below just as a wrong order does.
    const qsizetype vtEnd = obj.indexOf("\n#Vertex Texture Coordinate end\n\n");
    const qsizetype vnEnd = obj.indexOf("\n#Vertex Normal end\n\n");
    ASSERT_GT(vEnd, 0);
    EXPECT_LT(vEnd, vtEnd);
    EXPECT_LT(vtEnd, vnEnd);
    EXPECT_LT(vnEnd, obj.indexOf("g object_0"));
    EXPECT_TRUE(obj.contains("g object_0\n\nusemtl Mtl_0\nf 1/1/1 2/2/2 3/3/3\n\ng object_1\n"));
}

// The same four indices are read as one quad or as triangles depending on the object's kind. As a
// floor, 0, 1, 2 makes one triangle and the leftover index 3 makes no face. Each pass overwrites
// the same file, so numbering starts at 1 again.
TEST_F(COBJExporterTest, WallsAndSpareRoomKindWriteQuads)
{
    struct Case
    {
        int category;
        int kind;
        QList<QByteArray> faces;
    };
    const std::vector<Case> cases{
        {CategoryBuildingElement, KindWall, {"f 1/1/1 2/2/2 3/3/3 4/4/4"}},
        {CategoryBuildingElement, KindRoomSpare, {"f 1/1/1 2/2/2 3/3/3 4/4/4"}},
        {CategoryBuildingElement, KindFloor, {"f 1/1/1 2/2/2 3/3/3"}},
    };
    for (const Case& c : cases) {
        MeshObject object(c.category, c.kind);
        for (int i = 0; i < 4; ++i)
            object.addVertex(float(i), 0.0f, 0.0f);
        object.addIndices(material("wallmat"), {0, 1, 2, 3});
        EXPECT_EQ(linesStarting(exportRoom({&object}), "f "), c.faces) << c.kind;
    }
}

// Positions are turned, then moved. A 90 degree turn about y takes (1, 0, 0) to (0, 0, -1), and
// adding (100, 0, 50) gives 100 0 49. Normals are turned but not moved, so the same vector as a
// normal gives 0 0 -1. The signs of zeros are part of the compared text.
TEST_F(COBJExporterTest, VerticesAreWrittenPlacedWithNormalsTurnedAndPaddedStreams)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    furniture.addVertex(1.0f, 0.0f, 0.0f, 0.25f, 0.75f, 1.0f, 0.0f, 0.0f);
    furniture.addVertex(0.0f, 2.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f);
    furniture.addVertex(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Two floats per pair, so two of three pairs remain. The exporter must fill the gap with 0 0,
    // and a missing normal with 0 1 0, or the shared numbers in the faces would point past the
    // shorter streams.
    furniture.texCoords.resize(4);  // the third pair is missing
    furniture.normals.resize(6);    // the third normal is missing
    furniture.addIndices(material("Mtl_0"), {0, 1, 2, 0, 1, 7});
    furniture.setPosition(100.0f, 0.0f, 50.0f);
    furniture.setRotation(0.0f, 90.0f, 0.0f);

    const QByteArray obj = exportRoom({&furniture});
    EXPECT_EQ(linesStarting(obj, "v "),
              (QList<QByteArray>{"v 100.0000 0.0000 49.0000", "v 100.0000 2.0000 50.0000", "v 99.0000 0.0000 50.0000"}));
    EXPECT_EQ(linesStarting(obj, "vt "),
              (QList<QByteArray>{"vt 0.2500 0.7500", "vt 0.5000 0.5000", "vt 0.0000 0.0000"}));
    EXPECT_EQ(linesStarting(obj, "vn "), (QList<QByteArray>{"vn -0.0000 0.0000 -1.0000", "vn 0.0000 1.0000 -0.0000",
                                                           "vn 0.0000 1.0000 0.0000"}));
    // The face naming a vertex the object does not have is left out.
    EXPECT_EQ(linesStarting(obj, "f "), (QList<QByteArray>{"f 1/1/1 2/2/2 3/3/3"}));
}

TEST_F(COBJExporterTest, MaterialLibraryWithPicturesUnderUniqueNames)
{
    ASSERT_TRUE(writeBytes(path("model/5/wood.jpg"), "wood five"));
    ASSERT_TRUE(writeBytes(path("model/6/wood.jpg"), "wood six"));
    MeshObject furniture(CategoryFurniture, KindFurniture);
    for (int i = 0; i < 3; ++i)
        furniture.addVertex(float(i), 0.0f, 0.0f);
    // Texture names are given relative to the current folder, so the exporter has to find the
    // pictures from there.
    const QByteArray rel = relativeToCurrent(path("model")).toUtf8();
    MATERIAL3D a = material("Mtl_0", rel + "/5/wood.jpg");
    a.setAmbient(0.1f, 0.2f, 0.3f);
    a.setDiffuse(0.4f, 0.5f, 0.6f);
    a.setSpecular(0.9f, 0.9f, 0.9f);
    a.setShininess(0.25f);
    a.setTransparencyPercent(80.0f);
    // Backslashes must work as folder separators. This picture has the same file name as the first
    // but comes from another folder, so it is copied as wood_1.jpg instead of overwriting
    // wood.jpg.
    MATERIAL3D b = material("Mtl_1", QByteArray(rel).replace('/', '\\') + "\\6\\wood.jpg");
    b.hasTexture = false;  // the name alone counts
    // The picture does not exist. The library still names it and writeMtl still succeeds; the loss
    // shows only in problems().
    MATERIAL3D c = material("Mtl_2", rel + "/7/gone.jpg");
    MATERIAL3D d = material("Mtl_3");
    for (const MATERIAL3D* m : {&a, &b, &c, &d})
        furniture.addIndices(*m, {0, 1, 2});

    exportRoom({&furniture});
    const QByteArray expected = "newmtl Mtl_0\n"
                                "\tKa 0.1000 0.2000 0.3000\n"
                                "\tKd 0.4000 0.5000 0.6000\n"
                                "\tKs 0.0000 0.0000 0.0000\n"
                                "\tTr 0.2000\n"
                                "\tNs 0.2500\n"
                                "\tmap_Ka ./picture/wood.jpg\n"
                                "\tmap_Kd ./picture/wood.jpg\n"
                                "\n"
                                "newmtl Mtl_1\n"
                                "\tKa 0.6000 0.6000 0.6000\n"
                                "\tKd 1.0000 1.0000 1.0000\n"
                                "\tKs 0.0000 0.0000 0.0000\n"
                                "\tTr 0.0000\n"
                                "\tNs 1.0000\n"
                                "\tmap_Ka ./picture/wood_1.jpg\n"
                                "\tmap_Kd ./picture/wood_1.jpg\n"
                                "\n"
                                "newmtl Mtl_2\n"
                                "\tKa 0.6000 0.6000 0.6000\n"
                                "\tKd 1.0000 1.0000 1.0000\n"
                                "\tKs 0.0000 0.0000 0.0000\n"
                                "\tTr 0.0000\n"
                                "\tNs 1.0000\n"
                                "\tmap_Ka ./picture/gone.jpg\n"
                                "\tmap_Kd ./picture/gone.jpg\n"
                                "\n"
                                "newmtl Mtl_3\n"
                                "\tKa 0.6000 0.6000 0.6000\n"
                                "\tKd 1.0000 1.0000 1.0000\n"
                                "\tKs 0.0000 0.0000 0.0000\n"
                                "\tTr 0.0000\n"
                                "\tNs 1.0000\n"
                                "\n";
    EXPECT_EQ(m_mtl.toStdString(), expected.toStdString());
    EXPECT_EQ(readFile(path("Export/room/picture/wood.jpg")), "wood five");
    EXPECT_EQ(readFile(path("Export/room/picture/wood_1.jpg")), "wood six");
    EXPECT_FALSE(QFileInfo::exists(path("Export/room/picture/gone.jpg")));
    // One entry for the missing picture, although two map lines name it.
    ASSERT_EQ(m_problems.size(), 1);
    EXPECT_TRUE(m_problems[0].contains("gone.jpg"));
}

TEST_F(COBJExporterTest, FailuresReturnFalseWithoutCrashing)
{
    MeshObject furniture(CategoryFurniture, KindFurniture);
    addCube(furniture, material("Mtl_0"));
    ASSERT_TRUE(writeBytes(path("blocker"), "file"));

    // The parent of the output folder is a regular file, so the folder cannot be made.
    COBJExporter underFile(path("blocker/room.obj"));
    EXPECT_FALSE(underFile.exportScene({&furniture}));
    EXPECT_FALSE(underFile.writeMtl({&furniture}));
    EXPECT_FALSE(underFile.errorString().isEmpty());

    // The library's place is taken by a folder.
    QDir().mkpath(path("Export/lib/lib.mtl"));
    // The error comes from exportScene itself, before any call to writeMtl, so the blocked library
    // is already noticed there.
    COBJExporter noLibrary(path("Export/lib.obj"));
    EXPECT_FALSE(noLibrary.exportScene({&furniture}));
    EXPECT_TRUE(noLibrary.errorString().contains("lib.mtl"));

    // The picture folder's place is taken by a file: pictures cannot be written.
    ASSERT_TRUE(writeBytes(path("model/1/wood.jpg"), "wood"));
    // Has to exist before the exporter is constructed, because the constructor makes the picture
    // folder.
    ASSERT_TRUE(writeBytes(path("Export/pic/picture"), "file"));
    MeshObject textured(CategoryFurniture, KindFurniture);
    addCube(textured, material("Mtl_1", path("model/1/wood.jpg").toUtf8().constData()));
    COBJExporter noPictures(path("Export/pic.obj"));
    // The OBJ does not depend on the pictures, so only writeMtl fails. Unlike a missing source
    // picture, one that cannot be written makes it return false.
    EXPECT_TRUE(noPictures.exportScene({&textured}));
    EXPECT_FALSE(noPictures.writeMtl({&textured}));
    EXPECT_FALSE(noPictures.problems().isEmpty());

    // An empty scene counts as a failure and must leave no OBJ file behind.
    COBJExporter empty(path("Export/empty.obj"));
    EXPECT_FALSE(empty.exportScene({}));
    EXPECT_FALSE(QFileInfo::exists(path("Export/empty/empty.obj")));
}

// The chosen extension is dropped and a lower-case one is used for the output. The last check
// shows that construction alone creates the folders, with no export call.
TEST_F(COBJExporterTest, PathsFollowTheChosenName)
{
    COBJExporter exporter(path("Export/Room.OBJ"));
    EXPECT_EQ(exporter.folder, path("Export/Room"));
    EXPECT_EQ(exporter.name, "Room");
    EXPECT_EQ(exporter.pictureFolder, path("Export/Room/picture"));
    EXPECT_EQ(exporter.objPath(), path("Export/Room/Room.obj"));
    EXPECT_EQ(exporter.mtlPath(), path("Export/Room/Room.mtl"));
    EXPECT_TRUE(QFileInfo(path("Export/Room/picture")).isDir());
}

TEST_F(COBJExporterTest, HouseSceneFromTheSceneManagerOpensInAssimp)
{
    // Must outlive the export: its destructor takes the objects out of the scene manager again.
    HouseScene house;
    ASSERT_TRUE(house.loaded);
    const QByteArray obj = exportRoom(g_sceneMan->objects());
    EXPECT_TRUE(m_problems.isEmpty()) << m_problems.join('\n').toStdString();
    EXPECT_EQ(readFile(path("Export/room/picture/test.png")),
              readFile(testpaths::sourceDir() + "/tests/data/models/test.png"));
    // Four walls, the ground slab, the room floor and the furniture.
    EXPECT_EQ(linesStarting(obj, "g object_").size(), 7);

    const AssimpInfo info = assimpInfo(path("Export/room/room.obj"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    // Walls are quads here.
    const int quads = HouseScene::wallTriangles / 2;
    const int triangles = HouseScene::floorTriangles + HouseScene::furnitureTriangles;
    // 72 wall triangles make 36 quads, and 4 + 12 triangles are added: 52 faces. With one vertex
    // per corner that is 4 * 36 + 3 * 16 = 192 vertices.
    EXPECT_EQ(info.faces, quads + triangles);
    EXPECT_EQ(info.vertices, 4 * quads + 3 * triangles);
    // Every distinct material once (the walls' and the room floor's defaults share a name
    // but not a colour, so they are two) and the reader's own default.
    EXPECT_GT(house.distinctMaterials(), house.distinctMaterialNames());
    EXPECT_EQ(info.materials, house.distinctMaterials() + 1);

    // Each name is defined once, and the objects use only defined names.
    const QList<QByteArray> defined = linesStarting(readFile(path("Export/room/room.mtl")), "newmtl ");
    EXPECT_EQ(int(defined.size()), house.distinctMaterials());
    EXPECT_EQ(int(QSet<QByteArray>(defined.begin(), defined.end()).size()), int(defined.size()));
    // The 7 is the length of "usemtl ". Whole lines are compared, so a name that is merely the
    // beginning of another does not count as defined.
    for (const QByteArray& used : linesStarting(obj, "usemtl "))
        EXPECT_TRUE(defined.contains("newmtl " + used.mid(7))) << used.constData();
}

TEST_F(COBJExporterTest, AssimpReadsPlainMeshesWithAnEmptyObject)
{
    // QImage::save does not create missing folders.
    QDir().mkpath(path("model/9"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(path("model/9/wood.png")));
    MeshObject wall(CategoryBuildingElement, KindWall);
    // Bit 0 of i selects x, bit 1 y and bit 2 z, so vertex 5 is (400, 0, 30).
    for (int i = 0; i < 8; ++i)
        wall.addVertex(float(i % 2) * 400.0f, float((i / 2) % 2) * 300.0f, float(i / 4) * 30.0f);
    // Corners go around each rectangle, 0, 1, 3, 2 and not 0, 1, 2, 3, which would cross over
    // itself.
    wall.addIndices(material("wallmat"), {0, 1, 3, 2, 4, 6, 7, 5});
    MeshObject floor(CategoryBuildingElement, KindFloor);
    for (int i = 0; i < 4; ++i)
        floor.addVertex(float(i % 2) * 400.0f, 0.0f, float(i / 2) * 400.0f);
    floor.addIndices(material("floormat"), {0, 2, 3, 0, 3, 1});
    MeshObject furniture(CategoryFurniture, KindFurniture);
    // The temporary byte array lives until the end of this statement, by which time material() has
    // copied the path.
    addCube(furniture, material("Mtl_7", path("model/9/wood.png").toUtf8().constData()));
    furniture.setPosition(100.0f, 0.0f, 50.0f);
    furniture.setRotation(0.0f, 30.0f, 0.0f);
    // Has no vertices or indices; it must neither upset the reader nor add to the counts.
    MeshObject empty(CategoryBuildingElement, KindRoom);

    exportRoom({&wall, &floor, &furniture, &empty});
    EXPECT_TRUE(m_problems.isEmpty());
    const AssimpInfo info = assimpInfo(path("Export/room/room.obj"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    // Two quads, two triangles and twelve triangles; one vertex per corner.
    EXPECT_EQ(info.faces, 2 + 2 + 12);
    EXPECT_EQ(info.vertices, 4 * 2 + 3 * 2 + 3 * 12);
    // The library's three materials and the reader's own default.
    EXPECT_EQ(info.materials, 4);
}

} // namespace

namespace {

// The "newmtl" names of a material library, each with the text of its "Kd" line.
std::vector<std::pair<QByteArray, QByteArray>> libraryColours(const QByteArray& mtl)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    for (const QByteArray& line : linesOf(mtl)) {
        // Property lines are indented with a tab, so they are trimmed before matching. A "Kd"
        // ahead of the first "newmtl" is skipped, since there is no entry to attach it to.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("newmtl "))
            out.push_back({trimmed.mid(7), QByteArray()});
        else if (trimmed.startsWith("Kd ") && !out.empty())
            out.back().second = trimmed.mid(3);
    }
    return out;
}

} // namespace

// Materials are told apart by content, not by name alone. The first "defmat" keeps its name, the
// blue one becomes "defmat_2", and the third, equal to the first, reuses "defmat" without a new
// entry.
TEST_F(COBJExporterTest, DifferentMaterialsOfOneNameKeepTheirOwnNamesAndColours)
{
    auto coloured = [](const char* name, float r, float g, float b) {
        MATERIAL3D m = material(name);
        m.setDiffuse(r, g, b);
        return m;
    };
    MeshObject wall(CategoryFurniture, KindFurniture);
    MeshObject floor(CategoryFurniture, KindFurniture);
    MeshObject again(CategoryFurniture, KindFurniture);
    addCube(wall, coloured("defmat", 1.0f, 0.0f, 0.0f));
    addCube(floor, coloured("defmat", 0.0f, 0.0f, 1.0f));
    addCube(again, coloured("defmat", 1.0f, 0.0f, 0.0f));
    const QByteArray obj = exportRoom({&wall, &floor, &again});
    EXPECT_TRUE(m_problems.isEmpty()) << m_problems.join('\n').toStdString();

    const auto library = libraryColours(m_mtl);
    const std::vector<std::pair<QByteArray, QByteArray>> expected = {{"defmat", "1.0000 0.0000 0.0000"},
                                                                     {"defmat_2", "0.0000 0.0000 1.0000"}};
    EXPECT_EQ(library, expected);
    EXPECT_EQ(linesStarting(obj, "usemtl "),
              (QList<QByteArray>{"usemtl defmat", "usemtl defmat_2", "usemtl defmat"}));

    const AssimpInfo info = assimpInfo(path("Export/room/room.obj"));
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    EXPECT_EQ(info.materials, 2 + 1);   // and the reader's own default
}
