// The processor time the program takes while nobody touches it: the built program started on
// an empty design and on the generated large design (1,000 walls in rows, 500 pieces of one
// textured model), in each view (plan, orbit, walk-through) and render mode (speed 11116,
// effect 11118), and left alone. Once it has opened the design and had a few seconds to settle,
// its process's CPU time (utime + stime of /proc/<pid>/stat, the main process only: the web
// catalogue's helper processes are counted apart) is read over windows of three seconds, as a
// share of one core: min, median and max over the windows. It counts as settled after three
// quiet seconds in a row, or after a minute (a program that never settles is measured anyway).
//
// Needs an X display with OpenGL: run it under the shared Xvfb or `xvfb-run -a`. The program
// is the one built beside this benchmark; TESSALY_IDLE_PROGRAM names another (with its
// working folder in TESSALY_IDLE_WORK) to compare. The catalogue panel gets an address where
// nothing answers, so its page stays an error page.
#include "../tests/support/LargeHouse.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRows = 20;
constexpr int kWallsPerRow = 50;
constexpr int kPieces = 500;
constexpr int kWindows = 5;
constexpr int kWindowMs = 3000;
constexpr int kQuietSeconds = 3;
constexpr int kSettleLimitMs = 60000;

QString programPath()
{
    const QByteArray other = qgetenv("TESSALY_IDLE_PROGRAM");
    return other.isEmpty() ? QStringLiteral(TESSALY_PROGRAM) : QString::fromLocal8Bit(other);
}

QString sourceWorkFolder()
{
    const QByteArray other = qgetenv("TESSALY_IDLE_WORK");
    return other.isEmpty() ? QStringLiteral(TESSALY_WORK_DIR) : QString::fromLocal8Bit(other);
}

// A copy of the working folder (without the sample catalogue and the log) holding the large
// design and its model; made once.
QString workFolder()
{
    static QTemporaryDir root;
    static bool made = false;
    const QString work = root.filePath(QStringLiteral("work"));
    if (made || !root.isValid())
        return work;
    made = true;
    const QDir source(sourceWorkFolder());
    QDirIterator it(source.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        if (relative == QLatin1String("catalogue") || relative.startsWith(QLatin1String("catalogue/")) ||
            relative == QLatin1String("debug.log"))
            continue;
        const QString target = QDir(work).filePath(relative);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    const QString models = QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/models/");
    QDir(work).mkpath(QStringLiteral("model/3300001"));
    QFile::copy(models + QStringLiteral("cube_with_diffuse_texture.3DS"),
                QDir(work).filePath(QStringLiteral("model/3300001/3300001.3DS")));
    QFile::copy(models + QStringLiteral("test.png"), QDir(work).filePath(QStringLiteral("model/3300001/test.png")));
    QFile house(QDir(work).filePath(QStringLiteral("large.xml")));
    if (house.open(QIODevice::WriteOnly))
        house.write(testhouses::largeHouse(kRows, kWallsPerRow, kPieces));
    return work;
}

// utime + stime of a process in clock ticks, -1 when it is gone.
long long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command may hold spaces and parentheses: fields count from the last ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the command: state (field 3) ... utime (14), stime (15).
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// The processes started by pid, and theirs (the web engine's helpers).
std::vector<qint64> descendants(qint64 pid)
{
    std::vector<qint64> found;
    std::vector<qint64> parents{pid};
    while (!parents.empty()) {
        const qint64 parent = parents.back();
        parents.pop_back();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().simplified().split(' ')) {
            bool ok = false;
            const qint64 id = child.toLongLong(&ok);
            if (ok) {
                found.push_back(id);
                parents.push_back(id);
            }
        }
    }
    return found;
}

long long treeTicks(const std::vector<qint64>& pids)
{
    long long sum = 0;
    for (qint64 pid : pids)
        sum += std::max(0LL, cpuTicks(pid));
    return sum;
}

bool logSays(const QString& work, const char* text)
{
    QFile log(QDir(work).filePath(QStringLiteral("debug.log")));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains(text);
}

void idleProgram(benchmark::State& state, bool large, int viewMode, int renderMode)
{
    const QString work = workFolder();
    std::vector<double> shares;
    std::vector<double> helperShares;
    double settleSeconds = 0.0;
    for (auto _ : state) {
        QFile::remove(QDir(work).filePath(QStringLiteral("debug.log")));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TESSALY_SPLASH_SECONDS"), QStringLiteral("0"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("TESSALY_CATALOGUE_URL"), QStringLiteral("http://127.0.0.1:9/"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(work);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("--view-mode"), QString::number(viewMode), QStringLiteral("--render-mode"),
                              QString::number(renderMode)};
        if (large)
            arguments << QStringLiteral("--open-house") << QStringLiteral("large.xml");
        program.start(programPath(), arguments);
        if (!program.waitForStarted(30000)) {
            state.SkipWithError("the program did not start");
            return;
        }
        // Opened (the large design), then settled: the start (the window, the web engine, the
        // first frames, the mini-map's pulse) takes several seconds on a busy machine. Settled is
        // three quiet seconds in a row (under a tenth of a core each), or a minute at most:
        // a program that never settles is measured all the same.
        QElapsedTimer waited;
        waited.start();
        while (large && !logSays(work, "Opened the house") && waited.elapsed() < 300000 &&
               program.state() == QProcess::Running)
            QThread::msleep(200);
        const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
        QElapsedTimer settling;
        settling.start();
        for (int quiet = 0; quiet < kQuietSeconds && settling.elapsed() < kSettleLimitMs;) {
            const long long before = cpuTicks(program.processId());
            QThread::msleep(1000);
            const long long after = cpuTicks(program.processId());
            quiet = (after - before) < 0.1 * ticksPerSecond ? quiet + 1 : 0;
        }
        settleSeconds = double(settling.elapsed()) / 1000.0;
        if (program.state() != QProcess::Running || (large && !logSays(work, "Opened the house"))) {
            state.SkipWithError("the program did not open the design");
            return;
        }
        for (int w = 0; w < kWindows; ++w) {
            const std::vector<qint64> helpers = descendants(program.processId());
            const long long before = cpuTicks(program.processId());
            const long long helpersBefore = treeTicks(helpers);
            QElapsedTimer window;
            window.start();
            QThread::msleep(kWindowMs);
            const long long after = cpuTicks(program.processId());
            const long long helpersAfter = treeTicks(helpers);
            const double seconds = double(window.nsecsElapsed()) / 1e9;
            shares.push_back(100.0 * double(after - before) / ticksPerSecond / seconds);
            helperShares.push_back(100.0 * double(helpersAfter - helpersBefore) / ticksPerSecond / seconds);
        }
        program.terminate();
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    std::sort(shares.begin(), shares.end());
    std::sort(helperShares.begin(), helperShares.end());
    if (shares.empty())
        return;
    state.counters["cpu_pct_min"] = shares.front();
    state.counters["cpu_pct_median"] = shares[shares.size() / 2];
    state.counters["cpu_pct_max"] = shares.back();
    state.counters["helpers_pct_median"] = helperShares[helperShares.size() / 2];
    state.counters["settled_after_s"] = settleSeconds;
    std::printf("%s design, view %d, render %d: %.1f %% / %.1f %% / %.1f %% of a core (min / median / max), "
                "web helpers %.1f %%, settled after %.0f s\n",
                large ? "large" : "empty", viewMode, renderMode, shares.front(), shares[shares.size() / 2],
                shares.back(), helperShares[helperShares.size() / 2], settleSeconds);
    std::fflush(stdout);
}

#define IDLE_CASE(name, large, view, render)                                                                   \
    BENCHMARK_CAPTURE(idleProgram, name, large, view, render)->Iterations(1)->Unit(benchmark::kSecond)

IDLE_CASE(empty_plan_speed, false, 0, 11116);
IDLE_CASE(empty_orbit_speed, false, 1, 11116);
IDLE_CASE(empty_walk_speed, false, 2, 11116);
IDLE_CASE(empty_orbit_effect, false, 1, 11118);
IDLE_CASE(empty_walk_effect, false, 2, 11118);
IDLE_CASE(large_plan_speed, true, 0, 11116);
IDLE_CASE(large_orbit_speed, true, 1, 11116);
IDLE_CASE(large_walk_speed, true, 2, 11116);
IDLE_CASE(large_orbit_effect, true, 1, 11118);
IDLE_CASE(large_walk_effect, true, 2, 11118);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
