// A person opens a house, saves it under another name through the file dialog, starts a new
// design, opens the saved file again and saves it once more; opens a large house and watches
// the view while it loads; opens a truncated file, after which the design is empty. All with
// the keyboard and the file dialog (Qt's own, so a typed path and Enter answer it).
#include "DrawWallsRun.h"
#include "support/FileBytes.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include "support/LargeHouse.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class DesignsAreKept : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test houses and their models in the working folder.
        ASSERT_TRUE(installTestModels(program)) << program.error().toStdString();
        QDir().mkpath(work(QStringLiteral("houses")));
        for (const QString& name : QDir(testpaths::testData(QStringLiteral("houses"))).entryList(QDir::Files))
            QFile::copy(testpaths::testData(QStringLiteral("houses/") + name), work(QStringLiteral("houses/") + name));
        QDir().mkpath(work(QStringLiteral("saved")));
        ASSERT_TRUE(program.start()) << program.error().toStdString();
        window = program.waitForMainWindow();
        ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }

    void keyToWindow(const QString& keys) { program.keyToWindow(window, keys); }

    void key(const QString& keys) { program.xdotool({QStringLiteral("key"), keys}); }

    QString waitForDialog(const QString& title, int timeoutMs = 60000)
    {
        return program.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'), timeoutMs);
    }

    bool answerFileDialog(const QString& title, const QString& path) { return program.answerFileDialog(title, path); }

    bool discardInSavePrompt() { return program.discardDesign(window); }

    bool acknowledge(const QString& title) { return program.acknowledge(title); }

    QString houseName() const { return program.houseName(window); }

    bool waitForHouseName(const QString& name, int timeoutMs) { return program.waitForHouseName(window, name, timeoutMs); }

    QString debugLog() const { return program.debugLog(); }

    // The 3D view's place on the screen.
    QRect viewRegion() const
    {
        const QRect frame = program.windowGeometry(window);
        return e2e::viewArea(frame);
    }

    // The plan once it shows a house's walls and stands still (a busy machine paints the
    // opened house late, and an empty plan stands still too).
    QImage planWithWalls(const QString& name)
    {
        const QRect region = viewRegion();
        return program.waitForPicture(name, region, [&](const QImage& shot) { return e2e::showsPlanWalls(shot, region); });
    }

    // The plan once a house opened from a file stands still with its walls and its `pieces`
    // pieces of furniture in (their models load after the title names the house, and each
    // shows as a magenta square).
    QImage openedView(const QString& name, int pieces)
    {
        const QString arrived = QStringLiteral("Furniture arrived (house file)");
        if (!e2e::waitUntil([&] { return debugLog().count(arrived) >= arrivedBefore + pieces; }, 120000)) {
            ADD_FAILURE() << program.missedStep(QStringLiteral("the furniture of ") + name);
            return QImage();
        }
        arrivedBefore = debugLog().count(arrived);
        const QRect region = viewRegion();
        return program.waitForPicture(name, region, [&](const QImage& shot) {
            return e2e::showsPlanWalls(shot, region) && e2e::magentaPixels(shot, region) > 0;
        });
    }

    // Closes the window, giving up the design when it is asked to save it (an empty design is
    // not asked for).
    void closeDiscarding(bool asksToSave = true)
    {
        // The prompt is seen by the focus leaving the window.
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(program.requestClose(window));
        if (asksToSave)
            ASSERT_TRUE(discardInSavePrompt());
        ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
        EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.sanitizerReport(), QString());
    }

    ProgramRun program;
    QString window;
    int arrivedBefore = 0;
};

} // namespace

TEST_F(DesignsAreKept, SavedOpenedAgainAndATruncatedFileLeavesAnEmptyDesign)
{
    // Open a house.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/rectangle.xml"))));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("rectangle"), 120000)) << program.windowTitle(window).toStdString();
    const QImage opened = openedView(QStringLiteral("e2e-files-opened"), 2);
    ASSERT_FALSE(opened.isNull()) << program.missedStep(QStringLiteral("the opened house stands still"));
    EXPECT_GT(regionStats(opened, viewRegion()).spread, 8.0);

    // Save it under another name: the file menu's "另存为" (no key of its own on this desktop).
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const QRect frame = program.windowGeometry(window);
    const QStringList before = program.visibleWindows();
    program.xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 27), QString::number(frame.y() + 14),
                     QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_FALSE(program.waitForNewWindow(before).isEmpty()) << program.missedStep(QStringLiteral("the file menu opens"));
    for (int i = 0; i < 7; ++i)
        key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    const QString saved = work(QStringLiteral("saved/round.xml"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("保存项目文档"), saved));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("round"), 30000));
    const QByteArray firstSave = readAll(saved);
    ASSERT_TRUE(firstSave.contains("<Wall>"));
    EXPECT_EQ(firstSave.count("<Wall>"), 4);
    EXPECT_EQ(firstSave.count("<Furniture>"), 2);

    // A new design, giving this one up.
    keyToWindow(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(discardInSavePrompt());
    ASSERT_TRUE(waitForHouseName(QStringLiteral("新户型"), 30000));
    const QImage emptied = program.settledScreenshot(QStringLiteral("e2e-files-new"), viewRegion());
    ASSERT_FALSE(emptied.isNull()) << program.missedStep(QStringLiteral("the new design stands still"));
    EXPECT_TRUE(debugLog().contains(QLatin1String("Wall Size: 0")));

    // The saved file comes back: saved again with Ctrl+S it is the same file byte for byte,
    // so the same walls, openings, furniture and rooms are in the design.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), saved));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("round"), 120000));
    const QImage reopened = openedView(QStringLiteral("e2e-files-reopened"), 2);
    ASSERT_FALSE(reopened.isNull()) << program.missedStep(QStringLiteral("the reopened house stands still"));
    QFile::remove(saved);
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    EXPECT_EQ(readAll(saved), firstSave);
    // And it looks as it did when first opened.
    const RegionStats first = regionStats(opened, viewRegion());
    const RegionStats again = regionStats(reopened, viewRegion());
    EXPECT_NEAR(first.mean, again.mean, 3.0);
    EXPECT_NEAR(first.spread, again.spread, 3.0);

    // A truncated file: the design was let go before the file was asked for, so a clear
    // message and the empty design of a new one, not named after the file.
    const QByteArray whole = readAll(work(QStringLiteral("houses/rectangle.xml")));
    {
        QFile cut(work(QStringLiteral("houses/cut.xml")));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.size() / 2));
    }
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(discardInSavePrompt());
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/cut.xml"))));
    const QString failed = waitForDialog(QStringLiteral("失败!"));
    ASSERT_FALSE(failed.isEmpty()) << "no message about the truncated file";
    const QRect messageBox = program.windowGeometry(failed);
    const QImage message = program.settledScreenshot(QStringLiteral("e2e-files-truncated-message"), messageBox);
    ASSERT_TRUE(acknowledge(QStringLiteral("失败!")));
    EXPECT_EQ(houseName(), QStringLiteral("新户型"));
    // The box's pixels stay on the screen until the window paints what it uncovered.
    const QImage cleared = program.waitForChange(QStringLiteral("e2e-files-truncated-cleared"), messageBox, message);
    ASSERT_FALSE(cleared.isNull()) << program.missedStep(QStringLiteral("the window is painted where the box was"));
    const RegionStats afterwards = regionStats(cleared, viewRegion());
    const RegionStats empty = regionStats(emptied, viewRegion());
    EXPECT_NEAR(empty.mean, afterwards.mean, 3.0) << "the view does not show the empty design";
    EXPECT_NEAR(empty.spread, afterwards.spread, 3.0) << "the view does not show the empty design";

    closeDiscarding(false);
}

TEST_F(DesignsAreKept, ALargeHouseLoadsWhileTheViewKeepsPainting)
{
    {
        QFile file(work(QStringLiteral("houses/large.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(20, 50, 500));
    }
    const QImage before = program.settledScreenshot(QStringLiteral("e2e-files-large-before"), viewRegion());
    ASSERT_FALSE(before.isNull()) << program.missedStep(QStringLiteral("the empty view stands still"));
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/large.xml"))));

    // Pictures of the view while the house comes in.
    QList<QImage> during;
    e2e::waitUntil(
        [&] {
            if (houseName() == QLatin1String("large"))
                return true;
            if (during.size() < 4)
                during << program.screenshot(QStringLiteral("e2e-files-large-during-%1").arg(during.size() + 1));
            return false;
        },
        540000);
    ASSERT_EQ(houseName(), QStringLiteral("large")) << "the large house did not finish loading";
    // The count of frames painted during the load is logged once the load is done.
    const QRegularExpression frames(QStringLiteral("frames painted while the house loaded: (\\d+)"));
    e2e::waitUntil([&] { return frames.match(debugLog()).hasMatch(); }, 120000);
    const QImage after = planWithWalls(QStringLiteral("e2e-files-large-after"));
    ASSERT_FALSE(after.isNull()) << program.missedStep(QStringLiteral("the large house stands still"));

    // The view changed while the house loaded and it shows the house at the end.
    ASSERT_GE(during.size(), 1);
    const RegionStats start = regionStats(before, viewRegion());
    const RegionStats end = regionStats(after, viewRegion());
    EXPECT_GT(std::abs(start.mean - end.mean) + std::abs(start.spread - end.spread), 2.0);
    // Frames went on during the load (which, with shared model readers, takes a second or two
    // under the sanitizers: a frozen view would paint none).
    const QRegularExpressionMatch match = frames.match(debugLog());
    ASSERT_TRUE(match.hasMatch()) << debugLog().right(2000).toStdString();
    EXPECT_GE(match.captured(1).toInt(), 2);
    std::printf("frames painted while the large house loaded: %s\n", qPrintable(match.captured(1)));

    closeDiscarding();
}

// A person draws a room with the mouse, raises one wall through its property dialog, saves
// it with Ctrl+S through the file dialog, starts a new design and opens the saved file: the
// same walls and the room come back.
TEST_F(DesignsAreKept, ADrawnRoomIsSavedAndComesBackWhenOpened)
{
    const QRect frame = program.windowGeometry(window);
    // The plan view as the window opens, standing still before the first key.
    ASSERT_FALSE(program.settledScreenshot(QStringLiteral("e2e-files-drawn-start"), viewRegion()).isNull())
        << program.missedStep(QStringLiteral("the plan view stands still"));
    DrawWallsRun run(program);
    keyToWindow(QStringLiteral("b"));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: on"), 1)) << run.log().toStdString();

    // A rectangle, corner to corner, closed on its first corner.
    const QPoint o = frame.topLeft();
    const QPoint a = o + QPoint(700, 350), b = o + QPoint(950, 350), c = o + QPoint(950, 550), d = o + QPoint(700, 550);
    ASSERT_TRUE(run.stroke(a, b));
    ASSERT_TRUE(run.stroke(b, c));
    ASSERT_TRUE(run.stroke(c, d));
    ASSERT_TRUE(run.stroke(d, a));
    const std::vector<AddedWall> added = run.addedWalls();
    ASSERT_EQ(added.size(), 4u);
    ASSERT_EQ(added.back().walls, 4);
    ASSERT_EQ(added.back().rooms, 1);
    run.click(DrawWallsRun::finishButton(a));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: off"), 1)) << run.log().toStdString();
    const QImage drawn = planWithWalls(QStringLiteral("e2e-files-drawn-room"));
    ASSERT_FALSE(drawn.isNull()) << program.missedStep(QStringLiteral("the drawn room painted"));

    // A double click on the right wall opens its property dialog. The wall is joined at
    // both ends, so of a new length and a new height only the height is taken, and a box
    // says why the length is not.
    run.move((b + c) / 2);
    QThread::msleep(DrawWallsRun::kPastDoubleClickMs);
    program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    const QString dialog = waitForDialog(QStringLiteral("墙体属性修改"));
    ASSERT_FALSE(dialog.isEmpty()) << program.missedStep(QStringLiteral("a double click opens the wall dialog"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    // The length has the focus; the height is two fields on. Enter is 修改.
    key(QStringLiteral("ctrl+a"));
    program.xdotool({QStringLiteral("type"), QStringLiteral("9000")});
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));
    key(QStringLiteral("ctrl+a"));
    program.xdotool({QStringLiteral("type"), QStringLiteral("2600")});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(e2e::waitUntil([&] { return !program.visibleWindows().contains(dialog); }, 60000))
        << program.missedStep(QStringLiteral("修改 closes the wall dialog"));
    const QString told = waitForDialog(QStringLiteral("墙体属性修改"));
    ASSERT_FALSE(told.isEmpty()) << program.missedStep(QStringLiteral("a box tells why the length stays"));
    program.settledScreenshot(QStringLiteral("e2e-files-drawn-length-refused"), program.windowGeometry(told));
    ASSERT_TRUE(acknowledge(QStringLiteral("墙体属性修改")));

    // Ctrl+S: a design without a file asks where to save it.
    const QString saved = work(QStringLiteral("saved/drawn.xml"));
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("保存项目文档"), saved));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("drawn"), 30000)) << program.windowTitle(window).toStdString();
    const QByteArray firstSave = readAll(saved);
    // The file holds the four walls as they were drawn and the room they close.
    EXPECT_EQ(firstSave.count("<Wall>"), 4);
    EXPECT_EQ(firstSave.count("<Room>"), 1);
    for (const AddedWall& w : added) {
        const QByteArray ends = QStringLiteral("<startPoint x=\"%1\" y=\"%2\"/>\n        <endPoint x=\"%3\" y=\"%4\"/>")
                                    .arg(w.x1).arg(w.y1).arg(w.x2).arg(w.y2).toUtf8();
        EXPECT_TRUE(firstSave.contains(ends)) << "no wall " << ends.constData() << " in\n" << firstSave.constData();
    }
    EXPECT_TRUE(firstSave.contains("<RelatedWallIds ids=\"0 1 2 3 \"/>")) << firstSave.constData();
    // The right wall is 2.6 m high; the others keep the height they were drawn with.
    const auto heightOf = [&firstSave](const AddedWall& w) {
        const QByteArray ends = QStringLiteral("<endPoint x=\"%1\" y=\"%2\"/>").arg(w.x2).arg(w.y2).toUtf8();
        const int at = firstSave.indexOf(ends);
        const int from = firstSave.indexOf("<height>", at);
        const int to = firstSave.indexOf("</height>", from);
        return at < 0 || from < 0 || to < 0 ? -1 : firstSave.mid(from + 8, to - from - 8).toInt();
    };
    EXPECT_EQ(heightOf(added[1]), 260);
    EXPECT_NE(heightOf(added[0]), 260);
    EXPECT_EQ(heightOf(added[0]), heightOf(added[2]));
    EXPECT_EQ(heightOf(added[0]), heightOf(added[3]));

    // A new design, giving this one up: nothing is left.
    keyToWindow(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(discardInSavePrompt());
    ASSERT_TRUE(waitForHouseName(QStringLiteral("新户型"), 30000));
    EXPECT_TRUE(debugLog().contains(QLatin1String("Wall Size: 0")));
    program.settledScreenshot(QStringLiteral("e2e-files-drawn-new"), viewRegion());

    // Opened again, the design is the one drawn: saved once more it is the same file.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), saved));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("drawn"), 120000));
    const QImage reopened = planWithWalls(QStringLiteral("e2e-files-drawn-reopened"));
    ASSERT_FALSE(reopened.isNull()) << program.missedStep(QStringLiteral("the reopened room painted"));
    EXPECT_GT(regionStats(reopened, viewRegion()).spread, 8.0) << "the view shows no house";
    QFile::remove(saved);
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    EXPECT_EQ(readAll(saved), firstSave);

    closeDiscarding();
}
