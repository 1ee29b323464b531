/*
 * Loads a BMP into memory as padded rows ready for OpenGL, or builds a 4x4 substitute in the same
 * layout. read() checks the header before it changes the object, so a failed read leaves the
 * earlier picture in place. Both ways size the pixel buffer with rowBytes().
 */
#include "RenderSystem/NoisePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

const size_t kHeaderBytes = 54;

int32_t littleEndian32(const unsigned char* p)
{
    // Each byte is widened to unsigned first, since shifting a byte of 128 or more left by 24
    // would overflow an int.
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

}

int NoisePicture::rowBytes(int width)
{
    // Rounds up to a multiple of 4: width 5 needs 15 bytes, (15 + 3) / 4 is 4, and the row takes
    // 16.
    return (width * 3 + 3) / 4 * 4;
}

bool NoisePicture::read(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        setError(error, "cannot open " + path);
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < kHeaderBytes) {
        setError(error, "the header of " + path + " is short");
        return false;
    }
    const int32_t w = littleEndian32(&bytes[18]);
    const int32_t h = littleEndian32(&bytes[22]);
    // A negative height, which BMP uses for top-down rows, is refused too. The limit also bounds
    // the buffer below to 12288 * 4096 bytes.
    if (w < 1 || w > maxSide || h < 1 || h > maxSide) {
        setError(error, "the size of " + path + " is not usable");
        return false;
    }
    m_width = int(w);
    m_height = int(h);
    const size_t wanted = size_t(rowBytes(m_width)) * size_t(m_height);
    const size_t present = bytes.size() - kHeaderBytes;
    m_truncated = present < wanted;
    m_pixels.assign(wanted, 128);
    // The smaller count leaves the filling of 128 in place after a short file and ignores bytes
    // beyond the last row.
    std::copy(bytes.begin() + kHeaderBytes, bytes.begin() + kHeaderBytes + std::min(present, wanted), m_pixels.begin());
    return true;
}

NoisePicture NoisePicture::generated()
{
    NoisePicture p;
    p.m_width = 4;
    p.m_height = 4;
    p.m_pixels.assign(size_t(rowBytes(4)) * 4, 0);
    // Sixteen directions around the circle in a scattered order, as colours 0..255.
    static const int order[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // One step is an eighth of pi, 22.5 degrees. Entry 0 gives cosine 1 and sine 0, so red
            // is 254.5 rounded to 255 and green 127.5 rounded to 128.
            const double angle = order[y * 4 + x] * 3.14159265358979 / 8.0;
            unsigned char* px = &p.m_pixels[size_t(y * rowBytes(4) + x * 3)];
            px[0] = 128;                                                  // blue
            px[1] = (unsigned char)std::lround(127.5 + 127.0 * std::sin(angle));  // green
            px[2] = (unsigned char)std::lround(127.5 + 127.0 * std::cos(angle));  // red
        }
    }
    return p;
}
