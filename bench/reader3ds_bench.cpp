// Reading a 3DS model of about 30,000 triangles: the reader alone (file, chunks, normals, unit
// box), and the whole road into a home object's streams and per-material index lists.
// The model is made here: two meshes of a rolling grid with texture coordinates and two materials.
#include "Scene/HomeObject.h"
#include "models/BuildHomeObjectFrom3DS.h"
#include "models/C3DSLoader.h"
#include "mesh/tModel.h"

#include "../tests/models/Chunk3DS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <fstream>

namespace {

using namespace chunks3ds;

// A grid of n x n vertices (2 (n-1)^2 triangles) gently rolling in height, its faces split
// between two materials by rows.
Chunk3DS gridMesh(const std::string& name, int n, float offset)
{
    std::vector<Vec> vertices;
    std::vector<std::pair<float, float>> coords;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = float(i) + offset;
            const float y = float(j);
            vertices.push_back({x, y, 3.0f * std::sin(0.2f * x) * std::cos(0.15f * y)});
            coords.push_back({float(i) / float(n - 1), float(j) / float(n - 1)});
        }
    }
    std::vector<Tri> faces;
    FaceGroup wood{"Wood", {}};
    FaceGroup cloth{"Cloth", {}};
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const auto v = [n](int a, int b) { return std::uint16_t(b * n + a); };
            FaceGroup& g = (j % 8 < 4) ? wood : cloth;
            g.faces.push_back(std::uint16_t(faces.size()));
            faces.push_back({v(i, j), v(i + 1, j), v(i + 1, j + 1)});
            g.faces.push_back(std::uint16_t(faces.size()));
            faces.push_back({v(i, j), v(i + 1, j + 1), v(i, j + 1)});
        }
    }
    return mesh(name, vertices, faces, {wood, cloth}, coords);
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Triangles per second, and the page faults per model: fresh memory costs one fault per 4 KB,
// which on a virtual machine can outweigh the reading itself. (Run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456
// to see the figure when the allocator recycles memory instead.)
void report(benchmark::State& state, int triangles, long faults)
{
    state.counters["triangles"] = triangles;
    state.counters["triangles/s"] =
        benchmark::Counter(double(triangles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["faults/model"] = double(faults) / double(state.iterations());
}

struct Model {
    QTemporaryDir dir;
    std::string path;
    int triangles = 0;

    Model()
    {
        const int n = 88;
        const std::string bytes = file({material("Wood"), material("Cloth"), gridMesh("Seat", n, 0.0f),
                                        gridMesh("Back", n, float(n))});
        triangles = 2 * 2 * (n - 1) * (n - 1);
        path = QFile::encodeName(dir.filePath(QStringLiteral("sofa.3ds"))).toStdString();
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
};

void BM_Read3DSModel(benchmark::State& state)
{
    static Model model;
    const long before = minorFaults();
    for (auto _ : state) {
        C3DSLoader loader;
        loader.load(model.path.c_str());
        benchmark::DoNotOptimize(loader.model->objects.data());
    }
    report(state, model.triangles, minorFaults() - before);
}
BENCHMARK(BM_Read3DSModel)->Unit(benchmark::kMillisecond);

void BM_Build3DSIntoHomeObject(benchmark::State& state)
{
    static Model model;
    const long before = minorFaults();
    for (auto _ : state) {
        CHomeObject obj;
        buildHomeObjectFrom3DS(&obj, model.path.c_str());
        benchmark::DoNotOptimize(obj.vertices.data());
    }
    report(state, model.triangles, minorFaults() - before);
}
BENCHMARK(BM_Build3DSIntoHomeObject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
