// The interactive speed of a large design at 1024 x 768 under Mesa's software renderer: a
// lattice of 1,004 walls 3 m long (20 rows of 24 rooms), 500 pieces of a small textured 3DS
// model (one in each room, 20 rooms with two) and the 480 rooms the walls make.
//   - open to first frame: both loader threads read the file, room detection finds the rooms,
//     the texture pass uploads the pictures and the fast frame is drawn once; with the resident
//     memory after it;
//   - the fast frame in the orbit view (over the whole lattice) and in the walk-through (inside
//     a room in the lattice's middle), shadows off and on, each against the anchor of a raw
//     fixed-function frame of the same triangles with the same camera (the ratio is the figure);
//   - the shadowed fast frame against the raw frame in rounds taken in turn (the ratio's
//     smallest, middle and largest value), for a loaded machine;
//   - one pick at the cursor (the editor's hit test of walls, rooms and furniture), and one
//     press of the furniture picker;
//   - committing one drawn wall, room detection over the whole house included.
// Goals: a frame within 1.5 x the raw frame, a pick under 16 ms, a wall commit under 50 ms,
// open under 2 s.
#include "AlternatingRounds.h"
#include "OffscreenContext.h"
#include "RenderTarget.h"

#include "../tests/view/EditorTestView.h"

#include "RenderSystem/FrameRules.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "camera/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Object.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/WALLLoaderThread.h"
#include "models/C3DSLoader.h"
#include "view/HouseEditor.h"
#include "view/ObjectPicker.h"
#include "view/WallDrawingTool.h"
#include "rooms/RoomDetection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kCell = 300;
constexpr int kPieces = 500;

// The lattice's rows and columns of rooms: 20 x 24 (1,004 walls), or TESSALY_BENCH_LATTICE
// given as "rows x columns" ("70x70" makes 9,940 walls).
struct LatticeSize
{
    int rows = 20, columns = 24;
};

const LatticeSize& latticeSize()
{
    static const LatticeSize size = [] {
        LatticeSize s;
        const QStringList parts = qEnvironmentVariable("TESSALY_BENCH_LATTICE").split(QLatin1Char('x'));
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) {
            s.rows = parts[0].toInt();
            s.columns = parts[1].toInt();
        }
        return s;
    }();
    return size;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return -1.0;
}

// The lattice: horizontal walls row by row, then vertical ones; the origin at the lattice's
// north-west corner. A piece in the middle of each room, the first 20 rooms a second one.
QByteArray latticeHouse(const QString& modelPath)
{
    const int rows = latticeSize().rows, columns = latticeSize().columns;
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n";
    const auto wall = [&](int x0, int y0, int x1, int y1) {
        body += "<Wall><startPoint x=\"" + QByteArray::number(x0) + "\" y=\"" + QByteArray::number(y0) +
                "\"/><endPoint x=\"" + QByteArray::number(x1) + "\" y=\"" + QByteArray::number(y1) +
                "\"/><thickness>12</thickness></Wall>\n";
    };
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            wall(c * kCell, r * kCell, (c + 1) * kCell, r * kCell);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= columns; ++c)
            wall(c * kCell, r * kCell, c * kCell, (r + 1) * kCell);
    body += "<ViewCenter viewCenterX=\"" + QByteArray::number(columns * kCell / 2) + "\" viewCenterY=\"" +
            QByteArray::number(rows * kCell / 2) + "\"/>\n";
    for (int i = 0; i < kPieces; ++i) {
        const int room = i % (rows * columns);
        const int x = (room % columns) * kCell + kCell / 2 + (i >= rows * columns ? 70 : 0);
        const int z = (room / columns) * kCell + kCell / 2;
        body += "<Furniture><center x=\"" + QByteArray::number(x) + "\" y=\"40\" z=\"" + QByteArray::number(z) +
                "\"/><yAngle>0</yAngle><filePath>" + modelPath.toUtf8() + "</filePath></Furniture>\n";
    }
    return body + "</TessalyProject>\n";
}

struct Stage
{
    OffscreenContext context;
    RenderTarget target;
    QTemporaryDir folder;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<QOpenGLWidget> view;
    std::unique_ptr<CImidientlyRS> renderer;
    std::unique_ptr<EditorTestView> editorView;
    std::unique_ptr<CHouseEditor> editor;
    double openSeconds = 0.0;
    double residentMiB = 0.0;
    double residentBeforeMiB = 0.0;
    int walls = 0, rooms = 0, pieces = 0;
    bool ready = false;
    bool failed = false;
};

std::unique_ptr<Stage>& stagePointer()
{
    static std::unique_ptr<Stage> s;
    return s;
}

void placeCameras(int mode)
{
    const int rows = latticeSize().rows, columns = latticeSize().columns;
    const float aspect = float(kWidth) / float(kHeight);
    const float cx = columns * kCell / 2.0f, cz = rows * kCell / 2.0f;
    // The orbit view sees the whole lattice from the south, above; the walker stands in a
    // room in the middle at eye height, looking north along the rows.
    if (CCamera* orbit = g_sceneMan->camera(1))
        orbit->setLookAt(VECTOR3D(cx, 5200.0f, cz + 6200.0f), VECTOR3D(cx, 0.0f, cz));
    if (CCamera* walker = g_sceneMan->getWalkCamera())
        walker->setLookAt(VECTOR3D(cx + 30.0f, 160.0f, cz + 270.0f), VECTOR3D(cx + 300.0f, 120.0f, cz + 30.0f));
    g_sceneMan->resize(-aspect, aspect, -1.0f, 1.0f, 1.0f, 20000.0f);
    g_sceneMan->setViewMode(mode);
    if (g_house)
        g_house->viewMode = mode;
}

void loadCamera()
{
    if (CCamera* camera = g_sceneMan->getCurrentCamera()) {
        camera->loadProjection();
        camera->loadModelView();
    }
}

void fastFrame()
{
    Stage& s = *stagePointer();
    glViewport(0, 0, kWidth, kHeight);
    loadCamera();
    s.renderer->render(g_sceneMan.get());
}

// Opens the lattice as the main window does, with the renderer ready beforehand (the view
// exists before a house is opened), and draws the first frame.
bool open(Stage& s)
{
    const QString path = s.folder.filePath(QStringLiteral("lattice.xml"));
    s.residentBeforeMiB = statusMiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    {
        WALLLoaderThread walls(path, 1);
        FurnitureLoaderThread furniture(path, 1);
        int done = 0;
        bool failed = false;
        QObject::connect(&walls, &WALLLoaderThread::startLoadThread, [&] {
            walls.start(QThread::HighestPriority);
            furniture.start(QThread::HighestPriority);
        });
        QObject::connect(&walls, &WALLLoaderThread::WallLoadSuccess, [&] { ++done; });
        QObject::connect(&furniture, &FurnitureLoaderThread::FurnitureLoadSuccess, [&] { ++done; });
        QObject::connect(&walls, &WALLLoaderThread::WallLoadFailed, [&] { failed = true; });
        QObject::connect(&furniture, &FurnitureLoaderThread::FurnitureLoadFailed, [&] { failed = true; });
        walls.loadViewCenter(path);
        while (done < 2 && !failed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        walls.quit();
        furniture.quit();
        walls.wait();
        furniture.wait();
        if (failed)
            return false;
    }
    {
        DocumentLock lock;
        RoomDetection::detectRooms();
    }
    for (CObject* obj : g_sceneMan->objects()) {
        if (!obj->modelReader)
            continue;
        obj->modelReader->loadTextures();
        obj->textureIds = obj->modelReader->getTextureIds();
        obj->textureCount = obj->modelReader->getTextureIdCount();
        ++s.pieces;
    }
    placeCameras(1);
    fastFrame();
    glFinish();
    s.openSeconds = double(clock.nsecsElapsed()) / 1e9;
    s.residentMiB = statusMiB("VmRSS");
    s.walls = int(g_house->walls.size());
    s.rooms = int(g_house->rooms.size());
    return true;
}

bool setUp()
{
    if (!stagePointer())
        stagePointer() = std::make_unique<Stage>();
    Stage& s = *stagePointer();
    if (s.ready || s.failed)
        return s.ready;
    s.failed = true;
    if (!s.context.create() || !initGlewForCurrentContext() || !s.target.create(kWidth, kHeight)
        || !s.folder.isValid())
        return false;
    const QString models = QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/models/");
    QDir(s.folder.path()).mkpath(QStringLiteral("model/3300001"));
    QFile::copy(models + QStringLiteral("cube_with_diffuse_texture.3DS"),
                s.folder.filePath(QStringLiteral("model/3300001/3300001.3DS")));
    QFile::copy(models + QStringLiteral("test.png"), s.folder.filePath(QStringLiteral("model/3300001/test.png")));
    QFile house(s.folder.filePath(QStringLiteral("lattice.xml")));
    if (!house.open(QIODevice::WriteOnly)
        || house.write(latticeHouse(s.folder.filePath(QStringLiteral("model/3300001/3300001.3DS")))) <= 0)
        return false;
    house.close();
    // The renderer reads its sky box and shaders from the working folder, as the program does.
    QDir::setCurrent(QStringLiteral(TESSALY_WORK_DIR));

    s.session = std::make_unique<DocumentSession>();
    s.view = std::make_unique<QOpenGLWidget>();
    s.view->resize(kWidth, kHeight);
    g_sceneMan->init(s.view.get());
    g_sceneMan->getLights().clear();
    g_sceneMan->getLights().emplace_back();
    s.renderer = std::make_unique<CImidientlyRS>();
    s.renderer->initGL();
    s.renderer->loadSkyBox();
    s.renderer->setShadowEnabled(false);
    s.renderer->setRenderMode(RENDER_SPEED_PRIORITY);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    s.target.bind();
    if (!open(s))
        return false;
    s.editorView = std::make_unique<EditorTestView>(kWidth, kHeight);
    s.editor = std::make_unique<CHouseEditor>();
    s.editor->setView(s.editorView.get());
    s.failed = false;
    s.ready = true;
    return true;
}

void reportDesign(benchmark::State& state)
{
    const Stage& s = *stagePointer();
    state.counters["walls"] = s.walls;
    state.counters["rooms"] = s.rooms;
    state.counters["pieces"] = s.pieces;
}

void BM_OpenToFirstFrame(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    const Stage& s = *stagePointer();
    // Opened once, in setUp(): a second open would measure a warm model cache.
    for (auto _ : state)
        state.SetIterationTime(s.openSeconds);
    state.counters["resident_MiB"] = s.residentMiB;
    state.counters["grown_MiB"] = s.residentMiB - s.residentBeforeMiB;
    reportDesign(state);
}

// With TESSALY_BENCH_FRAMES naming a folder, the last frame of a measurement is saved there,
// so that what was measured can be looked at.
void saveFrame(const char* name)
{
    const QString folder = qEnvironmentVariable("TESSALY_BENCH_FRAMES");
    if (folder.isEmpty())
        return;
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    image.mirrored().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

void fastFrames(benchmark::State& state, int mode, bool shadows)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    Stage& s = *stagePointer();
    placeCameras(mode);
    s.renderer->setShadowEnabled(shadows);
    fastFrame();  // the first frame builds the kept shadow volumes
    glFinish();
    for (auto _ : state) {
        fastFrame();
        glFinish();
    }
    saveFrame(mode == 1 ? (shadows ? "orbit-shadows" : "orbit") : (shadows ? "walk-shadows" : "walk"));
    s.renderer->setShadowEnabled(false);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    reportDesign(state);
}

// The anchor: every listed object's triangles, lit, with their materials' textures, under
// the same camera; nothing else.
void rawFrame()
{
    Stage& s = *stagePointer();
    const GLuint white = s.renderer->getWhiteTexture();
    glViewport(0, 0, kWidth, kHeight);
    loadCamera();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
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
        glNormalPointer(GL_FLOAT, 0,
                        obj->normals.size() >= obj->vertices.size() ? obj->normals.data() : obj->vertices.data());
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

void rawFrames(benchmark::State& state, int mode)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    Stage& s = *stagePointer();
    placeCameras(mode);
    s.renderer->setShadowEnabled(false);
    fastFrame();  // the renderer's own state settles, the camera's matrices are loaded
    rawFrame();
    glFinish();
    for (auto _ : state) {
        rawFrame();
        glFinish();
    }
    saveFrame(mode == 1 ? "orbit-raw" : "walk-raw");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The shadowed fast frame against the raw frame, rounds of three frames each in turn: on a
// loaded machine the ratio of neighbouring rounds is the figure to trust.
void shadowRatio(benchmark::State& state, int mode)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    Stage& s = *stagePointer();
    placeCameras(mode);
    s.renderer->setShadowEnabled(true);
    fastFrame();  // the first frame builds the kept shadow volumes
    glFinish();
    AlternatingRounds::measure(state, rawFrame, fastFrame, 3);
    saveFrame(mode == 1 ? "orbit-shadows" : "walk-shadows");
    s.renderer->setShadowEnabled(false);
    reportDesign(state);
}

void BM_RawFrameOrbit(benchmark::State& state) { rawFrames(state, 1); }
void BM_FastFrameOrbitShadowsOff(benchmark::State& state) { fastFrames(state, 1, false); }
void BM_FastFrameOrbitShadowsOn(benchmark::State& state) { fastFrames(state, 1, true); }
void BM_RawFrameWalk(benchmark::State& state) { rawFrames(state, 2); }
void BM_FastFrameWalkShadowsOff(benchmark::State& state) { fastFrames(state, 2, false); }
void BM_FastFrameWalkShadowsOn(benchmark::State& state) { fastFrames(state, 2, true); }
void BM_ShadowRatioOrbit(benchmark::State& state) { shadowRatio(state, 1); }
void BM_ShadowRatioWalk(benchmark::State& state) { shadowRatio(state, 2); }

// One pick at the cursor in the orbit view: the frame is drawn (its depth gives the point
// under the cursor), then the editor's hit test of walls, rooms and furniture at the middle
// of the view, which shows the lattice.
void BM_PickAtCursor(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    Stage& s = *stagePointer();
    placeCameras(1);
    fastFrame();
    glFinish();
    const CCamera* camera = g_sceneMan->getCurrentCamera();
    s.editorView->projection = camera->getProjectionMatrix();
    s.editorView->modelView = camera->getModelViewMatrix();
    CHouseEditor::PickNames names{};
    CVector3 point(0.f, 0.f, 0.f);
    int hits = 0;
    for (auto _ : state) {
        const int count = s.editor->hitTest(kWidth / 2, kHeight / 2, names, &point,
                                            CHouseEditor::PickWalls | CHouseEditor::PickRooms | CHouseEditor::PickFurniture);
        hits += count > 0 ? 1 : 0;
    }
    if (hits != int(state.iterations()))
        state.SkipWithError("the pick found nothing under the cursor");
    state.counters["first_name"] = names[1];
}

// One press of the furniture picker on the piece in the middle of the orbit view: the
// naming pass over the drawing list, then the choice among its records; let go after each.
void BM_FurniturePickAtCursor(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    Stage& s = *stagePointer();
    placeCameras(1);
    const CCamera* camera = g_sceneMan->getCurrentCamera();
    s.editorView->projection = camera->getProjectionMatrix();
    s.editorView->modelView = camera->getModelViewMatrix();
    const int rows = latticeSize().rows, columns = latticeSize().columns;
    CObjectPicker picker;
    picker.setView(s.editorView.get());
    picker.setViewport(kWidth, kHeight, 1.0f, 20000.0f);
    const float cx = columns * kCell / 2.0f + kCell / 2.0f, cz = rows * kCell / 2.0f + kCell / 2.0f;
    const QPoint at = s.editorView->toWidget(cx, 40.0, cz);
    int taken = 0;
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        taken += picker.handleMouseEvent(&press, nullptr, nullptr) ? 1 : 0;
        state.PauseTiming();
        picker.clearSelection();
        g_sceneMan->setSelectedObject(nullptr);
        if (g_house)
            g_house->selection = nullptr;
        state.ResumeTiming();
    }
    if (taken != int(state.iterations()))
        state.SkipWithError("the press took no piece");
    state.counters["listed"] = double(g_sceneMan->objects().size());
}

// One wall drawn inside a room of the lattice, committed with room detection over the whole
// house; taken back (untimed) after each.
void BM_CommitOneWall(benchmark::State& state)
{
    if (!setUp()) {
        state.SkipWithError("no GL context, or the lattice did not open");
        return;
    }
    CWallDrawingTool tool;
    CWallDrawingTool::Hooks hooks;
    hooks.shiftHeld = [] { return false; };
    hooks.setMouseTracking = [](bool) {};
    hooks.showDrawWallPanel = [](bool, int, int) {};
    tool.setHooks(hooks);
    tool.setDrawWallMode(true, true);
    const int rows = latticeSize().rows, columns = latticeSize().columns;
    const float x0 = float(columns / 2 * kCell), z0 = float(rows / 2 * kCell);
    const CVector3 a(x0 + 100.0f, 0.0f, z0 + 150.0f), b(x0 + 200.0f, 0.0f, z0 + 150.0f);
    const int wallsBefore = int(g_house->walls.size());
    int added = 0;
    for (auto _ : state) {
        tool.hoverGround(&a);
        tool.pressGround(QPoint(10, 10), &a);
        tool.serveRequests();
        tool.dragGround(&b);
        tool.serveRequests();
        tool.releaseGround(QPoint(30, 40), &b);
        tool.serveRequests();
        state.PauseTiming();
        added += int(g_house->walls.size()) - wallsBefore;
        if (int(g_house->walls.size()) > wallsBefore)
            tool.cancelDrawWall();
        state.ResumeTiming();
    }
    tool.setDrawWallMode(false, true);
    if (added != int(state.iterations()))
        state.SkipWithError("a stroke added no wall");
    reportDesign(state);
}

BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawFrameOrbit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameOrbitShadowsOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameOrbitShadowsOn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawFrameWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameWalkShadowsOff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FastFrameWalkShadowsOn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowRatioOrbit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_ShadowRatioWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_PickAtCursor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FurniturePickAtCursor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommitOneWall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The GL objects go while the context is current; the house and the context before the
    // application object.
    if (stagePointer()) {
        Stage& s = *stagePointer();
        if (s.context.makeCurrent()) {
            if (s.editor)
                s.editor->releaseGL();
            s.editor.reset();
            s.renderer.reset();
            s.session.reset();
            s.target.release();
        }
        stagePointer().reset();
    }
    benchmark::Shutdown();
    return 0;
}
