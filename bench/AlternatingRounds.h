#pragma once
// A frame against its anchor on a shared, loaded machine: rounds of each taken in turn, so
// that both see the same load, and the ratio of every pair of rounds. The figures are the
// smallest, the middle and the largest ratio, with the load average the rounds ran under.
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace AlternatingRounds {

// The one-minute load average, or -1 when it cannot be read.
inline double loadAverage()
{
    double load = -1.0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(file);
    }
    return load;
}

// Processor seconds of every thread of the process (the renderer's threads included).
inline double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Round
{
    double seconds = 0.0;
    double processorSeconds = 0.0;
};

// Wall and processor seconds for `frames` calls of draw, each finished by the GL.
template <typename Draw>
Round timeRound(Draw& draw, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = processSeconds();
    for (int i = 0; i < frames; ++i) {
        draw();
        glFinish();
    }
    return Round{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 processSeconds() - startCpu};
}

// One benchmark iteration is one round of the anchor and one of the frame, in turn (which
// comes first alternates); the counters give the ratio's spread and each side's middle
// frame time in milliseconds, and the middle ratio of the processor time the rounds took
// (less swayed by other programs' load than the wall time, and with one renderer thread
// the same work).
template <typename Anchor, typename Frame>
void measure(benchmark::State& state, Anchor anchor, Frame frame, int framesPerRound)
{
    std::vector<double> ratios, cpuRatios, anchorMs, frameMs;
    const double loadBefore = loadAverage();
    bool anchorFirst = true;
    for (auto _ : state) {
        Round a, f;
        if (anchorFirst) {
            a = timeRound(anchor, framesPerRound);
            f = timeRound(frame, framesPerRound);
        } else {
            f = timeRound(frame, framesPerRound);
            a = timeRound(anchor, framesPerRound);
        }
        anchorFirst = !anchorFirst;
        ratios.push_back(f.seconds / a.seconds);
        cpuRatios.push_back(f.processorSeconds / a.processorSeconds);
        anchorMs.push_back(1000.0 * a.seconds / framesPerRound);
        frameMs.push_back(1000.0 * f.seconds / framesPerRound);
    }
    if (ratios.empty())
        return;
    const auto middle = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_med"] = middle(ratios);
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio_med"] = middle(cpuRatios);
    state.counters["raw_ms"] = middle(anchorMs);
    state.counters["frame_ms"] = middle(frameMs);
    state.counters["load"] = (loadBefore + loadAverage()) / 2.0;
}

} // namespace AlternatingRounds
