// Pictures of the remaining dialogs: the help centre's page buttons, the gallery's page
// buttons, and the image-based widget style's pieces (written with a resource list for rcc).
#include "AssetWriter.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// ---- Help centre ----

// A 55 × 55 tile with a symbol: 0 window, 1 floor plan, 2 tool box, 3 keyboard, 4 computer,
// 5 tick (the closing button).
QImage helpIcon(int symbol, const QColor& base)
{
    // A JPG has no alpha channel, so the picture is opaque RGB32 and the corners outside the
    // rounded tile show the white fill. A new QImage holds uninitialised pixels, so the fill must
    // come before any drawing.
    QImage image(55, 55, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 55);
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base);
    p.setPen(QPen(base.darker(140), 1.5));
    p.setBrush(fill);
    // The 1.5 wide outline is centred on the path, so it reaches from 0.75 to 54.25 and is not
    // clipped by the 55 pixel edge.
    p.drawRoundedRect(QRectF(1.5, 1.5, 52, 52), 9, 9);
    // From here on the symbol is drawn in white lines only. With the brush cleared, the rectangles
    // below stay hollow and let the gradient show through.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case 0: // window with a title bar
        p.drawRect(QRectF(11, 13, 33, 28));
        p.drawLine(QPointF(11, 20), QPointF(44, 20));
        p.drawLine(QPointF(20, 20), QPointF(20, 41));
        break;
    case 1: // floor plan: outer walls and two rooms
        p.drawPolyline(QPolygonF({QPointF(11, 12), QPointF(44, 12), QPointF(44, 43), QPointF(11, 43), QPointF(11, 12)}));
        p.drawLine(QPointF(27, 12), QPointF(27, 30));
        p.drawLine(QPointF(27, 30), QPointF(44, 30));
        p.drawLine(QPointF(11, 30), QPointF(19, 30));
        break;
    case 2: // tool box
        p.drawRect(QRectF(10, 22, 35, 20));
        p.drawRect(QRectF(21, 14, 13, 8));
        p.drawLine(QPointF(10, 30), QPointF(45, 30));
        break;
    case 3: // keyboard
        p.drawRoundedRect(QRectF(8, 16, 39, 24), 3, 3);
        // The round cap turns each drawPoint into a dot 2.5 across. The keys land at x = 14, 21,
        // 28, 35, 42 in rows y = 23 and 30, and the long line under them is the space bar.
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                p.drawPoint(QPointF(14 + col * 7, 23 + row * 7));
        p.drawLine(QPointF(18, 36), QPointF(37, 36));
        break;
    case 4: // computer screen and stand
        p.drawRect(QRectF(10, 11, 35, 24));
        p.drawLine(QPointF(27.5, 35), QPointF(27.5, 42));
        p.drawLine(QPointF(18, 43), QPointF(37, 43));
        break;
    // Any symbol outside 0 to 4 ends up here, not just 5, so a new symbol needs its own case
    // above.
    default: // tick
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(13, 29), QPointF(23, 39), QPointF(42, 17)}));
        break;
    }
    return image;
}

// The gallery's page buttons, 50 × 25: 1 normal, 3 hover and open.
QImage pageButton(bool hover)
{
    QImage image(50, 25, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 25);
    fill.setColorAt(0, hover ? QColor(236, 246, 214) : QColor(250, 250, 250));
    fill.setColorAt(1, hover ? QColor(200, 228, 99) : QColor(214, 218, 222));
    p.setPen(QPen(hover ? QColor(120, 160, 40) : QColor(160, 166, 172), 1));
    p.setBrush(fill);
    // The half-pixel offset puts the 1 wide outline exactly on whole pixels: the right edge at 0.5
    // + 49 = 49.5 fills column 49, the last one.
    p.drawRoundedRect(QRectF(0.5, 0.5, 49, 24), 5, 5);
    return image;
}

// ---- The image-based widget style ----

struct Slice
{
    // Base name without folder or extension; writeSlices adds both.
    const char* name;
    QRect part;   // taken from the whole picture
};

// A whole picture cut into named pieces.
bool writeSlices(const QImage& whole, const QString& folder, std::initializer_list<Slice> slices, QStringList& names)
{
    bool ok = true;
    for (const Slice& s : slices) {
        // The write stands to the left of &&, so the remaining slices are still written after a
        // failure, while ok stays false once it has become false.
        ok = writePicture(whole.copy(s.part), folder + QLatin1String(s.name) + QStringLiteral(".png"), "PNG") && ok;
        // The name is recorded even when the write failed. The list keeps writing order and ends
        // up as the entries of the resource list.
        names << QLatin1String(s.name) + QStringLiteral(".png");
    }
    return ok;
}

// Start canvas for the style's pieces: the explicit fill clears the uninitialised pixels, so
// whatever is not painted stays see-through in the PNG.
QImage transparentImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A rounded button face of the given size (caps + stretch + caps wide).
QImage buttonFace(int w, int h, bool pressed)
{
    QImage image = transparentImage(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, pressed ? QColor(178, 196, 178) : QColor(252, 252, 252));
    fill.setColorAt(0.5, pressed ? QColor(196, 212, 196) : QColor(238, 240, 238));
    fill.setColorAt(1, pressed ? QColor(220, 232, 220) : QColor(214, 220, 214));
    p.setPen(QPen(pressed ? QColor(82, 120, 82) : QColor(140, 150, 140), 1));
    p.setBrush(fill);
    // The radius must stay smaller than the caps cut off later, so that the stretch piece holds
    // only straight edges. The normal corner ends at x = 0.5 + 8 = 8.5 inside a 10 wide cap, the
    // pressed one at 9.5 inside a 17 wide cap.
    const qreal radius = pressed ? 9 : 8;
    // The height is reduced by 2, not 1, which leaves the bottom row transparent: for h = 26 the
    // lower edge lies at 24.5, fills row 24 and keeps row 25 empty.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 2), radius, radius);
    return image;
}

// The ring and its dot share the centre (6, 7), while the gradient starts up and left of it at
// (4.5, 5.5), which makes the button look lit from that side.
QImage radioIndicator(int state)  // 0 off, 1 on, 2 pressed
{
    QImage image = transparentImage(12, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(4.5, 5.5), 7);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, state == 2 ? QColor(180, 200, 180) : QColor(212, 216, 212));
    p.setPen(QPen(QColor(96, 120, 96), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 1.5, 11, 11));
    // The pressed state also gets the dot, in a darker green, so it looks like a selected button.
    if (state > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == 2 ? QColor(20, 90, 20) : QColor(40, 140, 40));
        p.drawEllipse(QRectF(3.5, 4.5, 5, 5));
    }
    return image;
}

// Dark at the top and light at the bottom makes the groove look sunken. The outline covers rows 1
// to 7, leaving one transparent row above and below.
QImage sliderBar()
{
    QImage image = transparentImage(107, 9);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 9);
    fill.setColorAt(0, QColor(150, 160, 150));
    fill.setColorAt(1, QColor(230, 234, 230));
    p.setPen(QPen(QColor(110, 124, 110), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 1.5, 106, 6), 3, 3);
    return image;
}

QImage sliderThumb()
{
    QImage image = transparentImage(13, 27);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs sideways across the 13 pixel width, unlike the vertical ones of the other
    // pieces.
    QLinearGradient fill(0, 0, 13, 0);
    fill.setColorAt(0, QColor(120, 180, 90));
    fill.setColorAt(1, QColor(40, 110, 40));
    p.setPen(QPen(QColor(30, 80, 30), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 12, 26), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    // Three half-transparent grip lines at y = 10, 13 and 16; the extra 0.5 centres each on its
    // pixel row, and the middle one at 13.5 is half of the height 27.
    for (int y = 10; y <= 16; y += 3)
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(9.5, y + 0.5));
    return image;
}

// The group title's pill, 4 + 1 + 4 wide and 18 high.
QImage titlePill()
{
    QImage image = transparentImage(9, 18);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 18);
    fill.setColorAt(0, QColor(92, 150, 72));
    fill.setColorAt(1, QColor(40, 96, 36));
    // Without a pen the fill reaches the picture's edge. The radius of 4 equals the cap width, so
    // column 4 between the caps is straight and can be stretched.
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 9, 18), 4, 4);
    return image;
}

// The group frame, 14 + 1 + 14 square: a soft rounded outline, open inside.
QImage groupFrame()
{
    QImage image = transparentImage(29, 29);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A wide, faint black stroke goes down first, shifted one pixel right and down from the
    // outline drawn over it, and acts as a shadow. Its outer edge at 27.5 + 1.5 = 29 just fits the
    // picture.
    p.setPen(QPen(QColor(0, 0, 0, 28), 3));
    p.drawRoundedRect(QRectF(2.5, 2.5, 25, 25), 12, 12);
    p.setPen(QPen(QColor(120, 136, 120), 1.2));
    p.drawRoundedRect(QRectF(1.5, 1.5, 26, 26), 12, 12);
    return image;
}

// Draws each whole piece, cuts it up and then lists the results. All calls share names, so a piece
// added here through writeSlices gets into the resource list by itself; the slice rectangles must
// match the size passed to or fixed in the drawing function.
bool generateArthurStylePictures(const QString& outDir)
{
    const QString folder = outDir + QStringLiteral("/images/");
    QStringList names;
    bool ok = true;
    ok = writeSlices(buttonFace(21, 26, false), folder,
                     {{"button_normal_cap_left", QRect(0, 0, 10, 26)},
                      {"button_normal_stretch", QRect(10, 0, 1, 26)},
                      {"button_normal_cap_right", QRect(11, 0, 10, 26)}},
                     names) && ok;
    // The pressed face has its own size and cuts: 17 + 15 + 17 = 49 wide, against 10 + 1 + 10 = 21
    // for the normal one.
    ok = writeSlices(buttonFace(49, 25, true), folder,
                     {{"button_pressed_cap_left", QRect(0, 0, 17, 25)},
                      {"button_pressed_stretch", QRect(17, 0, 15, 25)},
                      {"button_pressed_cap_right", QRect(32, 0, 17, 25)}},
                     names) && ok;
    ok = writeSlices(radioIndicator(0), folder, {{"radiobutton_off", QRect(0, 0, 12, 14)}}, names) && ok;
    ok = writeSlices(radioIndicator(1), folder, {{"radiobutton_on", QRect(0, 0, 12, 14)}}, names) && ok;
    // The pressed picture differs from the selected one only by the hyphen in its name. With an
    // underscore it would overwrite radiobutton_on.png.
    ok = writeSlices(radioIndicator(2), folder, {{"radiobutton-on", QRect(0, 0, 12, 14)}}, names) && ok;
    ok = writeSlices(sliderBar(), folder, {{"slider_bar", QRect(0, 0, 107, 9)}}, names) && ok;
    ok = writeSlices(sliderThumb(), folder, {{"slider_thumb_on", QRect(0, 0, 13, 27)}}, names) && ok;
    ok = writeSlices(titlePill(), folder,
                     {{"title_cap_left", QRect(0, 0, 4, 18)},
                      {"title_stretch", QRect(4, 0, 1, 18)},
                      {"title_cap_right", QRect(5, 0, 4, 18)}},
                     names) && ok;
    // Eight pieces around row 14 and column 14; the centre pixel is not written because the frame
    // is open inside.
    ok = writeSlices(groupFrame(), folder,
                     {{"groupframe_topleft", QRect(0, 0, 14, 14)},
                      {"groupframe_top_stretch", QRect(14, 0, 1, 14)},
                      {"groupframe_topright", QRect(15, 0, 14, 14)},
                      {"groupframe_left_stretch", QRect(0, 14, 14, 1)},
                      {"groupframe_right_stretch", QRect(15, 14, 14, 1)},
                      {"groupframe_bottom_left", QRect(0, 15, 14, 14)},
                      {"groupframe_bottom_stretch", QRect(14, 15, 1, 14)},
                      {"groupframe_bottom_right", QRect(15, 15, 14, 14)}},
                     names) && ok;

    // The resource list rcc turns into the style's resource file (":/res/images/...").
    QFile list(outDir + QStringLiteral("/arthurstyle.qrc"));
    // Opening a file does not create its folder; outDir exists by now because writePicture made
    // outDir/images for the slices above.
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(list.fileName()));
        return false;
    }
    QByteArray text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/res\">\n";
    // The paths are relative to the list's own folder, and the prefix goes in front:
    // images/slider_bar.png becomes :/res/images/slider_bar.png.
    for (const QString& name : names)
        text += "  <file>images/" + name.toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    // A short or failed write gives a different count and so false. An earlier picture failure
    // also gives false, although the list has still been written.
    return list.write(text) == text.size() && ok;
}

} // namespace

bool generateDialogPictures(const QString& workDir)
{
    bool ok = true;
    const struct
    {
        // Begins with a slash because it is appended directly to workDir. The two icon_1.jpg
        // entries lie in different folders and do not collide.
        const char* file;
        int symbol;
        QColor base;
    } icons[] = {
        {"/style/icon_1.jpg", 0, QColor(52, 120, 190)},  {"/style/icon_2.jpg", 1, QColor(58, 150, 90)},
        {"/style/icon_3.jpg", 2, QColor(214, 128, 40)},  {"/style/icon_5.jpg", 3, QColor(120, 88, 180)},
        {"/style/icon_6.jpg", 4, QColor(70, 96, 120)},   {"/icon_1.jpg", 5, QColor(76, 160, 70)},
    };
    for (const auto& icon : icons)
        ok = writePicture(helpIcon(icon.symbol, icon.base), workDir + QLatin1String(icon.file), "JPG", 92) && ok;
    ok = writePicture(pageButton(false), workDir + QStringLiteral("/style/Corvida/1.png"), "PNG") && ok;
    ok = writePicture(pageButton(true), workDir + QStringLiteral("/style/Corvida/3.png"), "PNG") && ok;
    return ok;
}

// Gives the function in the unnamed namespace a name that other source files can link to.
bool generateArthurStyle(const QString& outDir)
{
    return generateArthurStylePictures(outDir);
}
