// The main window's pictures: the top-bar buttons (each with its hover variant), the
// bar backgrounds, separator and logo, the catalogue tab, the splash picture with its
// bar background, the action icons and the window icon. Captions are Chinese, drawn in
// the installed CJK font.
#include "AssetWriter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Draws the window's artwork with QPainter and stores it through writePicture under the given
// folder. The top-bar buttons are data: topBarButtons lists file stem, caption, height and a
// drawing callback, and buttonPicture renders an entry in its normal and hover look. The same
// callbacks work at other sizes because they draw into a fixed 28 x 28 box, which lets actionIcon
// scale one down for a menu icon. Helpers such as blank, pen and verticalGradient give the
// pictures a common base. generateWindowPictures attempts each picture even after a failed write
// and returns false if one failed.
const char* const kCjkFamily = "WenQuanYi Micro Hei";

// Sizes are in pixels, not points, so the text fits its fixed-size picture whatever the screen
// resolution. If the family is not installed, Qt substitutes another font and the captions may
// look or fit differently.
QFont captionFont(int pixelSize, bool bold = false)
{
    QFont font(QString::fromLatin1(kCjkFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The fill is needed even for a transparent picture, since a new QImage has undefined pixels.
QImage blank(int w, int h, const QColor& fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// The symbol of a top-bar button, drawn into a 28 x 28 box at the origin.
using Glyph = std::function<void(QPainter&)>;

struct ButtonPicture
{
    // File name without extension, relative to the style folder. It may contain a subfolder, as in
    // xuanran/sudu, and is also the key by which glyphOf finds a symbol.
    const char* stem;
    const char* caption;
    // The width is fixed at 60 in buttonPicture; the height is 53 or 60 in the table below, and
    // the caption's position is derived from it.
    int height;
    Glyph glyph;
};

// Also clears the brush, so the shapes that follow are outlines. A glyph that wants a filled shape
// must set its brush after this call, not before.
void pen(QPainter& p, const QColor& c, qreal w = 2.2)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

const QColor kInk(52, 73, 94);
const QColor kAccent(238, 151, 20);

// Works from back to front: frame, symbol, caption. The glyph is not told about hover, so its
// colours are the same in both variants; frame, fill and caption colour show the difference.
QImage buttonPicture(const ButtonPicture& b, bool hover)
{
    const int w = 60, h = b.height;
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The border runs through pixel centres, from 1.5 to 58.5 across, so a 1-pixel pen gives sharp
    // straight edges.
    QRectF frame(1.5, 1.5, w - 3, h - 3);
    QLinearGradient fill(0, 0, 0, h);
    if (hover) {
        fill.setColorAt(0, QColor(255, 246, 226));
        fill.setColorAt(1, QColor(250, 214, 150));
        p.setPen(QPen(QColor(222, 150, 40), 1));
    } else {
        fill.setColorAt(0, QColor(250, 251, 252));
        fill.setColorAt(1, QColor(222, 228, 234));
        p.setPen(QPen(QColor(176, 186, 196), 1));
    }
    p.setBrush(fill);
    p.drawRoundedRect(frame, 5, 5);

    // Glyphs change pen and brush freely; the saved state undoes that together with the
    // translation, so the caption lands in image coordinates.
    p.save();
    // Centres the box at (60 - 28) / 2 = 16. It ends at 4 + 28 = 32, just above the caption of a
    // 53-pixel button, which starts at 53 - 19 = 34.
    p.translate((w - 28) / 2.0, 4);
    b.glyph(p);
    p.restore();

    p.setPen(hover ? QColor(150, 70, 0) : kInk);
    p.setFont(captionFont(11));
    p.drawText(QRectF(0, h - 19, w, 16), Qt::AlignCenter, QString::fromUtf8(b.caption));
    return image;
}

// Builds a new table on each call. The lambdas capture nothing and receive the painter as an
// argument, so a copied glyph stays usable after the table is gone.
std::vector<ButtonPicture> topBarButtons()
{
    return {
        {"xinjian", "新建", 53,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawRect(QRectF(6, 3, 16, 22));
             pen(p, kAccent, 2.6);
             // The plus is centred on (20, 22), over the lower right corner of the sheet, and
             // drawn second so that it lies on top.
             p.drawLine(QPointF(20, 17), QPointF(20, 27));
             p.drawLine(QPointF(15, 22), QPointF(25, 22));
         }},
        {"daochutupian", "导出图片", 53,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawRect(QRectF(3, 5, 22, 17));
             // Set after pen(), which would have cleared it. The hills end at y = 21, inside the
             // frame's bottom line at 22.
             p.setBrush(QColor(110, 170, 90));
             p.setPen(Qt::NoPen);
             QPainterPath hill;
             hill.moveTo(4, 21);
             hill.lineTo(11, 12);
             hill.lineTo(17, 18);
             hill.lineTo(20, 15);
             hill.lineTo(24, 21);
             hill.closeSubpath();
             p.drawPath(hill);
             p.setBrush(kAccent);
             p.drawEllipse(QPointF(19, 10), 2.5, 2.5);
         }},
        {"daochumoxing", "导出模型", 53,
         [](QPainter& p) {
             pen(p, kInk);
             // The four corners of the top face. The edges below it drop by 11 from d, b and c, to
             // 20, 20 and 26, which gives a box of even height.
             const QPointF a(14, 3), b(25, 9), c(14, 15), d(3, 9);
             p.drawPolygon(QPolygonF({a, b, c, d}));
             p.drawLine(d, QPointF(3, 20));
             p.drawLine(b, QPointF(25, 20));
             p.drawLine(c, QPointF(14, 26));
             p.drawLine(QPointF(3, 20), QPointF(14, 26));
             p.drawLine(QPointF(25, 20), QPointF(14, 26));
         }},
        {"qiangtigouzao", "墙体构造", 60,
         [](QPainter& p) {
             p.setPen(QPen(QColor(120, 64, 40), 1));
             p.setBrush(QColor(196, 104, 66));
             for (int row = 0; row < 4; ++row) {
                 const qreal y = 4 + row * 6;
                 const qreal shift = (row % 2) ? 4 : 0;
                 // Starts at -1 to fill the left end of the shifted rows: there the brick spans -3
                 // to 5 and is clipped to 2 to 5.
                 for (int col = -1; col < 3; ++col) {
                     QRectF brick(2 + shift + col * 9, y, 8, 5);
                     brick = brick.intersected(QRectF(2, 2, 24, 26));
                     // In unshifted rows column -1 spans -7 to 1 and misses the wall, so the
                     // intersection is empty and nothing is drawn for it.
                     if (brick.width() > 1)
                         p.drawRect(brick);
                 }
             }
         }},
        {"shanchu", "删除", 60,
         [](QPainter& p) {
             pen(p, QColor(192, 57, 43), 3.0);
             p.drawLine(QPointF(6, 6), QPointF(22, 22));
             p.drawLine(QPointF(22, 6), QPointF(6, 22));
         }},
        {"xuanran/sudu", "速度优先", 53,
         [](QPainter& p) {
             pen(p, kInk);
             // Half a circle, 180 degrees in Qt's sixteenths, forming the upper part of a dial.
             // Its centre (14, 16) is where the needle starts.
             p.drawArc(QRectF(3, 5, 22, 22), 0, 180 * 16);
             pen(p, kAccent, 2.6);
             p.drawLine(QPointF(14, 16), QPointF(22, 9));
         }},
        {"xuanran/xiaoguo", "效果优先", 53,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             // The light spot sits up and left of the ball's centre (14, 14), which makes the flat
             // disc look round.
             QRadialGradient g(QPointF(11, 11), 12);
             g.setColorAt(0, Qt::white);
             g.setColorAt(1, QColor(70, 120, 190));
             p.setBrush(g);
             p.drawEllipse(QRectF(3, 3, 22, 22));
         }},
        {"shiduan/shiduan", "白天", 53,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             p.drawEllipse(QPointF(14, 14), 6, 6);
             pen(p, kAccent, 2.0);
             for (int i = 0; i < 8; ++i) {
                 // Saved and restored for each ray; without that the translations and rotations
                 // would add up and the rays would wander off the sun.
                 p.save();
                 p.translate(14, 14);
                 p.rotate(i * 45);
                 p.drawLine(QPointF(0, -9), QPointF(0, -12));
                 p.restore();
             }
         }},
        {"shiduan/shiduan1", "夜晚", 53,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(70, 80, 140));
             QPainterPath moon;
             moon.addEllipse(QPointF(14, 14), 10, 10);
             QPainterPath bite;
             bite.addEllipse(QPointF(19, 10), 9, 9);
             // Cutting the second circle, set up and to the right, out of the first leaves a
             // crescent open towards the upper right.
             p.drawPath(moon.subtracted(bite));
         }},
        {"shitu/ding", "平面", 60,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawRect(QRectF(3, 3, 22, 22));
             p.drawLine(QPointF(14, 3), QPointF(14, 15));
             // The inner wall stops at 20, short of the outer wall at 25, which leaves an opening
             // between the rooms.
             p.drawLine(QPointF(3, 15), QPointF(20, 15));
         }},
        {"shitu/sanwei", "三维", 60,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawRect(QRectF(3, 9, 15, 15));
             // The rear edges are the front square moved by (7, -6); the hidden ones are left out,
             // so the cube reads as solid.
             p.drawLine(QPointF(3, 9), QPointF(10, 3));
             p.drawLine(QPointF(18, 9), QPointF(25, 3));
             p.drawLine(QPointF(18, 24), QPointF(25, 18));
             p.drawLine(QPointF(10, 3), QPointF(25, 3));
             p.drawLine(QPointF(25, 3), QPointF(25, 18));
         }},
        {"shitu/manyou", "漫游", 60,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawEllipse(QPointF(14, 5), 3, 3);
             p.drawLine(QPointF(14, 8), QPointF(13, 17));
             p.drawLine(QPointF(13, 17), QPointF(8, 26));
             p.drawLine(QPointF(13, 17), QPointF(18, 26));
             p.drawLine(QPointF(8, 12), QPointF(20, 12));
         }},
        {"qingdan", "清单", 60,
         [](QPainter& p) {
             pen(p, kInk);
             p.drawRect(QRectF(5, 2, 18, 24));
             for (int i = 0; i < 4; ++i)
                 p.drawLine(QPointF(9, 8 + i * 5), QPointF(19, 8 + i * 5));
         }},
    };
}

// The colour changes from row to row but not along a row, so a strip 8 pixels wide can be
// stretched or repeated sideways without a visible seam.
QImage verticalGradient(int w, int h, const QColor& top, const QColor& bottom)
{
    QImage image = blank(w, h);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    return image;
}

QImage separator()
{
    QImage image = blank(10, 80);
    QPainter p(&image);
    // The gradient spans 0 to 56 while the line covers 4 to 52. Both have their middle at 28, so
    // the line is strongest there and fades evenly towards its ends.
    QLinearGradient g(0, 0, 0, 56);
    g.setColorAt(0, QColor(160, 170, 180, 0));
    g.setColorAt(0.5, QColor(140, 150, 160));
    g.setColorAt(1, QColor(160, 170, 180, 0));
    p.fillRect(QRectF(4, 4, 1, 48), g);
    // A translucent light column directly beside the dark one makes the line look engraved. Both
    // are one whole pixel wide, so antialiasing is not needed.
    p.fillRect(QRectF(5, 4, 1, 48), QColor(255, 255, 255, 160));
    return image;
}

QImage logo()
{
    // The opaque gradient covers the whole picture, so no transparent pixels are left for the JPG,
    // a format without alpha.
    QImage image = verticalGradient(177, 80, QColor(246, 248, 250), QColor(226, 232, 238));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A house outline with the product name beside it.
    pen(p, kAccent, 3.0);
    p.drawPolyline(QPolygonF({QPointF(10, 28), QPointF(26, 12), QPointF(42, 28)}));
    pen(p, kInk, 2.5);
    p.drawRect(QRectF(15, 27, 22, 20));
    p.setPen(kInk);
    p.setFont(captionFont(22, true));
    p.drawText(QRectF(50, 6, 125, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaly"));
    p.setFont(captionFont(12));
    p.drawText(QRectF(50, 32, 125, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("家居设计"));
    return image;
}

QImage catalogueTab()
{
    QImage image = verticalGradient(30, 100, QColor(250, 200, 120), QColor(232, 140, 30));
    QPainter p(&image);
    p.setPen(QColor(255, 255, 255));
    p.setFont(captionFont(14, true));
    // The line break stacks the two characters, giving upright text in a tab 30 pixels wide
    // without rotating the painter.
    p.drawText(QRectF(0, 10, 30, 80), Qt::AlignCenter, QString::fromUtf8("材\n料"));
    return image;
}

QImage splashPicture()
{
    QImage image(500, 375, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 375);
    sky.setColorAt(0, QColor(60, 110, 170));
    sky.setColorAt(0.7, QColor(170, 200, 225));
    sky.setColorAt(1, QColor(236, 226, 200));
    p.fillRect(image.rect(), sky);
    // A room in perspective: floor, back wall, window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 176, 130));
    // The floor narrows from 380 pixels at the front to 260 at the back, from x = 120 to 380 at y
    // = 230. The back wall has the same width and ends at the same y, so moving one means moving
    // the other.
    p.drawPolygon(QPolygonF({QPointF(60, 300), QPointF(440, 300), QPointF(380, 230), QPointF(120, 230)}));
    p.setBrush(QColor(245, 240, 228));
    p.drawRect(QRectF(120, 120, 260, 110));
    p.setBrush(QColor(150, 200, 235));
    p.drawRect(QRectF(270, 140, 80, 60));
    pen(p, QColor(255, 255, 255), 3);
    // The bar stands at 270 + 80 / 2 = 310, the middle of the window.
    p.drawLine(QPointF(310, 140), QPointF(310, 200));
    // pen() above set a white outline and cleared the brush, so both are set again before the next
    // filled shape.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 90, 60));
    p.drawRoundedRect(QRectF(150, 195, 90, 35), 6, 6);
    p.setPen(QColor(255, 255, 255));
    p.setFont(captionFont(40, true));
    p.drawText(QRectF(0, 20, 500, 56), Qt::AlignCenter, QStringLiteral("Tessaly"));
    p.setFont(captionFont(18));
    p.drawText(QRectF(0, 72, 500, 30), Qt::AlignCenter, QString::fromUtf8("家居室内设计"));
    p.setPen(QColor(90, 80, 60));
    p.setFont(captionFont(12));
    p.drawText(QRectF(0, 330, 500, 24), Qt::AlignCenter, QString::fromUtf8("正在启动，请稍候……"));
    return image;
}

// A 24 x 24 action icon.
QImage actionIcon(const Glyph& glyph)
{
    QImage image = blank(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 28-unit glyph box to 24 pixels. Line widths shrink as well: the default pen of 2.2
    // comes out at about 1.9 pixels.
    p.scale(24.0 / 28.0, 24.0 / 28.0);
    glyph(p);
    return image;
}

QImage windowIcon()
{
    QImage image = blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    pen(p, Qt::white, 2.5);
    // The roof's ends and the top of the walls share y = 16, so the two outlines join into one
    // house.
    p.drawPolyline(QPolygonF({QPointF(6, 16), QPointF(16, 7), QPointF(26, 16)}));
    p.drawRect(QRectF(10, 16, 12, 10));
    return image;
}

} // namespace

bool generateWindowPictures(const QString& workDir)
{
    const QString style = workDir + QStringLiteral("/style/Corvida/");
    bool ok = true;
    // Each entry yields two files: the stem shitu/ding gives shitu/ding.png and
    // shitu/ding-hover.png.
    for (const ButtonPicture& b : topBarButtons()) {
        const QString stem = style + QString::fromLatin1(b.stem);
        // The write stands to the left of &&, so it runs even when ok is already false; the other
        // way round, the first failure would skip the pictures after it.
        ok = writePicture(buttonPicture(b, false), stem + QStringLiteral(".png"), "PNG") && ok;
        ok = writePicture(buttonPicture(b, true), stem + QStringLiteral("-hover.png"), "PNG") && ok;
    }
    ok = writePicture(verticalGradient(8, 64, QColor(252, 252, 253), QColor(214, 220, 228)),
                      style + QStringLiteral("topBackground.png"), "PNG") && ok;
    ok = writePicture(verticalGradient(8, 20, QColor(230, 233, 236), QColor(200, 205, 210)),
                      style + QStringLiteral("bottomBackground.png"), "PNG") && ok;
    ok = writePicture(separator(), style + QStringLiteral("fenge.png"), "PNG") && ok;
    ok = writePicture(logo(), style + QStringLiteral("halvoralogo.jpg"), "JPG", 92) && ok;
    ok = writePicture(catalogueTab(), style + QStringLiteral("cailiao.jpg"), "JPG", 92) && ok;
    ok = writePicture(splashPicture(), style + QStringLiteral("startimage.jpg"), "JPG", 92) && ok;
    ok = writePicture(verticalGradient(496, 11, QColor(255, 255, 255), QColor(225, 230, 210)),
                      style + QStringLiteral("startimagemiddle.png"), "PNG") && ok;
    ok = writePicture(verticalGradient(499, 60, QColor(236, 226, 200), QColor(210, 200, 170)),
                      style + QStringLiteral("startimagebottom.png"), "PNG") && ok;

    // Kept in a local variable because glyphOf refers to it by reference; it has to live as long
    // as the lambda is used.
    const auto buttons = topBarButtons();
    // Looks a glyph up by its exact stem and returns a copy of it, so a menu action can share the
    // symbol of its top-bar button.
    auto glyphOf = [&buttons](const char* stem) {
        for (const ButtonPicture& b : buttons) {
            if (QString::fromLatin1(b.stem) == QLatin1String(stem))
                return b.glyph;
        }
        // For an unknown stem the icon stays blank. An empty std::function would instead throw
        // when actionIcon calls it.
        return Glyph([](QPainter&) {});
    };
    const QString actions = workDir + QStringLiteral("/style/");
    ok = writePicture(actionIcon(glyphOf("xinjian")), actions + QStringLiteral("ui-5.png"), "PNG") && ok;
    ok = writePicture(actionIcon([](QPainter& p) {
                          pen(p, kInk);
                          // A folder outline: the tab is 3 units higher than the rest and slopes
                          // down between x = 11 and 13.
                          p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(11, 8), QPointF(13, 11), QPointF(25, 11),
                                                   QPointF(25, 24), QPointF(3, 24)}));
                      }),
                      actions + QStringLiteral("open.png"), "PNG") && ok;
    ok = writePicture(actionIcon([](QPainter& p) {
                          pen(p, kInk);
                          p.drawRect(QRectF(4, 4, 20, 20));
                          p.drawRect(QRectF(9, 4, 10, 7));
                          p.drawRect(QRectF(8, 15, 12, 9));
                      }),
                      actions + QStringLiteral("save.png"), "PNG") && ok;
    ok = writePicture(actionIcon([](QPainter& p) {
                          pen(p, kInk);
                          p.drawRect(QRectF(8, 3, 12, 8));
                          p.drawRect(QRectF(3, 11, 22, 10));
                          // The output sheet starts at 17, inside the body that ends at 21.
                          // Without a brush both outlines stay visible where they overlap.
                          p.drawRect(QRectF(8, 17, 12, 8));
                      }),
                      actions + QStringLiteral("print.png"), "PNG") && ok;
    // The icon goes directly into the working folder, not below style like the pictures above.
    ok = writePicture(windowIcon(), workDir + QStringLiteral("/Corvida.ico"), "ICO") && ok;
    return ok;
}
