#include "DialogSteps.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Two rooms side by side, 800 x 400 around the plan origin, split by a wall at x = 0.
const char* kTwoRooms =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
    "<Wall><startPoint x=\"-400\" y=\"-200\"/><endPoint x=\"400\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"400\" y=\"-200\"/><endPoint x=\"400\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"400\" y=\"200\"/><endPoint x=\"-400\" y=\"200\"/></Wall>\n"
    "<Wall><startPoint x=\"-400\" y=\"200\"/><endPoint x=\"-400\" y=\"-200\"/></Wall>\n"
    "<Wall><startPoint x=\"0\" y=\"-200\"/><endPoint x=\"0\" y=\"200\"/></Wall>\n"
    "</TessalyProject>\n";

QString writeHouse(const ProgramRun& program)
{
    const QString path = program.rootDir() + QStringLiteral("/two-rooms.xml");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(kTwoRooms);
    return path;
}

using e2e::countPixels;

bool isWallWhite(QRgb p)
{
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}

bool isRed(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) < 70;
}

// The box of the white wall tops in the plan view's free area (below the mini-map).
QRect wallBox(const QImage& image, const QRect& area)
{
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (isWallWhite(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString debugLog(const ProgramRun& program)
{
    QFile log(program.workDir() + QStringLiteral("/debug.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Closes the window; the design is not empty, so the program asks whether to save it, and
// the person answers "放弃保存" (the middle one of its three buttons).
void closeProgram(ProgramRun& program, const QString& window)
{
    const QStringList shown = program.visibleWindows();
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(e2e::discardInSaveQuestionWithTheMouse(program, shown, QStringLiteral("e2e-view-save-question")))
        << program.missedStep(QStringLiteral("closing asks to save"));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}

} // namespace

// A person opens a design of two rooms in the plan view, clicks the wall between them, sees
// it outlined with its dimensions, deletes it and is left with one room.
TEST(ViewInput, AWallClickedInThePlanViewIsOutlinedAndDeleteRemovesIt)
{
    ProgramRun program;
    const QString house = writeHouse(program);
    ASSERT_TRUE(program.start({QStringLiteral("--open-house"), house, QStringLiteral("--view-mode"), QStringLiteral("0")}))
        << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opened the house ") + house + QStringLiteral(": 5 walls, 2 rooms"), 1, 120000))
        << debugLog(program).toStdString();
    const QRect frame = program.windowGeometry(window);
    // The view below its header and the mini-map, right of the catalogue panel.
    const QRect freeArea(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    // The plan view painted with the house's walls.
    const QImage opened = program.waitForPicture(QStringLiteral("e2e-view-plan-opened"), freeArea, [&](const QImage& shot) {
        return wallBox(shot, freeArea).isValid();
    });
    ASSERT_FALSE(opened.isNull()) << "no walls in the plan view: " << program.missedStep(QStringLiteral("the plan painted"));
    const QRect walls = wallBox(opened, freeArea);
    // Twice as wide as tall, as the house.
    EXPECT_NEAR(double(walls.width()) / walls.height(), 2.0, 0.25);
    const QPoint middle = walls.center();
    ASSERT_TRUE(isWallWhite(opened.pixel(middle))) << "the middle wall is not where the house puts it";
    const QRect alongMiddle(middle.x() - 12, walls.top() - 4, 25, walls.height() + 8);
    // Red along the middle wall, leaving out the small red cross at the plan origin (its
    // centre), which shows once the wall is gone.
    const QRect originCross(middle - QPoint(10, 10), QSize(21, 21));
    const auto redAlongMiddle = [&](const QImage& image) {
        return countPixels(image, alongMiddle, isRed) - countPixels(image, originCross, isRed);
    };
    EXPECT_EQ(countPixels(opened, walls.adjusted(-4, -4, 4, 4), isRed), countPixels(opened, originCross, isRed))
        << "nothing is outlined before the click";

    program.xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y() + walls.height() / 4)});
    program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // The outline and the label's red text along the middle wall.
    const QImage selected = program.waitForPicture(QStringLiteral("e2e-view-plan-wall-selected"), freeArea,
                                                   [&](const QImage& shot) { return redAlongMiddle(shot) > 60; });
    ASSERT_FALSE(selected.isNull()) << "the clicked wall is not outlined: "
                                    << program.missedStep(QStringLiteral("a click outlines the wall"));
    EXPECT_EQ(countPixels(selected, QRect(walls.left() + 20, walls.top() + 20, walls.width() / 3, walls.height() - 40), isRed), 0)
        << "the rooms' inside is not outlined";

    program.xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Deleted a wall: 4 walls and 1 rooms remain"), 1, 30000))
        << program.missedStep(QStringLiteral("Delete removes the wall")) << "\n" << debugLog(program).toStdString();
    const QRect middleInside(middle.x() - 3, middle.y() - walls.height() / 4, 7, walls.height() / 2);
    // Painted without it.
    const QImage deleted = program.waitForPicture(QStringLiteral("e2e-view-plan-wall-deleted"), freeArea, [&](const QImage& shot) {
        return countPixels(shot, middleInside, isWallWhite) == 0 && redAlongMiddle(shot) == 0;
    });
    ASSERT_FALSE(deleted.isNull()) << program.missedStep(QStringLiteral("the plan painted without the wall"));
    EXPECT_EQ(countPixels(deleted, middleInside, isWallWhite), 0) << "the middle wall is still drawn";
    EXPECT_EQ(redAlongMiddle(deleted), 0) << "the outline stayed after the delete";
    // The outer walls stay.
    EXPECT_EQ(wallBox(deleted, freeArea), walls);
    EXPECT_TRUE(debugLog(program).contains(QStringLiteral("Deleted a wall: 4 walls and 1 rooms remain")))
        << debugLog(program).toStdString();

    closeProgram(program, window);
}

// In the orbit view a drag over empty ground turns the camera and a wheel step moves it.
TEST(ViewInput, AnOrbitDragAndAWheelStepChangeTheThreeDPicture)
{
    ProgramRun program;
    const QString house = writeHouse(program);
    ASSERT_TRUE(program.start({QStringLiteral("--open-house"), house, QStringLiteral("--view-mode"), QStringLiteral("1")}))
        << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opened the house "), 1, 120000)) << debugLog(program).toStdString();
    const QRect frame = program.windowGeometry(window);
    const QRect viewArea(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    const auto changed = [&viewArea](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = viewArea.top(); y <= viewArea.bottom(); y += 3)
            for (int x = viewArea.left(); x <= viewArea.right(); x += 3) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                n += (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 30) ? 1 : 0;
            }
        return n;
    };

    // The house painted in the orbit view: white wall faces, standing still.
    const QImage before = program.waitForPicture(QStringLiteral("e2e-view-orbit-before"), viewArea, [&](const QImage& shot) {
        return countPixels(shot, viewArea, isWallWhite) > 100;
    });
    ASSERT_FALSE(before.isNull()) << program.missedStep(QStringLiteral("the house painted in the orbit view"));
    // Drag on the ground near the view's lower left, away from the house, as a hand slow
    // enough for the view: past the press's dead zone, then each stretch of the way painted
    // before the next (a busy program would otherwise take a run of moves as one).
    const QPoint start(viewArea.left() + 60, viewArea.bottom() - 60);
    const auto moveTo = [&](QPoint p) {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
    };
    moveTo(start);
    program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(start + QPoint(10, -2));
    QImage dragging = before;
    for (int step = 1; step <= 5; ++step) {
        moveTo(start + QPoint(10 + 48 * step, -2 - 8 * step));
        dragging = program.waitForChange(QStringLiteral("e2e-view-orbit-dragging"), viewArea, dragging);
        if (dragging.isNull()) {
            program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            FAIL() << program.missedStep(QStringLiteral("drag stretch %1 turns the view").arg(step));
        }
    }
    program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const int samples = (viewArea.width() / 3) * (viewArea.height() / 3);
    const QImage dragged = program.waitForPicture(QStringLiteral("e2e-view-orbit-dragged"), viewArea,
                                                  [&](const QImage& shot) { return changed(before, shot) > samples / 20; });
    ASSERT_FALSE(dragged.isNull()) << "the drag did not turn the view: "
                                   << program.missedStep(QStringLiteral("the drag turns the view"));
    // Without input the picture stays as it is: the next picture that stands still is the
    // dragged one.
    const QImage still = program.settledScreenshot(QStringLiteral("e2e-view-orbit-still"), viewArea);
    ASSERT_FALSE(still.isNull()) << program.missedStep(QStringLiteral("the view stands still after the drag"));

    program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(viewArea.center().x()),
                     QString::number(viewArea.center().y())});
    program.xdotool({QStringLiteral("click"), QStringLiteral("4")});
    const QImage wheeled = program.waitForPicture(QStringLiteral("e2e-view-orbit-wheel"), viewArea,
                                                  [&](const QImage& shot) { return changed(still, shot) > samples / 100; });
    ASSERT_FALSE(wheeled.isNull()) << "the wheel did not move the camera: "
                                   << program.missedStep(QStringLiteral("the wheel moves the camera"));

    const int noise = changed(dragged, still);
    EXPECT_LT(noise, samples / 200) << "the picture changes without input";
    EXPECT_GT(changed(before, dragged), noise + samples / 20) << "the drag did not turn the view";
    EXPECT_GT(changed(still, wheeled), noise + samples / 100) << "the wheel did not move the camera";
    // The house is still there: white wall faces in the picture before and after.
    EXPECT_GT(countPixels(before, viewArea, isWallWhite), 100);

    closeProgram(program, window);
}
