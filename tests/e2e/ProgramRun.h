#pragma once
#include "support/ChildProcess.h"

#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

// One run of the built program as a person starts it: in a fresh working folder (a copy
// of the assembled one, "work" inside a temporary folder, so that the folders one level
// up land in the temporary folder too) on the test display, driven with xdotool.
// Screenshots go to <build>/test-images/.
class ProgramRun
{
public:
    ProgramRun();
    ~ProgramRun();

    // False (with the reason in error()) when the folder cannot be made or the program
    // does not start. The arguments go to the program.
    bool start(const QStringList& arguments = QStringList());
    // Makes the working folder (start() does it when this was not called), so that a test
    // can put files in it that the program reads at start.
    bool prepare();
    // The same with arguments given as bytes, passed on unchanged (names that are not UTF-8,
    // which would otherwise be turned into UTF-8).
    bool startWithBytes(const QList<QByteArray>& arguments);
    // A variable of the program's environment (before start()).
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }
    // The id of the visible window whose title matches `titleRegex`, waiting up to
    // `timeoutMs`; empty when none appeared.
    QString waitForWindow(const QString& titleRegex, int timeoutMs);
    // The main window ("Tessaly ..."), waited for as long as a loaded machine may take to
    // show it; empty when it did not show.
    QString waitForMainWindow(int timeoutMs = 180000);
    QString windowTitle(const QString& window) const;
    // Keys to the window (there is no window manager to give it the focus).
    void keyToWindow(const QString& window, const QString& keys) const;
    // The open design's name: the last word of the main window's title.
    QString houseName(const QString& window) const;
    // Waits until the main window's title names the design `name`.
    bool waitForHouseName(const QString& window, const QString& name, int timeoutMs = 120000) const;
    // The question whether to save the design ("保存", "取消", "放弃保存", "取消" with the
    // focus) as the window asks it when it has the focus: waits for a box to take the focus
    // from `window` and
    // gives the design up, then waits for the box to go. False when no box came within
    // `timeoutMs`.
    bool discardDesign(const QString& window, int timeoutMs = 60000);
    // The same where the question may not come: waits until `settled` holds without it (the
    // design was not changed) or the box shows and is answered; false when neither came.
    bool discardDesignIfAsked(const QString& window, const std::function<bool()>& settled, int timeoutMs = 60000);
    // The window's place on the screen.
    QRect windowGeometry(const QString& window) const;
    // The whole screen, saved as <build>/test-images/<name>.png.
    QImage screenshot(const QString& name) const;
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool requestClose(const QString& window) const;
    // Runs xdotool with the arguments; its standard output.
    QString xdotool(const QStringList& arguments) const;

    // The ids of the visible windows on the display.
    QStringList visibleWindows() const;
    // Waits for a visible window that is not among `known` (a box whose title is empty, say);
    // its id, empty when none came within `timeoutMs`.
    QString waitForNewWindow(const QStringList& known, int timeoutMs = 60000) const;
    // Waits until no visible window's title matches `titleRegex`; false when one still shows
    // after `timeoutMs`.
    bool waitForWindowGone(const QString& titleRegex, int timeoutMs = 30000) const;
    // The program's debug log (debug.log in its working folder) as it stands.
    QString debugLog() const;
    // Waits until the debug log holds at least `count` occurrences of `text`; false when it
    // does not after `timeoutMs`.
    bool waitForLog(const QString& text, int count, int timeoutMs = 60000) const;
    // Waits until the screen shows what `shows` looks for and `region` stands still there:
    // a screenshot that `shows` accepts and the next one agreeing with it over the region (a
    // mean luminance difference under 0.5). Returns that screenshot, saved as
    // <build>/test-images/<name>.png; a null picture when it did not come within `timeoutMs`
    // (the last screenshot stays saved, to look at). A step's picture is waited for by what
    // it must show (changed from before the step, say), never by a fixed time.
    QImage waitForPicture(const QString& name, const QRect& region, const std::function<bool(const QImage&)>& shows,
                          int timeoutMs = 60000) const;
    // The same for any picture that stands still (one already there, as after startup).
    QImage settledScreenshot(const QString& name, const QRect& region, int timeoutMs = 60000) const;
    // Waits for a picture of `region` that differs from `before` there (a mean luminance
    // difference over `threshold`) and then stands still.
    QImage waitForChange(const QString& name, const QRect& region, const QImage& before, double threshold = 1.0,
                         int timeoutMs = 60000) const;
    // A step of the road that did not take hold: saves the screen as
    // <build>/test-images/<test>-<step>-did-not-take.png and returns a line for the failure
    // message naming the step and the picture.
    std::string missedStep(const QString& step) const;

    // Types a path into the file dialog of that title and presses Enter; false when no such
    // dialog showed.
    bool answerFileDialog(const QString& title, const QString& path);
    // Closes the one-button box of that title with Enter and waits until it is gone; false
    // when no such box showed.
    bool acknowledge(const QString& title);

    bool waitForExit(int timeoutMs);
    int exitCode() const { return m_process.exitCode(); }
    ChildProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    // Everything the program printed on standard error so far.
    QString errorOutput();
    // The running program's process (its limits can be changed while it runs).
    pid_t processId() const { return m_process.processId(); }
    // Lines of a sanitizer's report in the error output, empty when there are none.
    QString sanitizerReport();

    QString rootDir() const { return m_root.path(); }
    QString workDir() const { return m_root.filePath(QStringLiteral("work")); }
    QString error() const { return m_error; }

private:
    bool copyWorkFolder();
    bool launch(const QString& program, const QStringList& arguments);

    QTemporaryDir m_root;
    ChildProcess m_process;
    QMap<QString, QString> m_environment;
    QString m_error;
    bool m_prepared = false;
};

// Puts the test houses' models (the textured cube under the product numbers 1100001,
// 2200001 and 3300001) into the run's model folder, and the test house `house` of
// tests/data/houses into its "houses" folder; the house file's path, empty on failure.
QString installTestHouse(ProgramRun& program, const QString& house);
// Only the models: the textured cube under the test houses' product numbers; false on failure.
bool installTestModels(ProgramRun& program);

// Mean and spread of the luminance over a region of a picture.
struct RegionStats
{
    double mean = 0.0;
    double spread = 0.0;
};
RegionStats regionStats(const QImage& image, const QRect& region);
