// Reading a 3DS model of about 30,000 triangles: file, chunks, normals and the unit box.
// The model is made here: two meshes of a rolling grid with texture coordinates and two materials.
#include "models/C3DSLoader.h"
#include "models/tModel.h"

#include "../tests/models/Chunk3DS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        C3DSLoader loader;
        loader.load(model.path.c_str());
        benchmark::DoNotOptimize(loader.model->objects.data());
    }
    state.counters["triangles"] = model.triangles;
    state.counters["triangles/s"] =
        benchmark::Counter(double(model.triangles), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Read3DSModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
