// The texture panel as a person uses it in the plan view of the running program. On a design
// whose one room has a striped tile floor: double-click the floor, turn its tiles once, open
// the tile-laying dialog, drag a red and a blue tile from its tile list onto the two regions of
// its first pattern, confirm, see the pattern laid and save the design; or close the main
// window with the dialog still open. On two rooms: copy the striped floor into the brush, lay
// it on the bare floor with the next press, delete the first floor's material and save.
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace {

using e2e::waitUntil;
using e2e::readText;

// One room of 600 x 400 around the plan origin; its floor carries a striped 60 x 60 tile.
const char* kTiledRoom =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
    "<Wall><startPoint x=\"-300\" y=\"-200\"/><endPoint x=\"300\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"300\" y=\"-200\"/><endPoint x=\"300\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"300\" y=\"200\"/><endPoint x=\"-300\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"-300\" y=\"200\"/><endPoint x=\"-300\" y=\"-200\"/></Wall>\n"
    "<Room><RelatedWallIds ids=\"0 1 2 3 \"/><Floor matPath=\"./model/tiles/stripes.jpg,\" Type=\"0\" "
    "texWidth=\"60\" texHeight=\"60\" angle=\"0\"/></Room>\n"
    "</TessalyProject>\n";

// Two rooms of 400 x 400 apart from each other; the left one's floor carries the striped
// tile, the right one's nothing.
const char* kTwoRooms =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
    "<Wall><startPoint x=\"-500\" y=\"-200\"/><endPoint x=\"-100\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"-100\" y=\"-200\"/><endPoint x=\"-100\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"-100\" y=\"200\"/><endPoint x=\"-500\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"-500\" y=\"200\"/><endPoint x=\"-500\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"100\" y=\"-200\"/><endPoint x=\"500\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"500\" y=\"-200\"/><endPoint x=\"500\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"500\" y=\"200\"/><endPoint x=\"100\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"100\" y=\"200\"/><endPoint x=\"100\" y=\"-200\"/></Wall>\n"
    "<Room><RelatedWallIds ids=\"0 1 2 3 \"/><Floor matPath=\"./model/tiles/stripes.jpg,\" Type=\"0\" "
    "texWidth=\"60\" texHeight=\"60\" angle=\"0\"/></Room>\n"
    "</TessalyProject>\n";

bool writePicture(const QString& path, const std::function<void(QPainter&)>& paint)
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paint(p);
    }
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, "JPG", 95);
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text) == text.size();
}

using e2e::countPixels;

// The box of the pixels that pass `test` inside `area`; invalid when there are none.
QRect boxOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (test(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool isWallWhite(QRgb p)
{
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}
bool isRed(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool isBlue(QRgb p)
{
    return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 110;
}
bool isBlack(QRgb p)
{
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
}

// Pixels of two pictures that differ clearly, sampled every second pixel over a region.
int changedPixels(const QImage& a, const QImage& b, const QRect& region)
{
    int n = 0;
    const QRect r = region.intersected(a.rect()).intersected(b.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60) ? 1 : 0;
        }
    return n;
}

// The mouse as a hand moves it. The program takes the moves, presses and releases in the
// order they come, however busy it is; each move returns once the X server has made it.
class Hand
{
public:
    explicit Hand(ProgramRun& program) : m_program(program) {}

    void move(QPoint p) const
    {
        m_program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                           QString::number(p.y())});
    }
    void click(QPoint p) const
    {
        move(p);
        m_program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    // Two clicks 80 ms apart in the X server's time: a double click on any machine.
    void doubleClick(QPoint p) const
    {
        move(p);
        m_program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                           QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }
    // Press, small steps away (the list starts its drag on the first move with the button
    // held, and the drag follows the moves after it in order), the way over, a last move
    // over the target, release.
    void drag(QPoint from, QPoint to) const
    {
        move(from);
        m_program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 20; ++step)
            move(from + (to - from) * step / 20);
        for (int wiggle = 0; wiggle < 4; ++wiggle)
            move(to + QPoint(wiggle % 2 ? 2 : -2, 0));
        move(to);
        m_program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

private:
    ProgramRun& m_program;
};

// Puts the striped floor's house, the tiles and the tile list into the run's folders; the
// house file's path, empty on failure.
QString prepareTiledRoom(ProgramRun& program, const char* houseText = kTiledRoom)
{
    if (!program.prepare())
        return QString();
    const QString work = program.workDir();
    const QString house = program.rootDir() + QStringLiteral("/tiled-room.xml");
    // The floor's striped tile and the two plain tiles of the dialog's tile list.
    const bool written =
        writeText(house, houseText) &&
        writePicture(work + QStringLiteral("/model/tiles/stripes.jpg"),
                     [](QPainter& p) {
                         for (int x = 0; x < 128; x += 32)
                             p.fillRect(x, 0, 16, 128, QColor(40, 40, 40));
                     }) &&
        writePicture(work + QStringLiteral("/model/tiles/red.jpg"),
                     [](QPainter& p) { p.fillRect(0, 0, 128, 128, QColor(220, 20, 20)); }) &&
        writePicture(work + QStringLiteral("/model/tiles/blue.jpg"),
                     [](QPainter& p) { p.fillRect(0, 0, 128, 128, QColor(20, 40, 220)); }) &&
        writeText(work + QStringLiteral("/model/title.txt"),
                  "./model/tiles/red.jpg 600 600\n./model/tiles/blue.jpg 600 600\n");
    return written ? house : QString();
}

// Starts the program on the house in the plan view; the main window's id, empty when it did
// not show or did not open the house. `opened` is the plan once it stands still, saved as
// <build>/test-images/<shotName>.png.
QString startOnHouse(ProgramRun& program, const QString& house, const QString& shotName, QImage* opened)
{
    if (!program.start({QStringLiteral("--open-house"), house, QStringLiteral("--view-mode"), QStringLiteral("0")}))
        return QString();
    const QString window = program.waitForMainWindow();
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");
    if (window.isEmpty() ||
        !waitUntil([&] { return readText(logPath).contains(QStringLiteral("Opened the house ") + house); }, 120000))
        return QString();
    const QRect frame = program.windowGeometry(window);
    const QRect plan(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    *opened = program.waitForPicture(shotName, plan, [&](const QImage& shot) { return boxOf(shot, plan, isWallWhite).isValid(); });
    return opened->isNull() ? QString() : window;
}

// The room's floor inside its walls in the plan view (right of the catalogue panel, below
// the header and the mini-map), an eighth of the room away from the walls.
QRect floorInside(const QImage& shown, const QRect& frame)
{
    const QRect freeArea(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    const QRect walls = boxOf(shown, freeArea, isWallWhite);
    return walls.isValid() ? walls.adjusted(walls.width() / 8, walls.height() / 8, -walls.width() / 8, -walls.height() / 8)
                           : QRect();
}

bool dialogIsOpen(const ProgramRun& program)
{
    return !program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^DIY")})
                .trimmed()
                .isEmpty();
}

// Closing asks whether to save the design; "放弃保存" (the middle one of the question's
// three buttons) is the answer. False when no question showed.
bool closeWithoutSaving(ProgramRun& program, const QString& window, const QString& screenshot)
{
    if (!program.requestClose(window))
        return false;
    QRect question;
    const bool asked = waitUntil(
        [&] {
            const QStringList shown = program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), QStringLiteral(".*")})
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& id : shown) {
                const QRect r = program.windowGeometry(id.trimmed());
                if (id.trimmed() != window && r.width() > 100 && r.width() < 500 && r.height() > 50 && r.height() < 200)
                    question = r;
            }
            return question.isValid();
        },
        20000);
    program.screenshot(screenshot);
    if (!asked)
        return false;
    Hand(program).click(QPoint(question.center().x(), question.bottom() - 21));
    return true;
}

} // namespace

TEST(TileLaying, APatternOfTwoTilesIsLaidOnATiledFloorAndSaved)
{
    ProgramRun program;
    const QString house = prepareTiledRoom(program);
    ASSERT_FALSE(house.isEmpty()) << program.error().toStdString();
    const QString work = program.workDir();
    QImage opened;
    const QString window = startOnHouse(program, house, QStringLiteral("e2e-tiles-1-opened"), &opened);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString() << program.missedStep(QStringLiteral("the house opens"));
    const Hand hand(program);
    const QRect inside = floorInside(opened, program.windowGeometry(window));
    ASSERT_TRUE(inside.isValid()) << "no walls in the plan view";
    EXPECT_GT(countPixels(opened, inside, [](QRgb p) { return qGray(p) < 90; }), inside.width() * inside.height() / 10)
        << "the stored striped floor is not drawn";

    // A double click on the floor left of its middle shows the panel 10 right of and 4 below
    // the click: copy, turn, delete, pattern and close, 20 x 20 each.
    const QPoint onFloor(inside.left() + inside.width() / 4, inside.center().y());
    hand.doubleClick(onFloor);
    const QPoint panel = onFloor + QPoint(10, 4);
    const QImage withPanel = program.waitForPicture(QStringLiteral("e2e-tiles-2-panel"), inside, [&](const QImage& shot) {
        return changedPixels(opened, shot, QRect(panel, QSize(100, 20))) > 100;
    });
    ASSERT_FALSE(withPanel.isNull()) << "no panel beside the double click; " << program.missedStep(QStringLiteral("the panel shows"));
    EXPECT_GT(changedPixels(opened, withPanel, QRect(panel, QSize(100, 20))), 100) << "no panel beside the double click";

    // Turn once: the stripes of the floor away from the panel run at 45° now.
    const QRect floorAway(inside.center().x(), inside.top(), inside.width() / 2, inside.height());
    hand.click(panel + QPoint(30, 10));
    const QImage turned = program.waitForChange(QStringLiteral("e2e-tiles-3-turned"), floorAway, withPanel);
    ASSERT_FALSE(turned.isNull()) << "turning did not change the floor; " << program.missedStep(QStringLiteral("the floor turns"));
    EXPECT_GT(changedPixels(withPanel, turned, floorAway), floorAway.width() * floorAway.height() / 4 / 20)
        << "turning did not change the floor";

    // The pattern button opens "DIY铺设".
    hand.click(panel + QPoint(70, 10));
    const QString dialog = program.waitForWindow(QStringLiteral("^DIY"), 30000);
    ASSERT_FALSE(dialog.isEmpty()) << "the tile-laying dialog did not open";
    const QRect d = program.windowGeometry(dialog);
    // The two tiles of the list (upper left), by their colour, and the pattern: the dialog
    // once it is painted whole.
    const QRect tileArea(d.x(), d.y(), d.width() - 240, 230);
    const QImage dialogShown = program.waitForPicture(QStringLiteral("e2e-tiles-4-dialog"), d, [&](const QImage& shot) {
        return boxOf(shot, tileArea, isRed).isValid() && boxOf(shot, tileArea, isBlue).isValid() &&
               boxOf(shot, QRect(d.right() - 240, d.y(), 240, 280), isBlack).isValid();
    });
    ASSERT_FALSE(dialogShown.isNull()) << program.missedStep(QStringLiteral("the dialog shows its tiles and pattern"));
    const QRect redTile = boxOf(dialogShown, tileArea, isRed);
    const QRect blueTile = boxOf(dialogShown, tileArea, isBlue);
    ASSERT_TRUE(redTile.isValid()) << "no red tile in the dialog's list";
    ASSERT_TRUE(blueTile.isValid()) << "no blue tile in the dialog's list";
    EXPECT_LT(redTile.right(), blueTile.left()) << "the list's first tile is the red one";
    // The first pattern's two empty regions, outlined in black in the pattern view (upper
    // right): the lower 300 x 300 square and the 150 x 150 square above its right half.
    const QRect patternArea(d.right() - 240, d.y(), 240, 280);
    const QRect outline = boxOf(dialogShown, patternArea, isBlack);
    ASSERT_TRUE(outline.isValid()) << "no pattern in the dialog";
    EXPECT_NEAR(double(outline.height()) / outline.width(), 1.5, 0.05) << "the first pattern is 300 x 450";
    const double unit = outline.width() / 300.0;
    const QPoint regionZero = outline.topLeft() + QPoint(int(150 * unit), int(300 * unit));
    const QPoint regionOne = outline.topLeft() + QPoint(int(225 * unit), int(75 * unit));
    const QRect regionZeroInside(regionZero - QPoint(int(130 * unit), int(130 * unit)), QSize(int(260 * unit), int(260 * unit)));
    const QRect regionOneInside(regionOne - QPoint(int(60 * unit), int(60 * unit)), QSize(int(120 * unit), int(120 * unit)));
    EXPECT_EQ(countPixels(dialogShown, outline, isRed) + countPixels(dialogShown, outline, isBlue), 0)
        << "the pattern holds tiles before any drop";

    // Confirmed while empty, the pattern is refused with the red warning between the two
    // buttons of the bottom row (which moves them apart) and the dialog stays. The confirm
    // button is found by its dark caption in the row's left part, where it is each time.
    const QRect bottomRowLeft(d.x(), d.y() + 445, 220, 40);
    const auto isCaption = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    const auto confirmButton = [&](const QImage& shown) { return boxOf(shown, bottomRowLeft, isCaption).center(); };
    const QRect warningArea(d.x() + 230, d.y() + 445, 140, 40);
    EXPECT_EQ(countPixels(dialogShown, warningArea, isRed), 0) << "a warning before any confirmation";
    ASSERT_TRUE(boxOf(dialogShown, bottomRowLeft, isCaption).isValid()) << "no confirm button";
    hand.click(confirmButton(dialogShown));
    const QImage refused = program.waitForPicture(QStringLiteral("e2e-tiles-5-refused"), d, [&](const QImage& shot) {
        return countPixels(shot, warningArea, isRed) > 40;
    });
    ASSERT_FALSE(refused.isNull()) << "no warning for the empty pattern; " << program.missedStep(QStringLiteral("confirm the empty pattern"));
    EXPECT_GT(countPixels(refused, warningArea, isRed), 40) << "no warning for the empty pattern";
    EXPECT_EQ(program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QStringLiteral("^DIY")})
                  .trimmed(),
              dialog)
        << "the empty pattern closed the dialog";

    hand.drag(redTile.center(), regionZero);
    const QImage halfFilled = program.waitForChange(QStringLiteral("e2e-tiles-6-filled"), regionZeroInside, refused);
    ASSERT_FALSE(halfFilled.isNull()) << program.missedStep(QStringLiteral("drop the red tile"));
    hand.drag(blueTile.center(), regionOne);
    const QImage filled = program.waitForChange(QStringLiteral("e2e-tiles-6-filled"), regionOneInside, halfFilled);
    ASSERT_FALSE(filled.isNull()) << program.missedStep(QStringLiteral("drop the blue tile"));
    EXPECT_GT(countPixels(filled, regionZeroInside, isRed), regionZeroInside.width() * regionZeroInside.height() * 9 / 10)
        << "the red tile does not fill the lower region";
    EXPECT_GT(countPixels(filled, regionOneInside, isBlue), regionOneInside.width() * regionOneInside.height() * 9 / 10)
        << "the blue tile does not fill the upper region";

    // Confirmed complete, the dialog goes and the pattern is laid on the floor.
    ASSERT_TRUE(boxOf(filled, bottomRowLeft, isCaption).isValid()) << "no confirm button";
    hand.click(confirmButton(filled));
    EXPECT_TRUE(waitUntil([&] { return !dialogIsOpen(program); }, 20000))
        << "the dialog stayed after the confirmation";
    // The dialog's pixels stay on the screen until the window paints the floor it uncovered.
    const QImage laid = program.waitForPicture(QStringLiteral("e2e-tiles-7-laid"), inside, [&](const QImage& shot) {
        return e2e::difference(filled, shot, d) > 5.0;
    });
    ASSERT_FALSE(laid.isNull()) << program.missedStep(QStringLiteral("the floor is painted where the dialog was"));
    const int floorPixels = inside.width() * inside.height();
    const int red = countPixels(laid, inside, isRed), blue = countPixels(laid, inside, isBlue);
    EXPECT_GT(red, floorPixels / 3) << "no red in the laid floor";
    EXPECT_GT(blue, floorPixels / 12) << "no blue in the laid floor";
    // Each red 300 x 300 square has one blue 150 x 150 square: a fifth of its area.
    EXPECT_NEAR(double(blue) / std::max(red, 1), 0.2, 0.04) << "red " << red << ", blue " << blue;
    EXPECT_LT(countPixels(laid, inside, [](QRgb p) { return qGray(p) < 60; }), floorPixels / 50)
        << "the stripes are still there";

    // Saved with Ctrl+S into the file it was opened from (as a house opened from the menu),
    // the house file keeps the pattern: kind 1, the red tile of the first region and the blue
    // tile of the second.
    const QString saved = house;
    program.keyToWindow(window, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功"))) << "no word that Ctrl+S saved the design";
    const QString text = readText(saved);
    static const QRegularExpression floor(QStringLiteral("<Floor matPath=\"([^\"]*)\" Type=\"(-?\\d+)\""));
    const QRegularExpressionMatch m = floor.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("./model/tiles/red.jpg,./model/tiles/blue.jpg,"));
    EXPECT_EQ(m.captured(2), QStringLiteral("1")) << "the pattern's kind";
    // The first 60 cm tile on the 300-unit square makes a unit 0.2 cm: the pattern's
    // 750 x 750 texture is laid as a 150 x 150 cm tile, straight.
    static const QRegularExpression size(QStringLiteral("<Floor [^>]*texWidth=\"([^\"]*)\" texHeight=\"([^\"]*)\" angle=\"([^\"]*)\""));
    const QRegularExpressionMatch tile = size.match(text);
    ASSERT_TRUE(tile.hasMatch()) << text.toStdString();
    EXPECT_DOUBLE_EQ(tile.captured(1).toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(tile.captured(2).toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(tile.captured(3).toDouble(), 0.0);

    // Closing asks whether to save the design once more.
    ASSERT_TRUE(closeWithoutSaving(program, window, QStringLiteral("e2e-tiles-8-closing")))
        << "no question about saving the design";
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}

// The tile-laying dialog is a window of its own: a person who closes the main window while
// it is open ends the program all the same.
TEST(TileLaying, ClosingTheWindowWithTheDialogOpenEndsTheProgram)
{
    ProgramRun program;
    const QString house = prepareTiledRoom(program);
    ASSERT_FALSE(house.isEmpty()) << program.error().toStdString();
    QImage opened;
    const QString window = startOnHouse(program, house, QStringLiteral("e2e-tiles-open-1-opened"), &opened);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString() << program.missedStep(QStringLiteral("the house opens"));
    const Hand hand(program);
    const QRect inside = floorInside(opened, program.windowGeometry(window));
    ASSERT_TRUE(inside.isValid()) << "no walls in the plan view";
    const QPoint onFloor(inside.left() + inside.width() / 4, inside.center().y());
    hand.doubleClick(onFloor);
    const QRect panel(onFloor + QPoint(10, 4), QSize(100, 20));
    ASSERT_FALSE(program.waitForChange(QStringLiteral("e2e-tiles-open-2-dialog"), panel, opened).isNull())
        << program.missedStep(QStringLiteral("the panel shows"));
    hand.click(onFloor + QPoint(10, 4) + QPoint(70, 10));
    const QString dialog = program.waitForWindow(QStringLiteral("^DIY"), 60000);
    ASSERT_FALSE(dialog.isEmpty()) << "the tile-laying dialog did not open";
    program.settledScreenshot(QStringLiteral("e2e-tiles-open-2-dialog"), program.windowGeometry(dialog));

    ASSERT_TRUE(closeWithoutSaving(program, window, QStringLiteral("e2e-tiles-open-3-closing")))
        << "no question about saving the design";
    const bool ended = program.waitForExit(30000);
    program.screenshot(QStringLiteral("e2e-tiles-open-4-closed"));
    ASSERT_TRUE(ended) << "the program did not end with the dialog open";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}

// The panel's other commands on the same road: the striped floor copied into the brush is
// laid by the next press on the other room's bare floor, then deleted from the first room.
TEST(TexturePanel, ACopiedFloorIsLaidByTheNextPressAndDeleteTakesTheFirstAway)
{
    ProgramRun program;
    const QString house = prepareTiledRoom(program, kTwoRooms);
    ASSERT_FALSE(house.isEmpty()) << program.error().toStdString();
    QImage opened;
    const QString window = startOnHouse(program, house, QStringLiteral("e2e-brush-1-opened"), &opened);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString() << program.missedStep(QStringLiteral("the house opens"));
    const Hand hand(program);
    const QRect frame = program.windowGeometry(window);
    const QRect freeArea(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    const QRect walls = boxOf(opened, freeArea, isWallWhite);
    ASSERT_TRUE(walls.isValid()) << "no walls in the plan view";
    // Each room is 4/10 of the width with 2/10 between them; a margin of a fifth of a room.
    const int room = walls.width() * 4 / 10;
    const QRect leftFloor(walls.left() + room / 5, walls.top() + walls.height() / 5, room * 3 / 5, walls.height() * 3 / 5);
    const QRect rightFloor = leftFloor.translated(walls.width() * 6 / 10, 0);
    const auto isStripe = [](QRgb p) { return qGray(p) < 90; };
    const int floorPixels = leftFloor.width() * leftFloor.height();
    EXPECT_GT(countPixels(opened, leftFloor, isStripe), floorPixels / 5) << "the left floor is not striped";
    EXPECT_LT(countPixels(opened, rightFloor, isStripe), floorPixels / 50) << "the right floor is striped already";

    // Copy: the panel goes and the brush is armed.
    const QPoint onLeft = leftFloor.center() - QPoint(leftFloor.width() / 4, 0);
    const QRect panelArea(onLeft + QPoint(10, 4), QSize(100, 20));
    hand.doubleClick(onLeft);
    const QImage withPanel = program.waitForChange(QStringLiteral("e2e-brush-2-panel"), panelArea, opened);
    ASSERT_FALSE(withPanel.isNull()) << program.missedStep(QStringLiteral("the panel shows"));
    hand.click(onLeft + QPoint(10, 4) + QPoint(10, 10));
    // The next press on the right floor lays the stripes there.
    hand.click(rightFloor.center());
    const QImage brushed = program.waitForChange(QStringLiteral("e2e-brush-3-laid"), rightFloor, opened);
    ASSERT_FALSE(brushed.isNull()) << "the brush laid nothing on the right floor; "
                                   << program.missedStep(QStringLiteral("the press lays the copied floor"));
    EXPECT_GT(countPixels(brushed, rightFloor, isStripe), floorPixels / 5) << "the brush laid nothing on the right floor";
    EXPECT_GT(countPixels(brushed, leftFloor, isStripe), floorPixels / 5) << "the copied floor lost its stripes";

    // Delete on the left floor: its stripes go, the right floor's stay.
    hand.doubleClick(onLeft);
    const QImage panelAgain = program.waitForChange(QStringLiteral("e2e-brush-4-deleted"), panelArea, brushed);
    ASSERT_FALSE(panelAgain.isNull()) << program.missedStep(QStringLiteral("the panel shows again"));
    hand.click(onLeft + QPoint(10, 4) + QPoint(50, 10));
    const QImage deleted = program.waitForChange(QStringLiteral("e2e-brush-4-deleted"), leftFloor, panelAgain);
    ASSERT_FALSE(deleted.isNull()) << "the deleted floor is still striped; "
                                   << program.missedStep(QStringLiteral("delete the left floor"));
    EXPECT_LT(countPixels(deleted, leftFloor, isStripe), floorPixels / 50) << "the deleted floor is still striped";
    EXPECT_GT(countPixels(deleted, rightFloor, isStripe), floorPixels / 5) << "the delete took the right floor too";

    // Saved with Ctrl+S into the file it was opened from (as a house opened from the menu),
    // the right room keeps the stripes and the left room has no material.
    const QString saved = house;
    program.keyToWindow(window, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功"))) << "no word that Ctrl+S saved the design";
    const QString text = readText(saved);
    static const QRegularExpression roomFloor(
        QStringLiteral("<RelatedWallIds ids=\"([^\"]*)\"/>\\s*<Floor matPath=\"([^\"]*)\""));
    QMap<QString, QString> floorOf;
    for (auto it = roomFloor.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        floorOf.insert(m.captured(1).trimmed(), m.captured(2));
    }
    ASSERT_EQ(floorOf.size(), 2) << text.toStdString();
    EXPECT_EQ(floorOf.value(QStringLiteral("0 1 2 3")), QString()) << text.toStdString();
    EXPECT_EQ(floorOf.value(QStringLiteral("4 5 6 7")), QStringLiteral("./model/tiles/stripes.jpg,")) << text.toStdString();

    ASSERT_TRUE(closeWithoutSaving(program, window, QStringLiteral("e2e-brush-5-closing")))
        << "no question about saving the design";
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
