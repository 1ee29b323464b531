// The noise picture of the ambient occlusion pass: random directions, stored
// as an uncompressed 24-bit BMP with the standard 54-byte header (the renderer
// reads it by its header offsets, without a picture library).
#include "AssetWriter.h"

#include <QByteArray>
#include <QFile>
#include <cmath>
#include <cstdint>

namespace {

void putLe16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putLe32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// A fixed sequence, so every build writes the same file.
struct Lcg
{
    std::uint32_t state = 20120515u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    }
};

}

bool generateNoiseBitmap(const QString& workDir)
{
    const int width = 64;
    const int height = 64;
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = std::uint32_t(rowBytes * height);

    QByteArray bmp;
    bmp.append("BM", 2);
    putLe32(bmp, 54 + imageBytes);
    putLe16(bmp, 0);
    putLe16(bmp, 0);
    putLe32(bmp, 54);
    putLe32(bmp, 40);
    putLe32(bmp, std::uint32_t(width));
    putLe32(bmp, std::uint32_t(height));
    putLe16(bmp, 1);
    putLe16(bmp, 24);
    putLe32(bmp, 0);
    putLe32(bmp, imageBytes);
    putLe32(bmp, 2835);
    putLe32(bmp, 2835);
    putLe32(bmp, 0);
    putLe32(bmp, 0);

    // Each pixel is a unit direction in the plane, (x, y) mapped from [-1, 1]
    // to [0, 255] in red and green; blue holds a random length.
    Lcg random;
    for (int row = 0; row < height; ++row) {
        QByteArray line;
        for (int x = 0; x < width; ++x) {
            const double angle = random.next() * 2.0 * M_PI;
            const auto channel = [](double v) { return char(int(std::lround((v * 0.5 + 0.5) * 255.0))); };
            line.append(char(int(random.next() * 255.0)));  // blue
            line.append(channel(std::sin(angle)));          // green
            line.append(channel(std::cos(angle)));          // red
        }
        line.append(QByteArray(rowBytes - line.size(), '\0'));
        bmp.append(line);
    }

    const QString path = workDir + QStringLiteral("/RenderSystem/Texture/RandomNoise.bmp");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
