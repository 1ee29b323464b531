// Saves that end half way: killed by the file-size limit, or failing under it.
#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Runs `save` in a child process whose files may grow to `limit` bytes, with the signal of
// that limit as given; the child's wait status.
int saveInChild(qint64 limit, bool ignoreSignal, const std::function<bool()>& save)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
        rlimit rl{};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = rlim_t(limit);
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::_exit(save() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(AtomicFileWriter, SavesKilledHalfWayLeaveNothingThatALaterSaveKeeps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("design.xml"));
    writeFile(target, "old design");
    // Files of other names, or of the same name not made by a save, are not ours to remove.
    const QStringList others = {QStringLiteral(".design.xml.bak"), QStringLiteral(".design.xml.AbC12"),
                                QStringLiteral(".other.xml.AbC123"), QStringLiteral("design.xml.AbC123")};
    for (const QString& other : others)
        writeFile(dir.filePath(other), "keep");

    // Three saves killed by the file-size limit, as a program that does not ignore it is.
    const QByteArray large(64 * 1024, 'x');
    for (int i = 0; i < 3; ++i) {
        const int status = saveInChild(4096, false, [&] { return AtomicFileWriter::write(target, large); });
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    }
    // Each left its new file half written (or the next killed save's took the place of those
    // before it).
    const QStringList left = namesIn(dir.path());
    EXPECT_GE(left.size(), 1 + int(others.size()) + 1) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(readAll(target), QByteArray("old design"));

    // A save in progress elsewhere holds its new file locked: that one stays.
    const QString inProgress = dir.filePath(QStringLiteral(".design.xml.tessaly-save.Zz9Zz9"));
    writeFile(inProgress, "being written");
    const int held = ::open(QFile::encodeName(inProgress).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(AtomicFileWriter::write(target, "new design"));
    EXPECT_EQ(readAll(target), QByteArray("new design"));
    QStringList expected = others;
    expected << QStringLiteral("design.xml") << QStringLiteral(".design.xml.tessaly-save.Zz9Zz9");
    expected.sort();
    EXPECT_EQ(namesIn(dir.path()), expected);
    ::close(held);

    // Once that save has gone too, the next save takes its file away.
    ASSERT_TRUE(AtomicFileWriter::write(target, "newer design"));
    expected.removeOne(QStringLiteral(".design.xml.tessaly-save.Zz9Zz9"));
    EXPECT_EQ(namesIn(dir.path()), expected);
}

// Only the saver's own new files are taken for abandoned ones: a person's hidden file beside the
// target that merely looks like one (a dot, the name, a dot, six letters) stays.
TEST(AtomicFileWriter, APersonsOwnLookAlikeFilesSurviveASaveAndOnlyTheSaversOwnAreCleared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* what;
        QString target;
        QStringList kept;      // beside the target before the save, and after it
        QStringList removed;   // left by a killed save of the target
    };
    // The longest name a folder takes: its new file's name is cut short to fit the marker.
    const QString longName = QString(251, QLatin1Char('p')) + QStringLiteral(".xml");
    const Case cases[] = {
        {"a person's own files",
         QStringLiteral("plan.xml"),
         {QStringLiteral(".plan.xml.backup"), QStringLiteral(".plan.xml.AbC123"), QStringLiteral(".plan.xml.tessaly-save.AbC12"),
          QStringLiteral(".plan.xml.tessaly-save.AbC1234"), QStringLiteral(".plan.xml.tessaly-save.Ab-123"),
          QStringLiteral(".other.xml.tessaly-save.AbC123")},
         {QStringLiteral(".plan.xml.tessaly-save.AbC123"), QStringLiteral(".plan.xml.tessaly-save.zz99ZZ")}},
        {"a name as long as a folder takes",
         longName,
         {QStringLiteral(".") + longName.left(200) + QStringLiteral(".backup")},
         {QStringLiteral(".") + longName.left(234) + QStringLiteral(".tessaly-save.AbC123")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.filePath(c.target);
        for (const QString& name : c.kept + c.removed)
            writeFile(dir.filePath(name), "someone's bytes");
        // None of them is locked: a killed save's file is not, and a person's never is.
        ASSERT_TRUE(AtomicFileWriter::write(target, "design"));
        EXPECT_EQ(readAll(target), QByteArray("design"));
        for (const QString& name : c.kept)
            EXPECT_EQ(readAll(dir.filePath(name)), QByteArray("someone's bytes")) << name.toStdString();
        for (const QString& name : c.removed)
            EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
        QStringList expected = c.kept;
        expected << c.target;
        expected.sort();
        EXPECT_EQ(namesIn(dir.path()), expected);
        for (const QString& name : expected)
            QFile::remove(dir.filePath(name));
    }
}

TEST(AtomicFileWriter, AWriteBeyondTheFileSizeLimitFailsAndRemovesItsNewFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("design.xml"));
    writeFile(target, "old design");
    const QByteArray large(64 * 1024, 'x');
    // With the signal ignored, as the program does, the write fails and the process goes on,
    // and the person is told the file grew too large.
    const int status = saveInChild(4096, true, [&] {
        QString reason;
        const bool written = AtomicFileWriter::write(target, large, nullptr, &reason);
        if (!written && reason != QStringLiteral("文件超过了系统允许的大小。"))
            ::_exit(4);
        return written;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the process did not go on";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the failed save gave another reason";
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the save did not fail";
    EXPECT_EQ(readAll(target), QByteArray("old design"));
    EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("design.xml")});
}

// A save that cannot be made tells the person why, in Chinese (the log keeps the system's
// words), and leaves the folder as it was.
TEST(AtomicFileWriter, AFailedWriteSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("plan.xml")), "a file");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("designs")));
    const struct
    {
        const char* what;
        QString path;
        QString reason;
    } cases[] = {
        {"a folder that is not there", dir.filePath(QStringLiteral("gone/design.xml")), QStringLiteral("保存的文件夹不存在。")},
        {"a folder that is a file", dir.filePath(QStringLiteral("plan.xml/design.xml")), QStringLiteral("保存的文件夹不存在。")},
        {"a name that is a folder", dir.filePath(QStringLiteral("designs")), QStringLiteral("该名称已是一个文件夹。")},
        {"a name too long for the file system", dir.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".xml")),
         QStringLiteral("文件名太长。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        QString reason;
        EXPECT_FALSE(AtomicFileWriter::write(c.path, "design", &error, &reason));
        EXPECT_EQ(reason.toStdString(), c.reason.toStdString());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(namesIn(dir.path()), QStringList{QStringLiteral("plan.xml")});
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("plan.xml"))), QByteArray("a file"));
    }
}
