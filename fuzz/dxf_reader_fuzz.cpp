// Feeds arbitrary bytes to the DXF reader and draws whatever it read: reading must either succeed
// or fail with its message, the document's lists must agree, and fitting, zooming and painting
// the entities must never read out of bounds, overflow, leak or hang.
#include "dxf/DXFArc.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFReader.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    const bool ok = reader.readData(std::string(reinterpret_cast<const char*>(data), size));
    if (ok != reader.errorString().isEmpty())
        __builtin_trap();

    std::size_t lines = 0;
    std::size_t arcs = 0;
    for (const auto& e : doc.getEntities()) {
        lines += e->getType() == DXFMeta::Line;
        arcs += e->getType() == DXFMeta::Arc;
        if (e->getType() != DXFMeta::Line && e->getType() != DXFMeta::Circle && e->getType() != DXFMeta::Arc)
            __builtin_trap();
        if (e->getSeekByte() < 0 || e->getEndByte() < e->getSeekByte() || e->getEndByte() > int(size))
            __builtin_trap();
    }
    if (lines != doc.getLines().size() || arcs != doc.getArcs().size())
        __builtin_trap();

    const DXFExtents box = reader.computeExtents();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto& e : doc.getEntities())
        e->setViewport(QRect(0, 0, 63, 47), box);
    for (double zoom : {1.0, 1.5, 1 / 1.5 / 1.5 / 1.5}) {
        for (const auto& e : doc.getEntities()) {
            e->setScale(e->getScale() * zoom);
            e->paint(&painter);
        }
    }
    for (const auto& line : doc.getLines()) {
        QPoint a;
        QPoint b;
        line->getScreenPoints(a, b);
    }
    return 0;
}
