/*
 * Builds 3DS byte streams from chunk helpers, or takes shared sample files, runs them through
 * `C3DSLoader`, and compares the resulting `tModel`, the exception text and the warning boxes with
 * expected values. The fixture gives each test a new temporary folder and a recorder in place of
 * the real warning box, so a failed load can be checked by both its exception and its box.
 * Hand-made streams mostly go through `write` and `loadBytes`; the truncation test feeds memory
 * directly. Texture tests call `loadTextures` only after a load and run without a GL context, so
 * they look at slots, paths and pending uploads. Tests on sample files skip or pass over data that
 * is absent.
 */
#include "models/C3DSLoader.h"

#include "Chunk3DS.h"
#include "mesh/tModel.h"
#include "platform/WarningBox.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

using namespace chunks3ds;

namespace {

struct Box {
    QString title;
    QString text;
    // Taken when the box arrives, by comparing the current thread with the one the application
    // object lives in.
    bool onGuiThread;
};

// Records warning boxes instead of showing them.
class RecordedBoxes
{
public:
    // Member order matters here. The lambda in `m_presenter` captures `this` and fills `boxes`,
    // and `m_installed` holds the address of `m_presenter`. Members are destroyed in reverse, so
    // the scope ends before the function and the list it leads to.
    std::vector<Box> boxes;

private:
    WarningPresenterFunction m_presenter{[this](const QString& title, const QString& text) {
        // Needs a living `QCoreApplication`, because `instance()` is dereferenced for every box.
        boxes.push_back({title, text, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }};
    WarningPresenter::Scope m_installed{&m_presenter};
};

// GoogleTest constructs this fixture anew for each test, so files and recorded boxes do not carry
// over from one test to the next. Tests that loop over several cases have to clear the boxes
// themselves.
class C3DSLoaderTest : public ::testing::Test
{
protected:
    // A fatal failure in `SetUp` keeps the test body from running, so no test writes to a folder
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the path in the local file name encoding, the form that `load` is given throughout.
    // An existing file of the same name is overwritten.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const QString path = m_dir.filePath(QString::fromStdString(name));
        // `std::ofstream` does not create folders, and some tests use names with subfolders such
        // as "model/123/chair.3ds".
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Binary mode keeps a 0x0A byte from being expanded to two bytes on Windows, which would
        // shift every chunk length after it.
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // The stream is closed when it goes out of scope here, so the bytes are on disk before the
        // caller opens the file.
        return QFile::encodeName(path).toStdString();
    }

    // Loads bytes written to a file; returns the exception text, empty on success.
    std::string loadBytes(C3DSLoader& loader, const std::string& bytes, const std::string& name = "m.3ds")
    {
        // Only `std::runtime_error` becomes a return value. Another exception type passes through
        // and fails the test.
        const std::string path = write(name, bytes);
        try {
            loader.load(path.c_str());
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return std::string();
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    RecordedBoxes m_boxes;
};

// In file axes, with z up. The loader turns (x, y, z) into (x, z, -y), so the corners become
// (0,0,0), (1,0,0) and (0,1,0), counter-clockwise when seen from +z.
const std::vector<Vec> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

// ---- Real files made by other programs ----------------------------------------------------

struct RealFile {
    const char* name;
    int meshes;  // -1: not checked
    int vertices;
    int faces;
    int texCoords;  // -1: not checked
    int materials;
};

class RealFileTest : public C3DSLoaderTest, public ::testing::WithParamInterface<RealFile>
{
};

// The face checks use fatal assertions because a bad index makes the model unusable, while the
// per-vertex checks go on after a failure. The totals are summed over all meshes, since the
// expected numbers are per file.
TEST_P(RealFileTest, ReadsTheCountsOfIndependentReadersAndFitsTheUnitBox)
{
    const RealFile& f = GetParam();
    const QString path = testpaths::sharedTestData(QStringLiteral("3ds/") + QLatin1String(f.name));
    // Skipping lets the suite run where the shared files are not installed.
    if (!QFile::exists(path))
        GTEST_SKIP() << "shared test data not present: " << path.toStdString();

    C3DSLoader loader;
    ASSERT_NO_THROW(loader.load(QFile::encodeName(path).constData()));
    const tModel& m = *loader.model;
    if (f.meshes >= 0) {
        EXPECT_EQ(m.objectCount, f.meshes);
    }
    EXPECT_EQ(m.objectCount, int(m.objects.size()));
    EXPECT_EQ(m.materialCount, f.materials);
    EXPECT_EQ(m.materialCount, int(m.materials.size()));

    int vertices = 0, faces = 0, texCoords = 0;
    // The seeds lie far outside the unit box, so the first vertex replaces both limits on every
    // axis.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const t3DObject& o : m.objects) {
        vertices += o.vertexCount;
        faces += o.faceCount;
        texCoords += o.texCoordCount;
        for (int i = 0; i < o.vertexCount; ++i) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], o.vertices[i][a]);
                hi[a] = std::max(hi[a], o.vertices[i][a]);
            }
            EXPECT_NEAR(vectorLength(o.normals[i]), 1.0f, 1e-5f) << o.name << " vertex " << i;
        }
        for (int k = 0; k < o.faceCount; ++k) {
            for (int c = 0; c < 3; ++c)
                ASSERT_LT(o.faces[k].vertexIndex[c], o.vertexCount);
            // Without material records the faces still carry index 0, so the limit is at least 1.
            // RotatingCube.3DS, with 0 materials, depends on this.
            ASSERT_LT(o.faces[k].materialIndex, std::max(1, m.materialCount));
        }
    }
    EXPECT_EQ(vertices, f.vertices);
    EXPECT_EQ(faces, f.faces);
    if (f.texCoords >= 0) {
        EXPECT_EQ(texCoords, f.texCoords);
    }

    // Centred at the origin with the largest side 1 long.
    float largest = 0.0f;
    for (int a = 0; a < 3; ++a) {
        // The centre of an axis is (lo + hi) / 2, so a sum of zero means the model is centred on
        // it. A flat or short side is fine, as only the largest side has to reach 1.
        EXPECT_NEAR(lo[a] + hi[a], 0.0f, 1e-5f) << "axis " << a;
        largest = std::max(largest, hi[a] - lo[a]);
    }
    EXPECT_NEAR(largest, 1.0f, 1e-5f);
    EXPECT_TRUE(m_boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(SharedFiles, RealFileTest,
                         ::testing::Values(RealFile{"test1.3ds", 9, 288, 108, 288, 3},
                                           RealFile{"fels.3ds", 1, 386, 768, 0, 1},
                                           RealFile{"cubes_with_alpha.3DS", 5, 130, 60, -1, 5},
                                           RealFile{"cube_with_diffuse_texture.3DS", -1, 32, 12, -1, 1},
                                           RealFile{"RotatingCube.3DS", -1, 26, 12, -1, 0}),
                         [](const ::testing::TestParamInfo<RealFile>& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "test1.3ds" becomes "test1_3ds". The results
                             // must also differ from each other within the suite.
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 // The cast is needed because `std::isalnum` is undefined for
                                 // negative values other than EOF, and plain `char` may be signed.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return n;
                         });

// ---- The three failures of the format ------------------------------------------------------

TEST_F(C3DSLoaderTest, FailuresShowTheirBoxAndThrowItsText)
{
    struct Case {
        const char* what;
        std::string bytes;  // empty name: no file at all
        // This flag, not empty `bytes`, decides that nothing is written. A file of zero bytes
        // exists and gives the "not a 3DS model" text, while an absent one gives "not found".
        bool noFile;
        const char* title;
        QString text;  // %1 is the path
    };
    const std::string good = file({mesh("a", kTriangle, {{0, 1, 2}})});
    std::string notPrimary = good;
    // Chunk identifiers are stored low byte first, so this turns the leading 0x4D4D into 0x4D4C
    // and leaves everything else valid.
    notPrimary[0] = 0x4C;
    const std::vector<Case> cases = {
        {"missing file", "", true, "错误", QStringLiteral("找不到模型文件：%1")},
        {"empty file", "", false, "错误", QStringLiteral("无法读取模型文件：%1 不是3DS模型。")},
        {"first chunk not primary", notPrimary, false, "错误", QStringLiteral("无法读取模型文件：%1 不是3DS模型。")},
        {"five bytes", good.substr(0, 5), false, "错误", QStringLiteral("无法读取模型文件：%1 不是3DS模型。")},
        {"version 4", file({mesh("a", kTriangle, {{0, 1, 2}})}, 4), false, "错误",
         QStringLiteral("无法读取模型文件：%1 的3DS版本高于3。")},
    };
    // The "five bytes" case ends inside the six-byte chunk header (two bytes of identifier, four
    // of length). It counts as not being a 3DS model rather than as a damaged one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.boxes.clear();
        const QString path = m_dir.filePath(QStringLiteral("case.3ds"));
        // All cases share one path, so the file of the previous case has to go before a case that
        // expects none.
        QFile::remove(path);
        if (!c.noFile)
            write("case.3ds", c.bytes);
        C3DSLoader loader;
        std::string thrown;
        try {
            loader.load(QFile::encodeName(path).constData());
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
        const QString expected = c.text.contains(QLatin1String("%1")) ? c.text.arg(path) : c.text;
        EXPECT_EQ(QString::fromStdString(thrown), expected);
        // Fatal, because the next lines index the first box. Exactly one box also shows that a
        // failure is not reported twice.
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(m_boxes.boxes[0].text, expected);
        // The path is stored in the model even when the load fails.
        EXPECT_EQ(loader.model->filePath, QFile::encodeName(path).toStdString());
    }
}

TEST_F(C3DSLoaderTest, VersionThreeAndNoVersionLoad)
{
    for (int version : {3, 1, -1}) {
        C3DSLoader loader;
        EXPECT_EQ(loadBytes(loader, file({mesh("a", kTriangle, {{0, 1, 2}})}, version)), "") << version;
        EXPECT_EQ(loader.model->objectCount, 1);
    }
    // Only the low 16 bits count.
    C3DSLoader loader;
    // Read as a full 32-bit number, 0x00050003 would be 327683 and rejected as higher than 3. Its
    // low half is 3.
    EXPECT_EQ(loadBytes(loader, file({mesh("a", kTriangle, {{0, 1, 2}})}, 0x00050003)), "");
    EXPECT_TRUE(m_boxes.boxes.empty());
}

// ---- Geometry ------------------------------------------------------------------------------

TEST_F(C3DSLoaderTest, TurnsZUpIntoYUpBeforeTheUnitBox)
{
    C3DSLoader loader;
    // The sides after the axis change are 2, 6 and 4. All three axes are divided by the same 6, so
    // proportions are kept. The mesh has no faces, and its vertices are still fitted.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", {{1, 2, 3}, {-1, -2, -3}}, {})})), "");
    const t3DObject& o = loader.model->objects[0];
    // (1, 2, 3) becomes (1, 3, -2); the box is centred already and 6 long.
    EXPECT_FLOAT_EQ(o.vertices[0].x, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(o.vertices[0].y, 3.0f / 6.0f);
    EXPECT_FLOAT_EQ(o.vertices[0].z, -2.0f / 6.0f);
}

TEST_F(C3DSLoaderTest, FitsTheWholeModelIntoTheUnitBox)
{
    // After the axis change: x 0..200, y 0..100, z -50..50, spread over two meshes.
    C3DSLoader loader;
    // The points become (0, 0, -50) and (200, 100, 50), so the centre is (100, 50, 0) and the
    // largest side 200. The first ends at (-100, -50, -50) / 200. Each mesh is a single point by
    // itself, so fitting them one by one would put both at the origin.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", {{0, 50, 0}}, {}), mesh("b", {{200, -50, 100}}, {})})), "");
    const tModel& m = *loader.model;
    const CVector3 a = m.objects[0].vertices[0];
    const CVector3 b = m.objects[1].vertices[0];
    EXPECT_FLOAT_EQ(a.x, -0.5f);
    EXPECT_FLOAT_EQ(a.y, -0.25f);
    EXPECT_FLOAT_EQ(a.z, -0.25f);
    EXPECT_FLOAT_EQ(b.x, 0.5f);
    EXPECT_FLOAT_EQ(b.y, 0.25f);
    EXPECT_FLOAT_EQ(b.z, 0.25f);
}

TEST_F(C3DSLoaderTest, AModelThatIsOnePointIsOnlyCentred)
{
    C3DSLoader loader;
    // All three sides of the box are zero here, so dividing by the largest would give NaN. The
    // vertices are compared exactly because subtracting the centre must leave plain zeros.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {{0, 1, 2}})})), "");
    const t3DObject& o = loader.model->objects[0];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.vertices[i].x, 0.0f);
        EXPECT_EQ(o.vertices[i].y, 0.0f);
        EXPECT_EQ(o.vertices[i].z, 0.0f);
        // The face has no area and so no direction of its own. Only finite values are required,
        // not a particular normal.
        EXPECT_TRUE(std::isfinite(o.normals[i].x) && std::isfinite(o.normals[i].y) && std::isfinite(o.normals[i].z));
    }
}

TEST_F(C3DSLoaderTest, VertexNormalsAreTheUnitSumOfTheCounterClockwiseFaceNormals)
{
    // Scene corners (0,0,0), (1,0,0), (0,1,0) are file points (0,0,0), (1,0,0), (0,0,1).
    C3DSLoader loader;
    // The edges from corner 0 are (1,0,0) and (0,1,0), whose cross product is (0,0,1). Reversing
    // either the winding or the sign in the axis change would turn the normal to -z.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", kTriangle, {{0, 1, 2}})})), "");
    const t3DObject& o = loader.model->objects[0];
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(o.normals[i].x, 0.0f);
        EXPECT_FLOAT_EQ(o.normals[i].y, 0.0f);
        EXPECT_FLOAT_EQ(o.normals[i].z, 1.0f);
    }
}

TEST_F(C3DSLoaderTest, SharedVerticesAverageTheirFacesAndAFaceCountsOnce)
{
    // Two faces folded 90 degrees along the shared edge (1, 2); a third, degenerate face names
    // vertex 0 twice and adds nothing but a count.
    // Scene points: 0 (0,0,0), 1 (1,0,0), 2 (0,1,0) in the z = 0 plane (normal +z) and
    // 3 (0,1,-1)... built from file points (x, -z, y).
    const std::vector<Vec> v = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}};
    C3DSLoader loader;
    // After the axis change vertices 1, 3 and 2 are (1,0,0), (1,1,0) and (0,1,0), so the second
    // face lies in the plane of the first with the same winding. The third face has all its
    // corners at vertex 4 and gives a zero cross product.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", v, {{0, 1, 2}, {1, 3, 2}, {4, 4, 4}})})), "");
    const t3DObject& o = loader.model->objects[0];
    // Faces 0 and 1 are coplanar (normal +z): the shared vertices keep +z.
    for (int i : {1, 2}) {
        EXPECT_FLOAT_EQ(o.normals[i].z, 1.0f) << i;
        EXPECT_FLOAT_EQ(o.normals[i].x, 0.0f) << i;
    }
    // Vertex 4 is named only by a face without area: a finite unit normal, not NaN.
    EXPECT_NEAR(vectorLength(o.normals[4]), 1.0f, 1e-6f);

    // Two perpendicular faces sharing an edge: the normal of the shared corners is the unit
    // bisector of (0,0,1) and (0,1,0).
    const std::vector<Vec> bent = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    C3DSLoader loader2;
    // Vertex 3 becomes (0,0,1), so face {0, 3, 1} has the normal (0,0,1) x (1,0,0) = (0,1,0). Both
    // faces have the same area, so the sum points along (0,1,1) with or without weighting by area,
    // and each part is 1 / sqrt(2) after scaling to length 1.
    ASSERT_EQ(loadBytes(loader2, file({mesh("b", bent, {{0, 1, 2}, {0, 3, 1}})}), "b.3ds"), "");
    const t3DObject& b = loader2.model->objects[0];
    const float h = 1.0f / std::sqrt(2.0f);
    for (int i : {0, 1}) {
        EXPECT_NEAR(b.normals[i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(b.normals[i].y, h, 1e-6f);
        EXPECT_NEAR(b.normals[i].z, h, 1e-6f);
    }
    // Vertex 3 belongs to the second face alone, so it keeps that face's normal unmixed.
    EXPECT_NEAR(b.normals[3].y, 1.0f, 1e-6f);
}

// Large files take their arrays from one arena of fresh memory; what they read is the same, bit
// for bit, and the arrays outlive the reader.
TEST_F(C3DSLoaderTest, LargeFilesReadTheSameAsSmallOnes)
{
    std::vector<Vec> vertices;
    std::vector<std::pair<float, float>> coords;
    // Gives 1600 vertices and 39 * 39 * 2 = 3042 faces. Both counts and the highest vertex index,
    // 1599, fit the format's 16-bit fields.
    constexpr int n = 40;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // The ripple gives neighbouring faces different normals and coordinates that are not
            // round numbers, so a difference in the arithmetic would show in the bitwise
            // comparison.
            vertices.push_back({float(i), float(j), 0.3f * std::sin(0.4f * float(i)) * float(j)});
            coords.push_back({float(i) / float(n), float(j) / float(n)});
        }
    }
    std::vector<Tri> faces;
    FaceGroup wood{"Wood", {}};
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const auto v = [](int a, int b) { return std::uint16_t(b * n + a); };
            // Taken before the two faces of the cell are added, so the group holds the even face
            // numbers 0, 2, 4 and so on. The odd faces stay outside any group.
            wood.faces.push_back(std::uint16_t(faces.size()));
            faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            faces.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    }
    const Chunk3DS grid = mesh("grid", vertices, faces, {wood}, coords);
    // The same model with 400 KB of a chunk kind the reader passes over.
    const std::string small = file({material("Wood"), grid});
    // The filler stands between the material and the mesh, so the reader has to step over it by
    // its length to reach the mesh at all.
    const std::string large = file({material("Wood"), Chunk3DS(0x7777).raw(std::string(400 * 1024, 'x')), grid});
    // Keeps the two files on different sides of 256 KB: the filler alone takes the large one to
    // more than 400 KB. If the grid grows past this limit, the comparison no longer covers the
    // small-file path.
    ASSERT_LT(small.size(), std::size_t(256 * 1024));

    C3DSLoader a;
    ASSERT_EQ(loadBytes(a, small, "small.3ds"), "");
    std::shared_ptr<tModel> kept;
    {
        C3DSLoader b;
        ASSERT_EQ(loadBytes(b, large, "large.3ds"), "");
        // Sharing the model lets it outlive `b`, which is destroyed at the end of this block. All
        // reads and writes of `kept` below depend on the arrays belonging to the model and not to
        // the loader.
        kept = b.model;
    }
    const t3DObject& x = a.model->objects.at(0);
    const t3DObject& y = kept->objects.at(0);
    ASSERT_EQ(x.vertexCount, y.vertexCount);
    ASSERT_EQ(x.faceCount, y.faceCount);
    ASSERT_EQ(x.texCoordCount, y.texCoordCount);
    // `memcmp` is stricter than comparing floats: it tells 0.0 from -0.0 and accepts equal NaN
    // patterns.
    EXPECT_EQ(std::memcmp(x.vertices.get(), y.vertices.get(), sizeof(CVector3) * std::size_t(x.vertexCount)), 0);
    EXPECT_EQ(std::memcmp(x.normals.get(), y.normals.get(), sizeof(CVector3) * std::size_t(x.vertexCount)), 0);
    EXPECT_EQ(std::memcmp(x.texCoords.get(), y.texCoords.get(), sizeof(tTexCoord) * std::size_t(x.texCoordCount)), 0);
    for (int f = 0; f < x.faceCount; ++f) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(x.faces[f].vertexIndex[k], y.faces[f].vertexIndex[k]);
        EXPECT_EQ(x.faces[f].materialIndex, y.faces[f].materialIndex);
        // These fields do not come from the file. They must start at zero in arena memory too,
        // because later code fills them in.
        EXPECT_EQ(y.faces[f].neighbour[0], 0);
        EXPECT_EQ(y.faces[f].plane[3], 0.0f);
        EXPECT_FALSE(y.faces[f].lit);
    }
    // The kept arrays can still be written (the shadow code fills the faces).
    kept->objects[0].faces[x.faceCount - 1].plane[0] = 1.0f;
    // Writes to the last element, so the whole length of the array has to be writable.
    kept->objects[0].vertices[x.vertexCount - 1].x = 2.0f;
}

// ---- Materials and face groups ------------------------------------------------------------

TEST_F(C3DSLoaderTest, ReadsMaterialRecords)
{
    // Longer than the loader keeps: the check below expects the first 254 characters, cut off and
    // still terminated.
    const std::string longName(300, 'n');
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file({material("Wood", "WOOD.JPG", 25, 40), material(longName)})), "");
    const tModel& m = *loader.model;
    ASSERT_EQ(m.materialCount, 2);
    const tMaterialInfo& wood = *m.materials[0];
    EXPECT_STREQ(wood.name, "Wood");
    EXPECT_STREQ(wood.textureFile, "WOOD.JPG");
    EXPECT_EQ(wood.ambient[0], 10);
    EXPECT_EQ(wood.ambient[1], 20);
    EXPECT_EQ(wood.ambient[2], 30);
    // The gamma-corrected copy after the 24-bit colour does not replace it.
    EXPECT_EQ(wood.diffuse[0], 200);
    EXPECT_EQ(wood.diffuse[1], 100);
    EXPECT_EQ(wood.diffuse[2], 50);
    EXPECT_EQ(wood.specular[2], 255);
    EXPECT_EQ(wood.shininess, 25.0f);
    EXPECT_EQ(wood.transparency, 40.0f);
    EXPECT_EQ(std::string(m.materials[1]->name), longName.substr(0, 254));
    EXPECT_EQ(m.materials[1]->textureFile[0], '\0');
}

TEST_F(C3DSLoaderTest, PercentagesKeepTheLowByteOfTheIntegerForm)
{
    Chunk3DS mat(0xAFFF);
    // 0x0150 is 336. Its low byte 0x50 is 80, the shininess expected below.
    mat.add(Chunk3DS(0xA000).str("M")).add(percentage(0xA040, 0x0150));
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file({mat})), "");
    EXPECT_EQ(loader.model->materials[0]->shininess, 80.0f);
}

// Colour and percentage sub-chunks are read by their kind, whatever kind comes first.
TEST_F(C3DSLoaderTest, ColoursAndPercentagesAreReadByTheirKind)
{
    const float nan = std::nanf("");
    struct ColourCase {
        const char* what;
        Chunk3DS chunk;
        std::array<int, 3> expected;
    };
    const auto floats = [](std::uint16_t id, float r, float g, float b) { return Chunk3DS(id).f32(r).f32(g).f32(b); };
    const auto bytes = [](std::uint16_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Chunk3DS(id).u8(r).u8(g).u8(b);
    };
    // Floats are limited to 0..1, multiplied by 255 and rounded to the nearest: 0.5 gives 127.5
    // and so 128, 0.75 gives 191.25 and so 191. NaN becomes 0, which needs its own handling
    // because comparisons with NaN are false.
    const std::vector<ColourCase> colours = {
        {"float", floats(0x0010, 0.2f, 0.4f, 1.0f), {51, 102, 255}},
        {"gamma float", floats(0x0013, 0.0f, 0.5f, 0.75f), {0, 128, 191}},
        {"24-bit", bytes(0x0011, 1, 2, 3), {1, 2, 3}},
        {"gamma 24-bit", bytes(0x0012, 250, 128, 7), {250, 128, 7}},
        {"floats outside 0..1 and not a number", floats(0x0010, -1.0f, 2.0f, nan), {0, 255, 0}},
        {"unknown kind", bytes(0x0099, 9, 9, 9), {0, 0, 0}},
    };
    for (const ColourCase& c : colours) {
        SCOPED_TRACE(c.what);
        // The unknown kind shows that the first sub-chunk decides even when it cannot be read. The
        // 0.9 floats after it would give about 229, yet black is expected.
        Chunk3DS mat(0xAFFF);
        // A gamma-corrected copy after the first sub-chunk does not replace it.
        mat.add(Chunk3DS(0xA000).str("M"))
            .add(Chunk3DS(0xA020).add(c.chunk).add(floats(0x0013, 0.9f, 0.9f, 0.9f)));
        C3DSLoader loader;
        ASSERT_EQ(loadBytes(loader, file({mat})), "");
        // Points into the model's material record, so it is valid only while `loader` keeps the
        // model.
        const unsigned char* diffuse = loader.model->materials[0]->diffuse;
        // The outer parentheses keep the commas inside the braces from being taken as macro
        // argument separators.
        EXPECT_EQ((std::array<int, 3>{diffuse[0], diffuse[1], diffuse[2]}), c.expected);
    }

    struct PercentCase {
        const char* what;
        Chunk3DS chunk;
        float expected;
    };
    // Kind 0x0030 holds whole per cent and 0x0031 a fraction that is multiplied by 100, so 0.4
    // gives 40. Mixing them up would turn 40 per cent into 0.4.
    const std::vector<PercentCase> percentages = {
        {"whole percentage", Chunk3DS(0x0030).u16(25), 25.0f},
        {"float fraction", Chunk3DS(0x0031).f32(0.4f), 40.0f},
        {"float fraction, all", Chunk3DS(0x0031).f32(1.0f), 100.0f},
        {"float not a number", Chunk3DS(0x0031).f32(nan), 0.0f},
        {"unknown kind", Chunk3DS(0x0032).u16(25), 0.0f},
    };
    for (const PercentCase& c : percentages) {
        SCOPED_TRACE(c.what);
        Chunk3DS mat(0xAFFF);
        mat.add(Chunk3DS(0xA000).str("M")).add(Chunk3DS(0xA050).add(c.chunk));
        C3DSLoader loader;
        ASSERT_EQ(loadBytes(loader, file({mat})), "");
        EXPECT_FLOAT_EQ(loader.model->materials[0]->transparency, c.expected);
    }

    // A sub-chunk too short for its kind is a damaged file.
    for (const Chunk3DS& shortChunk : {Chunk3DS(0x0010).f32(0.5f).f32(0.5f), Chunk3DS(0x0011).u8(1).u8(2)}) {
        // Kind 0x0010 needs three floats, 12 bytes, and has 8. Kind 0x0011 needs three bytes and
        // has two. This fails the load, unlike an unknown kind, which just leaves zero.
        Chunk3DS mat(0xAFFF);
        mat.add(Chunk3DS(0xA000).str("M")).add(Chunk3DS(0xA010).add(shortChunk));
        C3DSLoader loader;
        EXPECT_NE(loadBytes(loader, file({mat})).find("已损坏"), std::string::npos);
    }
}

TEST_F(C3DSLoaderTest, FaceGroupsNameTheFacesMaterial)
{
    const std::vector<Vec> quad = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::vector<Tri> two = {{0, 1, 2}, {0, 2, 3}};
    C3DSLoader loader;
    // Materials are numbered in file order, so Glass is 0 and Wood is 1. The group in "known"
    // lists face 1 only, which leaves face 0 at the default.
    ASSERT_EQ(loadBytes(loader, file({material("Glass"), material("Wood", "wood.jpg"),
                                      mesh("known", quad, two, {{"Wood", {1}}}),
                                      mesh("plain", quad, two, {{"Glass", {0, 1}}}),
                                      mesh("unknown", quad, two, {{"Steel", {0, 1}}}),
                                      mesh("none", quad, two)})),
              "");
    const tModel& m = *loader.model;
    ASSERT_EQ(m.objectCount, 4);
    const t3DObject& known = m.objects[0];
    // The mesh takes the material its group names, and `hasTexture` follows from that record
    // having a picture name. Glass has none, hence false for "plain" below.
    EXPECT_EQ(known.materialIndex, 1);
    EXPECT_TRUE(known.hasTexture);
    EXPECT_EQ(known.faces[0].materialIndex, 0);
    EXPECT_EQ(known.faces[1].materialIndex, 1);
    EXPECT_EQ(m.objects[1].materialIndex, 0);
    EXPECT_FALSE(m.objects[1].hasTexture);
    // A group naming no record: the mesh gets -1 and its faces stay at 0.
    EXPECT_EQ(m.objects[2].materialIndex, -1);
    // The faces keep a usable index although the mesh is marked with -1, so code that indexes the
    // materials by face stays in range.
    EXPECT_EQ(m.objects[2].faces[0].materialIndex, 0);
    EXPECT_EQ(m.objects[2].faces[1].materialIndex, 0);
    EXPECT_EQ(m.objects[3].materialIndex, 0);
}

TEST_F(C3DSLoaderTest, AnUnknownGroupLeavesTheMeshAloneWithoutMaterialRecords)
{
    C3DSLoader loader;
    // The same unknown group name gives -1 when the file has material records. With none at all,
    // the mesh keeps its default 0.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", kTriangle, {{0, 1, 2}}, {{"Steel", {0}}})})), "");
    EXPECT_EQ(loader.model->objects[0].materialIndex, 0);
}

TEST_F(C3DSLoaderTest, ReadsMeshesWithTheirNamesAndTexCoordsAsTheyAre)
{
    C3DSLoader loader;
    // Two coordinates for three vertices are allowed, and values outside 0..1 are not wrapped or
    // clamped. All the numbers are exact in binary, so plain equality works below.
    ASSERT_EQ(loadBytes(loader, file({mesh("table_Shadow", kTriangle, {{0, 1, 2}}, {}, {{0.25f, 2.0f}, {-1.0f, 0.5f}})})),
              "");
    const t3DObject& o = loader.model->objects[0];
    EXPECT_STREQ(o.name, "table_Shadow");
    EXPECT_EQ(o.vertexCount, 3);
    EXPECT_EQ(o.faceCount, 1);
    ASSERT_EQ(o.texCoordCount, 2);
    EXPECT_EQ(o.texCoords[0].u, 0.25f);
    EXPECT_EQ(o.texCoords[0].v, 2.0f);
    EXPECT_EQ(o.texCoords[1].u, -1.0f);
}

TEST_F(C3DSLoaderTest, TheKeyframerEndsReadingOfItsChunk)
{
    Chunk3DS editor(0x3D3D);
    editor.add(Chunk3DS(0x3D3E).u32(3)).add(mesh("a", kTriangle, {{0, 1, 2}}));
    Chunk3DS primary(0x4D4D);
    // The keyframer chunk comes before the editor data in the same parent. Reading stops there, so
    // neither the mesh nor a master scale is seen.
    primary.add(Chunk3DS(0xB000).add(Chunk3DS(0xB00A).u16(5))).add(editor);
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, primary.bytes()), "");
    EXPECT_EQ(loader.model->objectCount, 0);
    EXPECT_EQ(loader.model->masterScale, 0.0f);

    // Master scale and a keyframer after the editor data.
    Chunk3DS editor2(0x3D3D);
    // The 0x3D3E chunk has to come first, because the first chunk of the editor data is passed
    // over. With the master scale in front, the scale would stay 0.
    editor2.add(Chunk3DS(0x3D3E).u32(3)).add(Chunk3DS(0x0100).f32(2.5f)).add(mesh("a", kTriangle, {{0, 1, 2}}));
    Chunk3DS primary2(0x4D4D);
    // With the order reversed, the editor data is read completely before the keyframer ends the
    // chunk.
    primary2.add(editor2).add(Chunk3DS(0xB000));
    C3DSLoader loader2;
    ASSERT_EQ(loadBytes(loader2, primary2.bytes(), "k2.3ds"), "");
    EXPECT_EQ(loader2.model->objectCount, 1);
    EXPECT_EQ(loader2.model->masterScale, 2.5f);
}

TEST_F(C3DSLoaderTest, TheFirstChunkOfTheEditorDataIsPassedOverWhateverItIs)
{
    Chunk3DS editor(0x3D3D);
    // The same mesh twice under different names shows which one was dropped. Editor data built by
    // hand therefore needs some chunk in front of the first one that matters.
    editor.add(mesh("first", kTriangle, {{0, 1, 2}})).add(mesh("second", kTriangle, {{0, 1, 2}}));
    Chunk3DS primary(0x4D4D);
    primary.add(editor);
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, primary.bytes()), "");
    ASSERT_EQ(loader.model->objectCount, 1);
    EXPECT_STREQ(loader.model->objects[0].name, "second");
}

// ---- Damaged files -------------------------------------------------------------------------

TEST_F(C3DSLoaderTest, DamagedFilesFailCleanly)
{
    const std::string good = file({material("M"), mesh("a", kTriangle, {{0, 1, 2}}, {{"M", {0}}})});

    std::string primaryTooLong = good;
    // Byte 2 is the low byte of the length, so the chunk claims one byte more than the file has.
    // This relies on the byte not being 0xFF, where adding one would wrap to 0 and shorten the
    // chunk instead.
    primaryTooLong[2] = char(primaryTooLong[2] + 1);

    Chunk3DS shortChunk(0x3D3D);
    // A length counts the six-byte header, so 3 is impossible. A reader that advanced by it would
    // land inside the same header.
    shortChunk.add(Chunk3DS(0x3D3E).u32(3)).add(Chunk3DS(0x1234).lieAboutLength(3));
    Chunk3DS overrun(0x3D3D);
    overrun.add(Chunk3DS(0x3D3E).u32(3)).add(Chunk3DS(0x4000).str("x").lieAboutLength(5000));

    Chunk3DS tooManyVertices(0x4110);
    // A count of 1000 needs 12000 bytes of coordinates, and 12 follow.
    tooManyVertices.u16(1000).f32(1).f32(2).f32(3);
    Chunk3DS tooManyFaces(0x4120);
    // Two faces need 16 bytes, four 16-bit numbers each, and only one face follows.
    tooManyFaces.u16(2).u16(0).u16(1).u16(2).u16(0);
    Chunk3DS tooManyCoords(0x4140);
    // Nine pairs need 72 bytes, and 8 follow.
    tooManyCoords.u16(9).f32(0).f32(0);

    std::vector<Vec> tri = kTriangle;
    Chunk3DS deep(0x3D3D);
    {
        // Editor data nested far deeper than any real file.
        Chunk3DS inner(0x3D3D);
        // Each level starts with a small chunk because the first one is passed over. Without it
        // the nested editor data would be skipped and the depth limit not reached.
        inner.add(Chunk3DS(0x3D3E));
        for (int i = 0; i < 200; ++i) {
            Chunk3DS outer(0x3D3D);
            outer.add(Chunk3DS(0x3D3E)).add(inner);
            // Each round wraps everything built so far, so the result has 201 levels of editor
            // data.
            inner = outer;
        }
        deep = inner;
    }
    Chunk3DS deepPrimary(0x4D4D);
    deepPrimary.add(deep);

    // Puts an array chunk where the reader looks for it, inside a mesh chunk of a named object, so
    // the case fails on the array's count and not on its position.
    auto object = [](const Chunk3DS& inner) { return Chunk3DS(0x4000).str("o").add(Chunk3DS(0x4100).add(inner)); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Indices count as damage too: with three vertices, corner 3 is one past the end, and with one
    // face, group entry 1 is. The other cases are lengths that disagree with their surroundings or
    // data missing from a chunk.
    const std::vector<Case> cases = {
        {"primary longer than the file", primaryTooLong},
        {"cut inside a mesh", good.substr(0, good.size() - 7)},
        {"chunk shorter than its header", Chunk3DS(0x4D4D).add(shortChunk).bytes()},
        {"chunk running past its parent", Chunk3DS(0x4D4D).add(overrun).bytes()},
        {"trailing bytes shorter than a header", Chunk3DS(0x4D4D).add(Chunk3DS(0x0002).u32(3)).raw("abc").bytes()},
        {"vertex count beyond the chunk", file({object(tooManyVertices)})},
        {"face count beyond the chunk", file({object(tooManyFaces)})},
        {"texture coordinates beyond the chunk", file({object(tooManyCoords)})},
        {"face naming a missing vertex", file({mesh("a", tri, {{0, 1, 3}})})},
        {"face group naming a missing face", file({material("M"), mesh("a", tri, {{0, 1, 2}}, {{"M", {1}}})})},
        {"version chunk without its number", Chunk3DS(0x4D4D).add(Chunk3DS(0x0002).u16(3)).bytes()},
        {"colour without its bytes",
         file({Chunk3DS(0xAFFF).add(Chunk3DS(0xA010).add(Chunk3DS(0x0011).u8(1)))})},
        {"nesting too deep", deepPrimary.bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.boxes.clear();
        C3DSLoader loader;
        // Called here for the path that the expected message contains. `loadBytes` writes the same
        // bytes to the same name again.
        const std::string path = write("bad.3ds", c.bytes);
        const std::string thrown = loadBytes(loader, c.bytes, "bad.3ds");
        const QString expected =
            QStringLiteral("无法读取模型文件：%1 已损坏或不完整。").arg(QFile::decodeName(path.c_str()));
        EXPECT_EQ(QString::fromStdString(thrown), expected);
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].title, QStringLiteral("错误"));
    }
}

TEST_F(C3DSLoaderTest, TruncatedFilesNeverCrash)
{
    std::vector<std::string> files = {file({material("Glass", "GLASS.PNG", 10, 20), material("Wood"),
                                            mesh("a", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                                                 {{0, 1, 2}, {0, 2, 3}}, {{"Glass", {0}}, {"Wood", {1}}},
                                                 {{0, 0}, {1, 0}, {1, 1}, {0, 1}})})};
    for (const char* name : {"test1.3ds", "fels.3ds", "cubes_with_alpha.3DS", "cube_with_diffuse_texture.3DS",
                             "RotatingCube.3DS"}) {
        QFile f(testpaths::sharedTestData(QStringLiteral("3ds/") + QLatin1String(name)));
        // Sample files that are absent are left out without a word; the built file at the front
        // keeps the test meaningful.
        if (f.open(QIODevice::ReadOnly))
            files.push_back(f.readAll().toStdString());
    }
    int failures = 0;
    int loads = 0;
    for (const std::string& whole : files) {
        // Starts with an empty buffer. The step of 97 lands at changing places within the records
        // and keeps the number of loads low.
        for (std::size_t cut = 0; cut < whole.size(); cut += 97) {
            std::string head = whole.substr(0, cut);
            // As cut, and with the primary chunk's length cut down to match, so that the reader
            // meets the cut deep inside the chunks.
            std::vector<std::string> variants = {head};
            // Shorter pieces have no complete length field to adjust, so they are tried only as
            // cut.
            if (head.size() >= 6) {
                const std::uint32_t n = std::uint32_t(head.size());
                // Writes the length low byte first into bytes 2 to 5. A cut at 291, which is
                // 0x123, gives 0x23, 0x01, 0, 0.
                for (int i = 0; i < 4; ++i)
                    head[std::size_t(2 + i)] = char((n >> (8 * i)) & 0xFF);
                variants.push_back(head);
            }
            for (const std::string& bytes : variants) {
                C3DSLoader loader;
                try {
                    loader.loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                          "cut.3ds");
                    ++loads;
                } catch (const std::runtime_error&) {
                    // Any other exception type leaves the loop and fails the test, and a bad
                    // memory access shows best when built with a sanitizer.
                    ++failures;
                }
            }
        }
    }
    // Every cut file either loads or fails with its box: nothing else happens.
    EXPECT_GT(failures, 0);
    // The boxes are not cleared between loads, so the total shows one box for each failure and
    // none for a load that succeeded.
    EXPECT_EQ(int(m_boxes.boxes.size()), failures);
    (void)loads;
}

TEST_F(C3DSLoaderTest, BytesAfterThePrimaryChunkAreIgnored)
{
    C3DSLoader loader;
    // The primary chunk's own length ends the model, so more bytes than it claims are accepted,
    // while fewer count as damage.
    ASSERT_EQ(loadBytes(loader, file({mesh("a", kTriangle, {{0, 1, 2}})}) + "trailing junk"), "");
    EXPECT_EQ(loader.model->objectCount, 1);
}

// ---- Textures without a GL context ---------------------------------------------------------

TEST_F(C3DSLoaderTest, PicturesAreFoundInTheModelFolderIgnoringCase)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // `QImage::save` does not create folders, so this has to come before it.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("model/123"))));
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("model/123/wood.jpg"))));

    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file({material("Plain"), material("Wood", "WOOD.JPG")}), "model/123/chair.3ds"), "");
    loader.loadTextures();
    const tModel& m = *loader.model;
    const QString expected = m_dir.filePath(QStringLiteral("model/123/wood.jpg"));
    // After `loadTextures` the record holds the full path as spelled on disk, no longer the name
    // from the model file.
    EXPECT_EQ(QFile::decodeName(m.materials[1]->textureFile), expected);
    EXPECT_EQ(m.materials[0]->textureFile[0], '\0');
    // The slot equals the material's index even without a picture, so the untextured first
    // material occupies entry 0 and Wood gets 1.
    EXPECT_EQ(m.materials[0]->textureSlot, 0);
    EXPECT_EQ(m.materials[1]->textureSlot, 1);
    // Without a GL context the picture is decoded and waits; no GL name exists yet.
    EXPECT_EQ(loader.pendingUploadCount(), 1);
    EXPECT_EQ(loader.getTextureIds().at(1), 0u);
    // The count covers the table entries in use, so that deleting that many frees every name.
    EXPECT_EQ(loader.getTextureIdCount(), 2);
    EXPECT_EQ(loader.getTextureIds().size(), C3DSLoader::TextureTableSize);

    // A second call finds the same file and leaves the record as it is.
    loader.loadTextures();
    // The record now holds a full path, not a bare name, so the second call must be able to
    // resolve its own result. The upload must not be queued twice either.
    EXPECT_EQ(QFile::decodeName(m.materials[1]->textureFile), expected);
    EXPECT_EQ(loader.pendingUploadCount(), 1);
    EXPECT_EQ(loader.getTextureIdCount(), 2);
}

TEST_F(C3DSLoaderTest, AMissingPictureStillGetsATexture)
{
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file({material("Gun", "BERETTA_.JPG")}), "guns/gun.3ds"), "");
    loader.loadTextures();
    // With no file to match, the path is the model's folder plus the name exactly as the model
    // spells it.
    EXPECT_EQ(QFile::decodeName(loader.model->materials[0]->textureFile),
              m_dir.filePath(QStringLiteral("guns/BERETTA_.JPG")));
    EXPECT_EQ(loader.pendingUploadCount(), 1);
    EXPECT_EQ(loader.getTextureIdCount(), 1);
}

TEST_F(C3DSLoaderTest, PictureNamesCannotLeadOutOfTheModelFolder)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Lies in the parent of "m", exactly where "../secret.png" would lead from the model's folder.
    // The second name tries the same with a backslash and other letter case.
    ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("secret.png"))));
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file({material("A", "../secret.png"), material("B", "..\\SECRET.PNG")}), "m/x.3ds"),
              "");
    loader.loadTextures();
    // Both still get the stand-in texture; neither picture outside the folder is used.
    EXPECT_EQ(loader.pendingUploadCount(), 2);
    EXPECT_EQ(loader.getTextureIdCount(), 2);
}

TEST_F(C3DSLoaderTest, RealModelWithUpperCaseTextureNameFindsItsLowerCaseFile)
{
    const QString path = testpaths::sharedTestData(QStringLiteral("3ds/cube_with_diffuse_texture.3DS"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "shared test data not present";
    C3DSLoader loader;
    loader.load(QFile::encodeName(path).constData());
    loader.loadTextures();
    ASSERT_EQ(loader.model->materialCount, 1);
    // Only the end is compared, because the folder of the shared data differs between machines.
    EXPECT_TRUE(QFile::decodeName(loader.model->materials[0]->textureFile).endsWith(QLatin1String("/3ds/test.png")));
}

TEST_F(C3DSLoaderTest, RealModelWithAMissingPictureKeepsItsTextures)
{
    const QString path = testpaths::sharedTestData(QStringLiteral("3ds/cubes_with_alpha.3DS"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "shared test data not present";
    C3DSLoader loader;
    loader.load(QFile::encodeName(path).constData());
    ASSERT_NO_THROW(loader.loadTextures());
    // Stays -1 if no record names the picture, which the fatal check after the loop reports before
    // the number is used.
    int beretta = -1;
    for (int i = 0; i < loader.model->materialCount; ++i) {
        if (QFile::decodeName(loader.model->materials[std::size_t(i)]->textureFile).endsWith(QLatin1String("/BERETTA_.JPG")))
            beretta = i;
        EXPECT_EQ(loader.model->materials[std::size_t(i)]->textureSlot, i);
    }
    ASSERT_GE(beretta, 0);
    // The absent picture is replaced by the stand-in: the slot still has a texture waiting.
    EXPECT_GE(loader.pendingUploadCount(), 1);
    EXPECT_GE(loader.getTextureIdCount(), beretta + 1);
    // A missing picture is not a load failure, so it raises no warning box.
    EXPECT_TRUE(m_boxes.boxes.empty());
}

TEST_F(C3DSLoaderTest, ModelsWithMoreMaterialsThanTheTableGetOneEntryEach)
{
    std::vector<Chunk3DS> many;
    // 130 is meant to exceed `C3DSLoader::TextureTableSize`, the size of the table for small
    // models. It has to stay above that constant for the table to grow.
    for (int i = 0; i < 130; ++i)
        many.push_back(material("M" + std::to_string(i), "p.png"));
    C3DSLoader loader;
    ASSERT_EQ(loadBytes(loader, file(many)), "");
    loader.loadTextures();
    EXPECT_EQ(loader.getTextureIds().size(), 130);
    // The last slot is 129, so the count is 130 even though "p.png" does not exist and every
    // material gets a replacement.
    EXPECT_EQ(loader.getTextureIdCount(), 130);
    EXPECT_EQ(loader.model->materials[129]->textureSlot, 129);
}

// ---- Threads -------------------------------------------------------------------------------

TEST_F(C3DSLoaderTest, ABoxAskedForOnALoaderThreadIsShownOnTheGuiThread)
{
    // The first two bytes are not the primary identifier, so this fails as "not a 3DS model" and
    // not as damaged.
    const std::string path = write("bad.3ds", "not a model at all");
    std::string thrown;
    std::thread worker([&] {
        C3DSLoader loader;
        try {
            loader.load(path.c_str());
        } catch (const std::runtime_error& e) {
            thrown = e.what();
        }
    });
    // `thrown` is written by the worker without a lock. Joining first makes it complete and
    // visible here.
    worker.join();
    EXPECT_NE(QString::fromStdString(thrown).indexOf(QStringLiteral("不是3DS模型")), -1) << thrown;
    // The loader went on without waiting for the box; the box comes with the GUI thread's events.
    EXPECT_TRUE(m_boxes.boxes.empty());
    // Has to run on the application's thread, where the queued box is waiting. Until then the list
    // stays empty, as checked just before.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_TRUE(m_boxes.boxes[0].onGuiThread);
    EXPECT_EQ(m_boxes.boxes[0].text.toStdString(), thrown);
}

} // namespace
