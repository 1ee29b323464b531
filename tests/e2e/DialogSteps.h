#pragma once
// Steps a person takes with the program's window, menus and dialogs. Each waits for what the
// next one needs (a window shown, its picture standing still, a window gone), never for a
// fixed time, and reports with false a step that did not take hold, for the road to name it
// with ProgramRun::missedStep.
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace e2e {

inline QString exactTitle(const QString& title)
{
    return QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
}

inline QString number(int value)
{
    return QString::number(value);
}

// The menu bar and the top bar below it, where the first steps of a road click.
inline QRect barsOf(const QRect& frame)
{
    return QRect(frame.x(), frame.y(), std::min(frame.width(), 900), 100);
}

// The main window once it shows and its bars are painted (the top bar's pictures show) and
// stand still: its id, empty when that did not come within `timeoutMs`.
inline QString waitForMainWindow(ProgramRun& program, const QString& screenshotName, int timeoutMs = 120000)
{
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), timeoutMs);
    if (window.isEmpty())
        return QString();
    const QRect frame = program.windowGeometry(window);
    const QRect pictures(frame.x() + 4, frame.y() + 32, 560, 50);
    const QImage painted = program.waitForPicture(
        screenshotName, barsOf(frame), [&](const QImage& shot) { return regionStats(shot, pictures).spread > 8.0; },
        timeoutMs);
    return painted.isNull() ? QString() : window;
}

// Waits until the window of that id is no longer visible.
inline bool waitForWindowIdGone(const ProgramRun& program, const QString& id, int timeoutMs = 60000)
{
    return waitUntil([&] { return !program.visibleWindows().contains(id); }, timeoutMs);
}

// Gives `window` the keyboard and presses `keys` there.
inline void keyTo(ProgramRun& program, const QString& window, const QString& keys)
{
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), keys});
}

// Clicks at `at` once the X server has the pointer there.
inline void clickAt(ProgramRun& program, QPoint at)
{
    program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), number(at.x()), number(at.y())});
    program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Clicks at `at` and, once the pop-up the click opens shows (a menu, a list), presses Down
// `downs` times and Enter. False when no pop-up showed or it stayed open.
inline bool pickFromPopup(ProgramRun& program, QPoint at, int downs)
{
    const QStringList shown = program.visibleWindows();
    clickAt(program, at);
    const QString popup = program.waitForNewWindow(shown, 60000);
    if (popup.isEmpty())
        return false;
    for (int i = 0; i < downs; ++i)
        program.xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    return waitForWindowIdGone(program, popup);
}

// The file menu of the main window, opened with a click on its title (nothing is highlighted
// then); entry `index` (0 is "新建") picked with the keyboard.
inline bool pickFileMenuEntry(ProgramRun& program, const QString& window, int index)
{
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    return pickFromPopup(program, program.windowGeometry(window).topLeft() + QPoint(27, 14), index + 1);
}

// Types `path` into the file dialog of that title once it shows, and presses Enter. False when
// no such dialog showed or it did not go; `place` gets where it was on the screen.
inline bool answerFileDialog(ProgramRun& program, const QString& title, const QString& path, QRect* place = nullptr)
{
    const QString dialog = program.waitForWindow(exactTitle(title), 60000);
    if (dialog.isEmpty())
        return false;
    if (place)
        *place = program.windowGeometry(dialog);
    // The name field has the focus; whatever it holds is typed over.
    keyTo(program, dialog, QStringLiteral("ctrl+a"));
    program.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), path});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    return waitForWindowIdGone(program, dialog);
}

// The question whether to save the design on show ("取消" has the focus, "放弃保存" is one
// Shift+Tab away), which comes up as a window not among `shownBefore` (the visible windows
// before the step that asks): gives the design up. False when no question came or it stayed.
inline bool discardInSaveQuestion(ProgramRun& program, const QStringList& shownBefore)
{
    const QString question = program.waitForNewWindow(shownBefore, 60000);
    if (question.isEmpty())
        return false;
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
    program.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("space")});
    return waitForWindowIdGone(program, question);
}

// The same question answered with the mouse: "放弃保存" is the middle one of its three buttons
// along its foot, clicked once the question's picture stands still (saved as `screenshotName`).
inline bool discardInSaveQuestionWithTheMouse(ProgramRun& program, const QStringList& shownBefore,
                                              const QString& screenshotName)
{
    const QString question = program.waitForNewWindow(shownBefore, 60000);
    if (question.isEmpty())
        return false;
    const QRect place = program.windowGeometry(question);
    if (program.settledScreenshot(screenshotName, place).isNull())
        return false;
    clickAt(program, QPoint(place.center().x(), place.bottom() - 21));
    return waitForWindowIdGone(program, question);
}

// Presses Escape in `dialog` and waits until it is gone.
inline bool closeWithEscape(ProgramRun& program, const QString& dialog)
{
    keyTo(program, dialog, QStringLiteral("Escape"));
    return waitForWindowIdGone(program, dialog);
}

// Ctrl+P in the main window: the print dialog whose title matches `titleRegex`, empty when
// none showed.
inline QString openPrintDialog(ProgramRun& program, const QString& window, const QString& titleRegex)
{
    keyTo(program, window, QStringLiteral("ctrl+p"));
    return program.waitForWindow(titleRegex, 60000);
}

// The file menu's ninth entry: the print preview whose title matches `titleRegex`, empty when
// none showed.
inline QString openPrintPreview(ProgramRun& program, const QString& window, const QString& titleRegex)
{
    if (!pickFileMenuEntry(program, window, 8))
        return QString();
    return program.waitForWindow(titleRegex, 60000);
}

} // namespace e2e
