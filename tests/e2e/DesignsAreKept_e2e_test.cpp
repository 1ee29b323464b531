// A person opens a house, saves it under another name through the file dialog, starts a new
// design, opens the saved file again and saves it once more; opens a large house and watches
// the view while it loads; opens a truncated file. All with the keyboard and the file dialog
// (Qt's own, so a typed path and Enter answer it).
#include "DrawWallsRun.h"
#include "ProgramRun.h"

#include "support/LargeHouse.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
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
        ASSERT_TRUE(program.start()) << program.error().toStdString();
        // The test houses and their models in the working folder.
        for (const char* id : {"1100001", "2200001", "3300001"}) {
            const QString folder = work(QStringLiteral("model/") + QLatin1String(id));
            QDir().mkpath(folder);
            QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                        folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".3DS"));
            QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), folder + QStringLiteral("/test.png"));
        }
        QDir().mkpath(work(QStringLiteral("houses")));
        for (const QString& name : QDir(testpaths::testData(QStringLiteral("houses"))).entryList(QDir::Files))
            QFile::copy(testpaths::testData(QStringLiteral("houses/") + name), work(QStringLiteral("houses/") + name));
        QDir().mkpath(work(QStringLiteral("saved")));

        window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
        ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }

    // Keys to the main window (there is no window manager to give it the focus).
    void keyToWindow(const QString& keys)
    {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        program.xdotool({QStringLiteral("key"), keys});
    }

    void key(const QString& keys) { program.xdotool({QStringLiteral("key"), keys}); }

    QString waitForDialog(const QString& title, int timeoutMs = 30000)
    {
        return program.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'), timeoutMs);
    }

    bool answerFileDialog(const QString& title, const QString& path) { return program.answerFileDialog(title, path); }

    // The save prompt ("保存", "放弃保存", "取消"; "取消" has the focus): gives the design up.
    bool discardInSavePrompt()
    {
        for (int waited = 0; waited < 30000; waited += 200) {
            const QString focus = program.xdotool({QStringLiteral("getwindowfocus")});
            if (!focus.isEmpty() && focus != window) {
                QThread::msleep(300);
                key(QStringLiteral("shift+Tab"));
                key(QStringLiteral("space"));
                return true;
            }
            QThread::msleep(200);
        }
        program.screenshot(QStringLiteral("e2e-files-no-save-prompt"));
        return false;
    }

    bool acknowledge(const QString& title) { return program.acknowledge(title); }

    QString houseName() const
    {
        return program.windowTitle(window).section(QLatin1Char(' '), -1);
    }

    bool waitForHouseName(const QString& name, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 250) {
            if (houseName() == name)
                return true;
            QThread::msleep(250);
        }
        return false;
    }

    QString debugLog() const
    {
        QFile log(work(QStringLiteral("debug.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The 3D view's place on the screen.
    QRect viewRegion() const
    {
        const QRect frame = program.windowGeometry(window);
        return QRect(frame.x() + 440, frame.y() + 140, frame.width() - 440 - 280, frame.height() - 140 - 110);
    }

    void closeDiscarding()
    {
        // The prompt is seen by the focus leaving the window.
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        ASSERT_TRUE(program.requestClose(window));
        ASSERT_TRUE(discardInSavePrompt());
        ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
        EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.sanitizerReport(), QString());
    }

    ProgramRun program;
    QString window;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(DesignsAreKept, SavedOpenedAgainAndATruncatedFileLeavesTheDesign)
{
    // Open a house.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/rectangle.xml"))));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("rectangle"), 120000)) << program.windowTitle(window).toStdString();
    QThread::sleep(2);
    const QImage opened = program.screenshot(QStringLiteral("e2e-files-opened"));
    EXPECT_GT(regionStats(opened, viewRegion()).spread, 8.0);

    // Save it under another name: the file menu's "另存为" (no key of its own on this desktop).
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const QRect frame = program.windowGeometry(window);
    program.xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 27), QString::number(frame.y() + 14),
                     QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);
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
    QThread::sleep(1);
    program.screenshot(QStringLiteral("e2e-files-new"));
    EXPECT_TRUE(debugLog().contains(QLatin1String("Wall Size: 0")));

    // The saved file comes back: saved again with Ctrl+S it is the same file byte for byte,
    // so the same walls, openings, furniture and rooms are in the design.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), saved));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("round"), 120000));
    QThread::sleep(2);
    const QImage reopened = program.screenshot(QStringLiteral("e2e-files-reopened"));
    QFile::remove(saved);
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    EXPECT_EQ(readAll(saved), firstSave);
    // And it looks as it did when first opened.
    const RegionStats first = regionStats(opened, viewRegion());
    const RegionStats again = regionStats(reopened, viewRegion());
    EXPECT_NEAR(first.mean, again.mean, 3.0);
    EXPECT_NEAR(first.spread, again.spread, 3.0);

    // A truncated file: a clear message, and the design stays.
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
    QThread::msleep(500);
    program.screenshot(QStringLiteral("e2e-files-truncated-message"));
    ASSERT_TRUE(acknowledge(QStringLiteral("失败!")));
    QThread::sleep(1);
    EXPECT_EQ(houseName(), QStringLiteral("round"));
    const QImage kept = program.screenshot(QStringLiteral("e2e-files-truncated-kept"));
    const RegionStats afterwards = regionStats(kept, viewRegion());
    EXPECT_NEAR(first.mean, afterwards.mean, 3.0) << "the design on screen changed";
    EXPECT_NEAR(first.spread, afterwards.spread, 3.0) << "the design on screen changed";

    closeDiscarding();
}

TEST_F(DesignsAreKept, ALargeHouseLoadsWhileTheViewKeepsPainting)
{
    {
        QFile file(work(QStringLiteral("houses/large.xml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(20, 50, 500));
    }
    QThread::sleep(2);
    const QImage before = program.screenshot(QStringLiteral("e2e-files-large-before"));
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/large.xml"))));

    // Pictures of the view while the house comes in.
    QList<QImage> during;
    QElapsedTimer clock;
    clock.start();
    while (houseName() != QLatin1String("large") && clock.elapsed() < 540000) {
        if (during.size() < 4) {
            QThread::msleep(400);
            during << program.screenshot(QStringLiteral("e2e-files-large-during-%1").arg(during.size() + 1));
        } else {
            QThread::msleep(500);
        }
    }
    ASSERT_EQ(houseName(), QStringLiteral("large")) << "the large house did not finish loading";
    QThread::sleep(2);
    const QImage after = program.screenshot(QStringLiteral("e2e-files-large-after"));

    // The view changed while the house loaded and it shows the house at the end.
    ASSERT_GE(during.size(), 1);
    const RegionStats start = regionStats(before, viewRegion());
    const RegionStats end = regionStats(after, viewRegion());
    EXPECT_GT(std::abs(start.mean - end.mean) + std::abs(start.spread - end.spread), 2.0);
    // Frames went on during the load (which, with shared model readers, takes a second or two
    // under the sanitizers: a frozen view would paint none).
    const QRegularExpression frames(QStringLiteral("frames painted while the house loaded: (\\d+)"));
    const QRegularExpressionMatch match = frames.match(debugLog());
    ASSERT_TRUE(match.hasMatch()) << debugLog().right(2000).toStdString();
    EXPECT_GE(match.captured(1).toInt(), 2);
    std::printf("frames painted while the large house loaded: %s\n", qPrintable(match.captured(1)));

    closeDiscarding();
}

// A person draws a room with the mouse, saves it with Ctrl+S through the file dialog, starts
// a new design and opens the saved file: the same walls and the room come back.
TEST_F(DesignsAreKept, ADrawnRoomIsSavedAndComesBackWhenOpened)
{
    QThread::sleep(3);
    const QRect frame = program.windowGeometry(window);
    DrawWallsRun run(program);
    keyToWindow(QStringLiteral("b"));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: on"), 1)) << run.log().toStdString();
    QThread::sleep(1);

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
    QThread::msleep(500);
    run.click(DrawWallsRun::finishButton(a));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: off"), 1)) << run.log().toStdString();
    QThread::sleep(1);
    const QImage drawn = program.screenshot(QStringLiteral("e2e-files-drawn-room"));
    ASSERT_FALSE(drawn.isNull());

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

    // A new design, giving this one up: nothing is left.
    keyToWindow(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(discardInSavePrompt());
    ASSERT_TRUE(waitForHouseName(QStringLiteral("新户型"), 30000));
    EXPECT_TRUE(debugLog().contains(QLatin1String("Wall Size: 0")));
    QThread::sleep(1);
    program.screenshot(QStringLiteral("e2e-files-drawn-new"));

    // Opened again, the design is the one drawn: saved once more it is the same file.
    keyToWindow(QStringLiteral("ctrl+o"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), saved));
    ASSERT_TRUE(waitForHouseName(QStringLiteral("drawn"), 120000));
    QThread::sleep(2);
    const QImage reopened = program.screenshot(QStringLiteral("e2e-files-drawn-reopened"));
    EXPECT_GT(regionStats(reopened, viewRegion()).spread, 8.0) << "the view shows no house";
    QFile::remove(saved);
    keyToWindow(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(acknowledge(QStringLiteral("保存成功")));
    EXPECT_EQ(readAll(saved), firstSave);

    closeDiscarding();
}
