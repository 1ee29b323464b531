#include "CatalogueHand.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"
#include "ViewButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

using e2e::readText;
using e2e::waitUntil;

// A person opens the program, finds the catalogue page in the left panel and drags the
// sofa from it onto the floor in the 3D view: it is downloaded and placed there.
TEST(CatalogueDrag, TheCataloguePageShowsAndASofaDraggedFromItLandsInTheView)
{
    ServiceRun service;
    ProgramRun program;
    const CatalogueStart started = startWithCatalogue(program, service);
    ASSERT_FALSE(started.window.isEmpty()) << started.error;
    const QString window = started.window;
    const QRect frame = started.frame;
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
        << program.missedStep(QStringLiteral("the sofa's card shows its picture"));
    // The panel at the left below the bars shows the page: cards, pictures and text.
    const QRect panel(frame.x() + 4, frame.y() + 140, 360, 700);
    EXPECT_GT(regionStats(before, panel).spread, 12.0) << "the catalogue panel shows no page";
    // The window opens in the plan view: the floor is seen in the orbit view.
    ASSERT_TRUE(e2e::clickIntoOrbitView(program, frame, QStringLiteral("e2e-catalogue-orbit"))) << "no orbit view";
    const QRect view = e2e::viewArea(frame);
    before = program.settledScreenshot(QStringLiteral("e2e-catalogue-orbit"), view);
    ASSERT_FALSE(before.isNull()) << program.missedStep(QStringLiteral("the orbit view stands still"));

    // The drag, as a hand makes it: press on the card, the way over, release over the floor.
    CatalogueHand hand(program, service, frame);
    ASSERT_TRUE(hand.drag(QStringLiteral("2000001"), floor, QStringLiteral("e2e-catalogue-panel"))) << hand.missed();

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

    // The download's box is gone and the view shows the sofa once it stands still.
    ASSERT_TRUE(program.waitForWindowGone(QStringLiteral("^模型下载$"), 60000)) << program.missedStep(QStringLiteral("the download box goes"));
    const QRect there(floor - QPoint(40, 25), QSize(80, 40));
    const QImage after = program.waitForChange(QStringLiteral("e2e-catalogue-drop"),
                                               QRect(floor - QPoint(120, 80), QSize(240, 160)), before);
    ASSERT_FALSE(after.isNull()) << program.missedStep(QStringLiteral("the view shows the dropped sofa"));
    // The sofa stands where it was dropped: the floor there looks different now.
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
    program.keyToWindow(window, QStringLiteral("ctrl+s"));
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
