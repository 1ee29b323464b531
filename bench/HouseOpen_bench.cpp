// Opening a large house (1,000 walls in rows, 500 pieces of one textured model) in a fresh
// program: both loader threads read the file, then the texture pass uploads the pictures in a
// GL context, as the main window does. Each measurement runs in a child process of its own
// (this program started again) so that its time and its peak resident memory are those of a
// fresh program. The anchor, in the same run: a fresh program that only parses the same file.
#include "../tests/support/LargeHouse.h"
#include "OffscreenContext.h"
#include "RenderTarget.h"

#include "Scene/Object.h"
#include "Scene/SceneMan.h"
#include "document/DocumentSession.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/WALLLoaderThread.h"
#include "models/C3DSLoader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 20;
constexpr int kWallsPerRow = 50;
constexpr int kPieces = 500;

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

// The child: opens or parses <folder>/large.xml with <folder> as the working folder, prints
// "seconds peak-MiB start-MiB resident-after-MiB".
int runChild(const char* what, const char* folder, int argc, char** argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(folder));
    const QString path = QDir::current().filePath(QStringLiteral("large.xml"));
    OffscreenContext context;
    if (!context.create() || !initGlewForCurrentContext())
        return 2;
    context.doneCurrent();
    const double startMiB = statusMiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    if (std::strcmp(what, "parse") == 0) {
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(QFile::encodeName(path).constData()) != tinyxml2::XML_SUCCESS)
            return 3;
    } else {
        DocumentSession session;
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
            return 4;
        // The texture pass of the main window.
        context.makeCurrent();
        int pieces = 0;
        for (CObject* obj : g_sceneMan->objects()) {
            if (!obj->modelReader)
                continue;
            obj->modelReader->loadTextures();
            obj->textureIds = obj->modelReader->getTextureIds();
            obj->textureCount = obj->modelReader->getTextureIdCount();
            ++pieces;
        }
        glFinish();
        if (pieces < kPieces)
            return 5;
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        std::printf("%.4f %.1f %.1f %.1f\n", seconds, statusMiB("VmHWM"), startMiB, statusMiB("VmRSS"));
        std::fflush(stdout);
        // Quick exit: the figures are taken, tearing the house down is not part of them.
        std::_Exit(0);
    }
    std::printf("%.4f %.1f %.1f %.1f\n", double(clock.nsecsElapsed()) / 1e9, statusMiB("VmHWM"), startMiB,
                statusMiB("VmRSS"));
    return 0;
}

QTemporaryDir& houseFolder()
{
    static QTemporaryDir folder;
    static bool made = false;
    if (!made && folder.isValid()) {
        made = true;
        const QString models = QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/models/");
        QDir(folder.path()).mkpath(QStringLiteral("model/3300001"));
        QFile::copy(models + QStringLiteral("cube_with_diffuse_texture.3DS"),
                    folder.filePath(QStringLiteral("model/3300001/3300001.3DS")));
        QFile::copy(models + QStringLiteral("test.png"), folder.filePath(QStringLiteral("model/3300001/test.png")));
        QFile house(folder.filePath(QStringLiteral("large.xml")));
        if (house.open(QIODevice::WriteOnly))
            house.write(testhouses::largeHouse(kRows, kWallsPerRow, kPieces));
    }
    return folder;
}

void freshProgram(benchmark::State& state, const char* what)
{
    double peak = 0.0, start = 0.0, after = 0.0;
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"),
                    {QStringLiteral("--child"), QLatin1String(what), houseFolder().path()});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError(("the child failed: " + std::to_string(child.exitCode()) + " " +
                                 child.readAllStandardError().right(400).toStdString())
                                    .c_str());
            return;
        }
        double seconds = 0.0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf", &seconds, &peak, &start,
                        &after) != 4) {
            state.SkipWithError("the child printed no figures");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["before_MiB"] = start;
    state.counters["grown_MiB"] = peak - start;
    state.counters["after_MiB"] = after;
}

void BM_ParseHouseFile(benchmark::State& state)
{
    freshProgram(state, "parse");
}
void BM_OpenHouse(benchmark::State& state)
{
    freshProgram(state, "open");
}
BENCHMARK(BM_ParseHouseFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenHouse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], argv[3], argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
