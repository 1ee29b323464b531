// Models beyond the model bounds are refused by both 3DS readers, with a message naming the file,
// before anything is made from them; models within the bounds read as before.
#include "models/ModelLimits.h"

#include "Chunk3DS.h"
#include "mesh/tModel.h"
#include "models/C3DSLoader.h"
#include "models/L3DS.h"
#include "platform/WarningBox.h"
#include "support/LargeModels3DS.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>

using namespace chunks3ds;

namespace {

// ---- Counting ------------------------------------------------------------------------------

TEST(ModelCensus, CountsWhatTheReadersWouldMakeWithoutReadingAValue)
{
    // Mesh a gives 3 vertices, 1 face and 3 texture coordinates; mesh b gives 4 vertices, 2 faces
    // and none. The totals are 7, 3 and 3.
    const std::string bytes = file({
        material("wood"),
        material("cloth"),
        mesh("a", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}, {}, {{0, 0}, {1, 0}, {0, 1}}),
        mesh("b", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {{0, 1, 2}, {1, 3, 2}}),
    });
    const ModelLimits::Counts c =
        ModelLimits::count3DS(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(c.faces, 3);
    EXPECT_EQ(c.vertices, 7);
    EXPECT_EQ(c.texCoords, 3);
    EXPECT_EQ(c.meshes, 2);
    EXPECT_EQ(c.materials, 2);
}

TEST(ModelCensus, DamagedAndForeignBytesCountNothingBeyondTheDamage)
{
    // One vertex used for all three corners is enough here, because counting depends on the stated
    // sizes and not on the shape.
    const std::string sound = file({mesh("a", {{0, 0, 0}}, {{0, 0, 0}})});
    const auto count = [](const std::string& bytes) {
        return ModelLimits::count3DS(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    };
    EXPECT_EQ(count(sound).faces, 1);
    // Cut anywhere, or with a main chunk that claims more than the bytes: nothing is read past
    // the end (the sanitizers watch), and never more is counted than the whole file has.
    for (std::size_t cut = 0; cut < sound.size(); ++cut)
        EXPECT_LE(count(sound.substr(0, cut)).faces, 1) << cut;
    // Text without a 3DS header counts as an empty model and raises no error, so a zero count does
    // not prove a sound file.
    EXPECT_EQ(count("not a model").faces, 0);
    // The size claims 100 bytes behind a null pointer, so the pointer has to be tested by itself
    // and not inferred from the size.
    EXPECT_EQ(ModelLimits::count3DS(nullptr, 100).faces, 0);
}

// ---- Messages ------------------------------------------------------------------------------

TEST(ModelRefusal, NamesTheFileAndTheFirstBoundPassed)
{
    // Used as text for the message; no file of this name is needed.
    const QString path = QStringLiteral("model/2000001/2000001.3DS");
    // Every count sits exactly on its bound, and the empty refusal below shows that the bounds
    // themselves are still allowed.
    ModelLimits::Counts atBounds;
    atBounds.faces = ModelLimits::maxFaces;
    atBounds.vertices = ModelLimits::maxVertices;
    atBounds.texCoords = ModelLimits::maxVertices;
    atBounds.meshes = ModelLimits::maxMeshes;
    atBounds.materials = ModelLimits::maxMaterials;
    EXPECT_TRUE(ModelLimits::refusal(path, atBounds).isEmpty());
    EXPECT_TRUE(ModelLimits::fileRefusal(path, ModelLimits::maxFileBytes).isEmpty());

    struct Case {
        // Pushes a single count one past its bound, so the message can come from that bound alone.
        std::function<void(ModelLimits::Counts&)> beyond;
        QString message;
    };
    const Case cases[] = {
        {[](ModelLimits::Counts& c) { c.faces += 1; },
         QStringLiteral("模型过大：model/2000001/2000001.3DS 有 1000001 个面，最多可有 1000000 个。")},
        {[](ModelLimits::Counts& c) { c.vertices += 1; },
         QStringLiteral("模型过大：model/2000001/2000001.3DS 有 1000001 个顶点，最多可有 1000000 个。")},
        {[](ModelLimits::Counts& c) { c.texCoords += 1; },
         QStringLiteral("模型过大：model/2000001/2000001.3DS 有 1000001 个纹理坐标，最多可有 1000000 个。")},
        {[](ModelLimits::Counts& c) { c.meshes += 1; },
         QStringLiteral("模型过大：model/2000001/2000001.3DS 有 10001 个网格，最多可有 10000 个。")},
        {[](ModelLimits::Counts& c) { c.materials += 1; },
         QStringLiteral("模型过大：model/2000001/2000001.3DS 有 1001 种材质，最多可有 1000 种。")},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, or the excess of an earlier one would remain and be reported
        // first.
        ModelLimits::Counts counts = atBounds;
        c.beyond(counts);
        EXPECT_EQ(ModelLimits::refusal(path, counts), c.message);
    }
    // Sizes are given in units of 1024 x 1024 bytes with one decimal, while the bound is printed
    // as a whole number.
    EXPECT_EQ(ModelLimits::fileRefusal(path, 210LL * 1024 * 1024),
              QStringLiteral("模型文件过大：model/2000001/2000001.3DS 有 210.0 MB，最大可为 64 MB。"));
}

// ---- Both readers --------------------------------------------------------------------------

// The hostile files, each a sound model but for one bound.
struct Hostile {
    // Becomes part of the test's name, where Google Test accepts letters, digits and underscores
    // but no spaces.
    const char* name;
    // Returns false when the file could not be written, which ends the set-up before a reader is
    // tried.
    std::function<bool(const std::string& path)> write;
    // The message, %1 standing for the file's path.
    QString message;
};

// A mesh states its counts in 16 bits, at most 65,535, so passing a million takes several meshes.
// Each entry stays within the other bounds: the 10,001 meshes hold one vertex and one face apiece,
// and the vertex case has no faces.
const Hostile kHostile[] = {
    // Sixteen meshes of 65,535 faces: 1,048,560 faces on 8 MB of holes.
    {"faces", [](const std::string& p) { return largemodels::writeModel(p, 16, 1, 65535); },
     QStringLiteral("模型过大：%1 有 1048560 个面，最多可有 1000000 个。")},
    {"vertices", [](const std::string& p) { return largemodels::writeModel(p, 16, 65535, 0); },
     QStringLiteral("模型过大：%1 有 1048560 个顶点，最多可有 1000000 个。")},
    {"meshes", [](const std::string& p) { return largemodels::writeModel(p, 10001, 1, 1); },
     QStringLiteral("模型过大：%1 有 10001 个网格，最多可有 10000 个。")},
    {"materials", [](const std::string& p) { return largemodels::writeModel(p, 1, 1, 1, 1001); },
     QStringLiteral("模型过大：%1 有 1001 种材质，最多可有 1000 种。")},
    // One triangle, then holes to 65 MiB.
    {"file", [](const std::string& p) { return largemodels::writePaddedModel(p, 65ull << 20); },
     QStringLiteral("模型文件过大：%1 有 65.0 MB，最大可为 64 MB。")},
};

// Writes the file of the current case and collects the warnings raised while it is read, so both
// readers meet the same file and the same expected text.
class ModelBoundsTest : public ::testing::TestWithParam<Hostile>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder's name is not ASCII, so the path has to survive the change to the file
        // system's encoding and back into the message.
        path = QFile::encodeName(dir.filePath(QStringLiteral("过大/model.3ds"))).toStdString();
        // The folder has to exist before the model is written into it; the line above merely
        // composed the path.
        ASSERT_EQ(::mkdir(QFile::encodeName(dir.filePath(QStringLiteral("过大"))).constData(), 0755), 0);
        ASSERT_TRUE(GetParam().write(path));
        // The path is decoded again from the bytes handed to the readers, so the expected text
        // names the file as they were given it.
        expected = GetParam().message.arg(QFile::decodeName(path.c_str()));
    }

    QTemporaryDir dir;
    std::string path;
    QString expected;
    QStringList titles, texts;
    // Records the box's title and text for the tests to compare.
    WarningPresenterFunction presenter{[this](const QString& title, const QString& text) {
        titles << title;
        texts << text;
    }};
    // Declared after the presenter it points to. Members are destroyed in reverse order, so the
    // scope ends while the presenter still exists.
    WarningPresenter::Scope presenterScope{&presenter};
};

// This reader reports a refusal twice, by a warning box and by an exception with the same text.
TEST_P(ModelBoundsTest, TheReaderRefusesWithItsBoxBeforeMakingAnything)
{
    C3DSLoader loader;
    // Stays empty when nothing is thrown, so a load that wrongly succeeds fails the comparison
    // below.
    std::string thrown;
    try {
        loader.load(path.c_str());
    } catch (const std::runtime_error& e) {
        thrown = e.what();
    }
    EXPECT_EQ(QString::fromStdString(thrown), expected);
    // Comparing whole lists also checks that exactly one box was raised.
    EXPECT_EQ(titles, QStringList{QStringLiteral("模型过大")});
    EXPECT_EQ(texts, QStringList{expected});
    // Refused before the parser ran: no mesh or material record was made.
    EXPECT_TRUE(loader.model->objects.empty());
    EXPECT_TRUE(loader.model->materials.empty());
}

// Here the refusal is a false return with the text in errorString, and no exception is expected.
TEST_P(ModelBoundsTest, TheCacheReaderRefusesWithTheSameMessage)
{
    L3DS reader;
    EXPECT_FALSE(reader.loadFile(path.c_str()));
    EXPECT_EQ(QString::fromStdString(reader.errorString()), expected);
    EXPECT_EQ(reader.getMeshCount(), 0u);
    EXPECT_EQ(reader.getMaterialCount(), 0u);
}

// Names the tests after their case, so a failure reads as faces or vertices and not as a number.
INSTANTIATE_TEST_SUITE_P(Bounds, ModelBoundsTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// Within the bounds the same writer's models read: the refusals above are the bounds, not the
// shape of the files.
TEST(ModelWithinBounds, ModelsAtTheEdgeOfEachCountRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("m.3ds"))).toStdString();
    WarningPresenterFunction silent{nullptr};
    WarningPresenter::Scope scope(&silent);
    struct Case {
        int meshes;
        // As wide as the counts in the file, so one mesh cannot ask for more than 65,535 of
        // either.
        std::uint16_t vertices, faces;
        int materials;
    };
    // 10,000 meshes and 1,000 materials lie exactly on their bounds. 15 x 65,535 is 983,025 faces,
    // the most that full meshes can reach, as a sixteenth would make 1,048,560.
    for (const Case& c : {Case{10000, 1, 1, 0}, Case{1, 1, 1, 1000}, Case{15, 1, 65535, 0}}) {
        // The same path is written anew in each round, so the two readers below see the current
        // case.
        ASSERT_TRUE(largemodels::writeModel(path, c.meshes, c.vertices, c.faces, c.materials));
        C3DSLoader loader;
        EXPECT_NO_THROW(loader.load(path.c_str())) << c.meshes << " meshes";
        EXPECT_EQ(int(loader.model->objects.size()), c.meshes);
        L3DS reader;
        EXPECT_TRUE(reader.loadFile(path.c_str())) << reader.errorString();
    }
    // Exactly the largest size allowed: the model is one small mesh and the rest is padding, which
    // must not disturb the reading.
    ASSERT_TRUE(largemodels::writePaddedModel(path, std::uint64_t(ModelLimits::maxFileBytes)));
    C3DSLoader padded;
    EXPECT_NO_THROW(padded.load(path.c_str()));
    EXPECT_EQ(padded.model->objects.size(), 1u);
}

} // namespace
