// The floating panels' button pictures (style/Corvida/floatui/N-4.png normal, N-5.png
// hover): 1 finish (a tick), 2 close (a cross), 3 copy (two sheets), 4 delete (a bin).
#include "AssetWriter.h"

#include <QPainter>
#include <QPen>

#include <functional>

namespace {

using Glyph = std::function<void(QPainter&)>;

// Paints the frame and then hands the painter to glyph with the symbol's pen set and no brush, so
// a glyph supplies only its lines and takes its colour from the hover state. An empty glyph would
// throw when called.
QImage floatButton(const Glyph& glyph, bool hover)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hover ? QColor(214, 120, 10) : QColor(170, 176, 184), 1.0));
    p.setBrush(hover ? QColor(255, 236, 204) : QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hover ? QColor(150, 70, 0) : QColor(52, 73, 94), 1.8, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    glyph(p);
    return image;
}

} // namespace

bool generateFloatPanelPictures(const QString& workDir)
{
    // The order fixes the file numbers: entry n - 1 becomes N = n, so glyphs[2], the two sheets,
    // goes to 3-4.png and 3-5.png.
    const Glyph glyphs[4] = {
        [](QPainter& p) { p.drawPolyline(QPolygonF({QPointF(5, 10.5), QPointF(8.5, 14), QPointF(15, 6)})); },
        [](QPainter& p) {
            p.drawLine(QPointF(6, 6), QPointF(14, 14));
            p.drawLine(QPointF(14, 6), QPointF(6, 14));
        },
        [](QPainter& p) {
            p.drawRect(QRectF(4.5, 4.5, 8, 9));
            p.drawRect(QRectF(7.5, 7.5, 8, 9));
        },
        [](QPainter& p) {
            p.drawLine(QPointF(4.5, 6), QPointF(15.5, 6));
            p.drawLine(QPointF(8, 4), QPointF(12, 4));
            // The bin's body narrows from 8 wide at the top to 6 at the bottom and is left open,
            // since the lid line at y = 6 closes it.
            p.drawPolyline(QPolygonF({QPointF(6, 6), QPointF(7, 16), QPointF(13, 16), QPointF(14, 6)}));
            p.drawLine(QPointF(10, 8.5), QPointF(10, 13.5));
        },
    };
    const QString folder = workDir + QStringLiteral("/style/Corvida/floatui/");
    bool ok = true;
    for (int n = 1; n <= 4; ++n) {
        const QString stem = folder + QString::number(n);
        // Writing comes before && ok, so one failure does not stop the other buttons.
        ok = writePicture(floatButton(glyphs[n - 1], false), stem + QStringLiteral("-4.png"), "PNG") && ok;
        ok = writePicture(floatButton(glyphs[n - 1], true), stem + QStringLiteral("-5.png"), "PNG") && ok;
    }
    return ok;
}
