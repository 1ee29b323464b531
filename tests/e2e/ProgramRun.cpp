/*
 * Runs the built program in a private copy of the working folder and lets a test drive it through
 * short-lived xdotool and screenshot commands. A start goes through prepare(), which makes the
 * copy once, and launch(), which sets the environment and sends the program's output to files
 * beside that copy. From then on the window's id ties the steps together: a wait returns it, and
 * the key, title and geometry calls take it. Since the program is watched from outside, steps are
 * confirmed by polling titles, the focus, the debug log or two matching screenshots. The functions
 * at the end add test models and houses to the copy before the start.
 */
#include "ProgramRun.h"

#include "ScreenPictures.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Runs a helper command to its end and returns its standard output. A command that cannot start or
// overruns the timeout gives an empty string, just like one that printed nothing; the exit code is
// not looked at.
QString run(const QString& program, const QStringList& arguments, int timeoutMs = 20000)
{
    ChildProcess process;
    if (!process.start(program, arguments))
        return QString();
    if (!process.waitForFinished(timeoutMs)) {
        // The second wait gives the killed helper up to two seconds to end before its process
        // object goes out of scope.
        process.kill();
        process.waitForFinished(2000);
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

ProgramRun::ProgramRun() = default;

// The body runs before the members are destroyed, so stderr.txt can still be read here. m_process
// is declared after m_root and so goes first, before the folder is removed.
ProgramRun::~ProgramRun()
{
    // A sanitizer's report goes to the test's log whole: the tests' assertions show only its
    // first lines, and the run's folder (with the output file) goes with the run. A program
    // still running is then killed by m_process.
    if (!sanitizerReport().isEmpty())
        std::fprintf(stderr, "The program's error output:\n%s\n", qPrintable(errorOutput()));
}

bool ProgramRun::copyWorkFolder()
{
    // The sample catalogue is served by the catalogue service, not read from the
    // working folder: it stays out of the copy.
    const QDir source(QStringLiteral(TESSALY_WORK_DIR));
    QDir(m_root.path()).mkdir(QStringLiteral("work"));
    // Folders too, so that the empty ones the working folder ships are there.
    QDirIterator it(source.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        // The slash in "catalogue/" keeps the match to that folder's contents: a sibling such as
        // "catalogue2" would still be copied. Without debug.log in the copy, debugLog() and
        // waitForLog() do not see lines left by an earlier run.
        if (relative == QLatin1String("catalogue") || relative.startsWith(QLatin1String("catalogue/"))
            || relative == QLatin1String("debug.log"))
            continue;
        const QString target = QDir(workDir()).filePath(relative);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // The iterator promises no order, and QFile::copy makes no folders, so the file's parent
        // is made here in case it has not come up yet.
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target)) {
            m_error = QStringLiteral("cannot copy ") + relative;
            return false;
        }
    }
    return true;
}

// Can be called repeatedly: after a success it returns at once. A second copy would fail, as
// QFile::copy does not overwrite, and would clash with files the test has put there.
bool ProgramRun::prepare()
{
    if (m_prepared)
        return true;
    if (!m_root.isValid() || !copyWorkFolder()) {
        // copyWorkFolder() may already have named the file it could not copy; the general message
        // is for the case where it left none.
        if (m_error.isEmpty())
            m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_prepared = true;
    return true;
}

bool ProgramRun::start(const QStringList& arguments)
{
    return launch(QStringLiteral(TESSALY_BUILD_DIR "/tessaly"), arguments);
}

// The argument files are written before launch() calls prepare(), so the temporary folder is
// checked here first.
bool ProgramRun::startWithBytes(const QList<QByteArray>& arguments)
{
    if (!m_root.isValid())
        return false;
    // A shell reads each argument's bytes from a file and replaces itself with the program.
    QString script = QStringLiteral("exec \"$0\"");
    // Two arguments give exec "$0" "$(cat '.../argument-0')" "$(cat '.../argument-1')". The double
    // quotes keep an argument with spaces in one piece.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString file = m_root.filePath(QStringLiteral("argument-%1").arg(i));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(arguments[i]) != arguments[i].size())
            return false;
        script += QStringLiteral(" \"$(cat '%1')\"").arg(file);
    }
    // With sh -c, the first word after the script becomes $0, here the program's path. Because of
    // exec the program keeps the shell's process id, so m_process's id and exit state are the
    // program's own.
    return launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(TESSALY_BUILD_DIR "/tessaly")});
}

bool ProgramRun::launch(const QString& program, const QStringList& arguments)
{
    if (!prepare())
        return false;
    m_process.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setEnvironment(QStringLiteral("TESSALY_SPLASH_SECONDS"), QStringLiteral("0"));
    // Mesa's driver keeps its allocations to the end of the process; Debian's web engine
    // frees with a mismatched delete inside its own library (the catalogue page).
    m_process.setEnvironment(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:new_delete_type_mismatch=0"));
    // Applied after the defaults above, so a test can replace one of them, ASAN_OPTIONS for
    // instance, through setEnvironment().
    for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
        m_process.setEnvironment(it.key(), it.value());
    m_process.setWorkingDirectory(workDir());
    // Nothing reads the program's output while the test drives it (a save prints the whole
    // house there): files never fill up the way pipes do.
    m_process.setStandardOutputFile(m_root.filePath(QStringLiteral("stdout.txt")));
    m_process.setStandardErrorFile(m_root.filePath(QStringLiteral("stderr.txt")));
    if (!m_process.start(program, arguments)) {
        m_error = QStringLiteral("the program did not start: ") + m_process.errorString();
        return false;
    }
    return true;
}

QString ProgramRun::xdotool(const QStringList& arguments) const
{
    return run(QStringLiteral("xdotool"), arguments).trimmed();
}

// Returns the first id when several windows match. The timeout counts the 250 ms pauses and not
// the time xdotool takes: 1000 allows four looks, at 0, 250, 500 and 750, and the real wait can be
// longer.
QString ProgramRun::waitForWindow(const QString& titleRegex, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 250) {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), titleRegex});
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).first().trimmed();
        // Waiting on the process (not sleeping) notices at once that it ended.
        if (!m_process.isRunning() || m_process.waitForFinished(250))
            return QString();
    }
    return QString();
}

QString ProgramRun::waitForMainWindow(int timeoutMs)
{
    return waitForWindow(QStringLiteral("^Tessaly "), timeoutMs);
}

QString ProgramRun::windowTitle(const QString& window) const
{
    return xdotool({QStringLiteral("getwindowname"), window});
}

// The key command names no window, so xdotool types into whatever has the focus. That is why the
// focus is set first, with --sync waiting until it has moved.
void ProgramRun::keyToWindow(const QString& window, const QString& keys) const
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), keys});
}

// Takes what follows the title's last space, so a design name that itself contains a space comes
// back as its last word.
QString ProgramRun::houseName(const QString& window) const
{
    return windowTitle(window).section(QLatin1Char(' '), -1);
}

bool ProgramRun::waitForHouseName(const QString& window, const QString& name, int timeoutMs) const
{
    return e2e::waitUntil([&] { return houseName(window) == name; }, timeoutMs);
}

bool ProgramRun::discardDesign(const QString& window, int timeoutMs)
{
    // The condition that is always false leaves the box as the one thing that can end the wait
    // successfully.
    return discardDesignIfAsked(window, [] { return false; }, timeoutMs);
}

// The box is looked for before `settled` is asked, so a box that is up gets answered even if
// `settled` already holds. The timeout applies to the box's coming and again to its going, so the
// call can take about twice as long.
bool ProgramRun::discardDesignIfAsked(const QString& window, const std::function<bool()>& settled, int timeoutMs)
{
    // The box is seen by the focus going to a visible window of its own: keys sent before
    // it has the focus would go to the main window.
    QString box;
    const bool done = e2e::waitUntil(
        [&] {
            const QString focus = xdotool({QStringLiteral("getwindowfocus")});
            if (!focus.isEmpty() && focus != window && visibleWindows().contains(focus)) {
                box = focus;
                return true;
            }
            return settled();
        },
        timeoutMs);
    if (!done)
        return false;
    // No box was seen, so `settled` ended the wait and there is nothing to answer.
    if (box.isEmpty())
        return true;
    // Shift+Tab steps back from the button with the focus to the one before it, and Space presses
    // that one.
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    return e2e::waitUntil([&] { return !visibleWindows().contains(box); }, timeoutMs);
}

QRect ProgramRun::windowGeometry(const QString& window) const
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    // xdotool prints one KEY=value per line, and the multiline option lets ^ and $ match at each
    // of them. "X=-5" gives -5; a missing key gives 0, so a failed query ends as an empty
    // rectangle at 0,0.
    auto value = [&shell](const char* key) {
        const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                    QRegularExpression::MultilineOption);
        return re.match(shell).captured(1).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

QImage ProgramRun::screenshot(const QString& name) const
{
    const QString folder = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // With the old file gone, a failed capture gives a null picture instead of the previous one
    // under the same name.
    QFile::remove(path);
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path);
}

// True means that the helper ended normally with code 0. It does not mean that the window has
// closed; a test that needs that waits for it separately.
bool ProgramRun::requestClose(const QString& window) const
{
    ChildProcess closer;
    return closer.start(QStringLiteral(TESSALY_BUILD_DIR "/tessaly-close-window"), {window})
        && closer.waitForFinished(10000) && closer.exitStatus() == ChildProcess::NormalExit && closer.exitCode() == 0;
}

namespace {

// Makes a pattern for this title alone: "Save?" becomes ^Save\?$, so the question mark is literal
// and a longer title containing the same words does not match.
QString exactTitle(const QString& title)
{
    return QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
}

} // namespace

// Returns as soon as the keys are sent. It does not wait for the dialog to close or for the file
// to be read or written, so the caller waits for the effect.
bool ProgramRun::answerFileDialog(const QString& title, const QString& path)
{
    const QString dialog = waitForWindow(exactTitle(title), 30000);
    if (dialog.isEmpty())
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), path});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    return true;
}

bool ProgramRun::acknowledge(const QString& title)
{
    const QString box = waitForWindow(exactTitle(title), 30000);
    if (box.isEmpty())
        return false;
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // Gone before the next key: the program takes the keys after it in order, once its
    // modal loop has ended.
    return waitForWindowGone(exactTitle(title), 60000);
}

// The empty name pattern matches any title, an empty one included. Skipping empty parts makes no
// output an empty list rather than a list holding one empty id.
QStringList ProgramRun::visibleWindows() const
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QString()})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// `known` has to be taken with visibleWindows() before the step that opens the window, or the new
// window may already be in it.
QString ProgramRun::waitForNewWindow(const QStringList& known, int timeoutMs) const
{
    QString found;
    e2e::waitUntil(
        [&] {
            for (const QString& id : visibleWindows()) {
                if (!known.contains(id.trimmed())) {
                    found = id.trimmed();
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool ProgramRun::waitForWindowGone(const QString& titleRegex, int timeoutMs) const
{
    return e2e::waitUntil(
        [&] {
            return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titleRegex})
                .isEmpty();
        },
        timeoutMs);
}

QString ProgramRun::debugLog() const
{
    QFile file(workDir() + QStringLiteral("/debug.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts from the start of the log, not from the call. To wait for one more occurrence, pass the
// count from before the step plus one.
bool ProgramRun::waitForLog(const QString& text, int count, int timeoutMs) const
{
    return e2e::waitUntil([&] { return debugLog().count(text) >= count; }, timeoutMs);
}

// `shows` can be called twice on one screenshot, so it should give the same answer both times. The
// clock is checked after the look, so even a timeout of 0 takes one screenshot, though a success
// needs at least two.
QImage ProgramRun::waitForPicture(const QString& name, const QRect& region,
                                  const std::function<bool(const QImage&)>& shows, int timeoutMs) const
{
    // Two looks at least 300 ms apart agree: the picture stands still.
    QImage last;
    bool lastShows = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QImage now = screenshot(name);
        const QRect r = region.intersected(now.rect());
        // Both looks must be accepted, not just the later one, and they must agree over the
        // region, so a picture caught in the middle of a change is not returned.
        if (!now.isNull() && lastShows && !last.isNull() && e2e::difference(last, now, r) < 0.5 && shows(now))
            return now;
        lastShows = !now.isNull() && shows(now);
        last = now;
        if (clock.hasExpired(timeoutMs))
            return QImage();
        QThread::msleep(300);
    }
}

QImage ProgramRun::settledScreenshot(const QString& name, const QRect& region, int timeoutMs) const
{
    return waitForPicture(name, region, [](const QImage&) { return true; }, timeoutMs);
}

// `before` must be taken before the step that causes the change. A null `before` is not accepted
// as a change, so the call then runs to its timeout and returns a null picture.
QImage ProgramRun::waitForChange(const QString& name, const QRect& region, const QImage& before, double threshold,
                                 int timeoutMs) const
{
    return waitForPicture(
        name, region,
        [&](const QImage& now) { return !before.isNull() && e2e::difference(before, now, region.intersected(now.rect())) > threshold; },
        timeoutMs);
}

std::string ProgramRun::missedStep(const QString& step) const
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                        : QStringLiteral("e2e");
    // A run of other characters becomes one hyphen, to suit a file name: "Ctrl+P opens the print
    // dialog" turns into "Ctrl-P-opens-the-print-dialog". The replacement works on a copy because
    // the message below still quotes the step as given.
    name += QLatin1Char('-') + QString(step).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")),
                                                     QStringLiteral("-")) +
            QStringLiteral("-did-not-take");
    screenshot(name);
    return QStringLiteral("the step \"%1\" did not take hold; the screen is in %2/test-images/%3.png")
        .arg(step, QStringLiteral(TESSALY_BUILD_DIR), name)
        .toStdString();
}

bool ProgramRun::waitForExit(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs);
}

QString ProgramRun::errorOutput()
{
    QFile file(m_root.filePath(QStringLiteral("stderr.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Picks out the lines that carry a sanitizer's marker; the stack frames between them are left out,
// and errorOutput() has the whole text.
QString ProgramRun::sanitizerReport()
{
    QStringList report;
    for (const QString& line : errorOutput().split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("AddressSanitizer")) || line.contains(QLatin1String("LeakSanitizer")) ||
            line.contains(QLatin1String("runtime error:")) || line.contains(QLatin1String("ThreadSanitizer")))
            report << line;
    }
    return report.join(QLatin1Char('\n'));
}

// Meant for once per run and before the program starts: QFile::copy refuses an existing target, so
// a second call returns false. The model is renamed after its folder, as in
// model/1100001/1100001.3DS, while the texture stays test.png.
bool installTestModels(ProgramRun& program)
{
    if (!program.prepare())
        return false;
    const QString work = program.workDir() + QLatin1Char('/');
    for (const char* id : {"1100001", "2200001", "3300001"}) {
        const QString folder = work + QStringLiteral("model/") + QLatin1String(id);
        QDir().mkpath(folder);
        if (!QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                         folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".3DS")) ||
            !QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), folder + QStringLiteral("/test.png")))
            return false;
    }
    return true;
}

// Installs the models itself, so calling installTestModels() beforehand, or this function twice,
// on the same run gives an empty path.
QString installTestHouse(ProgramRun& program, const QString& house)
{
    if (!installTestModels(program))
        return QString();
    const QString work = program.workDir() + QLatin1Char('/');
    QDir().mkpath(work + QStringLiteral("houses"));
    const QString path = work + QStringLiteral("houses/") + house;
    return QFile::copy(testpaths::testData(QStringLiteral("houses/") + house), path) ? path : QString();
}

// Samples every second pixel in both directions, about a quarter of the region. An empty region,
// or one wholly outside the picture, gives 0 for both values.
RegionStats regionStats(const QImage& image, const QRect& region)
{
    const QRect r = region.intersected(image.rect());
    double sum = 0.0, sumSq = 0.0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            sum += l;
            sumSq += l * l;
            ++n;
        }
    }
    RegionStats s;
    if (n == 0)
        return s;
    s.mean = sum / n;
    // The standard deviation, from the mean of the squares less the square of the mean. Samples
    // half 100 and half 110 give 11050 - 11025 = 25, so a spread of 5. On an even area rounding
    // can push the difference just below zero, which the maximum keeps out of the root.
    s.spread = std::sqrt(std::max(0.0, sumSq / n - s.mean * s.mean));
    return s;
}
