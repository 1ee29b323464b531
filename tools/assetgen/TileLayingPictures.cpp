// The tile-laying pictures: the texture panel's turn (6) and pattern (5) buttons in
// style/Corvida/floatui/N-4.png (normal) and N-5.png (hover), the pattern list's thumbnails
// style/model/<kind>.jpg for the kinds the dialog offers, and the four scroll arrows of the
// dialog, style/model/materialPre.png, materialNext.png, modelPre.png and modelNext.png.
#include "AssetWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <functional>
#include <vector>

namespace {

using Glyph = std::function<void(QPainter&)>;

// Draws the small pictures of the tile-laying controls in code and stores them through
// writePicture. Buttons are a shared frame from panelButton with a Glyph callback painted on top,
// thumbnails come from lists of Cell rectangles, and the arrows are two mirrored triangles.
// generateTileLayingPictures holds the tables that pair a drawing with its file number and runs
// through them once. A failed write is remembered in the result while the other pictures are still
// written.
QImage panelButton(const Glyph& glyph, bool hover)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hover ? QColor(214, 120, 10) : QColor(170, 176, 184), 1.0));
    p.setBrush(hover ? QColor(255, 236, 204) : QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hover ? QColor(150, 70, 0) : QColor(52, 73, 94), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyph(p);
    return image;
}

// A thumbnail of a pattern: its rectangles (x, y, w, h on a 6 x 6 grid) in two tile colours.
struct Cell
{
    // Position and size are in grid units; colour indexes the two tile colours in patternThumbnail
    // and must be 0 or 1.
    int x, y, w, h, colour;
};

QImage patternThumbnail(const std::vector<Cell>& cells)
{
    QImage image(130, 130, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 240));
    QPainter p(&image);
    const QColor colours[2] = {QColor(196, 160, 112), QColor(120, 140, 168)};
    // Six units of 20 pixels with a margin of 5 on both sides make up the 130 pixels. The cell {4,
    // 0, 2, 4, 1} of kind 7 becomes a 40 x 80 rectangle at (85, 5) in the second colour.
    const double unit = 120.0 / 6.0;
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    for (const Cell& c : cells) {
        p.setBrush(colours[c.colour]);
        p.drawRect(QRectF(5 + c.x * unit, 5 + c.y * unit, c.w * unit, c.h * unit));
    }
    return image;
}

QImage arrow(bool right)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 130));
    QPainterPath path;
    if (right) {
        path.moveTo(8, 4);
        path.lineTo(18, 12);
        path.lineTo(8, 20);
    } else {
        // The left arrow mirrors the right one about x = 12, the middle of the image: 8 becomes 16
        // and 18 becomes 6.
        path.moveTo(16, 4);
        path.lineTo(6, 12);
        path.lineTo(16, 20);
    }
    path.closeSubpath();
    p.drawPath(path);
    return image;
}

} // namespace

bool generateTileLayingPictures(const QString& workDir)
{
    bool ok = true;
    const QString floatui = workDir + QStringLiteral("/style/Corvida/floatui/");
    // The glyphs set no pen or brush of their own. They rely on panelButton having chosen the ink
    // for the state and cleared the brush, so the frame's fill shows through.
    const Glyph pattern = [](QPainter& p) {
        p.drawRect(QRectF(4.5, 4.5, 11, 11));
        p.drawLine(QPointF(10, 4.5), QPointF(10, 15.5));
        p.drawLine(QPointF(4.5, 10), QPointF(15.5, 10));
    };
    const Glyph turn = [](QPainter& p) {
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // therefore runs from the top round the left and the bottom to the right, leaving the
        // upper right quarter open for the arrow head at its start.
        p.drawArc(QRectF(4.5, 4.5, 11, 11), 90 * 16, 270 * 16);
        p.drawPolyline(QPolygonF({QPointF(10, 2.5), QPointF(12.5, 4.5), QPointF(10, 6.5)}));
    };
    const std::pair<int, Glyph> buttons[] = {{5, pattern}, {6, turn}};
    for (const auto& [n, glyph] : buttons) {
        // The first number names the button and the second its state, so the turn button's hover
        // picture is 6-5.png.
        const QString stem = floatui + QString::number(n);
        ok = writePicture(panelButton(glyph, false), stem + QStringLiteral("-4.png"), "PNG") && ok;
        ok = writePicture(panelButton(glyph, true), stem + QStringLiteral("-5.png"), "PNG") && ok;
    }

    const QString model = workDir + QStringLiteral("/style/model/");
    // The first value is the kind and becomes the file name. The cells of each entry cover the 6 x
    // 6 grid without gaps or overlaps, for example 16 + 8 + 12 = 36 units for kind 7; a gap would
    // show the background colour.
    const std::pair<int, std::vector<Cell>> thumbnails[] = {
        {1, {{0, 0, 2, 2, 0}, {2, 0, 2, 2, 1}, {4, 0, 2, 2, 0}, {0, 2, 2, 2, 1}, {2, 2, 2, 2, 0}, {4, 2, 2, 2, 1},
             {0, 4, 2, 2, 0}, {2, 4, 2, 2, 1}, {4, 4, 2, 2, 0}}},
        {2, {{0, 0, 3, 6, 0}, {3, 0, 3, 3, 1}, {3, 3, 3, 3, 1}}},
        {3, {{0, 0, 6, 3, 0}, {0, 3, 3, 3, 1}, {3, 3, 3, 3, 0}}},
        {7, {{0, 0, 4, 4, 0}, {4, 0, 2, 4, 1}, {0, 4, 6, 2, 1}}},
        {8, {{0, 0, 2, 6, 0}, {2, 0, 2, 6, 1}, {4, 0, 2, 6, 0}}},
        {11, {{0, 0, 6, 2, 0}, {0, 2, 6, 2, 1}, {0, 4, 6, 2, 0}}},
        {21, {{0, 0, 3, 6, 0}, {3, 0, 3, 6, 1}}},
    };
    for (const auto& [kind, cells] : thumbnails)
        ok = writePicture(patternThumbnail(cells), model + QString::number(kind) + QStringLiteral(".jpg"), "JPG", 90) && ok;
    ok = writePicture(arrow(false), model + QStringLiteral("materialPre.png"), "PNG") && ok;
    ok = writePicture(arrow(true), model + QStringLiteral("materialNext.png"), "PNG") && ok;
    ok = writePicture(arrow(false), model + QStringLiteral("modelPre.png"), "PNG") && ok;
    ok = writePicture(arrow(true), model + QStringLiteral("modelNext.png"), "PNG") && ok;
    return ok;
}
