#include "support/GLTestFixture.h"

#include "Chunk3DS.h"
#include "models/C3DSLoader.h"
#include "mesh/tModel.h"
#include "platform/WarningBox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace chunks3ds;

namespace {

class C3DSLoaderTexturesTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // A 4 x 2 picture whose file name is lower case; the model names it in upper case.
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("red.png"))));
        const std::string bytes = file({material("Red", "RED.PNG"), material("Plain"), material("Lost", "LOST.JPG")});
        m_path = QFile::encodeName(m_dir.filePath(QStringLiteral("chair.3ds"))).toStdString();
        std::ofstream out(m_path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Width and height of level 0 of a texture, and its first texel as RGBA.
    static void inspect(GLuint name, int& w, int& h, unsigned char texel[4])
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::copy(pixels.begin(), pixels.begin() + 4, texel);
    }

    QTemporaryDir m_dir;
    std::string m_path;
};

TEST_F(C3DSLoaderTexturesTest, WithAContextEveryPictureBecomesOneMipmappedTexture)
{
    C3DSLoader loader;
    loader.load(m_path.c_str());
    loader.loadTextures();

    const CTextureIdTable table = loader.getTextureIds();
    const GLuint red = table.at(0);
    const GLuint lost = table.at(2);
    ASSERT_NE(red, 0u);
    EXPECT_EQ(table.at(1), 0u);  // no picture
    ASSERT_NE(lost, 0u);
    EXPECT_TRUE(glIsTexture(red));
    EXPECT_EQ(loader.getTextureIdCount(), 3);
    EXPECT_EQ(loader.pendingUploadCount(), 0);

    int w = 0, h = 0;
    unsigned char texel[4];
    inspect(red, w, h, texel);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 0);
    GLint minFilter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);
    GLint levels1 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels1);
    EXPECT_EQ(levels1, 1);  // the mipmap chain is there

    // The missing picture is a dark blue 128 x 128 stand-in.
    inspect(lost, w, h, texel);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[1], 0);
    EXPECT_EQ(texel[2], 20);
    EXPECT_EQ(texel[3], 255);

    // The caller's unpack alignment is left as it was.
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);

    // A second pass (the texture pass after a house load) makes no new textures.
    loader.loadTextures();
    EXPECT_EQ(loader.getTextureIds().at(0), red);
    EXPECT_EQ(loader.getTextureIds().at(2), lost);
    EXPECT_EQ(loader.getTextureIdCount(), 3);
    EXPECT_TRUE(drainErrors().empty());
    glDeleteTextures(loader.getTextureIdCount(), loader.getTextureIds().data());
}

TEST_F(C3DSLoaderTexturesTest, ALoaderThreadOnlyDecodesAndTheGuiPassUploads)
{
    C3DSLoader loader;
    std::thread worker([&] {
        loader.load(m_path.c_str());
        loader.loadTextures();
    });
    worker.join();

    EXPECT_EQ(loader.getTextureIds().at(0), 0u);
    EXPECT_EQ(loader.getTextureIds().at(2), 0u);
    EXPECT_EQ(loader.pendingUploadCount(), 2);
    EXPECT_EQ(loader.getTextureIdCount(), 3);
    EXPECT_TRUE(drainErrors().empty());

    // The pass on the thread whose context is current uploads what was decoded.
    loader.loadTextures();
    EXPECT_NE(loader.getTextureIds().at(0), 0u);
    EXPECT_NE(loader.getTextureIds().at(2), 0u);
    EXPECT_TRUE(glIsTexture(loader.getTextureIds().at(0)));
    EXPECT_EQ(loader.pendingUploadCount(), 0);
    glDeleteTextures(loader.getTextureIdCount(), loader.getTextureIds().data());
}

QByteArray gb18030(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->fromUnicode(text) : QByteArray();
}

bool writeBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

QByteArray pngOf(QRgb colour)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Models copied from older systems keep their folders' names as bytes that are not UTF-8: their
// pictures must still become their textures, not the stand-in.
TEST_F(C3DSLoaderTexturesTest, PicturesInModelFoldersWhoseNamesAreNotUtf8BecomeTheirTextures)
{
    struct Case {
        const char* what;
        QByteArray folder;        // the model folder's name, bytes
        QByteArray pictureFile;   // the picture's file name, bytes
        QByteArray namedAs;       // how the model names it, bytes
    };
    const Case cases[] = {
        {"Latin-1 folder", QByteArray("caf\xe9"), "red.png", "RED.PNG"},
        {"GB18030 folder", gb18030(QStringLiteral("家具")), "red.png", "RED.PNG"},
        {"GB18030 folder and picture", gb18030(QStringLiteral("沙发")), gb18030(QStringLiteral("红.png")),
         gb18030(QStringLiteral("红.PNG"))},
    };
    const QByteArray root = QFile::encodeName(m_dir.path()) + "/bytes";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = root + '/' + c.folder;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_TRUE(writeBytes(folder + '/' + c.pictureFile, pngOf(qRgb(255, 0, 0))));
        const std::string model = file({material("Red", c.namedAs.toStdString())});
        ASSERT_TRUE(writeBytes(folder + "/chair.3ds", QByteArray::fromStdString(model)));

        C3DSLoader loader;
        loader.load((folder + "/chair.3ds").constData());
        loader.loadTextures();
        // The record holds the picture's own bytes, which open it.
        EXPECT_EQ(QByteArray(loader.model->materials[0]->textureFile), folder + '/' + c.pictureFile);
        const GLuint name = loader.getTextureIds().at(0);
        ASSERT_NE(name, 0u);
        int w = 0, h = 0;
        unsigned char texel[4];
        inspect(name, w, h, texel);
        // The picture itself (4 x 2, red), not the 128 x 128 stand-in.
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(texel[0], 255);
        EXPECT_EQ(texel[1], 0);
        EXPECT_EQ(texel[2], 0);
        glDeleteTextures(loader.getTextureIdCount(), loader.getTextureIds().data());
    }
    EXPECT_TRUE(drainErrors().empty());
    // QTemporaryDir cannot remove names that are not UTF-8.
    std::filesystem::remove_all(std::filesystem::path(root.toStdString()));
}

} // namespace
