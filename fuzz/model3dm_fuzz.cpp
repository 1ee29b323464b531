// Feeds arbitrary bytes to the ".3dm" model cache reader: it must either read a model whose faces
// name only its own vertices and materials, or fail and leave the model empty; never read out of
// bounds, overflow, leak or hang.
#include "models/C3DModel.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    C3DModel model;
    if (!model.readCacheFromMemory(data, size)) {
        if (!model.meshes().empty() || !model.materials().empty())
            __builtin_trap();
        return 0;
    }
    const int materials = int(model.materials().size());
    for (const C3DModel::Mesh& mesh : model.meshes()) {
        for (const C3DModel::FaceList& list : mesh.lists) {
            if (list.materialIndex < -1 || list.materialIndex >= materials)
                __builtin_trap();
            for (const C3DModel::Face& face : list.faces) {
                for (std::uint16_t i : face.index) {
                    if (i >= mesh.vertices.size())
                        __builtin_trap();
                }
            }
        }
    }
    // What was read writes a cache that reads back with the same meshes.
    const std::string again = model.cacheBytes();
    C3DModel copy;
    if (!copy.readCacheFromMemory(reinterpret_cast<const unsigned char*>(again.data()), again.size())
        || copy.meshes().size() != model.meshes().size())
        __builtin_trap();
    for (std::size_t m = 0; m < model.meshes().size(); ++m) {
        const C3DModel::Mesh& a = model.meshes()[m];
        const C3DModel::Mesh& b = copy.meshes()[m];
        if (a.vertices.size() != b.vertices.size() || a.lists.size() != b.lists.size()
            || (!a.vertices.empty()
                && std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(C3DModel::Vertex)) != 0))
            __builtin_trap();
    }
    return 0;
}
