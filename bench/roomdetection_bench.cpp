// Room detection on generated plans: n x n square rooms of 300 x 300 cm, one wall per
// room side (12, 112, 1012 and 9940 walls for n = 2, 7, 22 and 70). Two cases: detection
// on a house without rooms (every room, floor and ceiling is new) and detection again on
// unchanged walls (every room, floor and ceiling is kept), which is what a wall edit
// costs for the rooms it does not touch. Goal: 1,000 walls in under 50 ms.
//
// Anchor, run on the same walls: the union of the walls' footprints with Clipper, the
// plain polygon work that any detection has to beat in order of growth. Goals: detection
// of a new house and detection again on unchanged walls each within 3x of the union at
// 1,000 and at 10,000 walls, and their times growing no faster than walls^1.3 between the
// two.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <memory>

#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"

namespace {

// A document session whose house holds an n x n grid of square rooms' walls.
std::unique_ptr<DocumentSession> gridHouse(int n)
{
    auto session = std::make_unique<DocumentSession>();
    CHouse* house = &session->house();
    const int step = 300;
    const auto add = [&](int x0, int y0, int x1, int y1) {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        wall->setEndPoints(ends, 2);
        house->walls.append(wall);
    };
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            if (x < n)
                add(x * step, y * step, (x + 1) * step, y * step);
            if (y < n)
                add(x * step, y * step, x * step, (y + 1) * step);
        }
    }
    return session;
}

void setCounters(benchmark::State& state, const CHouse& house)
{
    state.counters["walls"] = double(house.walls.size());
    state.counters["rooms"] = double(house.rooms.size());
}

void BM_DetectRoomsNew(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::unique_ptr<DocumentSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        session = gridHouse(n);
        state.ResumeTiming();
        Utils::detectRooms();
    }
    if (session->house().rooms.size() != n * n)
        state.SkipWithError("wrong number of rooms");
    setCounters(state, session->house());
}

void BM_DetectRoomsAgain(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::unique_ptr<DocumentSession> session = gridHouse(n);
    Utils::detectRooms();
    for (auto _ : state)
        Utils::detectRooms();
    if (session->house().rooms.size() != n * n)
        state.SkipWithError("wrong number of rooms");
    setCounters(state, session->house());
}

// The anchor: a non-zero union of every wall's footprint quad.
void BM_WallFootprintUnion(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::unique_ptr<DocumentSession> session = gridHouse(n);
    const CHouse& house = session->house();
    ClipperLib::Paths footprints;
    footprints.reserve(size_t(house.walls.size()));
    for (CWall* wall : house.walls) {
        CPlanPoint corners[4];
        wall->getCorners(corners);
        ClipperLib::Path quad;
        for (const CPlanPoint& c : corners)
            quad.emplace_back(c.x, c.y);
        footprints.push_back(quad);
    }
    std::size_t pieces = 0;
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(footprints, ClipperLib::ptSubject, true);
        ClipperLib::Paths united;
        clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        pieces = united.size();
        benchmark::DoNotOptimize(united.data());
    }
    // One outline and one hole a room.
    if (pieces != size_t(n * n + 1))
        state.SkipWithError("unexpected union");
    state.counters["walls"] = double(house.walls.size());
}

BENCHMARK(BM_DetectRoomsNew)->Arg(2)->Arg(7)->Arg(22)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallFootprintUnion)->Arg(2)->Arg(7)->Arg(22)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectRoomsAgain)->Arg(2)->Arg(7)->Arg(22)->Arg(70)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
