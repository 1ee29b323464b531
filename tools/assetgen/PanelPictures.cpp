// The right panel's tool-button pictures (normal, hover and open state of each of the six
// tools) and the about box's banner.
#include "AssetWriter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints small GUI pictures with QPainter and hands them to writePicture: eighteen PNG tool
// buttons and one JPG banner. generatePanelPictures walks the kTools table, and toolPicture builds
// a button in layers: first the frame, then the symbol from drawGlyph, then the caption. The glyph
// number in the table ties a tool to its symbol. A failed write does not stop the run: the result
// turns false and the remaining pictures are still attempted.
QFont panelFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

struct ToolPicture
{
    int number;           // nine-png/modify/<number>-<state>.png
    const char* caption;
    int glyph;            // which symbol
};

// The numbers go into the file names and have gaps, so they are kept apart from the glyph index,
// which runs from 0 to 5 and must match the cases of drawGlyph.
const ToolPicture kTools[] = {
    {1, "墙体构造", 0}, {2, "全屏显示", 1}, {4, "导出图片", 2},
    {5, "导出模型", 3}, {6, "报价清单", 4}, {9, "切换视角", 5},
};

// Draws near the painter's origin in a 28 x 28 box, so the caller places the symbol by translating
// first. Pen and brush stay changed afterwards; the eye even leaves a solid brush behind.
void drawGlyph(QPainter& p, int glyph, const QColor& ink)
{
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case 0: // bricks
        // Odd rows shift by 4 for the brick bond. The last brick of row 1 starts at 2 + 16 + 4 =
        // 22 and would end at 29, so the clip cuts it at 28.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF(2 + col * 8 + (row % 2) * 4, 3 + row * 7, 7, 5).intersected(QRectF(0, 0, 28, 28)));
        break;
    case 1: // four corners outwards
        p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(3, 3), QPointF(10, 3)}));
        p.drawPolyline(QPolygonF({QPointF(18, 3), QPointF(25, 3), QPointF(25, 10)}));
        p.drawPolyline(QPolygonF({QPointF(25, 18), QPointF(25, 25), QPointF(18, 25)}));
        p.drawPolyline(QPolygonF({QPointF(10, 25), QPointF(3, 25), QPointF(3, 18)}));
        break;
    case 2: // picture
        p.drawRect(QRectF(3, 5, 22, 17));
        p.drawPolyline(QPolygonF({QPointF(5, 20), QPointF(11, 12), QPointF(16, 17), QPointF(23, 10)}));
        break;
    case 3: // box
        p.drawPolygon(QPolygonF({QPointF(14, 3), QPointF(25, 9), QPointF(14, 15), QPointF(3, 9)}));
        p.drawLine(QPointF(3, 9), QPointF(3, 20));
        p.drawLine(QPointF(25, 9), QPointF(25, 20));
        p.drawLine(QPointF(3, 20), QPointF(14, 26));
        p.drawLine(QPointF(25, 20), QPointF(14, 26));
        p.drawLine(QPointF(14, 15), QPointF(14, 26));
        break;
    case 4: // list
        for (int i = 0; i < 4; ++i) {
            // The round-capped 2.2 pen turns a single point into a dot, the bullet of its line.
            p.drawPoint(QPointF(5, 5 + i * 6));
            p.drawLine(QPointF(10, 5 + i * 6), QPointF(24, 5 + i * 6));
        }
        break;
    default: // eye
        p.drawEllipse(QRectF(3, 8, 22, 12));
        p.setBrush(ink);
        p.drawEllipse(QPointF(14, 14), 3, 3);
        break;
    }
}

// state 1 normal, 2 hover, 3 open (pressed).
QImage toolPicture(const ToolPicture& tool, int state)
{
    QImage image(60, 53, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 53);
    const QColor top[] = {QColor(248, 249, 251), QColor(255, 246, 226), QColor(214, 226, 240)};
    const QColor bottom[] = {QColor(220, 226, 233), QColor(250, 214, 150), QColor(170, 196, 226)};
    // state - 1 indexes both colour arrays, so state must be 1, 2 or 3.
    fill.setColorAt(0, top[state - 1]);
    fill.setColorAt(1, bottom[state - 1]);
    p.setPen(QPen(state == 2 ? QColor(222, 150, 40) : QColor(160, 172, 186), 1));
    p.setBrush(fill);
    // The half-pixel offset centres the 1-pixel border on whole pixels, which keeps its straight
    // edges sharp under antialiasing.
    p.drawRoundedRect(QRectF(1.5, 1.5, 57, 50), 5, 5);
    const QColor ink = state == 3 ? QColor(30, 70, 130) : QColor(52, 73, 94);
    p.save();
    // (60 - 28) / 2 = 16 centres the symbol, and its box ends at 3 + 28 = 31, above the caption at
    // 34.
    p.translate(16, 3);
    drawGlyph(p, tool.glyph, ink);
    p.restore();
    p.setPen(ink);
    p.setFont(panelFont(11));
    p.drawText(QRectF(0, 34, 60, 16), Qt::AlignCenter, QString::fromUtf8(tool.caption));
    return image;
}

QImage aboutBanner()
{
    QImage image(495, 70, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 495, 0);
    fill.setColorAt(0, QColor(38, 84, 140));
    fill.setColorAt(1, QColor(96, 160, 210));
    // A new QImage has undefined pixels; this fill covers the whole banner, so no image.fill is
    // needed before it.
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(QColor(238, 151, 20), 3));
    p.drawPolyline(QPolygonF({QPointF(18, 40), QPointF(38, 20), QPointF(58, 40)}));
    p.setPen(QPen(Qt::white, 2.5));
    p.drawRect(QRectF(24, 39, 28, 20));
    p.setPen(Qt::white);
    p.setFont(panelFont(26, true));
    p.drawText(QRectF(72, 6, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    p.setFont(panelFont(14));
    p.drawText(QRectF(72, 40, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("虚拟装修软件 · 家居室内设计"));
    return image;
}

} // namespace

bool generatePanelPictures(const QString& workDir)
{
    const QString modify = workDir + QStringLiteral("/style/Corvida/nine-png/modify/");
    bool ok = true;
    for (const ToolPicture& tool : kTools) {
        for (int state = 1; state <= 3; ++state)
            ok = writePicture(toolPicture(tool, state), modify + QStringLiteral("%1-%2.png").arg(tool.number).arg(state),
                              "PNG") && ok;
    }
    ok = writePicture(aboutBanner(), workDir + QString::fromUtf8("/安装显示条.jpg"), "JPG", 92) && ok;
    return ok;
}
