// Neighbour search and face planes on grid meshes of growing size: the half-edge search
// serves furniture models of many faces, the pairwise one the few faces of floors and walls.
#include "Scene/ShadowData.h"
#include "mesh/tModel.h"

#include <benchmark/benchmark.h>

namespace {

// A grid of n x n quads, two triangles each, wound consistently.
tModel gridModel(int n)
{
    t3DObject mesh;
    mesh.setName("grid");
    // For n = 2 this gives 9 vertices and 8 faces; the loops below must fill exactly these counts.
    mesh.vertexCount = (n + 1) * (n + 1);
    mesh.faceCount = 2 * n * n;
    mesh.vertices = t3DObject::newVectorArray(mesh.vertexCount);
    mesh.normals = t3DObject::newVectorArray(mesh.vertexCount);
    mesh.faces = t3DObject::newFaceArray(mesh.faceCount);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            mesh.vertices[z * (n + 1) + x] = CVector3(static_cast<float>(x), 0.0f, static_cast<float>(z));
    int f = 0;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Vertices lie row by row, n + 1 to a row, so d is one row beyond a. With n = 2 the
            // first quad has a = 0, b = 1, c = 4, d = 3 and yields the triangles 0 3 4 and 0 4 1.
            // Their shared diagonal runs 4 to 0 in one and 0 to 4 in the other, which is what
            // consistent winding means.
            const int a = z * (n + 1) + x;
            const int b = a + 1;
            const int c = a + n + 2;
            const int d = a + n + 1;
            const int tris[2][3] = {{a, d, c}, {a, c, b}};
            for (const auto& t : tris) {
                for (int k = 0; k < 3; ++k)
                    mesh.faces[f].vertexIndex[k] = t[k];
                ++f;
            }
        }
    }
    tModel model;
    // The mesh is moved from here, so its counts must be set before this line.
    model.objects.push_back(std::move(mesh));
    model.objectCount = 1;
    return model;
}

// Puts the links of the model's single object back to zero, so that each timed search starts from
// the same state.
void clearNeighbours(tModel& model)
{
    t3DObject& mesh = model.objects[0];
    for (int i = 0; i < mesh.faceCount; ++i)
        mesh.faces[i].neighbour[0] = mesh.faces[i].neighbour[1] = mesh.faces[i].neighbour[2] = 0;
}

void HalfEdgeNeighbours(benchmark::State& state)
{
    tModel model = gridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The reset grows with the face count too, so it is kept out of the measured time.
        state.PauseTiming();
        clearNeighbours(model);
        state.ResumeTiming();
        ShadowData::computeHalfEdgeNeighbours(&model);
    }
    // Counting faces makes the rates comparable between grid sizes.
    state.SetItemsProcessed(state.iterations() * model.objects[0].faceCount);
}
// A grid of n has 2 * n * n faces: 200, 20,000 and 180,000 here.
BENCHMARK(HalfEdgeNeighbours)->Arg(10)->Arg(100)->Arg(300);

void PairwiseNeighbours(benchmark::State& state)
{
    tModel model = gridModel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        clearNeighbours(model);
        state.ResumeTiming();
        ShadowData::computePairwiseNeighbours(&model);
    }
    state.SetItemsProcessed(state.iterations() * model.objects[0].faceCount);
}
// 8, 200 and 1,800 faces; the grid of 10 is also run by the half-edge search, so the two can be
// compared directly.
BENCHMARK(PairwiseNeighbours)->Arg(2)->Arg(10)->Arg(30);

void FacePlanes(benchmark::State& state)
{
    tModel model = gridModel(static_cast<int>(state.range(0)));
    // Nothing is reset between passes, so no pause is needed.
    for (auto _ : state)
        ShadowData::computePlanes(&model);
    state.SetItemsProcessed(state.iterations() * model.objects[0].faceCount);
}
BENCHMARK(FacePlanes)->Arg(300);

} // namespace

BENCHMARK_MAIN();
