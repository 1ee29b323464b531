// Closed-region search on grid plans of square rooms: the whole search as room
// detection runs it (reset, points and edges, run), for 10 to 10,000 rooms.
// For comparison, the table-scan version of the tests on the plans it can hold.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "plan/RegionSearch.h"
#include "../tests/plan/LiteralRegionSearch.h"

namespace {

using Wall = std::array<int, 4>;

// rows x cols rooms of 300 x 300 cm; one wall per room side, row by row.
std::vector<Wall> gridPlan(int rooms)
{
    int rows = 1;
    for (int r = 1; r * r <= rooms; ++r) {
        if (rooms % r == 0)
            rows = r;
    }
    const int cols = rooms / rows;
    const int step = 300;
    std::vector<Wall> walls;
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= cols; ++x) {
            if (x < cols)
                walls.push_back({x * step, y * step, (x + 1) * step, y * step});
            if (y < rows)
                walls.push_back({x * step, y * step, x * step, (y + 1) * step});
        }
    }
    return walls;
}

void BM_RegionSearchGrid(benchmark::State& state)
{
    const int rooms = int(state.range(0));
    const std::vector<Wall> walls = gridPlan(rooms);
    RegionSearch search;
    for (auto _ : state) {
        search.regionSearchReset();
        for (const Wall& w : walls) {
            const int a = search.regionSearchAddPoint(w[0], w[1]);
            const int b = search.regionSearchAddPoint(w[2], w[3]);
            search.regionSearchAddEdge(a, b);
        }
        search.regionSearchRun();
        if (search.regionSearchCycleCount() != rooms) {
            state.SkipWithError("wrong number of rooms");
            break;
        }
        benchmark::DoNotOptimize(search.regionSearchCycleCount());
    }
    state.counters["edges"] = double(walls.size());
}
BENCHMARK(BM_RegionSearchGrid)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TableScanSearchGrid(benchmark::State& state)
{
    const int rooms = int(state.range(0));
    const std::vector<Wall> walls = gridPlan(rooms);
    auto search = std::make_unique<literal::Search>();
    for (auto _ : state) {
        search->reset();
        for (const Wall& w : walls) {
            const int a = search->addPoint(w[0], w[1]);
            const int b = search->addPoint(w[2], w[3]);
            search->addEdge(a, b);
        }
        search->run();
        if (search->overflow || search->cycleCount != rooms) {
            state.SkipWithError("wrong number of rooms");
            break;
        }
        benchmark::DoNotOptimize(search->cycleCount);
    }
    state.counters["edges"] = double(walls.size());
}
// The fixed tables hold at most 100 rooms.
BENCHMARK(BM_TableScanSearchGrid)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
