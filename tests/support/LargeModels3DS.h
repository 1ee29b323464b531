#pragma once
// 3DS model files beyond the model bounds, written cheaply: their lists of faces and vertices
// are left as holes of a sparse file (zero bytes: faces naming vertex 0, vertices at the origin),
// so a file that claims a million faces costs a few kilobytes of disk and no time to write.

#include "models/Chunks3DS.h"

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace largemodels {

namespace detail {

inline void header(std::vector<std::pair<std::uint64_t, std::string>>& writes, std::uint64_t at,
                   std::uint16_t id, std::uint32_t length, const std::string& after = std::string())
{
    std::string bytes;
    bytes.push_back(char(id & 0xFF));
    bytes.push_back(char(id >> 8));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char((length >> (8 * i)) & 0xFF));
    writes.emplace_back(at, bytes + after);
}

inline std::string u16(std::uint16_t v)
{
    return std::string{char(v & 0xFF), char(v >> 8)};
}

// Writes each piece at its place and gives the file its length; false on any failure.
inline bool writeSparse(const std::string& path, const std::vector<std::pair<std::uint64_t, std::string>>& writes,
                        std::uint64_t length)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, off_t(length)) == 0;
    for (const auto& w : writes)
        ok = ok && ::pwrite(fd, w.second.data(), w.second.size(), off_t(w.first)) == ssize_t(w.second.size());
    return ::close(fd) == 0 && ok;
}

} // namespace detail

// A sound model of `meshes` meshes, each with `vertices` vertices and `faces` faces (at most
// 65,535 each, the format's counts), after `materials` material records.
inline bool writeModel(const std::string& path, int meshes, std::uint16_t vertices, std::uint16_t faces,
                       int materials = 0)
{
    using namespace ChunkIds3DS;
    std::vector<std::pair<std::uint64_t, std::string>> writes;
    const std::uint64_t vertexList = 6 + 2 + 12ull * vertices;
    const std::uint64_t faceList = 6 + 2 + 8ull * faces;
    const std::uint64_t triangleMesh = 6 + vertexList + faceList;
    const std::uint64_t object = 6 + 2 + triangleMesh;  // named "m"
    const std::uint64_t material = 6 + 6 + 2;  // its name "a"
    const std::uint64_t editor = 6 + 10 + material * std::uint64_t(materials) + object * std::uint64_t(meshes);
    const std::uint64_t main = 6 + editor;
    detail::header(writes, 0, kMain, std::uint32_t(main));
    detail::header(writes, 6, kEditor, std::uint32_t(editor));
    detail::header(writes, 12, kMeshVersion, 10, std::string{3, 0, 0, 0});
    std::uint64_t at = 22;
    for (int m = 0; m < materials; ++m) {
        detail::header(writes, at, kMaterial, std::uint32_t(material));
        detail::header(writes, at + 6, kMatName, 8, std::string("a", 2));
        at += material;
    }
    for (int m = 0; m < meshes; ++m) {
        detail::header(writes, at, kObject, std::uint32_t(object), std::string("m", 2));
        detail::header(writes, at + 8, kTriangleMesh, std::uint32_t(triangleMesh));
        detail::header(writes, at + 14, kVertexList, std::uint32_t(vertexList), detail::u16(vertices));
        detail::header(writes, at + 14 + vertexList, kFaceList, std::uint32_t(faceList), detail::u16(faces));
        at += object;
    }
    return detail::writeSparse(path, writes, main);
}

// A sound model of one triangle followed by nothing (zero bytes the readers ignore) up to
// `length` bytes.
inline bool writePaddedModel(const std::string& path, std::uint64_t length)
{
    using namespace ChunkIds3DS;
    std::vector<std::pair<std::uint64_t, std::string>> writes;
    std::string vertexData = detail::u16(3);
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float f : corners)
        vertexData.append(reinterpret_cast<const char*>(&f), 4);
    const std::string faceData = detail::u16(1) + detail::u16(0) + detail::u16(1) + detail::u16(2) + detail::u16(0);
    const std::uint32_t vertexList = 6 + std::uint32_t(vertexData.size());
    const std::uint32_t faceList = 6 + std::uint32_t(faceData.size());
    const std::uint32_t triangleMesh = 6 + vertexList + faceList;
    const std::uint32_t object = 6 + 2 + triangleMesh;
    const std::uint32_t editor = 6 + 10 + object;
    const std::uint32_t main = 6 + editor;
    detail::header(writes, 0, kMain, main);
    detail::header(writes, 6, kEditor, editor);
    detail::header(writes, 12, kMeshVersion, 10, std::string{3, 0, 0, 0});
    detail::header(writes, 22, kObject, object, std::string("m", 2));
    detail::header(writes, 30, kTriangleMesh, triangleMesh);
    detail::header(writes, 36, kVertexList, vertexList, vertexData);
    detail::header(writes, 36 + vertexList, kFaceList, faceList, faceData);
    return detail::writeSparse(path, writes, length);
}

} // namespace largemodels
