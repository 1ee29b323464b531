// A person drops a sofa from the catalogue into the 3D view, drags it across the floor, turns
// it with the right button, copies it from its floating panel, picks the copy and deletes it
// with the Delete key, and saves the design: the saved file holds the one sofa where it was
// moved to, turned.
#include "CatalogueHand.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"
#include "ViewButton.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

using e2e::waitUntil;
using e2e::readText;
using e2e::whitePixels;

// The numbers of the last log line that matches `pattern` (captures 1..n), empty when none.
QList<double> lastNumbers(const QString& log, const QString& pattern)
{
    QList<double> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(log);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        numbers.clear();
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            numbers.append(m.captured(i).toDouble());
    }
    return numbers;
}

int countOf(const QString& log, const QString& pattern)
{
    int n = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(log);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

const QString kNumber = QStringLiteral("(-?[0-9.e+-]+)");

} // namespace

TEST(FurnitureMoves, ADroppedSofaIsMovedTurnedCopiedTheCopyDeletedAndTheDesignSaved)
{
    ServiceRun service;
    ProgramRun program;
    const CatalogueStart started = startWithCatalogue(program, service);
    ASSERT_FALSE(started.window.isEmpty()) << started.error;
    const QString window = started.window;
    const QRect frame = started.frame;
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");
    const auto log = [&] { return readText(logPath); };
    const auto xdo = [&](const QStringList& args) { return program.xdotool(args); };
    const auto moveTo = [&](QPoint p) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    };
    const QRect view = e2e::viewArea(frame);
    // One small step of a hand holding the sofa with `button`: the view moves (or turns) it
    // and puts the cursor back on it, so the next step starts from there once the view
    // shows the step. False when it never did.
    const auto nudge = [&](int dx, const QString& name) {
        const QString where = xdo({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const QRegularExpressionMatch xy = QRegularExpression(QStringLiteral("X=(\\d+)\\s+Y=(\\d+)")).match(where);
        const QPoint at(xy.captured(1).toInt(), xy.captured(2).toInt());
        const QRect around = QRect(at - QPoint(120, 90), QSize(240, 180)).intersected(view);
        const QImage before = program.screenshot(name);
        xdo({QStringLiteral("mousemove_relative"), QStringLiteral("--sync"), QStringLiteral("--"), QString::number(dx),
             QStringLiteral("0")});
        return !program.waitForChange(name, around, before, 0.3).isNull();
    };

    // ---- The drop, as in the catalogue panel: press on the sofa's card, carry it over ----
    const QPoint floor(frame.x() + 800, frame.y() + 560);
    // The window opens in the plan view: the floor is seen in the orbit view.
    ASSERT_TRUE(e2e::clickIntoOrbitView(program, frame, QStringLiteral("e2e-furniture-orbit"))) << "no orbit view";
    const QImage empty = program.settledScreenshot(QStringLiteral("e2e-furniture-orbit"), view);
    ASSERT_FALSE(empty.isNull()) << program.missedStep(QStringLiteral("the orbit view stands still"));
    CatalogueHand hand(program, service, frame);
    ASSERT_TRUE(hand.waitForCard(QStringLiteral("2000001"), QStringLiteral("e2e-furniture-catalogue"))) << hand.missed();
    ASSERT_TRUE(hand.drag(QStringLiteral("2000001"), floor, QStringLiteral("e2e-furniture-catalogue"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Furniture:./model/2000001/2000001.3DS")); },
                          200000))
        << "no sofa was placed";
    ASSERT_TRUE(program.waitForWindowGone(QStringLiteral("^模型下载$"), 60000))
        << program.missedStep(QStringLiteral("the download box goes"));
    const QImage placed = program.waitForChange(QStringLiteral("e2e-furniture-1-placed"),
                                                QRect(floor - QPoint(120, 80), QSize(240, 160)), empty);
    ASSERT_FALSE(placed.isNull()) << program.missedStep(QStringLiteral("the view shows the dropped sofa"));

    // ---- Take hold of it and drag it to the right across the floor ----
    const QString pickedPattern = QStringLiteral("Furniture picked at \\(") + kNumber + QStringLiteral(", ") + kNumber +
                                  QStringLiteral(", ") + kNumber + QStringLiteral("\\), turned ") + kNumber;
    moveTo(floor);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return countOf(log(), pickedPattern) > 0; }, 60000))
        << program.missedStep(QStringLiteral("the press on the sofa takes hold of it"));
    const QList<double> dropped = lastNumbers(log(), pickedPattern);
    ASSERT_EQ(dropped.size(), 4);
    // A hand moves by small steps.
    for (int step = 0; step < 12; ++step)
        ASSERT_TRUE(nudge(18, QStringLiteral("e2e-furniture-moving"))) << program.missedStep(QStringLiteral("a step of the sofa's drag"));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});

    // ---- Turn it: a right drag to the right ----
    xdo({QStringLiteral("mousedown"), QStringLiteral("3")});
    for (int step = 0; step < 8; ++step)
        ASSERT_TRUE(nudge(12, QStringLiteral("e2e-furniture-turning"))) << program.missedStep(QStringLiteral("a step of the sofa's turn"));
    xdo({QStringLiteral("mouseup"), QStringLiteral("3")});

    // ---- Its panel shows beside the release: copy ----
    const QString where = xdo({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    const QRegularExpressionMatch xy = QRegularExpression(QStringLiteral("X=(\\d+)\\s+Y=(\\d+)")).match(where);
    ASSERT_TRUE(xy.hasMatch()) << where.toStdString();
    const QPoint released(xy.captured(1).toInt(), xy.captured(2).toInt());
    // The panel stands 10 right and 4 below the release; copy is its first button.
    const QPoint copyButton = released + QPoint(10 + 12, 4 + 10);
    const QRect panelArea(released + QPoint(10, 4), QSize(60, 20));
    moveTo(copyButton);
    const QImage withPanel = program.waitForPicture(QStringLiteral("e2e-furniture-3-panel"), panelArea, [&](const QImage& shot) {
        return whitePixels(shot, panelArea) > panelArea.width() * panelArea.height() / 3;
    });
    // The panel (white, with its buttons) stood beside the release, where the floor was
    // before anything was moved.
    ASSERT_FALSE(withPanel.isNull()) << "no panel beside the release; " << program.missedStep(QStringLiteral("the panel shows"));
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    const QString copiedPattern = QStringLiteral("Furniture copied: \\S+ at \\(") + kNumber + QStringLiteral(", ") +
                                  kNumber + QStringLiteral("\\)");
    ASSERT_TRUE(waitUntil([&] { return !lastNumbers(log(), copiedPattern).isEmpty(); }, 60000))
        << "the panel's copy button made no copy";
    const QList<double> copied = lastNumbers(log(), copiedPattern);
    ASSERT_EQ(copied.size(), 2);
    const QImage twoSofas = program.waitForChange(QStringLiteral("e2e-furniture-4-copied"), view, withPanel, 0.2);
    ASSERT_FALSE(twoSofas.isNull()) << program.missedStep(QStringLiteral("the view shows the copy"));

    // ---- Pick the copy (it lies over the sofa, later in the list) and press Delete ----
    const int picksBefore = countOf(log(), pickedPattern);
    moveTo(released);
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return countOf(log(), pickedPattern) > picksBefore; }, 60000))
        << "the click did not pick anything";
    const QList<double> pickedCopy = lastNumbers(log(), pickedPattern);
    ASSERT_EQ(pickedCopy.size(), 4);
    EXPECT_NEAR(pickedCopy[0], copied[0], 0.01) << "the click picked the original, not the copy";
    EXPECT_NEAR(pickedCopy[2], copied[1], 0.01) << "the click picked the original, not the copy";
    const QImage picked = program.settledScreenshot(QStringLiteral("e2e-furniture-5-copy-deleted"), view);
    xdo({QStringLiteral("key"), QStringLiteral("Delete")});
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Furniture deleted")); }, 60000))
        << "Delete removed nothing";
    EXPECT_TRUE(log().contains(QStringLiteral("1 pieces remain"))) << log().toStdString();
    const QImage afterDelete = program.waitForChange(QStringLiteral("e2e-furniture-5-copy-deleted"), view, picked, 0.2);
    ASSERT_FALSE(afterDelete.isNull()) << program.missedStep(QStringLiteral("the view shows the copy gone"));

    // ---- Save through the file dialog ----
    const QString saved = program.rootDir() + QStringLiteral("/moved-sofa.xml");
    program.keyToWindow(window, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("保存项目文档"), saved)) << "no save dialog";
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功"))) << "no word that the design was saved";

    // ---- The file: one sofa, where the copy came from (50 back in x and z), turned ----
    const QString text = readText(saved);
    ASSERT_FALSE(text.isEmpty()) << "nothing saved at " << saved.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("<Furniture>")), 1) << text.toStdString();
    const QRegularExpressionMatch centre =
        QRegularExpression(QStringLiteral("<center x=\"([^\"]+)\" y=\"([^\"]+)\" z=\"([^\"]+)\"")).match(text);
    ASSERT_TRUE(centre.hasMatch()) << text.toStdString();
    const double x = centre.captured(1).toDouble(), z = centre.captured(3).toDouble();
    EXPECT_NEAR(x, copied[0] - 50.0, 1.0);
    EXPECT_NEAR(z, copied[1] - 50.0, 1.0);
    // Moved from where it was dropped, mostly sideways on the screen.
    EXPECT_GT(std::hypot(x - dropped[0], z - dropped[2]), 100.0) << "the drag did not move the sofa";
    const QRegularExpressionMatch angle = QRegularExpression(QStringLiteral("<yAngle>([^<]+)</yAngle>")).match(text);
    ASSERT_TRUE(angle.hasMatch());
    EXPECT_GT(std::fabs(angle.captured(1).toDouble() - dropped[3]), 10.0) << "the right drag did not turn it";
    EXPECT_TRUE(text.contains(QStringLiteral("2000001.3DS")));

    // The pictures: the sofa left the drop point; the copy added something that went again.
    const QRect dropArea(floor - QPoint(40, 25), QSize(80, 40));
    const RegionStats atDrop = regionStats(placed, dropArea), afterMove = regionStats(afterDelete, dropArea);
    EXPECT_GT(std::fabs(atDrop.mean - afterMove.mean) + std::fabs(atDrop.spread - afterMove.spread), 5.0)
        << "the view at the drop point did not change";
    EXPECT_GT(std::fabs(regionStats(twoSofas, view).mean - regionStats(afterDelete, view).mean) +
                  std::fabs(regionStats(twoSofas, view).spread - regionStats(afterDelete, view).spread),
              0.2)
        << "the copy left no trace in the view";
    EXPECT_LT(whitePixels(placed, panelArea), panelArea.width() * panelArea.height() / 20);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
