// Frames per second of the fast frame drawing the rendering test scene at 1024 x 768 in
// the orbit view, with stencil shadows off and on, against the anchor of a raw
// fixed-function frame of the same triangles (lit, one texture per material, nothing
// else); then the same with 1,000 further walls in rows around the room (3 m walls, rows
// 5 m apart). Goals: shadows on within 1.5 x the raw frame on the test scene, and above
// 20 frames a second with the 1,000 walls (Mesa's software renderer).
#include "AlternatingRounds.h"
#include "OffscreenContext.h"
#include "RenderTarget.h"
#include "RenderTestScene.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "RenderSystem/FrameRules.h"
#include "Scene/Object.h"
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

// The anchor: what the fast frame draws, straight: every listed object's triangles with
// lighting and its materials' textures, under the same camera.
void drawRaw()
{
    const GLuint white = stage().scene->renderer().getWhiteTexture();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // What the fast frame leaves out in this view (ceilings outside the walk-through) is
    // left out here too: the same triangles.
    const int viewMode = CImidientlyRS::houseDocumentViewMode();
    for (CObject* obj : g_sceneMan->objects()) {
        if (!obj || !FrameRules::passesDrawingFilter(obj, viewMode))
            continue;
        glPushMatrix();
        FrameRules::placeObject(obj);
        FrameRules::fillMissingTexCoords(obj);
        glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
        glNormalPointer(GL_FLOAT, 0, obj->normals.size() >= obj->vertices.size() ? obj->normals.data()
                                                                                     : obj->vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, obj->texCoords.data());
        const GLenum primitive = FrameRules::primitiveOf(obj);
        for (const auto& entry : obj->indexLists) {
            glBindTexture(GL_TEXTURE_2D, FrameRules::textureOf(obj, entry.first, white));
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, entry.first.diffuse);
            glDrawElements(primitive, GLsizei(entry.second.size()), GL_UNSIGNED_INT, entry.second.data());
        }
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void rawFrame(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context or no test scene");
        return;
    }
    Stage& s = stage();
    s.scene->useView(1);
    s.scene->renderer().setShadowEnabled(false);
    s.scene->frame();  // the camera's matrices
    drawRaw();
    glFinish();
    for (auto _ : state) {
        drawRaw();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The shadowed fast frame against the raw frame in rounds taken in turn (the figure to
// trust on a loaded machine).
void shadowRatio(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context or no test scene");
        return;
    }
    Stage& s = stage();
    s.scene->useView(1);
    s.scene->renderer().setShadowEnabled(true);
    s.scene->frame();  // the first frame builds the kept shadow volumes
    glFinish();
    AlternatingRounds::measure(state, drawRaw, [&] { s.scene->frame(); }, 10);
    s.scene->renderer().setShadowEnabled(false);
}

// 1,000 walls more in 20 rows of 50 (the large house's plan) beyond the room's north side.
void addThousandWalls()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    for (int r = 0; r < 20; ++r) {
        for (int i = 0; i < 50; ++i)
            stage().scene->addWall(-7500 + 300 * i, -700 - 500 * r, -7500 + 300 * i + 300, -700 - 500 * r);
    }
}

void BM_RawFrame(benchmark::State& state)
{
    rawFrame(state);
}

void BM_FastFrameShadowsOff(benchmark::State& state)
{
    fastFrame(state, false);
}

void BM_FastFrameShadowsOn(benchmark::State& state)
{
    fastFrame(state, true);
}

void BM_ShadowRatio(benchmark::State& state)
{
    shadowRatio(state);
}

void BM_RawFrame1000Walls(benchmark::State& state)
{
    if (setUp())
        addThousandWalls();
    rawFrame(state);
}

void BM_FastFrameShadowsOff1000Walls(benchmark::State& state)
{
    if (setUp())
        addThousandWalls();
    fastFrame(state, false);
}

void BM_FastFrameShadowsOn1000Walls(benchmark::State& state)
{
    if (setUp())
        addThousandWalls();
    fastFrame(state, true);
}

BENCHMARK(BM_RawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameShadowsOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameShadowsOn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_RawFrame1000Walls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameShadowsOff1000Walls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameShadowsOn1000Walls)->Unit(benchmark::kMillisecond)->UseRealTime();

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
