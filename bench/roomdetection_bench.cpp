// Room detection on generated plans of five families, the first four at about 1,000 and 10,000 walls:
//   grid       n x n square rooms of 300 x 300 cm, one wall per room side (12, 112, 1012 and
//              9940 walls for n = 2, 7, 22 and 70);
//   partition  a rectangle split again and again, the largest room first, across its longer
//              side at a pseudo-random place (every split wall ends on the two walls it
//              meets, so long walls carry many junctions);
//   crossing   a lattice of lines 300 cm apart, each line made of walls eight cells long,
//              staggered so that a wall ends where its line meets a line with a joint and
//              crosses seven walls of the other direction on its way (20,000 walls too, the
//              house limit);
//   collinear  the grid with every room side made of ten collinear pieces of 30 cm;
//   long walls 8 (and 32) level walls 300 cm apart, as long as the plan, crossed by upright
//              walls 300 cm apart that each span the whole plan from the first long wall to
//              the last (about 1,000, 5,000, 10,000 and 20,000 walls): a few walls border
//              thousands of rooms;
//   scattered  walls at every scale and angle crossing each other (300, 1,000 and 3,000
//              walls): each wall picks a size s = 10^u cm, u uniform in [2, 5.9], and both
//              its ends uniform in [-s, s] x [-s, s], so every end lies within the regions'
//              coordinates (2^20 cm); "far", u in [2, 7], reaches 1e7 cm, beyond them.
// Two cases: detection on a house without rooms (every room, floor and ceiling is new) and
// detection again on unchanged walls (every room, floor and ceiling is kept), which is what a
// wall edit costs for the rooms it does not touch.
//
// Anchor, run on the same walls: the union of the walls' footprints with Clipper, the
// plain polygon work that any detection has to beat in order of growth. Goals: detection
// of a new house and detection again on unchanged walls each within 3x of the union on
// every family and size. The detections are timed alone, as the union is; and beside it in
// BM_RatioToUnionNew and BM_RatioToUnionAgain, rounds of detections and rounds of unions
// taken in turn, whose counters give the ratio's smallest, middle and largest value (a
// shared host's speed drifts over the minutes between a case and its union run alone).
//
// Paint waits, on the same plans in runs of their own: during each detection a second
// thread takes the document lock again and again, as painting does; the counter paintWaitMs
// is its longest wait (goal: 50 ms). These runs' times are not the figures above: when the
// process is pinned to one core, as for the figures, the probe shares it with the detection
// (it starts anew for each new house and wakes every 2 ms), which the union has no part of.
//
// The first frame after a new house's detection: a new ceiling's mesh is built when the
// drawing list is first taken (a new floor's when it gets a material or is picked), so the
// first paint after a detection does that once. BM_FirstListingAfterDetectingNew times that
// first taking of the list; no goal of its own, it belongs to the paint's time.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "rooms/RoomDetection.h"

namespace {

enum Family { Grid, Partition, Crossing, Collinear, LongWalls8, LongWalls32, Scattered, ScatteredFar };

struct Plan
{
    std::unique_ptr<DocumentSession> session;
    // Rooms detection must find (-1: not known in advance).
    int rooms = -1;
};

class PlanBuilder
{
public:
    PlanBuilder() : m_session(std::make_unique<DocumentSession>()) {}
    void add(int x0, int y0, int x1, int y1)
    {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        wall->setEndPoints(ends, 2);
        m_session->house().walls.append(wall);
    }
    Plan done(int rooms) { return Plan{std::move(m_session), rooms}; }

private:
    std::unique_ptr<DocumentSession> m_session;
};

// A small fixed pseudo-random sequence, the same on every machine.
class Sequence
{
public:
    int below(int n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % std::uint64_t(n));
    }
    // Uniform in [0, 1).
    double unit()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(m_state >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t m_state = 20261215;
};

// n x n rooms of 300 cm, each side made of `pieces` collinear walls.
Plan gridPlan(int n, int pieces)
{
    PlanBuilder plan;
    const int step = 300;
    const int piece = step / pieces;
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            for (int k = 0; k < pieces; ++k) {
                if (x < n)
                    plan.add(x * step + k * piece, y * step, x * step + (k + 1) * piece, y * step);
                if (y < n)
                    plan.add(x * step, y * step + k * piece, x * step, y * step + (k + 1) * piece);
            }
        }
    }
    return plan.done(n * n);
}

// A frame split `splits` times, the largest room first, across its longer side between
// 30% and 70% of it (on a 10 cm step).
Plan partitionPlan(int splits)
{
    PlanBuilder plan;
    int side = 300;
    while (1LL * side * side < 90000LL * (splits + 1))
        side += 300;
    plan.add(0, 0, side, 0);
    plan.add(side, 0, side, side);
    plan.add(side, side, 0, side);
    plan.add(0, side, 0, 0);
    struct Rect
    {
        int x0, y0, x1, y1;
        long long area() const { return (long long)(x1 - x0) * (y1 - y0); }
        bool operator<(const Rect& o) const { return area() < o.area(); }
    };
    std::priority_queue<Rect> rooms;
    rooms.push({0, 0, side, side});
    Sequence random;
    for (int i = 0; i < splits; ++i) {
        const Rect r = rooms.top();
        rooms.pop();
        const bool across = r.x1 - r.x0 >= r.y1 - r.y0;
        const int length = across ? r.x1 - r.x0 : r.y1 - r.y0;
        const int at = (length * 3 / 10 + random.below(length * 4 / 10 / 10 + 1) * 10) / 10 * 10;
        if (across) {
            plan.add(r.x0 + at, r.y0, r.x0 + at, r.y1);
            rooms.push({r.x0, r.y0, r.x0 + at, r.y1});
            rooms.push({r.x0 + at, r.y0, r.x1, r.y1});
        } else {
            plan.add(r.x0, r.y0 + at, r.x1, r.y0 + at);
            rooms.push({r.x0, r.y0, r.x1, r.y0 + at});
            rooms.push({r.x0, r.y0 + at, r.x1, r.y1});
        }
    }
    return plan.done(splits + 1);
}

// Lines 0..n each way, 300 cm apart; line i is cut into walls of `span` cells at the
// cells k with k = i (mod span), so each wall ends where its line meets a line cut at the
// same place and crosses span - 1 walls of the other direction between.
Plan crossingPlan(int n, int span)
{
    PlanBuilder plan;
    const int step = 300;
    for (int i = 0; i <= n; ++i) {
        for (int from = i % span - span; from < n; from += span) {
            const int a = std::max(from, 0);
            const int b = std::min(from + span, n);
            if (a >= b)
                continue;
            plan.add(a * step, i * step, b * step, i * step);
            plan.add(i * step, a * step, i * step, b * step);
        }
    }
    return plan.done(-1);
}

// `longWalls` level walls 300 cm apart, each as long as the plan, and `crossing` upright
// walls 300 cm apart, each from the first long wall to the last.
Plan longWallsPlan(int longWalls, int crossing)
{
    PlanBuilder plan;
    const int step = 300;
    const int width = (crossing - 1) * step;
    const int height = (longWalls - 1) * step;
    for (int i = 0; i < longWalls; ++i)
        plan.add(i * step, 0, i * step, width);
    for (int k = 0; k < crossing; ++k)
        plan.add(0, k * step, height, k * step);
    return plan.done(-1);
}

// `walls` walls, each of a size s = 10^u cm with u uniform in [2, maxPower], both ends
// uniform in [-s, s] x [-s, s] (rounded to the centimetre; a wall of one point is drawn again).
Plan scatteredPlan(int walls, double maxPower)
{
    PlanBuilder plan;
    Sequence random;
    for (int i = 0; i < walls; ++i) {
        const double s = std::pow(10.0, 2.0 + (maxPower - 2.0) * random.unit());
        const auto coordinate = [&] { return int(std::lround((2.0 * random.unit() - 1.0) * s)); };
        int x0, y0, x1, y1;
        do {
            x0 = coordinate();
            y0 = coordinate();
            x1 = coordinate();
            y1 = coordinate();
        } while (x0 == x1 && y0 == y1);
        plan.add(x0, y0, x1, y1);
    }
    return plan.done(-1);
}

int crossingWalls(int n, int span)
{
    int walls = 0;
    for (int i = 0; i <= n; ++i)
        for (int from = i % span - span; from < n; from += span)
            if (std::max(from, 0) < std::min(from + span, n))
                walls += 2;
    return walls;
}

// The size n whose count(n) is nearest to walls.
template <typename Count>
int nearestSize(int walls, Count count)
{
    int best = 1;
    for (int n = 1; count(n) < 2 * walls; ++n)
        if (std::abs(count(n) - walls) < std::abs(count(best) - walls))
            best = n;
    return best;
}

// The plan of a family with about `walls` walls.
Plan familyPlan(Family family, int walls)
{
    switch (family) {
    case Grid:
        return gridPlan(nearestSize(walls, [](int n) { return 2 * n * (n + 1); }), 1);
    case Partition:
        return partitionPlan(walls - 4);
    case Crossing:
        return crossingPlan(nearestSize(walls, [](int n) { return crossingWalls(n, 8); }), 8);
    case Collinear:
        return gridPlan(nearestSize(walls, [](int n) { return 20 * n * (n + 1); }), 10);
    case LongWalls8:
        return longWallsPlan(8, walls - 8);
    case LongWalls32:
        return longWallsPlan(32, walls - 32);
    case Scattered:
        return scatteredPlan(walls, 5.9);
    case ScatteredFar:
        return scatteredPlan(walls, 7.0);
    }
    return Plan();
}

// The family's plan in place of the one held: the held session goes first, since there is
// one session at a time.
void replacePlan(Plan& plan, Family family, int walls)
{
    plan = Plan();
    plan = familyPlan(family, walls);
}

// A thread that takes the document lock again and again, as painting does, and keeps its
// longest wait.
class PaintLockProbe
{
public:
    PaintLockProbe()
        : m_thread([this] {
              while (!m_stop.load()) {
                  const auto asked = std::chrono::steady_clock::now();
                  {
                      DocumentLock lock;
                      const auto waited = std::chrono::steady_clock::now() - asked;
                      m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(waited).count());
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~PaintLockProbe() { stop(); }
    // Stops the probe; returns its longest wait in milliseconds.
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_longest;
    }

private:
    std::atomic<bool> m_stop{false};
    double m_longest = 0.0;
    std::thread m_thread;
};

void setCounters(benchmark::State& state, const CHouse& house, bool probing, double paintWaitMs)
{
    state.counters["walls"] = double(house.walls.size());
    state.counters["rooms"] = double(house.rooms.size());
    if (probing)
        state.counters["paintWaitMs"] = paintWaitMs;
}

bool expectedRooms(benchmark::State& state, const Plan& plan)
{
    if (plan.rooms >= 0 && plan.session->house().rooms.size() != plan.rooms) {
        state.SkipWithError("wrong number of rooms");
        return false;
    }
    return true;
}

// Detection of a new house on each iteration, the plan built outside the clock; with
// probing, a paint probe runs through each detection and its longest wait is kept.
void detectNewHouses(benchmark::State& state, bool probing)
{
    const Family family = Family(state.range(0));
    const int walls = int(state.range(1));
    Plan plan;
    double paintWait = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        replacePlan(plan, family, walls);
        std::unique_ptr<PaintLockProbe> probe;
        if (probing)
            probe = std::make_unique<PaintLockProbe>();
        state.ResumeTiming();
        RoomDetection::detectRooms();
        state.PauseTiming();
        if (probe)
            paintWait = std::max(paintWait, probe->stop());
        probe.reset();
        state.ResumeTiming();
    }
    if (expectedRooms(state, plan))
        setCounters(state, plan.session->house(), probing, paintWait);
}

// Detection again on unchanged walls; with probing, one paint probe runs through them all.
void detectAgain(benchmark::State& state, bool probing)
{
    const Family family = Family(state.range(0));
    const int walls = int(state.range(1));
    const Plan plan = familyPlan(family, walls);
    RoomDetection::detectRooms();
    double paintWait = 0.0;
    {
        std::unique_ptr<PaintLockProbe> probe;
        if (probing)
            probe = std::make_unique<PaintLockProbe>();
        for (auto _ : state)
            RoomDetection::detectRooms();
        if (probe)
            paintWait = probe->stop();
    }
    if (expectedRooms(state, plan))
        setCounters(state, plan.session->house(), probing, paintWait);
}

void BM_FirstListingAfterDetectingNew(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    const int walls = int(state.range(1));
    Plan plan;
    std::vector<CObject*> listed;
    for (auto _ : state) {
        state.PauseTiming();
        replacePlan(plan, family, walls);
        RoomDetection::detectRooms();
        state.ResumeTiming();
        CSceneMan::instance()->copyObjects(listed);
    }
    if (expectedRooms(state, plan)) {
        setCounters(state, plan.session->house(), false, 0.0);
        state.counters["listed"] = double(listed.size());
    }
}

void BM_DetectRoomsNew(benchmark::State& state)
{
    detectNewHouses(state, false);
}

void BM_DetectRoomsAgain(benchmark::State& state)
{
    detectAgain(state, false);
}

void BM_PaintWaitDetectingNew(benchmark::State& state)
{
    detectNewHouses(state, true);
}

void BM_PaintWaitDetectingAgain(benchmark::State& state)
{
    detectAgain(state, true);
}

// Every wall's footprint quad.
ClipperLib::Paths footprintsOf(const CHouse& house)
{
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
    return footprints;
}

// The anchor: a non-zero union of the footprints; the number of pieces it gives.
std::size_t unitePieces(const ClipperLib::Paths& footprints)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(footprints, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(united.data());
    return united.size();
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Detection against the union in rounds taken in turn (which comes first alternates), so
// that both see the host as it is then: a whole run takes minutes, and a shared host's
// speed drifts over them. A round is `count` unions or `count` detections; a new house is
// built outside the clock before each new detection. The counters are the smallest, middle
// and largest ratio of a round of detections to the round of unions beside it; the time is
// a detection's, over all rounds.
void alternateWithUnion(benchmark::State& state, bool newHouses)
{
    const Family family = Family(state.range(0));
    const int walls = int(state.range(1));
    const int count = walls > 2000 ? 2 : 10;
    Plan plan = familyPlan(family, walls);
    const ClipperLib::Paths footprints = footprintsOf(plan.session->house());
    if (!newHouses)
        RoomDetection::detectRooms();
    const auto detections = [&] {
        double seconds = 0.0;
        for (int k = 0; k < count; ++k) {
            if (newHouses)
                replacePlan(plan, family, walls);
            seconds += secondsOf([] { RoomDetection::detectRooms(); });
        }
        return seconds;
    };
    const auto unions = [&] {
        return secondsOf([&] {
            for (int k = 0; k < count; ++k)
                unitePieces(footprints);
        });
    };
    std::vector<double> ratios;
    bool unionFirst = true;
    for (auto _ : state) {
        double unionSeconds = 0.0, detectionSeconds = 0.0;
        if (unionFirst) {
            unionSeconds = unions();
            detectionSeconds = detections();
        } else {
            detectionSeconds = detections();
            unionSeconds = unions();
        }
        unionFirst = !unionFirst;
        ratios.push_back(detectionSeconds / unionSeconds);
        state.SetIterationTime(detectionSeconds / count);
    }
    if (!expectedRooms(state, plan) || ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    setCounters(state, plan.session->house(), false, 0.0);
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_med"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

void BM_RatioToUnionNew(benchmark::State& state)
{
    alternateWithUnion(state, true);
}

void BM_RatioToUnionAgain(benchmark::State& state)
{
    alternateWithUnion(state, false);
}

// The anchor timed alone.
void BM_WallFootprintUnion(benchmark::State& state)
{
    const Family family = Family(state.range(0));
    const Plan plan = familyPlan(family, int(state.range(1)));
    const CHouse& house = plan.session->house();
    const ClipperLib::Paths footprints = footprintsOf(house);
    std::size_t pieces = 0;
    for (auto _ : state)
        pieces = unitePieces(footprints);
    // An outline and holes.
    if (pieces < 2)
        state.SkipWithError("unexpected union");
    state.counters["walls"] = double(house.walls.size());
    state.counters["pieces"] = double(pieces);
}

// Family and about how many walls; the union runs beside each detection case.
void familySizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"family", "walls"});
    for (int family : {Grid, Partition, Crossing, Collinear})
        for (int walls : {1000, 10000})
            b->Args({family, walls});
    b->Args({Crossing, 20000});
    for (int family : {LongWalls8, LongWalls32})
        for (int walls : {1000, 5000, 10000, 20000})
            b->Args({family, walls});
    for (int family : {Scattered, ScatteredFar})
        for (int walls : {300, 1000, 3000})
            b->Args({family, walls});
}

BENCHMARK(BM_DetectRoomsNew)->Apply(familySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallFootprintUnion)->Apply(familySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectRoomsAgain)->Apply(familySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWaitDetectingNew)->Apply(familySizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWaitDetectingAgain)->Apply(familySizes)->Unit(benchmark::kMillisecond);
// Fixed counts: their iterations build or detect new houses outside the clock, which the
// library's time goal does not count.
BENCHMARK(BM_RatioToUnionNew)->Apply(familySizes)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RatioToUnionAgain)->Apply(familySizes)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstListingAfterDetectingNew)->Apply(familySizes)->Iterations(20)->Unit(benchmark::kMillisecond);

// The program always runs other threads beside detection (Qt's, the house loader's), and
// with them the C and C++ libraries take their multi-threaded paths (the allocator's arena
// lock, atomic shared counts). One thread parked for the whole run gives every case, the
// union's too, those paths, whether or not a paint probe has run before it.
class ParkedThread
{
public:
    ParkedThread()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              m_wake.wait(lock, [this] { return m_done; });
          })
    {
    }
    ~ParkedThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    const ParkedThread parked;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
