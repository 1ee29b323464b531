// Frames per second of the fast frame drawing the rendering test scene at 1024 x 768 in
// the orbit view, with stencil shadows off and on (Mesa's software renderer here: the
// figures are for comparison over time, not a goal).
#include "OffscreenContext.h"
#include "RenderTarget.h"
#include "RenderTestScene.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/SceneMan.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Stage
{
    OffscreenContext context;
    RenderTarget target;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<RenderTestScene> scene;
    bool ready = false;
};

// Made on first use and destroyed in main() while the application object still exists.
std::unique_ptr<Stage>& stagePointer()
{
    static std::unique_ptr<Stage> s;
    return s;
}

Stage& stage()
{
    if (!stagePointer())
        stagePointer() = std::make_unique<Stage>();
    return *stagePointer();
}

bool setUp()
{
    Stage& s = stage();
    if (s.ready)
        return true;
    if (!s.context.create() || !initGlewForCurrentContext() || !s.target.create(1024, 768))
        return false;
    s.folder = std::make_unique<QTemporaryDir>();
    s.scene = std::make_unique<RenderTestScene>();
    QString error;
    if (!s.folder->isValid() || !s.scene->build(s.folder->path(), 1024, 768, &error)) {
        std::fprintf(stderr, "test scene: %s\n", qPrintable(error));
        return false;
    }
    s.ready = true;
    return true;
}

void fastFrame(benchmark::State& state, bool shadows)
{
    if (!setUp()) {
        state.SkipWithError("no GL context or no test scene");
        return;
    }
    Stage& s = stage();
    s.scene->useView(1);
    s.scene->renderer().setShadowEnabled(shadows);
    s.scene->frame();  // the first frame builds the kept shadow volumes
    glFinish();
    for (auto _ : state) {
        s.scene->frame();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FastFrameShadowsOff(benchmark::State& state)
{
    fastFrame(state, false);
}

void BM_FastFrameShadowsOn(benchmark::State& state)
{
    fastFrame(state, true);
}

BENCHMARK(BM_FastFrameShadowsOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameShadowsOn)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The scene's GL objects go while the context is current, and the context before the
    // application object.
    if (stagePointer()) {
        if (stagePointer()->context.makeCurrent()) {
            stagePointer()->scene.reset();
            stagePointer()->target.release();
        }
        stagePointer().reset();
    }
    benchmark::Shutdown();
    return 0;
}
