/*
 * Checks that pieces built from one model file share a reader, its decoded picture and its GL
 * texture, while each keeps a mesh it can scale alone. The fixture writes a one-quad model and a
 * green picture into a temporary folder. Two of the tests build their pieces on a thread with no
 * context, and texturePass later does the upload on the test's own thread, because GL calls need a
 * current context. Reader counts are compared with one taken beforehand, since the cache is a
 * single instance for the process.
 */
#include "support/GLTestFixture.h"

#include "Chunk3DS.h"
#include "Scene/HomeObject.h"
#include "Scene/MaterialCounter.h"
#include "mesh/tModel.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DSLoader.h"
#include "models/ModelReaderCache.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <thread>
#include <vector>

using namespace chunks3ds;

namespace {

// Pieces of furniture made from one model file on a loader thread, then given their textures
// by the pass on the thread whose context is current, as a house load does.
class SharedModelReaders : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_savedCounter = g_materialCounter.load();
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(qRgb(0, 200, 0));
        // Saved in lower case while the model names GREEN.PNG, so on a case-sensitive file system
        // the picture is found only if the lookup ignores case.
        ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("green.png"))));
        m_path = writeModel(QStringLiteral("chair.3ds"), 1.0f);
    }
    void TearDown() override
    {
        // The counter is global, so it is put back for tests that run later in the same process.
        g_materialCounter = m_savedCounter;
        GLTestFixture::TearDown();
    }

    std::string writeModel(const QString& name, float width)
    {
        const std::vector<Vec> quad = {{0, 0, 0}, {width, 0, 0}, {width, 0, 1}, {0, 0, 1}};
        const std::string bytes = file({material("Green", "GREEN.PNG"),
                                        mesh("seat", quad, {{0, 1, 2}, {0, 2, 3}}, {{"Green", {0, 1}}})});
        const std::string path = QFile::encodeName(m_dir.filePath(name)).toStdString();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The stream closes as the function returns, so the caller can read the complete file at
        // once.
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }

    // `n` pieces of the model, read on a thread without a GL context.
    std::vector<std::unique_ptr<CHomeObject>> piecesOnALoaderThread(int n)
    {
        std::vector<std::unique_ptr<CHomeObject>> pieces;
        std::thread worker([&] {
            for (int i = 0; i < n; ++i) {
                pieces.push_back(std::make_unique<CHomeObject>());
                buildHomeObjectFrom3DS(pieces.back().get(), m_path.c_str());
            }
        });
        // Joining before the return keeps the captured references valid and makes the filled
        // vector visible here without a lock.
        worker.join();
        return pieces;
    }

    static void texturePass(CHomeObject& piece)
    {
        // Pieces that share a reader call this on it one after another; the calls after the first
        // must leave the ids as they are.
        piece.modelReader->loadTextures();
        piece.textureIds = piece.modelReader->getTextureIds();
        piece.textureCount = piece.modelReader->getTextureIdCount();
    }

    QTemporaryDir m_dir;
    std::string m_path;
    int m_savedCounter = 0;
};

TEST_F(SharedModelReaders, PiecesOfOneFileShareOneReaderOnePictureAndOneTexture)
{
    const int readersBefore = ModelReaderCache::instance().readersInUse();
    std::vector<std::unique_ptr<CHomeObject>> pieces = piecesOnALoaderThread(5);
    ASSERT_EQ(pieces.size(), 5u);
    for (const auto& piece : pieces) {
        ASSERT_TRUE(piece->modelReader);
        EXPECT_EQ(piece->modelReader, pieces[0]->modelReader) << "each piece read the file again";
    }
    EXPECT_EQ(ModelReaderCache::instance().readersInUse(), readersBefore + 1);
    // One decoded picture waits for the whole house, not one per piece.
    EXPECT_EQ(pieces[0]->modelReader->pendingUploadCount(), 1);

    for (auto& piece : pieces)
        texturePass(*piece);
    const GLuint green = pieces[0]->textureIds.at(0);
    ASSERT_NE(green, 0u);
    EXPECT_TRUE(glIsTexture(green));
    // Uploaded: the decoded picture is gone.
    EXPECT_EQ(pieces[0]->modelReader->pendingUploadCount(), 0);
    for (const auto& piece : pieces)
        EXPECT_EQ(piece->textureIds.at(0), green);

    // The texture stays while any piece uses it, and goes with the last one.
    while (pieces.size() > 1) {
        // Goes from 5 pieces down to 1, so the texture is checked after each of four removals.
        pieces.pop_back();
        EXPECT_TRUE(glIsTexture(green)) << "with " << pieces.size() << " pieces left";
    }
    // The last piece goes on this thread, where the context is current, so its texture can be
    // deleted at once.
    pieces.clear();
    EXPECT_FALSE(glIsTexture(green));
    EXPECT_EQ(ModelReaderCache::instance().readersInUse(), readersBefore);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SharedModelReaders, EachPieceKeepsMeshesOfItsOwn)
{
    std::vector<std::unique_ptr<CHomeObject>> pieces = piecesOnALoaderThread(2);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_NE(pieces[0]->model, pieces[1]->model);
    // Taken before the first piece is scaled: if the two shared vertices, this value would come
    // back three times as large.
    const float before = pieces[1]->model->objects[0].vertices[1].x;
    pieces[0]->setScale(3.0f);
    EXPECT_EQ(pieces[0]->model->objects[0].vertices[1].x, before * 3.0f);
    EXPECT_EQ(pieces[1]->model->objects[0].vertices[1].x, before) << "scaling one piece moved another";
    EXPECT_EQ(pieces[1]->modelReader->model->objects[0].vertices[1].x, before) << "scaling a piece moved the reader's";
}

TEST_F(SharedModelReaders, AFileChangedOnDiskIsReadAgain)
{
    CHomeObject first;
    buildHomeObjectFrom3DS(&first, m_path.c_str());
    // Same name, other contents (another size): a new reader, while the old one stays with its piece.
    writeModel(QStringLiteral("chair.3ds"), 1.0f);
    // A fifth vertex and a third triangle make the file longer, so the change shows in its size
    // even if the change time does not move between the writes.
    const std::vector<Vec> wide = {{0, 0, 0}, {4, 0, 0}, {4, 0, 1}, {0, 0, 1}, {2, 0, 2}};
    const std::string bytes = file({material("Green", "GREEN.PNG"),
                                    mesh("seat", wide, {{0, 1, 2}, {0, 2, 3}, {2, 3, 4}}, {{"Green", {0, 1, 2}}})});
    {
        // The inner scope closes the stream, so all bytes are written out before the second piece
        // is built.
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    CHomeObject second;
    buildHomeObjectFrom3DS(&second, m_path.c_str());
    EXPECT_NE(second.modelReader, first.modelReader);
    // Three numbers per vertex: 12 for the four-corner model, 15 for the five-corner one.
    EXPECT_EQ(first.vertices.size(), 4u * 3);
    EXPECT_EQ(second.vertices.size(), 5u * 3);
    texturePass(first);
    texturePass(second);
    // Both pieces are still alive here; once a texture is deleted, GL may hand out its name again
    // and the ids could match.
    EXPECT_NE(first.textureIds.at(0), second.textureIds.at(0));
    EXPECT_TRUE(drainErrors().empty());
}

} // namespace
