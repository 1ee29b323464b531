// A person's afternoon with the program, in one run: draws a two-room flat, puts a door
// between the rooms and a window in an outer wall from the catalogue, drops two pieces of
// furniture and moves one, tiles one room's floor and papers one wall, looks at the design
// in the orbit view, the walk-through and the effect frame, saves it, starts a new design,
// opens the saved one again, exports the quotation and the scene, and quits. What the run
// leaves behind is read back by outside readers; every step's screenshot goes into one
// contact sheet beside the screenshots.
#include "AssimpInfo.h"
#include "CatalogueHand.h"
#include "ContactSheet.h"
#include "DrawWallsRun.h"
#include "FakeOpener.h"
#include "ProgramRun.h"
#include "SavedHouse.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using e2e::difference;
using e2e::findPicture;
using e2e::readText;
using e2e::waitUntil;

namespace {

// The flat in plan centimetres: room 1 is 4 m square around the plan's origin, where the
// walk-through stands (looking north, at room 1's outer wall), room 2 beside it 6 m by 4 m.
const QPointF kA(-200, -200), kB(200, -200), kC(200, 200), kD(-200, 200);
const QPointF kE(800, -200), kF(800, 200), kG(500, 200);

const char* const kSofa = "2000001";
const char* const kTable = "2000002";
const char* const kDoor = "2100001";
const char* const kWindow = "2200001";
const char* const kTile = "3100001";
const char* const kPaper = "3200001";

QString id(const char* number)
{
    return QString::fromLatin1(number);
}

// Texts of every cell of every sheet.
QStringList cellTexts(const QList<xlsxreader::Sheet>& sheets)
{
    QStringList texts;
    for (const xlsxreader::Sheet& sheet : sheets)
        for (const xlsxreader::Cell& cell : sheet.cells)
            texts << cell.value.toString();
    return texts;
}

// The row of the sheet whose first column reads `name`, 0 when none.
int rowNamed(const xlsxreader::Sheet& sheet, const QString& name)
{
    for (const xlsxreader::Cell& cell : sheet.cells)
        if (cell.column == 1 && cell.value.toString() == name)
            return cell.row;
    return 0;
}

bool near(const QPointF& a, const QPointF& b, double tolerance)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

} // namespace

class Afternoon : public ::testing::Test
{
protected:
    QString logText() const { return readText(program.workDir() + QStringLiteral("/debug.log")); }

    // A screenshot of the step once `region` (the view unless told) stands still, kept for
    // the contact sheet.
    QImage step(const QString& label, const QString& name, QRect region = QRect())
    {
        const QString file = QStringLiteral("e2e-afternoon-%1-%2").arg(++steps, 2, 10, QLatin1Char('0')).arg(name);
        QImage shot = program.settledScreenshot(file, region.isValid() ? region : viewRect);
        if (shot.isNull()) {
            ADD_FAILURE() << program.missedStep(label);
            shot = program.screenshot(file);
        }
        sheet.add(label, shot);
        return shot;
    }

    void writeSheet()
    {
        const QString dir = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
        QDir().mkpath(dir);
        const QImage composed = sheet.compose();
        ASSERT_FALSE(composed.isNull());
        EXPECT_TRUE(composed.save(dir + QStringLiteral("/e2e-afternoon-contact-sheet.png")));
    }

    void keyToWindow(const QString& keys) { program.keyToWindow(window, keys); }

    void clickAt(QPoint p)
    {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // Clicks a top-bar button (its picture's top left) and moves off it again.
    void clickButton(QPoint topLeft)
    {
        clickAt(topLeft + QPoint(30, 25));
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    }

    // The view's picture once it changed from `before` and stands still; a null picture
    // (with the step reported) when it never changed.
    QImage settledView(const QString& name, const QImage& before)
    {
        const QImage now = program.waitForChange(name, viewRect, before);
        if (now.isNull())
            ADD_FAILURE() << program.missedStep(name);
        return now;
    }

    QString houseName() const { return program.houseName(window); }

    // The held piece carried one step of `dy` pixels down the plan: the view moves it and puts
    // the cursor back on it, so the next step starts from there once the view shows the step.
    bool carryDown(int dy)
    {
        const QString where = program.xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const QRegularExpressionMatch xy = QRegularExpression(QStringLiteral("X=(\\d+)\\s+Y=(\\d+)")).match(where);
        const QPoint at(xy.captured(1).toInt(), xy.captured(2).toInt());
        const QRect around = QRect(at - QPoint(100, 100), QSize(200, 200)).intersected(viewRect);
        const QImage before = program.screenshot(QStringLiteral("e2e-afternoon-carrying"));
        program.xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--sync"), QStringLiteral("--"),
                         QStringLiteral("0"), QString::number(dy)});
        return !program.waitForChange(QStringLiteral("e2e-afternoon-carrying"), around, before, 0.3).isNull();
    }

    // The download's box gone after a drop from the catalogue.
    void downloadDone()
    {
        EXPECT_TRUE(program.waitForWindowGone(QStringLiteral("^模型下载$"), 120000))
            << program.missedStep(QStringLiteral("the download box goes"));
    }

    ServiceRun service;
    ProgramRun program;
    ContactSheet sheet;
    QString window;
    QRect frame, viewRect;
    int steps = 0;
};

TEST_F(Afternoon, AFlatIsDrawnFurnishedDecoratedViewedSavedReopenedQuotedAndExported)
{
    FakeOpener opener;
    const CatalogueStart started = startWithCatalogue(program, service);
    ASSERT_FALSE(started.window.isEmpty()) << started.error;
    window = started.window;
    frame = started.frame;
    ASSERT_GT(frame.width(), 1200);
    ASSERT_GT(frame.height(), 800);
    viewRect = e2e::viewArea(frame);
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");

    // ---- The window as it opens: the catalogue page, and the top bar's buttons ----
    CatalogueHand hand(program, service, frame);
    ASSERT_TRUE(hand.waitForCard(id(kSofa), QStringLiteral("e2e-afternoon-start"))) << hand.missed();
    const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
    const QString style = program.workDir() + QStringLiteral("/style/Corvida/");
    QPoint viewButton, renderButton, quotationButton, exportModelButton;
    QString why;
    waitUntil(
        [&] {
            const QImage start = program.screenshot(QStringLiteral("e2e-afternoon-start"));
            viewButton = findPicture(start, QImage(style + QStringLiteral("shitu/ding.png")), topBar, &why);
            renderButton = findPicture(start, QImage(style + QStringLiteral("xuanran/sudu.png")), topBar, &why);
            quotationButton = findPicture(start, QImage(style + QStringLiteral("qingdan.png")), topBar, &why);
            exportModelButton = findPicture(start, QImage(style + QStringLiteral("daochumoxing.png")), topBar, &why);
            return !viewButton.isNull() && !renderButton.isNull() && !quotationButton.isNull() &&
                   !exportModelButton.isNull();
        },
        120000);
    ASSERT_FALSE(viewButton.isNull()) << "no change-view button: " << why.toStdString();
    ASSERT_FALSE(renderButton.isNull()) << "no render-mode button: " << why.toStdString();
    ASSERT_FALSE(quotationButton.isNull()) << "no quotation button: " << why.toStdString();
    ASSERT_FALSE(exportModelButton.isNull()) << "no export-model button: " << why.toStdString();
    step(QStringLiteral("start: catalogue page, empty design"), QStringLiteral("start"));

    // ---- The flat: B, two probe walls for the plan's scale, then eight walls ----
    DrawWallsRun draw(program);
    keyToWindow(QStringLiteral("b"));
    ASSERT_TRUE(draw.waitForLog(QStringLiteral("wall drawing: on"), 1)) << draw.log().toStdString();
    PlanMapping map;
    ASSERT_TRUE(draw.probeMapping(frame.topLeft(), &map, &why)) << why.toStdString();
    const auto at = [&](QPointF p) { return map.toScreen(p.x(), p.y()); };
    const QPointF strokes[][2] = {{kA, kB}, {kB, kC}, {kC, kD}, {kD, kA}, {kB, kE}, {kE, kF}, {kF, kG}, {kG, kC}};
    for (const auto& s : strokes)
        ASSERT_TRUE(draw.stroke(at(s[0]), at(s[1]))) << "no wall from " << s[0].x() << "," << s[0].y();
    std::vector<AddedWall> added = draw.addedWalls();
    ASSERT_EQ(added.size(), 10u);   // the two probes and the flat's eight
    EXPECT_EQ(added.back().walls, 8);
    EXPECT_EQ(added.back().rooms, 2);
    EXPECT_EQ(added.back().floors, 2);
    draw.click(DrawWallsRun::finishButton(at(kC)));
    ASSERT_TRUE(draw.waitForLog(QStringLiteral("wall drawing: off"), 1)) << draw.log().toStdString();
    const QImage drawn = step(QStringLiteral("plan: two rooms, eight walls"), QStringLiteral("walls"));

    // ---- A door in the wall between the rooms, a window in room 2's outer wall ----
    ASSERT_TRUE(hand.drag(id(kDoor), at(QPointF(200, 0)), QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(program.workDir() + QStringLiteral("/model/2100001/2100001.3DS")); },
                          200000));
    downloadDone();
    ASSERT_TRUE(hand.drag(id(kWindow), at(QPointF(500, -200)), QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(program.workDir() + QStringLiteral("/model/2200001/2200001.3DS")); },
                          200000));
    downloadDone();
    step(QStringLiteral("plan: door and window from the catalogue"), QStringLiteral("openings"));

    // ---- A sofa in room 1, a table in room 2, the table moved ----
    ASSERT_TRUE(hand.drag(id(kSofa), at(QPointF(-100, 100)), QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return logText().contains(QStringLiteral("placed ./model/2000001/2000001.3DS")); }, 200000))
        << "the sofa was not placed";
    const QPoint tableDrop = at(QPointF(650, -100));
    ASSERT_TRUE(hand.drag(id(kTable), tableDrop, QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return logText().contains(QStringLiteral("placed ./model/2000002/2000002.3DS")); }, 200000))
        << "the table was not placed";
    downloadDone();
    step(QStringLiteral("plan: sofa and table dropped"), QStringLiteral("furniture"));
    static const QRegularExpression placedTable(
        QStringLiteral("placed \\./model/2000002/2000002\\.3DS at plan \\((-?[\\d.]+), (-?[\\d.]+)\\)"));
    const QRegularExpressionMatch tablePlaced = placedTable.match(logText());
    ASSERT_TRUE(tablePlaced.hasMatch());
    const QPointF tableAt(tablePlaced.captured(1).toDouble(), tablePlaced.captured(2).toDouble());
    // Press on the table, carry it down the plan by small steps, let go.
    const int picksBefore = logText().count(QStringLiteral("Furniture picked at"));
    program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(tableDrop.x()),
                     QString::number(tableDrop.y())});
    program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return logText().count(QStringLiteral("Furniture picked at")) > picksBefore; }, 60000))
        << program.missedStep(QStringLiteral("the press on the table takes hold of it"));
    const int stepPixels = 10;
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(carryDown(stepPixels)) << program.missedStep(QStringLiteral("a step of the table's drag"));
    program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    step(QStringLiteral("plan: the table moved"), QStringLiteral("table-moved"));

    // ---- Floor tiles in room 1 (their card is below the fold) ----
    ASSERT_TRUE(hand.drag(id(kTile), at(QPointF(-100, -90)), QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(program.workDir() + QStringLiteral("/model/3100001/3100001.jpg")); },
                          200000))
        << "the tile's picture was not unpacked into its product folder";
    EXPECT_TRUE(waitUntil([&] { return logText().contains(QRegularExpression(QStringLiteral("laid \\S*3100001\\.jpg on the floor"))); },
                          120000))
        << program.missedStep(QStringLiteral("the tiles are laid"));
    downloadDone();
    step(QStringLiteral("plan: room 1 tiled"), QStringLiteral("tiles"));

    // ---- The views: orbit, walk-through (wallpaper on the wall ahead), effect frame ----
    QImage before = program.screenshot(QStringLiteral("e2e-afternoon-orbit"));
    clickButton(viewButton);
    const QImage orbit = settledView(QStringLiteral("e2e-afternoon-orbit"), before);
    step(QStringLiteral("orbit view"), QStringLiteral("orbit"));
    clickButton(viewButton);
    const QImage walk = settledView(QStringLiteral("e2e-afternoon-walk"), orbit);
    step(QStringLiteral("walk-through"), QStringLiteral("walk"));
    EXPECT_GT(difference(drawn, orbit, viewRect), 4.0) << "the orbit view looks like the plan";
    EXPECT_GT(difference(orbit, walk, viewRect), 4.0) << "the walk-through looks like the orbit view";
    // The walk-through stands at the plan's origin in room 1, looking at its north wall.
    const QPoint wallAhead = viewRect.center();
    ASSERT_TRUE(hand.drag(id(kPaper), wallAhead, QStringLiteral("e2e-afternoon-page"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(program.workDir() + QStringLiteral("/model/3200001/3200001.jpg")); },
                          200000));
    downloadDone();
    const QImage papered = settledView(QStringLiteral("e2e-afternoon-papered"), walk);
    step(QStringLiteral("walk-through: the wall papered"), QStringLiteral("papered"));
    const QRect around(wallAhead - QPoint(60, 60), QSize(120, 120));
    EXPECT_GT(regionStats(papered, around).spread, regionStats(walk, around).spread + 3.0)
        << "the wall ahead shows no pattern after the wallpaper's drop";
    clickButton(renderButton);
    const QRect renderButtonArea(renderButton, QSize(60, 53));
    const QImage effect = program.waitForPicture(QStringLiteral("e2e-afternoon-effect"), viewRect, [&](const QImage& shot) {
        return difference(papered, shot, renderButtonArea) > 2.0;
    });
    ASSERT_FALSE(effect.isNull()) << "the render button kept its picture; "
                                  << program.missedStep(QStringLiteral("the effect frame"));
    step(QStringLiteral("walk-through, effect frame"), QStringLiteral("effect"));
    EXPECT_GT(difference(papered, effect, renderButtonArea), 2.0) << "the render button kept its picture";

    // ---- Save, a new design, the saved one again ----
    const QString saved = program.rootDir() + QStringLiteral("/afternoon.xml");
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("保存项目文档"), saved)) << "no file dialog after Ctrl+S";
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功")));
    ASSERT_TRUE(waitUntil([&] { return houseName() == QStringLiteral("afternoon"); }, 30000)) << houseName().toStdString();
    const QByteArray firstSave = QByteArray(readText(saved).toUtf8());
    ASSERT_FALSE(firstSave.isEmpty());
    keyToWindow(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(program.discardDesignIfAsked(window, [&] { return houseName() == QStringLiteral("新户型"); }))
        << program.missedStep(QStringLiteral("a new design"));
    ASSERT_TRUE(waitUntil([&] { return houseName() == QStringLiteral("新户型"); }, 30000)) << houseName().toStdString();
    step(QStringLiteral("new design"), QStringLiteral("new"));
    // The new design is untouched: the file dialog comes at once.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), saved)) << "no file dialog after Ctrl+O";
    ASSERT_TRUE(waitUntil([&] { return houseName() == QStringLiteral("afternoon"); }, 120000)) << houseName().toStdString();
    // Its two pieces of furniture are read by loader threads after the title changes.
    EXPECT_TRUE(waitUntil([&] { return logText().count(QStringLiteral("Furniture arrived (house file)")) >= 2; }, 120000))
        << program.missedStep(QStringLiteral("the furniture comes back"));
    step(QStringLiteral("the saved design opened again"), QStringLiteral("reopened"));

    // ---- The quotation, exported to a workbook ----
    clickButton(quotationButton);
    const QString report = program.waitForWindow(QStringLiteral("^报价清单$"), 30000);
    ASSERT_FALSE(report.isEmpty()) << "no quotation window";
    const QRect box = program.windowGeometry(report);
    step(QStringLiteral("quotation"), QStringLiteral("quotation"), box);
    clickAt(QPoint(box.x() + box.width() - 60, box.y() + box.height() - 35));
    QStringList opened;
    ASSERT_TRUE(waitUntil([&] { return !(opened = opener.opened()).isEmpty(); }, 30000)) << "the workbook was not opened";
    const QString workbook = QUrl::fromEncoded(opened.first().toUtf8()).toLocalFile();
    ASSERT_TRUE(QFileInfo(workbook).isFile()) << opened.first().toStdString();
    ASSERT_TRUE(program.requestClose(report));
    ASSERT_TRUE(program.waitForWindowGone(QStringLiteral("^报价清单$"), 60000));

    // ---- The scene as OBJ ----
    const QString obj = program.rootDir() + QStringLiteral("/afternoon.obj");
    clickButton(exportModelButton);
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("导出模型"), obj)) << "no file dialog for the export";
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存完成")));
    step(QStringLiteral("scene exported"), QStringLiteral("exported"));

    // ---- Quit ----
    // The window has the focus, so that a question it asks takes the focus from it.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.discardDesignIfAsked(window, [&] { return program.waitForExit(100); }))
        << program.missedStep(QStringLiteral("quit"));
    ASSERT_TRUE(program.waitForExit(120000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    writeSheet();

    // ---- What the run left: the house file ----
    const SavedHouse house = SavedHouse::read(saved);
    ASSERT_TRUE(house.error.isEmpty()) << house.error.toStdString();
    ASSERT_EQ(house.walls.size(), 8) << firstSave.constData();
    // Every corner of the flat is the end of some wall, to the screen's resolution.
    const double tolerance = 2.0 * map.sx + 1.0;
    for (const QPointF& corner : {kA, kB, kC, kD, kE, kF, kG}) {
        const bool found = std::any_of(house.walls.cbegin(), house.walls.cend(), [&](const SavedHouse::Wall& w) {
            return near(w.start, corner, tolerance) || near(w.end, corner, tolerance);
        });
        EXPECT_TRUE(found) << "no wall ends at " << corner.x() << "," << corner.y();
    }
    ASSERT_EQ(house.doorCount(), 1);
    ASSERT_EQ(house.windowCount(), 1);
    for (const SavedHouse::Wall& w : house.walls) {
        for (const SavedHouse::Opening& door : w.doors) {
            EXPECT_TRUE(door.filePath.endsWith(QStringLiteral("2100001/2100001.3DS"))) << door.filePath.toStdString();
            // In the wall between the rooms: x = 2 m from end to end.
            EXPECT_NEAR(w.start.x(), 200, tolerance);
            EXPECT_NEAR(w.end.x(), 200, tolerance);
        }
        for (const SavedHouse::Opening& win : w.windows) {
            EXPECT_TRUE(win.filePath.endsWith(QStringLiteral("2200001/2200001.3DS"))) << win.filePath.toStdString();
            // In room 2's outer wall at the top of the plan.
            EXPECT_NEAR(w.start.y(), -200, tolerance);
            EXPECT_NEAR(w.end.y(), -200, tolerance);
            EXPECT_GT(std::min(w.start.x(), w.end.x()), 200 - tolerance);
        }
    }
    ASSERT_EQ(house.rooms.size(), 2);
    int tiled = 0;
    for (const SavedHouse::Room& room : house.rooms)
        tiled += room.floorPath.contains(QStringLiteral("3100001/3100001.jpg")) ? 1 : 0;
    EXPECT_EQ(tiled, 1) << "one room's floor is tiled";
    int paperedWalls = 0;
    for (const SavedHouse::Wall& w : house.walls)
        paperedWalls += w.materialPaths.contains(QStringLiteral("3200001/3200001.jpg")) ? 1 : 0;
    EXPECT_GE(paperedWalls, 1) << "no wall is papered";
    ASSERT_EQ(house.furniture.size(), 2);
    const auto piece = [&](const char* number) {
        for (const SavedHouse::Piece& p : house.furniture)
            if (p.filePath.endsWith(id(number) + QLatin1Char('/') + id(number) + QStringLiteral(".3DS")))
                return &p;
        return static_cast<const SavedHouse::Piece*>(nullptr);
    };
    const SavedHouse::Piece* sofa = piece(kSofa);
    const SavedHouse::Piece* table = piece(kTable);
    ASSERT_TRUE(sofa && table) << firstSave.constData();
    // The sofa stands in room 1 (a drop that overlaps a wall is pushed clear of it).
    EXPECT_GT(sofa->x, kA.x());
    EXPECT_LT(sofa->x, kB.x());
    EXPECT_GT(sofa->z, kA.y());
    EXPECT_LT(sofa->z, kD.y());
    // The table went down the plan from where it was dropped (the hand moved 60 pixels; the
    // piece follows the cursor from the moment the press took hold of it), not sideways.
    EXPECT_NEAR(table->x, tableAt.x(), 3 * map.sx + 1);
    EXPECT_GT((table->z - tableAt.y()) / map.sy, 2.0 * stepPixels) << "the table was not moved";
    EXPECT_LT((table->z - tableAt.y()) / map.sy, 6.0 * stepPixels + 3.0);

    // ---- The workbook, read by an outside reader ----
    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(workbook, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(sheets.size(), 2);
    const QStringList texts = cellTexts(sheets);
    for (const char* name : {"三人布艺沙发", "橡木餐桌", "实木室内门", "铝合金推拉窗", "米白大理石纹抛光砖", "浅灰条纹墙纸"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name << " is not in the workbook: "
                                                             << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(rowNamed(sheets[0], QStringLiteral("米白大理石纹抛光砖")), 1) << "the tiles are not on the materials sheet";
    EXPECT_GT(rowNamed(sheets[0], QStringLiteral("浅灰条纹墙纸")), 1) << "the wallpaper is not on the materials sheet";
    EXPECT_GT(rowNamed(sheets[1], QStringLiteral("三人布艺沙发")), 1) << "the sofa is not on the furniture sheet";

    // ---- The scene, read by assimp ----
    // The exporter makes a folder of the chosen name for the model, its materials and pictures.
    const QString written = program.rootDir() + QStringLiteral("/afternoon/afternoon.obj");
    ASSERT_TRUE(QFileInfo(written).isFile()) << "no " << written.toStdString();
    const AssimpInfo info = AssimpInfo::of(written);
    ASSERT_TRUE(info.ok) << info.output.toStdString();
    EXPECT_GT(info.meshes, 8) << info.output.toStdString();
    EXPECT_GT(info.faces, 100) << info.output.toStdString();
    EXPECT_GE(info.materials, 2) << info.output.toStdString();

    // ---- The log and the sanitizers ----
    const QString log = readText(logPath);
    for (const char* bad : {"Warning: ", "Critical: ", "Fatal: "})
        EXPECT_FALSE(log.contains(QLatin1String(bad))) << bad << "in the debug log:\n"
                                                       << log.split(QLatin1Char('\n')).filter(QLatin1String(bad)).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(program.sanitizerReport(), QString());
}
