// How long a paint waits for the document lock while a large grid's rooms are detected on
// another thread: 40 x 40 square rooms (3,280 walls), a paint asking for the lock every
// millisecond as the view's frames do. Two cases: a house without rooms and detection again
// on unchanged walls. Counters: the longest wait in milliseconds and as a share of the whole
// detection, and the number of paints. Goal: the longest wait under a quarter of the
// detection (holding the lock for the whole detection keeps a paint waiting for nearly all of
// it). The tests check only what makes this hold: the lock is given back between the copy's
// slices and during the search (tests/rooms/RoomDetectionThreads_test.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "rooms/RoomDetection.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kGrid = 40;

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

struct Waits
{
    SteadyClock::duration longest{};
    SteadyClock::duration whole{};
    int paints = 0;
};

// One detection on another thread, with paints asking for the lock all the while.
Waits detectWhilePainting(const CHouse& house)
{
    Waits waits;
    const SteadyClock::time_point started = SteadyClock::now();
    auto detection = std::async(std::launch::async, [] { return RoomDetection::detectRooms(std::function<bool()>()); });
    while (detection.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        const SteadyClock::time_point asked = SteadyClock::now();
        {
            DocumentLock lock;
            waits.longest = std::max(waits.longest, SteadyClock::now() - asked);
            // A paint's worth of reading under the lock.
            volatile int seen = int(house.walls.size() + house.rooms.size());
            (void)seen;
        }
        ++waits.paints;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    detection.get();
    waits.whole = SteadyClock::now() - started;
    return waits;
}

void report(benchmark::State& state, const Waits& worst, const CHouse& house)
{
    using ms = std::chrono::duration<double, std::milli>;
    state.counters["longest_wait_ms"] = ms(worst.longest).count();
    state.counters["longest_wait_share"] =
        worst.whole.count() > 0 ? double(worst.longest.count()) / double(worst.whole.count()) : 1.0;
    state.counters["paints"] = worst.paints;
    if (house.rooms.size() != kGrid * kGrid)
        state.SkipWithError("wrong number of rooms");
}

void BM_PaintWaitsDuringDetectionOfANewHouse(benchmark::State& state)
{
    std::unique_ptr<DocumentSession> session;
    Waits worst;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        session = gridHouse(kGrid);
        state.ResumeTiming();
        const Waits w = detectWhilePainting(session->house());
        if (w.longest * worst.whole.count() >= worst.longest * w.whole.count())
            worst = w;
    }
    report(state, worst, session->house());
}

void BM_PaintWaitsDuringDetectionAgain(benchmark::State& state)
{
    const std::unique_ptr<DocumentSession> session = gridHouse(kGrid);
    RoomDetection::detectRooms();
    Waits worst;
    for (auto _ : state) {
        const Waits w = detectWhilePainting(session->house());
        if (w.longest * worst.whole.count() >= worst.longest * w.whole.count())
            worst = w;
    }
    report(state, worst, session->house());
}

} // namespace

BENCHMARK(BM_PaintWaitsDuringDetectionOfANewHouse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintWaitsDuringDetectionAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
