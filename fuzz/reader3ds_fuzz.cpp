// Feeds arbitrary bytes to the 3DS model reader: it must either read a model or fail with its
// message, and never read out of bounds, overflow, leak or hang. Every input that reads is also
// read as a large file, whose arrays come from one arena.
#include "Scene/HomeObject.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DSLoader.h"
#include "mesh/tModel.h"
#include "platform/WarningBox.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        // No message boxes and no log lines: failures are expected.
        static WarningPresenterFunction silent(nullptr);
        WarningPresenter::install(&silent);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    auto loader = std::make_shared<C3DSLoader>();
    try {
        loader->loadFromMemory(data, size, "fuzz-model-folder/model.3ds");
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Large files take another path (their arrays share one arena). An input that reads is read
    // again as a large file: the same bytes followed by zeros, which the reader never reaches.
    if (size < C3DSLoader::ArenaFileSize) {
        std::vector<std::uint8_t> padded(data, data + size);
        padded.resize(C3DSLoader::ArenaFileSize, 0);
        auto large = std::make_shared<C3DSLoader>();
        try {
            large->loadFromMemory(padded.data(), padded.size(), "fuzz-model-folder/model.3ds");
        } catch (const std::runtime_error&) {
            __builtin_trap();   // the same model read the first time
        }
        if (large->model->objects.size() != loader->model->objects.size())
            __builtin_trap();
    }
    // Texture names from the input reach the picture lookup (the folder does not exist, so every
    // picture is the stand-in); a few materials are enough to cover it.
    if (loader->model->materialCount <= 4)
        loader->loadTextures();

    // The streams built from whatever was read must index only vertices that exist.
    CHomeObject obj;
    buildHomeObjectFromLoader(&obj, loader);
    const std::size_t vertices = obj.vertices.size() / 3;
    if (obj.normals.size() != obj.vertices.size()
        || (!obj.texCoords.empty() && obj.texCoords.size() != vertices * 2))
        __builtin_trap();
    for (const auto& entry : obj.indexLists) {
        if (entry.second.size() % 3 != 0)
            __builtin_trap();
        for (unsigned int v : entry.second) {
            if (v >= vertices)
                __builtin_trap();
        }
    }
    return 0;
}
