// Reading a DXF floor plan of 30,000 entities (lines, circles and arcs between layers, handles
// and other entities that are passed over), fitting and painting it into a 1024 x 768 picture,
// and the plan underlay view showing it while nobody touches it (goal: under 5 % of one core).
// The drawing is made here. The reader's per-entity report on standard output goes to a null
// stream while it is timed. The view needs a display: without DISPLAY it is shown on Qt's
// offscreen platform.
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFReader.h"
#include "dxf/QDXFViewer.h"
#include "platform/StoredPlanUnderlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

std::string drawing(int entities)
{
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < entities; ++i) {
        const std::string x = std::to_string(i % 300 * 20);
        const std::string y = std::to_string(i / 300 * 20);
        switch (i % 4) {
        case 0:
        case 1:
            s += "  0\nLINE\n  5\n" + std::to_string(i) + "\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbLine\n"
                 " 10\n" + x + "\n 20\n" + y + "\n 30\n0.0\n 11\n" + x + ".5\n 21\n" + y + "9.5\n 31\n0.0\n";
            break;
        case 2:
            s += "  0\nCIRCLE\n  5\n" + std::to_string(i) + "\n  8\nFURNITURE\n 10\n" + x + "\n 20\n" + y +
                 "\n 30\n0.0\n 40\n7.5\n";
            break;
        default:
            s += "  0\nARC\n  8\nDOORS\n 10\n" + x + "\n 20\n" + y + "\n 40\n9.0\n 50\n90.0\n 51\n180.0\n"
                 "  0\nTEXT\n  8\nTEXT\n 10\n" + x + "\n 20\n" + y + "\n 40\n2.5\n  1\nroom " + x + "\n";
            break;
        }
    }
    return s + "  0\nENDSEC\n  0\nEOF\n";
}

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

void BM_ReadDrawing(benchmark::State& state)
{
    const std::string bytes = drawing(30000);
    NullBuffer null;
    std::streambuf* const old = std::cout.rdbuf(&null);
    DXFDocument doc;
    DXFReader reader(&doc);
    for (auto _ : state) {
        if (!reader.readData(bytes))
            state.SkipWithError("the drawing did not read");
        benchmark::DoNotOptimize(doc.getEntities().data());
    }
    std::cout.rdbuf(old);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["entities"] = double(doc.getEntities().size());
}
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond);

void BM_FitAndPaint(benchmark::State& state)
{
    const std::string bytes = drawing(30000);
    NullBuffer null;
    std::streambuf* const old = std::cout.rdbuf(&null);
    DXFDocument doc;
    DXFReader reader(&doc);
    reader.readData(bytes);
    std::cout.rdbuf(old);
    QImage image(1024, 768, QImage::Format_RGB32);
    for (auto _ : state) {
        const DXFExtents box = reader.computeExtents();
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const auto& e : doc.getEntities()) {
            e->setViewport(QRect(0, 0, 1023, 767), box);
            e->paint(&painter);
        }
    }
}
BENCHMARK(BM_FitAndPaint)->Unit(benchmark::kMillisecond);

// The process's processor time so far, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The view shows the drawing, fitted to it, and is left alone for a second to settle; then each
// iteration is one second of the event loop, measured as a share of one core.
void BM_ShownDrawingAtRest(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.dxf"));
    const std::string bytes = drawing(30000);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    file.close();
    NullBuffer null;
    std::streambuf* const old = std::cout.rdbuf(&null);
    DXFDocument doc;
    DXFReader reader(&doc);
    const bool read = reader.readFile(path);
    std::cout.rdbuf(old);
    if (!read) {
        state.SkipWithError("the drawing did not read");
        return;
    }
    StoredPlanUnderlay settings;
    settings.setUnderlayPath(path);
    QDXFViewer view(nullptr, &settings, &doc);
    view.resize(1024, 768);
    const DXFExtents box = reader.computeExtents();
    for (const auto& e : doc.getEntities())
        e->setViewport(view.rect(), box);
    view.show();
    runEventsFor(1000);
    std::vector<double> shares;
    for (auto _ : state) {
        const double before = processSeconds();
        QElapsedTimer wall;
        wall.start();
        runEventsFor(1000);
        shares.push_back(100.0 * (processSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9));
    }
    std::sort(shares.begin(), shares.end());
    state.counters["cpu_pct_min"] = shares.front();
    state.counters["cpu_pct_median"] = shares[shares.size() / 2];
    state.counters["cpu_pct_max"] = shares.back();
    state.counters["entities"] = double(doc.getEntities().size());
}
BENCHMARK(BM_ShownDrawingAtRest)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
