// Feeds arbitrary bytes to the L3DS model reader and builds a model from what it read: it must
// either read or fail, and never read out of bounds, overflow, leak or hang. A model built from
// what was read must survive its own cache file unchanged.
#include "models/C3DModel.h"
#include "models/L3DS.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    L3DS reader;
    if (!reader.loadFromMemory(data, size))
        return 0;

    C3DModel model;
    model.build(reader);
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

    const std::string cache = model.cacheBytes();
    C3DModel copy;
    if (!copy.readCacheFromMemory(reinterpret_cast<const unsigned char*>(cache.data()), cache.size()))
        __builtin_trap();
    if (copy.meshes().size() != model.meshes().size())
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
