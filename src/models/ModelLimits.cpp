/*
 * Adds up what a 3DS file held in memory declares and words the messages for counts or file sizes
 * beyond their bounds. count3DS() runs a Census, which checks the main chunk and then descends
 * through the editor data into objects, meshes and face lists. Its totals go to refusal(), which
 * reports the first one over its bound. fileRefusal() needs no walk, so it can be asked before the
 * file is read.
 */
#include "models/ModelLimits.h"

#include "models/Chunks3DS.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>

namespace ModelLimits
{
namespace {

using namespace ChunkIds3DS;

// Two bytes of id and four of length. The length includes these six bytes, so a smaller one is
// invalid.
constexpr std::size_t kHeaderSize = 6;
// As deep as the readers go.
constexpr int kMaxNesting = 64;

QString trModelLimits(const char* text)
{
    return QCoreApplication::translate("ModelLimits", text);
}

// Walks the chunks the readers look into and adds up what they would make.
class Census
{
public:
    Census(const unsigned char* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    Counts run()
    {
        if (m_size >= kHeaderSize && u16(0) == kMain) {
            const std::uint32_t length = u32(2);
            // The main chunk's own length sets the end of the walk, so bytes after it are ignored;
            // a length beyond the buffer leaves the counts at zero.
            if (length >= kHeaderSize && length <= m_size)
                walkFile(kHeaderSize, length, 0);
        }
        return m_counts;
    }

private:
    std::uint16_t u16(std::size_t at) const { return std::uint16_t(m_data[at] | (m_data[at + 1] << 8)); }
    std::uint32_t u32(std::size_t at) const
    {
        // Each byte is widened before its shift: a top byte of 0x80 or more moved up 24 bits would
        // overflow a signed int.
        return std::uint32_t(m_data[at]) | (std::uint32_t(m_data[at + 1]) << 8)
               | (std::uint32_t(m_data[at + 2]) << 16) | (std::uint32_t(m_data[at + 3]) << 24);
    }

    // The chunk at `at` inside a parent ending at `end`; false at the end or when the chunk does
    // not fit.
    bool chunkAt(std::size_t at, std::size_t end, std::uint16_t* id, std::size_t* chunkEnd) const
    {
        // Testing at >= end first keeps the unsigned subtraction from wrapping.
        if (at >= end || end - at < kHeaderSize)
            return false;
        const std::uint32_t length = u32(at + 2);
        // A length of at least six makes the walk move forward. Comparing with the room left
        // avoids a sum that could wrap: at 100 in a parent ending at 120, a length of 24 exceeds
        // the 20 left and ends the walk.
        if (length < kHeaderSize || length > end - at)
            return false;
        *id = u16(at);
        *chunkEnd = at + length;
        return true;
    }

    // A 16-bit count at the start of a chunk's data, or 0 when the chunk has none.
    long long countAt(std::size_t data, std::size_t end) const { return end - data >= 2 ? u16(data) : 0; }

    // The main chunk and the 3D editor data.
    void walkFile(std::size_t from, std::size_t end, int depth)
    {
        if (depth >= kMaxNesting)
            return;
        std::uint16_t id;
        std::size_t chunkEnd;
        for (std::size_t at = from; chunkAt(at, end, &id, &chunkEnd); at = chunkEnd) {
            const std::size_t data = at + kHeaderSize;
            switch (id) {
            case kEditor:
                walkFile(data, chunkEnd, depth + 1);
                break;
            case kMaterial:
                ++m_counts.materials;
                break;
            case kObject: {
                ++m_counts.meshes;
                // An object's data opens with a zero-terminated name, its sub-chunks right behind:
                // a three-letter name at 20 has its zero at 23 and the first sub-chunk at 24.
                // Without a zero the object still counts as a mesh.
                const void* nul = std::memchr(m_data + data, 0, chunkEnd - data);
                if (nul)
                    walkMesh(std::size_t(static_cast<const unsigned char*>(nul) - m_data) + 1, chunkEnd, depth + 1);
                break;
            }
            case kKeyframer:
                return;
            default:
                break;
            }
        }
    }

    // An object, its triangle mesh and its face list's own sub-chunks.
    void walkMesh(std::size_t from, std::size_t end, int depth)
    {
        if (depth >= kMaxNesting)
            return;
        std::uint16_t id;
        std::size_t chunkEnd;
        for (std::size_t at = from; chunkAt(at, end, &id, &chunkEnd); at = chunkEnd) {
            const std::size_t data = at + kHeaderSize;
            switch (id) {
            case kTriangleMesh:
                walkMesh(data, chunkEnd, depth + 1);
                break;
            case kVertexList:
                m_counts.vertices += countAt(data, chunkEnd);
                break;
            case kTexCoords:
                m_counts.texCoords += countAt(data, chunkEnd);
                break;
            case kFaceList: {
                const long long n = countAt(data, chunkEnd);
                m_counts.faces += n;
                // Past the two-byte count lie eight bytes for each face: 12 faces at data 100 put
                // the sub-chunks at 100 + 2 + 96 = 198. A list claiming more faces than it holds
                // keeps its full count but is not searched for sub-chunks.
                const std::size_t records = data + 2 + std::size_t(n) * 8;
                if (records <= chunkEnd)
                    walkMesh(records, chunkEnd, depth + 1);
                break;
            }
            default:
                break;
            }
        }
    }

    const unsigned char* m_data;
    std::size_t m_size;
    Counts m_counts;
};

} // namespace

Counts count3DS(const unsigned char* data, std::size_t size)
{
    return Census(data, size).run();
}

QString refusal(const QString& path, const Counts& counts)
{
    // A count equal to its bound passes, here and in the tests below.
    if (counts.faces > maxFaces)
        return trModelLimits("模型过大：%1 有 %2 个面，最多可有 %3 个。").arg(path).arg(counts.faces).arg(maxFaces);
    if (counts.vertices > maxVertices)
        return trModelLimits("模型过大：%1 有 %2 个顶点，最多可有 %3 个。").arg(path).arg(counts.vertices).arg(maxVertices);
    if (counts.texCoords > maxVertices)
        return trModelLimits("模型过大：%1 有 %2 个纹理坐标，最多可有 %3 个。").arg(path).arg(counts.texCoords).arg(maxVertices);
    if (counts.meshes > maxMeshes)
        return trModelLimits("模型过大：%1 有 %2 个网格，最多可有 %3 个。").arg(path).arg(counts.meshes).arg(maxMeshes);
    if (counts.materials > maxMaterials)
        return trModelLimits("模型过大：%1 有 %2 种材质，最多可有 %3 种。").arg(path).arg(counts.materials).arg(maxMaterials);
    return QString();
}

QString fileRefusal(const QString& path, long long bytes)
{
    if (bytes <= maxFileBytes)
        return QString();
    const double mib = 1024.0 * 1024.0;
    return trModelLimits("模型文件过大：%1 有 %2 MB，最大可为 %3 MB。")
        .arg(path)
        .arg(double(bytes) / mib, 0, 'f', 1)
        .arg(double(maxFileBytes) / mib, 0, 'f', 0);
}

QString refusalTitle()
{
    return trModelLimits("模型过大");
}

} // namespace ModelLimits
