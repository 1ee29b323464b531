#include "CatalogueHand.h"
#include "DialogSteps.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"
#include "ViewButton.h"
#include "FakeOpener.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using e2e::waitUntil;
using e2e::readText;

// The price lines of the catalogue page's cards (orange text) inside a region, as the
// centres of runs of rows holding orange pixels, top to bottom.
std::vector<QPoint> priceLines(const QImage& image, const QRect& region)
{
    std::vector<QPoint> lines;
    const QRect r = region.intersected(image.rect());
    int runStart = -1, sumX = 0, count = 0, lastRow = -100;
    auto close = [&] {
        if (count > 0)
            lines.push_back(QPoint(sumX / count, (runStart + lastRow) / 2));
        runStart = -1;
        sumX = count = 0;
    };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int rowCount = 0, rowX = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The page's price colour #c60, with the text's smoothing.
            if (qRed(p) > 170 && qGreen(p) > 60 && qGreen(p) < 150 && qBlue(p) < 80 && qRed(p) - qGreen(p) > 70) {
                ++rowCount;
                rowX += x;
            }
        }
        if (rowCount >= 2) {
            if (y - lastRow > 3)
                close();
            if (runStart < 0)
                runStart = y;
            sumX += rowX;
            count += rowCount;
            lastRow = y;
        }
    }
    close();
    return lines;
}

// The quotation's materials sheet: the row of each product name, with its count and area.
struct BillRow
{
    QString count;
    double area = 0.0;
};

} // namespace

// A person opens a room, scrolls the catalogue page down to its tiles and wallpaper, drags
// a floor tile onto the room's floor and a wallpaper onto a wall in the 3D view, and finds
// both with their quantities in the exported quotation.
TEST(MaterialDrops, ATileOnTheFloorAndWallpaperOnAWallAreLaidAndBilled)
{
    FakeOpener opener;
    ServiceRun service;
    const QString address = service.start();
    ASSERT_FALSE(address.isEmpty()) << "the catalogue service did not start";

    ProgramRun program;
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_URL"), address);
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_SITE_URL"), address);
    const QString house = installTestHouse(program, QStringLiteral("rectangle.xml"));
    ASSERT_FALSE(house.isEmpty());
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    ASSERT_TRUE(service.waitFor(QStringLiteral("GET /tessaly/preview/1001.jpg"), 300000))
        << "the catalogue page was not loaded; the service saw:\n" << service.log().toStdString();
    const QRect frame = program.windowGeometry(window);
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");

    // Open the room.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), house));
    ASSERT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral("rectangle")); }, 120000))
        << program.windowTitle(window).toStdString();
    // The window opens in the plan view: the room's surfaces are seen in the orbit view.
    ASSERT_TRUE(e2e::clickIntoOrbitView(program, frame, QStringLiteral("e2e-materials-1-opened"))) << "no orbit view";
    // The 3D view: below the bars, right of the catalogue panel, left of the mini-map.
    const QRect view = e2e::viewArea(frame);
    const QImage opened = program.settledScreenshot(QStringLiteral("e2e-materials-1-opened"), view);
    ASSERT_FALSE(opened.isNull()) << program.missedStep(QStringLiteral("the orbit view painted"));

    // The tile and wallpaper cards lie below the fold: the wheel over the page takes it to
    // its end, where the last priced cards are the tile's and then the wallpaper's (the
    // house template's card has no price).
    const QRect panel(frame.x() + 4, frame.y() + 130, 360, 720);
    const QPoint overPanel = panel.center();
    program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(overPanel.x()),
                     QString::number(overPanel.y())});
    program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("40"), QStringLiteral("--delay"),
                     QStringLiteral("50"), QStringLiteral("5")});
    // The page at its end: two priced cards at least, standing still.
    const QImage scrolled = program.waitForPicture(QStringLiteral("e2e-materials-2-scrolled"), panel, [&](const QImage& shot) {
        return priceLines(shot, panel).size() >= 2;
    });
    ASSERT_FALSE(scrolled.isNull()) << "no priced cards on the scrolled page: "
                                    << program.missedStep(QStringLiteral("the wheel scrolls the page to its end"));
    ASSERT_GE(priceLines(scrolled, panel).size(), 2u);

    // Targets in the 3D view (in the orbit view): the room's floor in the middle of
    // the view, and the inner side of the far wall above it.
    const QPoint floor(frame.x() + 806, frame.y() + 516);
    const QPoint wall(frame.x() + 887, frame.y() + 449);

    // Each card dragged as a hand drags it (it finds the card where the page stands and lets
    // go once the view has taken that product's drag), then the material laid. False, with
    // the step that did not take hold, when the drop did not come or laid nothing.
    CatalogueHand hand(program, service, frame);
    const auto drag = [&](const QString& id, QPoint to, const QString& laid, std::string* missed) {
        if (!hand.drag(id, to, QStringLiteral("e2e-materials-2-page"))) {
            *missed = hand.missed();
            return false;
        }
        if (program.waitForLog(laid, 1, 60000))
            return true;
        *missed = program.missedStep(QStringLiteral("the drop lays ") + laid);
        return false;
    };
    std::string missed;
    EXPECT_TRUE(drag(QStringLiteral("3100001"), floor, QStringLiteral("laid ./model/3100001/3100001"), &missed))
        << "the tile was not laid: " << missed << "\nthe service saw:\n" << service.log().toStdString() << "\nthe log:\n"
        << readText(logPath).toStdString();
    EXPECT_TRUE(drag(QStringLiteral("3200001"), wall, QStringLiteral("laid ./model/3200001/3200001"), &missed))
        << "the wallpaper was not laid: " << missed << "\nthe log:\n" << readText(logPath).toStdString();
    EXPECT_TRUE(readText(logPath).contains(QRegularExpression(QStringLiteral("laid \\S*3100001\\S* on the floor of room 0"))));
    EXPECT_TRUE(readText(logPath).contains(QRegularExpression(QStringLiteral("laid \\S*3200001\\S* on \\d+ wall sides"))));

    // Off the view, once the materials show and the picture stands still.
    program.xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 5), QString::number(frame.y() + 5)});
    const auto changedAt = [&](const QImage& shot, QPoint p) {
        const QRect there(p - QPoint(30, 20), QSize(60, 40));
        const RegionStats was = regionStats(opened, there), is = regionStats(shot, there);
        return std::fabs(is.mean - was.mean) + std::fabs(is.spread - was.spread);
    };
    QImage laid = program.waitForPicture(QStringLiteral("e2e-materials-3-laid"), view, [&](const QImage& shot) {
        return changedAt(shot, floor) > 6.0 && changedAt(shot, wall) > 6.0;
    });
    if (laid.isNull())
        laid = program.screenshot(QStringLiteral("e2e-materials-3-laid"));
    ASSERT_FALSE(laid.isNull());
    // The floor and the wall look different where the materials went.
    for (const QPoint& p : {floor, wall}) {
        const QRect there(p - QPoint(30, 20), QSize(60, 40));
        const RegionStats was = regionStats(opened, there), is = regionStats(laid, there);
        EXPECT_GT(std::fabs(is.mean - was.mean) + std::fabs(is.spread - was.spread), 6.0)
            << "no change at (" << p.x() << ", " << p.y() << ")";
    }

    // The quotation from the top bar, exported: its materials sheet lists both products.
    const QPoint quotation(frame.x() + 575, frame.y() + 61);
    program.xdotool({QStringLiteral("mousemove"), QString::number(quotation.x()), QString::number(quotation.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
    const QString report = program.waitForWindow(QStringLiteral("^报价清单$"), 30000);
    ASSERT_FALSE(report.isEmpty()) << "no quotation window";
    const QRect box = program.windowGeometry(report);
    // Tabs and header row at the top of the window: not one colour, once painted.
    const QRect header(box.x() + 10, box.y() + 10, box.width() - 20, 60);
    ASSERT_FALSE(program
                     .waitForPicture(QStringLiteral("e2e-materials-4-quotation"), box,
                                     [&](const QImage& now) { return regionStats(now, header).spread > 8.0; })
                     .isNull())
        << program.missedStep(QStringLiteral("the report painted"));
    program.xdotool({QStringLiteral("mousemove"), QString::number(box.x() + box.width() - 60),
                     QString::number(box.y() + box.height() - 35), QStringLiteral("click"), QStringLiteral("1")});
    QStringList opened2;
    ASSERT_TRUE(waitUntil([&] { return !(opened2 = opener.opened()).isEmpty(); }, 30000)) << "the export was not opened";
    const QString workbook = QUrl::fromEncoded(opened2.first().toUtf8()).toLocalFile();
    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(workbook, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(sheets.size(), 1);
    const xlsxreader::Sheet& materials = sheets[0];
    ASSERT_EQ(materials.name, QStringLiteral("材料清单"));
    int nameColumn = 0, countColumn = 0, areaColumn = 0;
    for (int c = 1; c <= 20; ++c) {
        const QString head = materials.value(1, c).toString();
        if (head == QStringLiteral("名称"))
            nameColumn = c;
        else if (head == QStringLiteral("数量"))
            countColumn = c;
        else if (head == QStringLiteral("面积/m*m"))
            areaColumn = c;
    }
    ASSERT_GT(nameColumn, 0);
    ASSERT_GT(countColumn, 0);
    ASSERT_GT(areaColumn, 0);
    QMap<QString, BillRow> rows;
    for (int r = 2; r <= materials.lastRow(); ++r)
        rows.insert(materials.value(r, nameColumn).toString(),
                    {materials.value(r, countColumn).toString(), materials.value(r, areaColumn).toDouble()});
    const QString tileName = QStringLiteral("米白大理石纹抛光砖"), paperName = QStringLiteral("浅灰条纹墙纸");
    ASSERT_TRUE(rows.contains(tileName)) << QStringList(rows.keys()).join(' ').toStdString();
    ASSERT_TRUE(rows.contains(paperName)) << QStringList(rows.keys()).join(' ').toStdString();
    // Pieces and square metres: the room's floor is some 5.9 x 3.9 m inside its walls.
    static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+)"));
    const int tiles = leadingNumber.match(rows[tileName].count).captured(1).toInt();
    EXPECT_GT(tiles, 0) << rows[tileName].count.toStdString();
    EXPECT_TRUE(rows[tileName].count.contains(QStringLiteral("块"))) << rows[tileName].count.toStdString();
    EXPECT_NEAR(rows[tileName].area, 23.0, 2.0);
    EXPECT_GT(leadingNumber.match(rows[paperName].count).captured(1).toInt(), 0) << rows[paperName].count.toStdString();
    EXPECT_GT(rows[paperName].area, 5.0);
    program.screenshot(QStringLiteral("e2e-materials-5-exported"));

    ASSERT_TRUE(program.requestClose(report));
    ASSERT_TRUE(e2e::waitForWindowIdGone(program, report)) << program.missedStep(QStringLiteral("the report closes"));
    ASSERT_TRUE(program.requestClose(window));
    EXPECT_EQ(program.sanitizerReport(), QString());
}

// A person opens a design whose stored materials name two pictures that do not read: one
// box lists both, and the rest of the design opens with its
// wallpaper and floor.
TEST(MaterialDrops, MaterialsThatCannotBeRestoredAreListedInOneBoxAndTheRestOpens)
{
    ProgramRun program;
    ASSERT_TRUE(program.prepare());
    const QString work = program.workDir() + QLatin1Char('/');
    // Two products of the run's model folder: a wallpaper and a tile, pictures and descriptions.
    const auto product = [&](const QString& id, const QString& category, QColor colour) {
        const QString folder = work + QStringLiteral("model/") + id;
        QDir().mkpath(folder);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(colour);
        picture.save(folder + QLatin1Char('/') + id + QStringLiteral(".jpg"));
        QFile json(folder + QLatin1Char('/') + id + QStringLiteral(".json"));
        if (json.open(QIODevice::WriteOnly))
            json.write(QStringLiteral("{\"name\":\"测试%1\",\"categoryname\":\"%2\",\"price\":\"10.00\",\"spec\":\"600*600\"}")
                           .arg(id, category)
                           .toUtf8());
        return QStringLiteral("./model/") + id + QLatin1Char('/') + id + QStringLiteral(".jpg");
    };
    const QString paper = product(QStringLiteral("3200011"), QStringLiteral("墙纸"), QColor(200, 40, 40));
    const QString tile = product(QStringLiteral("3100011"), QStringLiteral("墙地砖"), QColor(40, 40, 200));
    const QString broken = product(QStringLiteral("3200012"), QStringLiteral("墙纸"), Qt::gray);
    {
        QFile garbage(work + broken.mid(2));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("not a picture");
    }
    // A picture cut to nothing (a missing file is asked about before the load, with the
    // models, so both pictures here are present).
    const QString empty = product(QStringLiteral("3200013"), QStringLiteral("墙纸"), Qt::gray);
    {
        QFile cut(work + empty.mid(2));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    QDir().mkpath(work + QStringLiteral("houses"));
    const QString house = work + QStringLiteral("houses/unrestored.xml");
    QFile file(house);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const auto wallText = [](int x0, int y0, int x1, int y1, const QString& material) {
        return QStringLiteral("<Wall><startPoint x=\"%1\" y=\"%2\"/><endPoint x=\"%3\" y=\"%4\"/><thickness>12</thickness>"
                              "<height>280</height>%5</Wall>\n")
            .arg(x0)
            .arg(y0)
            .arg(x1)
            .arg(y1)
            .arg(material);
    };
    const auto material = [](const QString& face1, const QString& face2) {
        return QStringLiteral("<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"%1;%2\" texWidth=\"53;53\" "
                              "texHeight=\"53;53\" angle=\"0;0\"/>")
            .arg(face1, face2);
    };
    file.write(("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n" +
                wallText(0, 0, 600, 0, material(empty + ",", paper + ",")) +
                wallText(600, 0, 600, 400, material(paper + ",", paper + ",")) +
                wallText(600, 400, 0, 400, material(broken + ",", paper + ",")) + wallText(0, 400, 0, 0, QString()) +
                "<ViewCenter viewCenterX=\"300\" viewCenterY=\"200\"/>\n"
                "<Room><RelatedWallIds ids=\"0 1 2 3 \"/><Floor matPath=\"" +
                tile + ",\" Type=\"0\" texWidth=\"60\" texHeight=\"60\" angle=\"0\"/></Room>\n</TessalyProject>\n")
                   .toUtf8());
    file.close();

    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = e2e::waitForMainWindow(program, QStringLiteral("e2e-materials-unrestored-start"));
    ASSERT_FALSE(window.isEmpty()) << program.missedStep(QStringLiteral("the window painted")) << "\n"
                                   << program.errorOutput().toStdString();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), house));

    // One box, naming both surfaces; no other box follows it.
    const QString box = program.waitForWindow(QStringLiteral("^部分材质无法恢复$"), 120000);
    ASSERT_FALSE(box.isEmpty()) << "no box about the materials; the program said:\n" << program.errorOutput().toStdString();
    program.settledScreenshot(QStringLiteral("e2e-materials-unrestored-box"), program.windowGeometry(box));
    ASSERT_TRUE(program.acknowledge(QStringLiteral("部分材质无法恢复")));
    // The load ends after the box: no second one came before.
    const auto boxShown = [&] {
        return !program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^部分材质无法恢复$")})
                    .isEmpty();
    };
    ASSERT_TRUE(program.waitForLog(QStringLiteral("frames painted while the house loaded"), 1, 120000))
        << program.missedStep(QStringLiteral("the load ends"));
    EXPECT_FALSE(boxShown()) << "a second box";
    const QString log = readText(program.workDir() + QStringLiteral("/debug.log"));
    EXPECT_EQ(log.count(QStringLiteral("material not restored: ")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("material not restored: 墙 1 第 1 面：图片无法读取：") + empty)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("material not restored: 墙 3 第 1 面：图片无法读取：") + broken)) << log.toStdString();

    // The design is open, its title names it, and the orbit view shows the papered walls.
    EXPECT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral("unrestored")); }, 30000))
        << program.windowTitle(window).toStdString();
    ASSERT_TRUE(e2e::clickIntoOrbitView(program, program.windowGeometry(window),
                                        QStringLiteral("e2e-materials-unrestored-open")))
        << "no orbit view";
    // The red paper shows somewhere in the view, once painted and standing still.
    const auto redIn = [](const QImage& shot) {
        int red = 0;
        for (int y = 130; y < shot.height() - 60; y += 2)
            for (int x = 400; x < shot.width() - 20; x += 2) {
                const QRgb p = shot.pixel(x, y);
                red += qRed(p) > 120 && qGreen(p) < 70 && qBlue(p) < 70;
            }
        return red;
    };
    const QRect frame = program.windowGeometry(window);
    const QRect view = e2e::viewArea(frame);
    QImage opened = program.waitForPicture(QStringLiteral("e2e-materials-unrestored-open"), view,
                                           [&](const QImage& shot) { return redIn(shot) > 200; });
    if (opened.isNull())
        opened = program.screenshot(QStringLiteral("e2e-materials-unrestored-open"));
    ASSERT_FALSE(opened.isNull());
    EXPECT_GT(redIn(opened), 200) << "no wallpaper in the view";
    EXPECT_FALSE(boxShown()) << "a second box";
    ASSERT_TRUE(program.requestClose(window));
    EXPECT_EQ(program.sanitizerReport(), QString());
}
