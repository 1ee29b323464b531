// A person opens a house one of whose models is far beyond the model bounds (a million faces):
// the program says which file it refused and why, leaves those pieces out and opens the rest of
// the design, and goes on working.
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include "support/LargeModels3DS.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class LargeModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test house: a door and a window of the cube model, two pieces of a model of
        // 1,048,560 faces (the holes of a sparse file) in place of the third cube.
        ASSERT_TRUE(installTestModels(program)) << program.error().toStdString();
        const QString large = work(QStringLiteral("model/3300001/3300001.3DS"));
        ASSERT_TRUE(QFile::remove(large));
        ASSERT_TRUE(largemodels::writeModel(QFile::encodeName(large).toStdString(), 16, 1, 65535));
        QDir().mkpath(work(QStringLiteral("houses")));
        QFile::copy(testpaths::testData(QStringLiteral("houses/rectangle.xml")), work(QStringLiteral("houses/rectangle.xml")));
        ASSERT_TRUE(program.start()) << program.error().toStdString();
        window = program.waitForMainWindow();
        ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }

    QString debugLog() const
    {
        QFile log(work(QStringLiteral("debug.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The visible windows titled `title`.
    QStringList windowsTitled(const QString& title) const
    {
        const QString found = program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                               QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
        return found.isEmpty() ? QStringList() : found.split(QLatin1Char('\n'));
    }

    // Answers the box in front among those titled `titles` with Return, as a person does; a box
    // asked for while another shows stands over it, and the one below takes no keys until it
    // goes. Returns the answered box's title, empty when none shows.
    QString answerFrontBox(const QStringList& titles)
    {
        for (const QString& title : titles) {
            const QStringList boxes = windowsTitled(title);
            for (auto box = boxes.crbegin(); box != boxes.crend(); ++box) {
                program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box});
                program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                if (e2e::waitUntil([&] { return !windowsTitled(title).contains(*box); }, 30000))
                    return title;
            }
        }
        return QString();
    }

    ProgramRun program;
    QString window;
};

} // namespace

TEST_F(LargeModels, AHouseWithAModelBeyondTheBoundsOpensWithoutItsPieces)
{
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), work(QStringLiteral("houses/rectangle.xml"))));

    // The refusal, once for the model, although two pieces use it.
    const QString refused = program.waitForWindow(QStringLiteral("^模型过大$"), 120000);
    ASSERT_FALSE(refused.isEmpty()) << "no box about the model";
    EXPECT_FALSE(program.settledScreenshot(QStringLiteral("e2e-large-model-refused"), program.windowGeometry(refused)).isNull())
        << program.missedStep(QStringLiteral("the refusal box painted"));
    // The refusal, then the list of the pieces left out.
    int refusals = 0;
    bool listed = false;
    e2e::waitUntil(
        [&] {
            const QStringList leftOut = windowsTitled(QStringLiteral("部分模型无法加载"));
            if (!listed && !leftOut.isEmpty())
                program.settledScreenshot(QStringLiteral("e2e-large-model-left-out"), program.windowGeometry(leftOut.last()));
            const QString answered = answerFrontBox({QStringLiteral("部分模型无法加载"), QStringLiteral("模型过大")});
            if (answered == QStringLiteral("模型过大"))
                ++refusals;
            else if (answered == QStringLiteral("部分模型无法加载"))
                listed = true;
            return refusals >= 1 && listed;
        },
        120000);
    // The loaders' boxes are shown while the opening runs, the list once it has ended: a
    // refusal for the second piece would have been answered before the list.
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(listed) << "the pieces left out were not listed";

    // The design is open, with its walls, door and window.
    EXPECT_TRUE(program.waitForHouseName(window, QStringLiteral("rectangle"))) << program.windowTitle(window).toStdString();
    const QRect frame = program.windowGeometry(window);
    const QRect view = e2e::viewArea(frame);
    const QImage opened = program.waitForPicture(QStringLiteral("e2e-large-model-opened"), view,
                                                 [&](const QImage& shown) { return regionStats(shown, view).spread > 8.0; });
    EXPECT_FALSE(opened.isNull()) << "the view shows no design; " << program.missedStep(QStringLiteral("the design painted"));

    const QString log = debugLog();
    EXPECT_EQ(log.count(QStringLiteral("left out an object whose model did not load: model/3300001/3300001.3DS")), 2)
        << log.right(3000).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("left out an object whose model did not load: model/1100001")));

    // The program goes on and ends cleanly, giving the design up if it asks.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.discardDesignIfAsked(window, [&] { return program.waitForExit(100); }))
        << program.missedStep(QStringLiteral("closing the window"));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
