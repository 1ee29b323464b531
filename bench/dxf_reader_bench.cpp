// Reading a DXF floor plan of 30,000 entities (lines, circles and arcs between layers, handles
// and other entities that are passed over), and fitting and painting it into a 1024 x 768 picture.
// The drawing is made here. The reader's per-entity report on standard output goes to a null
// stream while it is timed.
#include "dxf/DXFDocument.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFReader.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>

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

} // namespace

BENCHMARK_MAIN();
