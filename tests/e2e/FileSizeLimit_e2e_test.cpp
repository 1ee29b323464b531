// A person whose files may not grow past a limit (a quota, "ulimit -f") saves a design larger
// than that: the save fails with its message, and the program and the design stay. The new
// files that earlier saves left when they were killed half way are gone after a save.
#include "ProgramRun.h"
#include "support/FileBytes.h"
#include "ScreenPictures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

QString debugLog(const ProgramRun& program)
{
    return QString::fromUtf8(readAll(program.workDir() + QStringLiteral("/debug.log")));
}

// The files a save leaves beside the design: "." + name + ".tessaly-save." + six letters or digits.
QStringList temporaryFiles(const QString& folder, const QString& name)
{
    const QRegularExpression own(
        QStringLiteral("\\A\\.%1\\.tessaly-save\\.[A-Za-z0-9]{6}\\z").arg(QRegularExpression::escape(name)));
    QStringList found;
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (own.match(entry).hasMatch())
            found << entry;
    return found;
}

} // namespace

TEST(FileSizeLimit, ASaveBeyondTheLimitFailsAndTheDesignStays)
{
    ProgramRun program;
    const QString house = installTestHouse(program, QStringLiteral("rectangle.xml"));
    ASSERT_FALSE(house.isEmpty());
    const QString folder = program.workDir() + QStringLiteral("/houses");
    // What three saves killed half way left behind.
    for (const char* stale : {".rectangle.xml.tessaly-save.k1LLed", ".rectangle.xml.tessaly-save.Q7x2Pa",
                              ".rectangle.xml.tessaly-save.000000"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(stale));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(512 * 1024, '<'));
    }
    ASSERT_EQ(temporaryFiles(folder, QStringLiteral("rectangle.xml")).size(), 3);
    // A person's own hidden copy beside the design, named as a save's file is not.
    const QString backup = folder + QStringLiteral("/.rectangle.xml.backup");
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the person's own copy");
    }
    const QByteArray original = readAll(house);

    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    // The design is opened as a person opens it, so that Ctrl+S saves it into its file.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), house)) << "no open dialog";
    ASSERT_TRUE(e2e::waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral(" rectangle")); }, 120000))
        << program.windowTitle(window).toStdString();
    // Loaded whole before the limit: the log says so once the loading has ended.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("frames painted while the house loaded"), 1, 120000))
        << program.missedStep(QStringLiteral("the house opened")) << "\n" << debugLog(program).toStdString();

    // From now on no file of the program may grow past 1 kB; the saved design is larger.
    rlimit unlimited{};
    ASSERT_EQ(::prlimit(program.processId(), RLIMIT_FSIZE, nullptr, &unlimited), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::prlimit(program.processId(), RLIMIT_FSIZE, &limited, nullptr), 0);

    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    const QString failed = program.waitForWindow(QStringLiteral("^保存失败$"), 60000);
    if (failed.isEmpty()) {
        program.screenshot(QStringLiteral("e2e-file-size-limit-no-message"));
        ::prlimit(program.processId(), RLIMIT_FSIZE, &unlimited, nullptr);
        ASSERT_TRUE(program.waitForExit(1000))
            << "no message about the failed save; the log ends:\n"
            << debugLog(program).right(1500).toStdString() << "\nthe program said:\n"
            << program.errorOutput().right(1500).toStdString();
        FAIL() << "the program ended at the save (status " << int(program.exitStatus()) << ", code "
               << program.exitCode() << ")";
    }
    program.settledScreenshot(QStringLiteral("e2e-file-size-limit-failed-save"), program.windowGeometry(failed));
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存失败")));
    ASSERT_EQ(::prlimit(program.processId(), RLIMIT_FSIZE, &unlimited, nullptr), 0);

    // The file is as it was, and nothing is left beside it.
    EXPECT_EQ(readAll(house), original);
    EXPECT_EQ(temporaryFiles(folder, QStringLiteral("rectangle.xml")), QStringList());

    // The design is still open: saved again without the limit, it is the whole house.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功"))) << "the second save did not succeed";
    const QByteArray saved = readAll(house);
    EXPECT_EQ(saved.count("<Wall>"), 4);
    EXPECT_EQ(saved.count("<Furniture>"), 2);
    EXPECT_EQ(temporaryFiles(folder, QStringLiteral("rectangle.xml")), QStringList());
    EXPECT_EQ(readAll(backup), QByteArray("the person's own copy"));
    EXPECT_EQ(program.sanitizerReport(), QString());
}
