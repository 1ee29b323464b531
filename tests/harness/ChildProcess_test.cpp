// The tests' way of starting programs: what a child gets (arguments, folder, environment),
// what comes back (output, exit), and that the test process can still start threads after it
// (what a fork-based start breaks under ThreadSanitizer).
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <signal.h>

namespace {

// Runs small shell scripts through ChildProcess and checks how they ended and what they wrote. The
// tests follow one path: configure the child, start it, wait for output or the end, then read the
// buffers or files and the exit state. Folder, environment and redirections are set before start.
// Each child is a local object, so the tests share no process state, and the scripts are chosen so
// that their bytes or signals are known beforehand.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so the caller's comparison with its expected
    // bytes fails there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ChildProcess, ReportsHowTheChildEnded)
{
    // For a child ended by a signal, code holds the signal number: $$ is the shell's own process
    // id, so "kill -TERM $$" must give CrashExit with SIGTERM.
    struct Case
    {
        const char* script;
        ChildProcess::ExitStatus status;
        int code;
    };
    const Case cases[] = {
        {"exit 0", ChildProcess::NormalExit, 0},
        {"exit 3", ChildProcess::NormalExit, 3},
        {"kill -SEGV $$", ChildProcess::CrashExit, SIGSEGV},
        {"kill -TERM $$", ChildProcess::CrashExit, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ChildProcess child;
        ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QLatin1String(c.script)}))
            << child.errorString().toStdString();
        ASSERT_TRUE(child.waitForFinished(20000));
        EXPECT_FALSE(child.isRunning());
        EXPECT_EQ(child.exitStatus(), c.status);
        EXPECT_EQ(child.exitCode(), c.code);
    }
}

// After "sh -c script" the next argument becomes $0, so the second "sh" is not printed and "$@"
// holds the four arguments behind it. No shell parses the arguments on the way, so $HOME has to
// arrive as plain text.
TEST(ChildProcess, PassesArgumentsFolderAndEnvironmentUnchanged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ChildProcess child;
    child.setWorkingDirectory(folder.path());
    child.setEnvironment(QStringLiteral("CHILD_PROCESS_PROBE"), QStringLiteral("wert 值"));
    // Looked up in PATH, as a person's shell would.
    ASSERT_TRUE(child.start(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("pwd; printf '[%s]\\n' \"$@\" \"$CHILD_PROCESS_PROBE\""),
                             QStringLiteral("sh"), QStringLiteral("two words"), QStringLiteral("\"quoted\" $HOME"),
                             QString(), QStringLiteral("文件")}));
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitCode(), 0);
    // printf repeats its format for each argument, so the empty one shows as [] and would be
    // missed if it were dropped. canonicalPath() resolves links in the temporary path, because pwd
    // prints the resolved folder.
    const QByteArray expected = QDir(folder.path()).canonicalPath().toUtf8()
        + "\n[two words]\n[\"quoted\" $HOME]\n[]\n[文件]\n[wert 值]\n";
    EXPECT_EQ(child.readAllStandardOutput(), expected);
    // Taken: a second read has nothing new.
    EXPECT_EQ(child.readAllStandardOutput(), QByteArray());
}

TEST(ChildProcess, KeepsOutputAndErrorApartOrTogetherOrInFiles)
{
    // More than a pipe holds, on both channels: a child that is not read while waited for
    // would block and never end.
    const QString script = QStringLiteral("head -c 300000 /dev/zero | tr '\\0' o; head -c 200000 /dev/zero | tr '\\0' e >&2");
    {
        ChildProcess child;
        ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.readAllStandardOutput(), QByteArray(300000, 'o'));
        EXPECT_EQ(child.readAllStandardError(), QByteArray(200000, 'e'));
    }
    {
        ChildProcess child;
        child.mergeErrorIntoOutput();
        ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
        ASSERT_TRUE(child.waitForFinished(30000));
        // The semicolon makes the second pipeline wait for the first, so the merged order is
        // fixed: all 300000 'o' and then all 200000 'e'.
        EXPECT_EQ(child.readAllStandardOutput(), QByteArray(300000, 'o') + QByteArray(200000, 'e'));
        EXPECT_EQ(child.readAllStandardError(), QByteArray());
    }
    {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString out = folder.filePath(QStringLiteral("out.txt"));
        const QString err = folder.filePath(QStringLiteral("err.txt"));
        QFile old(out);
        // The old file is longer than the new output: without truncation 100000 'x' would remain
        // behind the 300000 'o'.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(QByteArray(400000, 'x')) == 400000);
        old.close();
        ChildProcess child;
        child.setStandardOutputFile(out);
        child.setStandardErrorFile(err);
        ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}));
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(readFile(out), QByteArray(300000, 'o')) << "an old file is replaced, not written over";
        EXPECT_EQ(readFile(err), QByteArray(200000, 'e'));
        EXPECT_EQ(child.readAllStandardOutput(), QByteArray());
    }
}

TEST(ChildProcess, WaitsForOutputAsItComes)
{
    ChildProcess child;
    ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("echo first; sleep 0.3; echo second")}));
    ASSERT_TRUE(child.waitForReadyRead(20000));
    // Peeking leaves the bytes in the buffer, which is why the later read returns both lines. The
    // sleep in the script keeps the second line out of this first wait.
    EXPECT_EQ(child.peekStandardOutput(), QByteArray("first\n"));
    EXPECT_TRUE(child.isRunning());
    ASSERT_TRUE(child.waitForReadyRead(20000));
    EXPECT_EQ(child.readAllStandardOutput(), QByteArray("first\nsecond\n"));
    ASSERT_TRUE(child.waitForFinished(20000));
    // The pipe is at its end: nothing more comes.
    EXPECT_FALSE(child.waitForReadyRead(100));
}

TEST(ChildProcess, AChildThatDoesNotEndIsStopped)
{
    ChildProcess child;
    ASSERT_TRUE(child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 60")}));
    // The wait runs out long before the sleep ends. The child goes on running, and -1 stands for
    // an exit code that does not exist yet.
    EXPECT_FALSE(child.waitForFinished(300));
    EXPECT_TRUE(child.isRunning());
    EXPECT_EQ(child.exitCode(), -1);
    child.terminate();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), ChildProcess::CrashExit);
    EXPECT_EQ(child.exitCode(), SIGTERM);

    ChildProcess killed;
    // The shell ignores TERM here, so only a signal that cannot be ignored ends it. The result is
    // the same whether kill() comes before or after the trap is set.
    ASSERT_TRUE(killed.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' TERM; sleep 60")}));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    EXPECT_EQ(killed.exitCode(), SIGKILL);
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy)
{
    // The programs fail in different ways: a missing path, a name that PATH does not lead to, and
    // a file that exists but is not executable.
    struct Case
    {
        QString program;
        const char* reason;
    };
    const Case cases[] = {
        {QStringLiteral("/nonexistent/program"), "No such file"},
        {QStringLiteral("tessaly-no-such-program-in-path"), "No such file"},
        {QStringLiteral("/dev/null"), "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        ChildProcess child;
        EXPECT_FALSE(child.start(c.program));
        EXPECT_TRUE(child.errorString().contains(QLatin1String(c.reason))) << child.errorString().toStdString();
        EXPECT_FALSE(child.isRunning());
    }
    ChildProcess child;
    // The program itself exists, so the failure comes from the folder.
    child.setWorkingDirectory(QStringLiteral("/nonexistent/folder"));
    EXPECT_FALSE(child.start(QStringLiteral("/bin/true")));
    EXPECT_FALSE(child.errorString().isEmpty());
}

// A start while another thread runs (as Qt's and the loaders' threads do in the tests): under
// ThreadSanitizer a fork-like start ends the process at the next new thread.
TEST(ChildProcess, ThreadsStartAfterAChildStartedWhileAnotherThreadRan)
{
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop)
            std::this_thread::yield();
    });
    ChildProcess child;
    // The results are kept and checked only after both joins. An assertion that returned early
    // would destroy a joinable std::thread, which ends the whole process.
    const bool started = child.start(QStringLiteral("/bin/true"));
    const bool finished = started && child.waitForFinished(20000);
    std::atomic<int> ran{0};
    std::thread a([&] { ++ran; });
    a.join();
    // The busy thread loops until it sees this flag, so it must be set before the join or the join
    // would not return.
    stop = true;
    busy.join();
    EXPECT_TRUE(started) << child.errorString().toStdString();
    EXPECT_TRUE(finished);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
