// Reading the ambient occlusion noise picture by its BMP header offsets.
#include "RenderSystem/NoisePicture.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 24-bit BMP header of 54 bytes with the size at bytes 18 and 22, then `pixelBytes`
// bytes counting up from 0.
QByteArray bmp(qint32 width, qint32 height, int pixelBytes)
{
    // Apart from the two letters and the size, the header stays zero, and the reader is expected
    // to accept that.
    QByteArray data(54, '\0');
    data[0] = 'B';
    data[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 100000 is 0x186A0 and becomes A0 86 01 00. The unsigned cast lets a
        // negative size through as its two's complement, so -4 becomes FC FF FF FF.
        data[18 + i] = char((quint32(width) >> (8 * i)) & 0xff);
        data[22 + i] = char((quint32(height) >> (8 * i)) & 0xff);
    }
    for (int i = 0; i < pixelBytes; ++i)
        data.append(char(i & 0xff));
    return data;
}

// Puts test pictures into a temporary folder that is removed together with the fixture.
class NoisePictureTest : public ::testing::Test
{
protected:
    std::string write(const QByteArray& data)
    {
        // The counter gives a new name per call, so a test can write several pictures without
        // overwriting one.
        const QString path = m_dir.filePath(QStringLiteral("noise%1.bmp").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // The file is closed when the function returns, so its bytes are on disk before the reader
        // opens the path.
        return path.toStdString();
    }
    QTemporaryDir m_dir;
    int m_count = 0;
};

}

TEST_F(NoisePictureTest, RowsArePaddedToFourBytes)
{
    // Pairs of width and expected bytes: 5 pixels take 15 bytes and are padded to 16, while 4 take
    // 12 and need no padding.
    const int cases[][2] = {{1, 4}, {4, 12}, {5, 16}, {64, 192}, {3, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(NoisePicture::rowBytes(c[0]), c[1]) << c[0];
}

TEST_F(NoisePictureTest, ReadsSizeAndPixelsByTheHeaderOffsets)
{
    // 4 x 4 pixels: 54 + 4 x 12 bytes.
    NoisePicture p;
    std::string error;
    ASSERT_TRUE(p.read(write(bmp(4, 4, 48)), &error)) << error;
    EXPECT_EQ(p.width(), 4);
    EXPECT_EQ(p.height(), 4);
    EXPECT_FALSE(p.truncated());
    ASSERT_EQ(p.pixels().size(), 48u);
    EXPECT_EQ(p.pixels()[0], 0);
    EXPECT_EQ(p.pixels()[47], 47);

    // 5 wide: rows of 16 bytes, the padding read as it stands; bytes beyond are not kept.
    ASSERT_TRUE(p.read(write(bmp(5, 2, 40)), &error)) << error;
    // The object is read into a second time, and the new picture replaces the old. Of the 40 bytes
    // supplied, 2 x 16 = 32 are kept.
    ASSERT_EQ(p.pixels().size(), 32u);
    EXPECT_EQ(p.pixels()[31], 31);
}

TEST_F(NoisePictureTest, ShortPixelDataKeepsWhatWasReadAndFillsTheRest)
{
    NoisePicture p;
    // Only 20 of the 48 bytes are there. The read still succeeds: bytes 0 to 19 are the file's,
    // and from 20 on the middle value 128 stands in.
    ASSERT_TRUE(p.read(write(bmp(4, 4, 20))));
    EXPECT_TRUE(p.truncated());
    ASSERT_EQ(p.pixels().size(), 48u);
    EXPECT_EQ(p.pixels()[19], 19);
    EXPECT_EQ(p.pixels()[20], 128);
    EXPECT_EQ(p.pixels()[47], 128);
}

TEST_F(NoisePictureTest, UnusableFilesAreRefused)
{
    struct Case
    {
        const char* what;
        QByteArray data;
    };
    // The last row would need 300000 x 100000 bytes, more than 32 bits can count, and has to be
    // refused by its header although the file is tiny.
    const Case cases[] = {
        {"short header", bmp(4, 4, 0).left(30)},
        {"empty", QByteArray()},
        {"zero width", bmp(0, 4, 48)},
        {"negative height", bmp(4, -4, 48)},
        {"huge", bmp(100000, 100000, 48)},
    };
    for (const Case& c : cases) {
        // A fresh object and an empty message per row, so an error left by the row before can't
        // pass for this one's.
        NoisePicture p;
        std::string error;
        EXPECT_FALSE(p.read(write(c.data), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    NoisePicture missing;
    std::string error;
    EXPECT_FALSE(missing.read(m_dir.filePath(QStringLiteral("none.bmp")).toStdString(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(NoisePictureTest, GeneratedPictureHoldsUnitDirections)
{
    const NoisePicture p = NoisePicture::generated();
    ASSERT_GT(p.width(), 0);
    ASSERT_EQ(p.pixels().size(), size_t(NoisePicture::rowBytes(p.width()) * p.height()));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const unsigned char* px = &p.pixels()[size_t(y * NoisePicture::rowBytes(p.width()) + x * 3)];
            // BMP stores blue, green, red, so red is at 2 and green at 1. Bytes 0 to 255 are
            // spread over -1 to 1.
            const double r = px[2] / 127.5 - 1.0, g = px[1] / 127.5 - 1.0;
            // Rounding to a whole byte shifts a component by up to about 0.004 and the sum of
            // squares by about 0.011, which the tolerance covers.
            EXPECT_NEAR(r * r + g * g, 1.0, 0.02) << x << " " << y;
        }
    }
}
