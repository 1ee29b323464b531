/*
 * Checks how a log message becomes a prefixed line and how lines are appended to a file.
 * Formatting is compared as plain strings. Appending works on files in temporary folders that
 * vanish with each test, and the result is read back as raw bytes, so encoding and line feeds
 * count as well.
 */
#include "app/DebugLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct LevelCase
{
    QtMsgType type;
    const char* line;
};

} // namespace

TEST(DebugLog, EachLevelHasItsPrefix)
{
    // Info messages share the Debug prefix, so five types give four prefixes.
    const LevelCase cases[] = {
        {QtDebugMsg, "Debug: abc"},     {QtInfoMsg, "Debug: abc"},  {QtWarningMsg, "Warning: abc"},
        {QtCriticalMsg, "Critical: abc"}, {QtFatalMsg, "Fatal: abc"},
    };
    for (const LevelCase& c : cases)
        EXPECT_EQ(DebugLog::formatLine(c.type, QStringLiteral("abc")), QString::fromLatin1(c.line)) << c.line;
}

TEST(DebugLog, PlaceholdersInTheMessageStayAsTheyAre)
{
    EXPECT_EQ(DebugLog::formatLine(QtWarningMsg, QStringLiteral("width %1 of %2")),
              QStringLiteral("Warning: width %1 of %2"));
}

TEST(DebugLog, LinesAreAppendedInUtf8WithOneLineFeedEach)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    ASSERT_TRUE(DebugLog::appendLine(path, DebugLog::formatLine(QtDebugMsg, QStringLiteral("abc"))));
    ASSERT_TRUE(DebugLog::appendLine(path, DebugLog::formatLine(QtDebugMsg, QStringLiteral("户型 %1"))));
    EXPECT_EQ(readAll(path), QByteArray("Debug: abc\nDebug: ") + QStringLiteral("户型 %1").toUtf8() + "\n");
}

TEST(DebugLog, AnUnwritableFileLosesTheLineQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is not there, and appending must report false rather than create it.
    EXPECT_FALSE(DebugLog::appendLine(dir.filePath(QStringLiteral("missing/debug.log")), QStringLiteral("x")));
}

TEST(DebugLog, ThreadsPrintingAtOnceNeverInterleaveALine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("debug.log"));
    const QString line = QString(200, QLatin1Char('x'));
    std::vector<std::thread> threads;
    // Four threads with 50 appends each make the 200 lines counted below.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&path, &line]() {
            for (int i = 0; i < 50; ++i)
                DebugLog::appendLine(path, line);
        });
    }
    // Joined before reading, so that every append has ended; destroying a thread that is still
    // joinable would end the program.
    for (std::thread& t : threads)
        t.join();
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 201); // 200 lines and the empty rest after the last feed
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(lines[i], line.toLatin1()) << "line " << i;
}
