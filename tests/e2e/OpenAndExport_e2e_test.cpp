// A person exports the design as a model, naming the file without a suffix, and opens houses
// from the command line as well as from the menu: what the window then shows and says.
#include "DialogSteps.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "support/LargeHouse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using e2e::difference;
using e2e::findPicture;
using e2e::readText;
using e2e::waitUntil;

namespace {

class OpenAndExport : public ::testing::Test
{
protected:
    // Starts the program with `arguments` and waits for its window.
    void startWith(const QStringList& arguments)
    {
        ASSERT_TRUE(program.start(arguments)) << program.error().toStdString();
        window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
        ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
        frame = program.windowGeometry(window);
        view = e2e::viewArea(frame);
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }
    QString log() const { return readText(work(QStringLiteral("debug.log"))); }
    void key(const QString& keys) { program.xdotool({QStringLiteral("key"), keys}); }
    void click(QPoint p) { e2e::clickAt(program, p); }

    // The top-bar button showing the style's picture `stem`, as a person finds it.
    QPoint topBarButton(const QString& stem)
    {
        const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
        const QImage picture(work(QStringLiteral("style/Corvida/") + stem + QStringLiteral(".png")));
        QPoint at;
        waitUntil([&] { return !(at = findPicture(program.screenshot(QStringLiteral("e2e-open-export-bar")), picture, topBar)).isNull(); },
                  60000);
        return at;
    }

    // The file menu's entry `index` (0 is "新建"); the visible windows before it, for the
    // question that may follow.
    QStringList fileMenu(int index)
    {
        const QStringList shown = program.visibleWindows();
        EXPECT_TRUE(e2e::pickFileMenuEntry(program, window, index))
            << program.missedStep(QStringLiteral("file menu entry %1").arg(index));
        return shown;
    }

    // Picks the file type `typeSteps` entries down the file-type box of the save dialog of that
    // title, types `name` into its name field and saves; with the mouse and the keyboard.
    bool saveAs(const QString& title, const QString& name, int typeSteps, const QString& screenshotName)
    {
        const QString dialog = program.waitForWindow(e2e::exactTitle(title), 60000);
        if (dialog.isEmpty())
            return false;
        const QRect place = program.windowGeometry(dialog);
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        // The file-type box runs along the foot of the dialog, the name field above it.
        const int middle = place.x() + place.width() / 2;
        if (typeSteps > 0) {
            if (!e2e::pickFromPopup(program, QPoint(middle, place.bottom() - 23), typeSteps)) {
                ADD_FAILURE() << program.missedStep(QStringLiteral("pick the file type"));
                return false;
            }
            click(QPoint(middle, place.bottom() - 53));
        }
        const QImage before = program.settledScreenshot(screenshotName, place);
        key(QStringLiteral("ctrl+a"));
        program.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), name});
        // The name shows in its field before Enter takes it.
        const QRect nameField(place.x(), place.bottom() - 70, place.width(), 35);
        if (program.waitForChange(screenshotName, nameField, before).isNull())
            ADD_FAILURE() << program.missedStep(QStringLiteral("type the name"));
        key(QStringLiteral("Return"));
        return e2e::waitForWindowIdGone(program, dialog);
    }

    // Closes the window; a design with walls is first given up in the save question.
    enum class Asks { No, Yes };
    void closeWithoutSaving(Asks asks)
    {
        const QStringList shown = program.visibleWindows();
        ASSERT_TRUE(program.requestClose(window));
        if (asks == Asks::Yes) {
            ASSERT_TRUE(e2e::discardInSaveQuestion(program, shown))
                << program.missedStep(QStringLiteral("closing asks to save"));
        }
        ASSERT_TRUE(program.waitForExit(120000)) << "the program did not end after the close request";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(program.sanitizerReport(), QString());
    }

    ProgramRun program;
    QString window;
    QRect frame;
    QRect view;
};

// Four walls of 6 x 4 m far from the origin, the view centre in their middle.
QByteArray farRoom()
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n";
    const int x0 = 8000, y0 = -6000, x1 = 8600, y1 = -5600;
    const int corners[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        body += "<Wall><startPoint x=\"" + QByteArray::number(corners[i][0]) + "\" y=\"" + QByteArray::number(corners[i][1]) +
                "\"/><endPoint x=\"" + QByteArray::number(corners[i + 1][0]) + "\" y=\"" +
                QByteArray::number(corners[i + 1][1]) + "\"/><thickness>24</thickness></Wall>\n";
    body += "<ViewCenter viewCenterX=\"8300\" viewCenterY=\"-5800\"/>\n";
    return body + "</TessalyProject>\n";
}

} // namespace

// The model export, named without a suffix: the file type chosen in the dialog gives it.
TEST_F(OpenAndExport, AModelNamedWithoutASuffixIsExportedInTheChosenType)
{
    const QString house = installTestHouse(program, QStringLiteral("rectangle.xml"));
    ASSERT_FALSE(house.isEmpty()) << program.error().toStdString();
    startWith({QStringLiteral("--open-house"), house});
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Opened the house ")); }, 240000)) << log().toStdString();
    const QPoint exportButton = topBarButton(QStringLiteral("daochumoxing"));
    ASSERT_FALSE(exportButton.isNull()) << "no export-model button";

    const struct
    {
        const char* typed;
        int typeSteps;
        const char* written;
    } cases[] = {
        {"bare", 0, "bare/bare.obj"},
        {"hall", 1, "hall/hall.3ds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        click(exportButton + QPoint(30, 25));
        ASSERT_TRUE(saveAs(QStringLiteral("导出模型"), program.rootDir() + QLatin1Char('/') + QLatin1String(c.typed),
                           c.typeSteps, QStringLiteral("e2e-export-dialog-%1").arg(QLatin1String(c.typed))))
            << "no file dialog for the export";
        ASSERT_TRUE(program.acknowledge(QStringLiteral("保存完成"))) << "no word that the export was saved";
        const QString written = program.rootDir() + QLatin1Char('/') + QLatin1String(c.written);
        EXPECT_GT(QFileInfo(written).size(), 0) << written.toStdString();
    }
    EXPECT_GT(QFileInfo(program.rootDir() + QStringLiteral("/bare/bare.mtl")).size(), 0);
    closeWithoutSaving(Asks::Yes);
}

// A house named on the command line: the title names it and the view shows it as when it is
// opened from the menu, centred on it although it lies far from the origin.
TEST_F(OpenAndExport, AHouseNamedAtStartIsShownAsOneOpenedFromTheMenu)
{
    ASSERT_TRUE(program.prepare()) << program.error().toStdString();
    const QString house = work(QStringLiteral("far room.xml"));
    {
        QFile file(house);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(farRoom());
    }
    startWith({QStringLiteral("--open-house"), house});
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("Opened the house ")); }, 240000)) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral(" far room")); }, 20000))
        << program.windowTitle(window).toStdString();
    // The house opens once the view has painted the empty plan, and a busy machine paints the
    // opened house late: wait for the walls themselves (far from the origin, they show only
    // once the view is centred on them).
    const QImage atStart = program.waitForPicture(QStringLiteral("e2e-startup-house"), view,
                                                  [&](const QImage& shot) { return e2e::showsPlanWalls(shot, view); });
    ASSERT_FALSE(atStart.isNull()) << program.missedStep(QStringLiteral("the house painted"));

    // The same file from the menu.
    const QStringList beforeOpen = fileMenu(1);
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, beforeOpen)) << program.missedStep(QStringLiteral("no question about the design on show"));
    ASSERT_TRUE(e2e::answerFileDialog(program, QStringLiteral("打开XML户型"), house))
        << program.missedStep(QStringLiteral("answer the open dialog"));
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("frames painted while the house loaded")); }, 240000))
        << log().toStdString();
    // The title names the house once its opening has ended (during it, the cleared design is
    // 新户型).
    EXPECT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral(" far room")); }, 20000))
        << program.windowTitle(window).toStdString();
    // A busy machine repaints late: wait until the view has settled on the opened house.
    QImage fromMenu = program.waitForPicture(QStringLiteral("e2e-startup-house-from-menu"), view,
                                             [&](const QImage& shot) { return difference(atStart, shot, view) < 1.0; });
    if (fromMenu.isNull())
        fromMenu = program.screenshot(QStringLiteral("e2e-startup-house-from-menu"));
    EXPECT_LT(difference(atStart, fromMenu, view), 1.0)
        << "the house named at start is not shown as the one opened from the menu";

    // And the house is on show, not an empty view: a new design looks different.
    const QStringList beforeNew = fileMenu(0);
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, beforeNew)) << program.missedStep(QStringLiteral("no question about the design on show"));
    QImage empty = program.waitForPicture(QStringLiteral("e2e-startup-house-new-design"), view,
                                          [&](const QImage& shot) { return difference(fromMenu, shot, view) > 0.3; });
    if (empty.isNull())
        empty = program.screenshot(QStringLiteral("e2e-startup-house-new-design"));
    EXPECT_GT(difference(fromMenu, empty, view), 0.3) << "the opened house did not show in the view";
    closeWithoutSaving(Asks::No);
}

// A house refused for its size, named on the command line and then opened from the menu: the
// box says so each time, and the new design stays.
TEST_F(OpenAndExport, AHouseRefusedForItsSizeSaysWhyOnEitherRoad)
{
    ASSERT_TRUE(program.prepare()) << program.error().toStdString();
    const QString huge = work(QStringLiteral("huge.xml"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(1, 20001, 0));
    }
    startWith({QStringLiteral("--open-house"), huge});
    const QString box = program.waitForWindow(QStringLiteral("^失败!$"), 240000);
    ASSERT_FALSE(box.isEmpty()) << "no failure box for the house named at start; the log:\n" << log().toStdString();
    program.settledScreenshot(QStringLiteral("e2e-startup-house-refused"), program.windowGeometry(box));
    EXPECT_TRUE(log().contains(QStringLiteral("could not be opened: 房型过大：有 20001 面墙")) ) << log().toStdString();
    ASSERT_TRUE(program.acknowledge(QStringLiteral("失败!")));
    EXPECT_TRUE(program.windowTitle(window).endsWith(QStringLiteral(" 新户型"))) << program.windowTitle(window).toStdString();

    fileMenu(1);
    ASSERT_TRUE(e2e::answerFileDialog(program, QStringLiteral("打开XML户型"), huge))
        << program.missedStep(QStringLiteral("answer the open dialog"));
    const QString menuBox = program.waitForWindow(QStringLiteral("^失败!$"), 60000);
    ASSERT_FALSE(menuBox.isEmpty()) << "no failure box from the menu";
    program.settledScreenshot(QStringLiteral("e2e-menu-house-refused"), program.windowGeometry(menuBox));
    EXPECT_TRUE(log().contains(QStringLiteral("could not be parsed: 房型过大：有 20001 面墙"))) << log().toStdString();
    ASSERT_TRUE(program.acknowledge(QStringLiteral("失败!")));
    EXPECT_TRUE(program.windowTitle(window).endsWith(QStringLiteral(" 新户型"))) << program.windowTitle(window).toStdString();
    closeWithoutSaving(Asks::No);
}
