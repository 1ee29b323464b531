// The renderer hands every wall its shadow setting on each fast frame. With shadows on,
// a wall whose mesh is unchanged keeps its planes and neighbours; after a rebuild they
// are computed again (pairwise search, quadratic in the faces). Walls with 0 to 10 doors.
#include "Scene/House.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "mesh/tModel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct WallWithDoors
{
    DocumentSession session;
    std::unique_ptr<CWall> wall;

    explicit WallWithDoors(int doors)
    {
        wall = std::make_unique<CWall>();
        const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(100 + 200 * doors, 0)};
        wall->setEndPoints(ends, 2);
        for (int i = 0; i < doors; ++i)
            wall->addDoor(100 + 200 * i + 100, 70);
        wall->buildMesh(0, 10000.0, 1000.0);
    }
    ~WallWithDoors()
    {
        wall.reset();
    }
};

// The per-frame call on an unchanged wall.
void ShadowSwitchUnchanged(benchmark::State& state)
{
    WallWithDoors w(static_cast<int>(state.range(0)));
    w.wall->setShadowEnabled(true);
    for (auto _ : state)
        w.wall->setShadowEnabled(true);
    state.counters["faces"] = w.wall->model->objects[0].faceCount;
}
BENCHMARK(ShadowSwitchUnchanged)->Arg(0)->Arg(1)->Arg(10);

// The same call after every rebuild (what each frame would cost without the version).
void ShadowSwitchAfterRebuild(benchmark::State& state)
{
    WallWithDoors w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.wall->shadowsEnabled = 0;  // the rebuild itself leaves the data uncomputed
        w.wall->buildMesh(0, 10000.0, 1000.0);
        state.ResumeTiming();
        w.wall->setShadowEnabled(true);
    }
    state.counters["faces"] = w.wall->model->objects[0].faceCount;
}
BENCHMARK(ShadowSwitchAfterRebuild)->Arg(0)->Arg(1)->Arg(10);

// A whole rebuild: mesh, tile counts and shadow model, shadows off.
void BuildMesh(benchmark::State& state)
{
    WallWithDoors w(static_cast<int>(state.range(0)));
    for (auto _ : state)
        w.wall->buildMesh(0, 10000.0, 1000.0);
}
BENCHMARK(BuildMesh)->Arg(0)->Arg(1)->Arg(10);

} // namespace

BENCHMARK_MAIN();
