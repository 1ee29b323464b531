#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"
#include "ViewButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using e2e::readText;
using e2e::waitUntil;

// A person opens the program, finds the catalogue page in the left panel and drags the
// sofa from it onto the floor in the 3D view: it is downloaded and placed there.
TEST(CatalogueDrag, TheCataloguePageShowsAndASofaDraggedFromItLandsInTheView)
{
    ServiceRun service;
    const QString address = service.start();
    ASSERT_FALSE(address.isEmpty()) << "the catalogue service did not start";

    ProgramRun program;
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_URL"), address);
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_SITE_URL"), address);
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();

    // The page and its pictures come from the service (the page's engine shares a busy
    // GUI thread with the continuously painted 3D view: give it time, up to its last picture,
    // the house template's).
    ASSERT_TRUE(service.waitFor(QStringLiteral("GET /tessaly/preview/1001.jpg"), 300000))
        << "the catalogue page was not loaded; the service saw:\n" << service.log().toStdString();
    const QRect frame = program.windowGeometry(window);
    // The sofa's card (the page's first product) and a point on the floor in the 3D view.
    const QPoint sofa(frame.x() + 72, frame.y() + 300);
    const QPoint floor(frame.x() + 800, frame.y() + 560);
    const QRect card(sofa - QPoint(40, 40), QSize(80, 80));
    // Until its picture is painted the page is not ready for a hand either.
    QImage before;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = program.screenshot(QStringLiteral("e2e-catalogue-panel"));
            return !before.isNull() && regionStats(before, card).spread > 12.0;
        },
        150000))
        << "no picture on the sofa's card";
    // The panel at the left below the bars shows the page: cards, pictures and text.
    const QRect panel(frame.x() + 4, frame.y() + 140, 360, 700);
    EXPECT_GT(regionStats(before, panel).spread, 12.0) << "the catalogue panel shows no page";
    // The window opens in the plan view: the floor is seen in the orbit view.
    ASSERT_TRUE(e2e::clickIntoOrbitView(program, frame, QStringLiteral("e2e-catalogue-orbit"))) << "no orbit view";
    QThread::sleep(3);

    // The drag, as a hand makes it: press, a few moves, a moment over the floor, release.
    // A loaded machine can be slow to start the page's drag: a drag that started no
    // download is made again (at most three times).
    const auto move = [&](QPoint p) {
        program.xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(1000);
    };
    bool downloading = false;
    for (int attempt = 0; attempt < 3 && !downloading; ++attempt) {
        move(sofa);
        program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QThread::msleep(2000);
        for (int step = 1; step <= 8; ++step)
            move(sofa + (floor - sofa) * step / 8 + QPoint(step < 3 ? 8 * step : 0, 0));
        for (int wiggle = 0; wiggle < 6; ++wiggle)
            move(floor + QPoint(wiggle % 2 ? 3 : -3, 0));
        move(floor);
        program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        downloading = service.waitFor(QStringLiteral("HEAD /ProductDetail.aspx?id=2000001"), 45000);
    }
    EXPECT_TRUE(downloading) << "three drags started no download";

    // Downloaded into the run's model folder and placed: the program logs the placed piece.
    const QString model = program.workDir() + QStringLiteral("/model/2000001/2000001.3DS");
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");
    EXPECT_TRUE(waitUntil(
        [&] { return readText(logPath).contains(QStringLiteral("Furniture:./model/2000001/2000001.3DS")); }, 200000))
        << "no furniture was placed; the service saw:\n"
        << service.log().toStdString();
    EXPECT_TRUE(QFileInfo(model).isFile());
    EXPECT_EQ(service.log().count(QRegularExpression(QStringLiteral("GET /download/downloadmodelfile\\.aspx\\?id=2000001\\S* \\[Bytes="))),
              10)
        << "the package travels in ten ranged parts";

    QThread::sleep(5);
    const QImage after = program.screenshot(QStringLiteral("e2e-catalogue-drop"));
    ASSERT_FALSE(after.isNull());
    // The sofa stands where it was dropped: the floor there looks different now.
    const QRect there(floor - QPoint(40, 25), QSize(80, 40));
    const RegionStats was = regionStats(before, there), is = regionStats(after, there);
    EXPECT_GT(std::fabs(is.mean - was.mean) + std::fabs(is.spread - was.spread), 10.0)
        << "nothing appeared at the drop point";

    // Saved with Ctrl+S through the file dialog, the house file lists the sofa by its product
    // number where it was placed.
    static const QRegularExpression placedLine(QStringLiteral(
        "placed \\./model/2000001/2000001\\.3DS at plan \\((-?[\\d.]+), (-?[\\d.]+)\\)"));
    const QRegularExpressionMatch placed = placedLine.match(readText(logPath));
    ASSERT_TRUE(placed.hasMatch()) << readText(logPath).toStdString();
    const double placedX = placed.captured(1).toDouble(), placedZ = placed.captured(2).toDouble();
    const QString saved = program.workDir() + QStringLiteral("/furnished.xml");
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("保存项目文档"), saved)) << "no file dialog after Ctrl+S";
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功")));
    const QString house = readText(saved);
    static const QRegularExpression furniture(QStringLiteral(
        "<Furniture>\\s*<center x=\"(-?[\\d.]+)\" y=\"(-?[\\d.]+)\" z=\"(-?[\\d.]+)\"/>(?:(?!</Furniture>).)*"
        "<filePath>([^<]*)</filePath>"),
        QRegularExpression::DotMatchesEverythingOption);
    int sofas = 0;
    for (auto it = furniture.globalMatch(house); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_TRUE(m.captured(4).endsWith(QStringLiteral("model/2000001/2000001.3DS"))) << m.captured(4).toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), placedX, 1.0);
        EXPECT_NEAR(m.captured(3).toDouble(), placedZ, 1.0);
        ++sofas;
    }
    EXPECT_EQ(sofas, 1) << house.toStdString();
    EXPECT_EQ(program.sanitizerReport(), QString());
}
