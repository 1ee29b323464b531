// Frames per second of the effect frame (mirrored scene, blurred shadow map, ambient
// occlusion, per-pixel lighting) drawing the rendering test scene at 1024 x 768 in the
// orbit and walk-through views. Mesa's software renderer here: the figures are for
// comparison over time, not a goal. Run it from the working folder (it reads the
// shaders and the noise picture from there).
#include "OffscreenContext.h"
#include "RenderTarget.h"
#include "RenderTestScene.h"

#include "RenderSystem/FrameBufferObject.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/SceneMan.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

struct Stage
{
    OffscreenContext context;
    RenderTarget target;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<RenderTestScene> scene;
    bool ready = false;
};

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

// The frame buffers print their completeness on every bind; the benchmark's own report
// goes to standard output too, so those lines are sent away while frames are drawn.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

bool setUp(std::string* why)
{
    Stage& s = stage();
    if (s.ready)
        return true;
    if (!QFileInfo::exists(QStringLiteral("./Shaders/ShadowMapPass.vs"))) {
        *why = "run from the working folder " TESSALY_WORK_DIR;
        return false;
    }
    if (!s.context.create() || !initGlewForCurrentContext() || !s.target.create(1024, 768)) {
        *why = "no GL context";
        return false;
    }
    cFrameBufferObject::setDefaultFramebuffer(s.target.framebuffer());
    s.folder = std::make_unique<QTemporaryDir>();
    s.scene = std::make_unique<RenderTestScene>();
    QString error;
    bool built = false;
    {
        QuietStdout quiet;
        built = s.folder->isValid() && s.scene->build(s.folder->path(), 1024, 768, &error);
    }
    if (!built || !s.scene->renderer().effectFrameAvailable()) {
        *why = "no test scene or no effect frame: " + error.toStdString();
        return false;
    }
    s.scene->renderer().setRenderMode(RENDER_EFFECT_PRIORITY);
    s.ready = true;
    return true;
}

void effectFrame(benchmark::State& state, int viewMode)
{
    std::string why;
    if (!setUp(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Stage& s = stage();
    s.scene->useView(viewMode);
    {
        QuietStdout quiet;
        s.scene->frame();  // the first frame makes the frame buffers and programs
        glFinish();
        for (auto _ : state) {
            s.scene->frame();
            glFinish();
        }
    }
    if (s.scene->renderer().lastFrame() != CImidientlyRS::Frame::Effect)
        state.SkipWithError("the effect frame did not run");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EffectFrameOrbit(benchmark::State& state)
{
    effectFrame(state, 1);
}

void BM_EffectFrameWalk(benchmark::State& state)
{
    effectFrame(state, 2);
}

BENCHMARK(BM_EffectFrameOrbit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EffectFrameWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (stagePointer()) {
        if (stagePointer()->context.makeCurrent()) {
            QuietStdout quiet;
            stagePointer()->scene.reset();
            stagePointer()->target.release();
        }
        stagePointer().reset();
    }
    benchmark::Shutdown();
    return 0;
}
