#pragma once
#include <string>
#include <vector>

// The noise picture of the ambient occlusion pass: an uncompressed 24-bit BMP read by
// its header offsets without a picture library (width at byte 18, height at byte 22,
// pixels from byte 54), kept as OpenGL reads it with its default row alignment of 4:
// bottom row first, blue, green, red, each row padded to a multiple of 4 bytes.
class NoisePicture
{
public:
    // The longest side taken from a file; larger values are treated as a broken header.
    static const int maxSide = 4096;

    // Reads the file. False, with the reason in `error`, when it cannot be opened, its
    // header is shorter than 54 bytes, or its width or height is not in 1..maxSide.
    // A file with fewer pixel bytes than its rows need keeps what it has; the rest is
    // filled with 128 (no direction) and truncated() says so.
    bool read(const std::string& path, std::string* error = nullptr);
    // A small picture of fixed directions, for when no file can be used.
    static NoisePicture generated();

    // Bytes of one padded row.
    static int rowBytes(int width);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool truncated() const { return m_truncated; }
    // Exactly rowBytes(width) * height bytes.
    const std::vector<unsigned char>& pixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_truncated = false;
    std::vector<unsigned char> m_pixels;
};
