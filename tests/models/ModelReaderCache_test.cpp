// The model reader cache with model folders whose names are not UTF-8 (copied from older
// Windows systems: GB18030, or Latin-1 from elsewhere). Every case makes real folders and files
// under those byte names.
#include "Chunk3DS.h"
#include "Scene/HomeObject.h"
#include "Scene/MaterialCounter.h"
#include "mesh/tModel.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DSLoader.h"
#include "models/ModelReaderCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace chunks3ds;

namespace {

class ModelReaderCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFile::encodeName(m_dir.path()).toStdString();
        m_savedCounter = g_materialCounter.load();
    }
    void TearDown() override
    {
        g_materialCounter = m_savedCounter;
        // QTemporaryDir cannot remove names that are not UTF-8.
        std::filesystem::remove_all(std::filesystem::path(m_root));
    }

    // A one-quad model `width` wide in the folder with the given name bytes; every width gives
    // a file of the same length. All files get one and the same change time, so only their
    // names can tell them apart.
    std::string writeModel(const std::string& folderBytes, float width)
    {
        const std::string folder = m_root + '/' + folderBytes;
        ::mkdir(folder.c_str(), 0755);
        const std::string path = folder + "/chair.3ds";
        const std::vector<Vec> quad = {{0, 0, 0}, {width, 0, 0}, {width, 0, 1}, {0, 0, 1}};
        const std::string bytes = file({material("Grey"), mesh("seat", quad, {{0, 1, 2}, {0, 2, 3}}, {{"Grey", {0, 1}}})});
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd < 0)
            return path;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        EXPECT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        return path;
    }

    static std::unique_ptr<CHomeObject> piece(const std::string& path)
    {
        auto obj = std::make_unique<CHomeObject>();
        buildHomeObjectFrom3DS(obj.get(), path.c_str());
        return obj;
    }

    // The quad's long side over its short side, as the reader holds it: the reader scales and
    // turns what it reads, which keeps this ratio.
    static float aspectOf(const CHomeObject& obj)
    {
        const auto& mesh = obj.modelReader->model->objects.at(0);
        float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
        for (int i = 0; i < mesh.vertexCount; ++i) {
            const float v[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], v[axis]);
                high[axis] = std::max(high[axis], v[axis]);
            }
        }
        float extent[3];
        for (int axis = 0; axis < 3; ++axis)
            extent[axis] = high[axis] - low[axis];
        std::sort(extent, extent + 3);
        return extent[1] > 0.0f ? extent[2] / extent[1] : 0.0f;
    }

    QTemporaryDir m_dir;
    std::string m_root;
    int m_savedCounter = 0;
};

struct FolderName
{
    const char* what;
    std::string bytes;
};

const FolderName kFolderNames[] = {
    {"UTF-8", "\xE6\xA4\x85\xE5\xAD\x90"},             // 椅子
    {"GB18030", "\xD2\xCE\xD7\xD3"},                   // 椅子
    {"Latin-1", "Fauteuil de caf\xE9"},                // café
    {"GB18030 cut short", "\xD2\xCE\xD7"},             // no text spells it
};

TEST_F(ModelReaderCacheTest, PiecesOfOneFileShareOneReaderWhateverTheFolderNameBytes)
{
    for (const FolderName& name : kFolderNames) {
        SCOPED_TRACE(name.what);
        const std::string path = writeModel(name.bytes, 2.0f);
        const int readersBefore = ModelReaderCache::instance().readersInUse();
        std::unique_ptr<CHomeObject> first = piece(path);
        // The same file by another spelling of its path.
        std::unique_ptr<CHomeObject> second = piece(m_root + "/./" + name.bytes + "/../" + name.bytes + "/chair.3ds");
        ASSERT_TRUE(first->modelReader);
        ASSERT_TRUE(second->modelReader);
        EXPECT_EQ(first->modelReader, second->modelReader) << "the file was read once for each piece";
        EXPECT_EQ(ModelReaderCache::instance().readersInUse(), readersBefore + 1);
        EXPECT_FLOAT_EQ(aspectOf(*second), 2.0f);
        first.reset();
        second.reset();
        EXPECT_EQ(ModelReaderCache::instance().readersInUse(), readersBefore);
    }
}

TEST_F(ModelReaderCacheTest, FoldersWhoseNamesDecodeAlikeKeepReadersOfTheirOwn)
{
    // Neither lone byte is UTF-8 nor GB18030: both names read as "caf" and a replacement sign.
    // The files have the same length and change time.
    const std::string accentAcute = writeModel("caf\xE9", 1.0f);
    const std::string accentGrave = writeModel("caf\xE8", 3.0f);
    std::unique_ptr<CHomeObject> acute = piece(accentAcute);
    std::unique_ptr<CHomeObject> grave = piece(accentGrave);
    std::unique_ptr<CHomeObject> acuteAgain = piece(accentAcute);
    ASSERT_TRUE(acute->modelReader && grave->modelReader && acuteAgain->modelReader);
    EXPECT_NE(acute->modelReader, grave->modelReader) << "one folder's model stood in for the other's";
    EXPECT_EQ(acute->modelReader, acuteAgain->modelReader);
    EXPECT_FLOAT_EQ(aspectOf(*acute), 1.0f);
    EXPECT_FLOAT_EQ(aspectOf(*grave), 3.0f);
    EXPECT_FLOAT_EQ(aspectOf(*acuteAgain), 1.0f);
}

} // namespace
