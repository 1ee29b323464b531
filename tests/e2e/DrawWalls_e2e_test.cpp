#include "DialogSteps.h"
#include "DrawWallsRun.h"
#include "ScreenPictures.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(DrawWalls, RectanglesDrawnWithTheMouseBecomeJoinedWallsAndRooms)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    const QRect frame = program.windowGeometry(window);
    ASSERT_GT(frame.width(), 1200);
    ASSERT_GT(frame.height(), 800);
    // The 3D view: below the bars, right of the catalogue panel, left of the mini-map.
    const QRect view = e2e::viewArea(frame);
    // Laid out and painted (a loaded machine takes its time): the plan's grid in the view.
    const QImage opened = program.waitForPicture(
        QStringLiteral("e2e-draw-walls-start"), view,
        [&](const QImage& shot) {
            const RegionStats stats = regionStats(shot, view);
            return stats.mean > 25.0 && stats.spread > 8.0;
        },
        120000);
    ASSERT_FALSE(opened.isNull()) << program.missedStep(QStringLiteral("the window painted"));
    DrawWallsRun run(program);

    // B: the plan view, drawing on.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("b")});
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: on"), 1))
        << program.missedStep(QStringLiteral("B turns wall drawing on")) << "\n" << run.log().toStdString();
    // The window opens in the plan view, which B keeps; it stands still before the strokes.
    ASSERT_FALSE(program.settledScreenshot(QStringLiteral("e2e-draw-walls-plan-view"), view).isNull())
        << program.missedStep(QStringLiteral("the plan view stands still"));

    // Two probe walls, each taken back with the panel's cancel, give the plan's scale.
    const QPoint o = frame.topLeft();
    PlanMapping map;
    QString why;
    ASSERT_TRUE(run.probeMapping(o, &map, &why)) << why.toStdString() << "\n" << run.log().toStdString();
    std::vector<AddedWall> added = run.addedWalls();
    ASSERT_EQ(added.size(), 2u);
    // The grid's cells are square on the screen.
    EXPECT_NEAR(std::fabs(map.sy), map.sx, 0.1);

    // A 4 m x 3 m rectangle, corner to corner, closed on the first corner.
    const QPoint start = o + QPoint(700, 350);
    const double px = map.ax + map.sx * start.x(), py = map.ay + map.sy * start.y();
    const QPoint a = start, b = map.toScreen(px + 400, py), c = map.toScreen(px + 400, py + 300),
                 d = map.toScreen(px, py + 300);
    ASSERT_TRUE(run.stroke(a, b));
    ASSERT_TRUE(run.stroke(b, c));
    ASSERT_TRUE(run.stroke(c, d));
    ASSERT_TRUE(run.stroke(d, a));
    added = run.addedWalls();
    ASSERT_EQ(added.size(), 6u);
    const AddedWall& closing = added[5];
    EXPECT_EQ(closing.walls, 4);
    EXPECT_EQ(closing.rooms, 1);
    EXPECT_EQ(closing.floors, 1);
    EXPECT_EQ(closing.ceilings, 1);
    // Joined corner to corner: each wall starts where the last one ended, the last ends at
    // the first's start.
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(added[i].x1, added[i - 1].x2) << i;
        EXPECT_EQ(added[i].y1, added[i - 1].y2) << i;
    }
    EXPECT_EQ(closing.x2, added[2].x1);
    EXPECT_EQ(closing.y2, added[2].y1);
    // 4 m by 3 m to the screen's resolution.
    const double tolerance = map.sx + 1.0;
    EXPECT_NEAR(added[2].x2 - added[2].x1, 400, tolerance);
    EXPECT_NEAR(added[3].y2 - added[3].y1, 300, tolerance);
    EXPECT_EQ(added[2].y1, added[2].y2);
    EXPECT_EQ(added[3].x1, added[3].x2);

    // A second rectangle sharing the wall b-c.
    const QPoint e = map.toScreen(px + 700, py), f = map.toScreen(px + 700, py + 300);
    ASSERT_TRUE(run.stroke(b, e));
    ASSERT_TRUE(run.stroke(e, f));
    ASSERT_TRUE(run.stroke(f, c));
    added = run.addedWalls();
    ASSERT_EQ(added.size(), 9u);
    EXPECT_EQ(added[8].walls, 7);
    EXPECT_EQ(added[8].rooms, 2);
    EXPECT_EQ(added[8].floors, 2);

    // A wall across the first room from the middle of its top wall to the middle of its
    // bottom wall; held before the release, the plan shows it with its length.
    const QPoint top = map.toScreen(px + 200, py), bottom = map.toScreen(px + 200, py + 300);
    const int before = run.log().count(QStringLiteral("wall added"));
    run.pressAndDrag(top, bottom);
    const QImage dragging = program.settledScreenshot(QStringLiteral("e2e-draw-walls-dragging"), view);
    ASSERT_FALSE(dragging.isNull()) << program.missedStep(QStringLiteral("the dragged wall painted"));
    run.releaseButton();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall added"), before + 1))
        << program.missedStep(QStringLiteral("the wall across the room added"));
    added = run.addedWalls();
    // The top and bottom walls are split where the new wall meets them.
    EXPECT_EQ(added.back().walls, 10);
    EXPECT_EQ(added.back().rooms, 3);
    EXPECT_EQ(added.back().ceilings, 3);
    EXPECT_EQ(added.back().x1, added.back().x2);

    // The panel's finish ends drawing.
    run.click(DrawWallsRun::finishButton(bottom));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("wall drawing: off"), 1))
        << program.missedStep(QStringLiteral("finish ends drawing")) << "\n" << run.log().toStdString();

    // A double click on the right wall opens its property dialog; Escape closes it.
    const QPoint rightWall = map.toScreen(px + 700, py + 150);
    // After the last click's release a double-click interval passes first, as DrawWallsRun's
    // clicks do: this pair, not the finish click before it, is the double click.
    run.move(rightWall);
    QThread::msleep(DrawWallsRun::kPastDoubleClickMs);
    program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    const QString dialog = program.waitForWindow(QString::fromUtf8("^墙体属性修改$"), 60000);
    ASSERT_FALSE(dialog.isEmpty()) << program.missedStep(QStringLiteral("a double click opens the wall dialog"));
    const QRect dialogFrame = program.windowGeometry(dialog);
    EXPECT_GT(dialogFrame.width(), 100);
    program.settledScreenshot(QStringLiteral("e2e-draw-walls-dialog"), dialogFrame);
    EXPECT_TRUE(e2e::closeWithEscape(program, dialog))
        << program.missedStep(QStringLiteral("Escape closes the wall dialog"));

    // A click on the right wall selects it: outlined with its label.
    run.click(rightWall);
    const QImage plan = program.settledScreenshot(QStringLiteral("e2e-draw-walls-plan"), view);
    ASSERT_FALSE(plan.isNull()) << program.missedStep(QStringLiteral("the selected wall painted"));
    // The walls are white on the grey grid: the rectangles' area is brighter and more varied
    // than an empty stretch of the plan of the same size.
    const QPoint tl = map.toScreen(px - 20, py - 20), br = map.toScreen(px + 720, py + 320);
    const QRect drawn(tl, br);
    const QRect empty = drawn.translated(0, drawn.height() + 40);
    const RegionStats walls = regionStats(plan, drawn);
    const RegionStats none = regionStats(plan, empty);
    EXPECT_GT(walls.mean, none.mean + 5.0);
    EXPECT_GT(walls.spread, none.spread + 5.0);

    // Closing: the design is not empty, so the program asks; "放弃保存" closes without saving.
    const QStringList shown = program.visibleWindows();
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, shown)) << program.missedStep(QStringLiteral("closing asks to save"));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    const QString text = run.log();
    EXPECT_FALSE(text.contains(QLatin1String("Critical: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Fatal: "))) << text.toStdString();
}

} // namespace
