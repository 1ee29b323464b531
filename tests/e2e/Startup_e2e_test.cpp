#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A person starts the program in an empty working folder, looks at the window and
// closes it from the window's frame.
TEST(Startup, TheWindowShowsTheLiveThreeDViewAndClosesCleanly)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();

    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    const QString title = program.windowTitle(window);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Tessaly "))) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" 新户型"))) << title.toStdString();

    const QRect frame = program.windowGeometry(window);
    ASSERT_GT(frame.width(), 900);
    ASSERT_GT(frame.height(), 600);
    // The 3D view lies below the tool bar, top bar and view header, right of the
    // catalogue panel and left of the mini-map; it opens in the plan view, whose grid makes
    // it neither black nor one colour. The top bar's pictures are there too. A loaded machine
    // can take long for the first frames after the window is mapped: wait until both show and
    // stand still.
    const QRect view = e2e::viewArea(frame);
    const QRect topBarArea(frame.x() + 4, frame.y() + 32, 560, 50);
    const auto painted = [&](const QImage& shot) {
        const RegionStats inView = regionStats(shot, view);
        return inView.mean > 25.0 && inView.spread > 8.0 && regionStats(shot, topBarArea).spread > 8.0;
    };
    QImage screen = program.waitForPicture(QStringLiteral("e2e-startup"), view.united(topBarArea), painted, 120000);
    if (screen.isNull()) {
        ADD_FAILURE() << program.missedStep(QStringLiteral("the window painted"));
        screen = program.screenshot(QStringLiteral("e2e-startup"));
    }
    ASSERT_FALSE(screen.isNull());
    const RegionStats stats = regionStats(screen, view);
    const RegionStats topBar = regionStats(screen, topBarArea);
    EXPECT_GT(stats.mean, 25.0) << "the 3D view is black";
    EXPECT_GT(stats.spread, 8.0) << "the 3D view is one colour";
    EXPECT_GT(topBar.spread, 8.0) << "the top bar shows no pictures";

    // The data folders were made in the empty working folder.
    for (const char* folder : {"UserHouseTmpl", "UserModel", "work/model", "work/HouseTmpl"})
        EXPECT_TRUE(QFileInfo(program.rootDir() + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;

    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());

    // Whatever the program logged, nothing critical.
    QFile log(program.workDir() + QStringLiteral("/debug.log"));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("Critical: "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Fatal: "))) << text.toStdString();
    }
}
