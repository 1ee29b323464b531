// The generated run-time pictures of the renderer in the working folder.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Checks the picture files the renderer reads at run time. They are opened by relative path, so
// the tests have to run in the folder that holds SkyBox and RenderSystem. The sky box faces are
// simply decoded by QImage, while the noise picture is first taken apart byte by byte with le32
// and le16 and then loaded by QImage to compare the size.
std::uint32_t le32(const QByteArray& b, int at)
{
    // The cast to an unsigned byte comes first: a plain char may be signed, and a byte such as
    // 0xA0 would otherwise fill the upper bits with ones.
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint16_t le16(const QByteArray& b, int at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

}

TEST(RenderAssets, EighteenSkyBoxFacesLoad)
{
    // Upper and lower case differ between the sets and matter on a case-sensitive file system.
    const char* const names[] = {
        "DownEvening1", "LeftEvening1", "BackEvening1", "UpEvening1", "FrontEvening1", "RightEvening1",
        "DownNoon",     "LeftNoon",     "BackNoon",     "UpNoon",     "FrontNoon",     "RightNoon",
        "downmorning",  "leftmorning",  "backmorning",  "upmorning",  "frontmorning",  "rightmorning"};
    for (const char* name : names) {
        const QString path = QStringLiteral("./SkyBox/%1.jpg").arg(QLatin1String(name));
        SCOPED_TRACE(path.toStdString());
        QImage face;
        ASSERT_TRUE(face.load(path));
        // The faces of a cube have to be square.
        EXPECT_EQ(face.width(), face.height());
        EXPECT_GE(face.width(), 64);
    }
}

TEST(RenderAssets, NoiseIsAnUncompressed24BitBmpWithTheStandardHeader)
{
    QFile file(QStringLiteral("./RenderSystem/Texture/RandomNoise.bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The fields below are read up to byte 33 with no length check of their own, so a shorter file
    // has to stop the test here.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bytes, 2), std::uint32_t(bytes.size()));
    EXPECT_EQ(le32(bytes, 10), 54u);  // pixels start right after the header
    EXPECT_EQ(le32(bytes, 14), 40u);  // BITMAPINFOHEADER
    const std::uint32_t width = le32(bytes, 18);
    const std::uint32_t height = le32(bytes, 22);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);  // positive: bottom row first
    EXPECT_EQ(le16(bytes, 26), 1);
    EXPECT_EQ(le16(bytes, 28), 24);
    EXPECT_EQ(le32(bytes, 30), 0u);  // no compression
    // A width of 5 gives (15 + 3) / 4 * 4 = 16 bytes, the same padding as NoisePicture::rowBytes.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    // An exact match, so the file has neither missing rows nor bytes after the last one.
    EXPECT_EQ(std::uint32_t(bytes.size()), 54 + rowBytes * height);
    // A picture library reads the same size.
    QImage image;
    ASSERT_TRUE(image.load(file.fileName()));
    EXPECT_EQ(std::uint32_t(image.width()), width);
    EXPECT_EQ(std::uint32_t(image.height()), height);
}
