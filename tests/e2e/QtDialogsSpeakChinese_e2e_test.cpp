// Qt's own dialogs in the program speak its language: a person prints with Ctrl+P and opens
// the print preview from the file menu; both dialogs carry Qt's own titles and controls,
// which must be Chinese like the rest of the program.
#include "ProgramRun.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

// The visible window with exactly this title, waiting a little; empty when none.
QString shown(ProgramRun& program, const QString& title, int timeoutMs)
{
    return program.waitForWindow(QLatin1Char('^') + title + QLatin1Char('$'), timeoutMs);
}

} // namespace

TEST(QtDialogsSpeakChinese, ThePrintDialogAndThePrintPreviewHaveChineseTitles)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    QThread::sleep(2);

    // Ctrl+P: Qt's print dialog.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")});
    const QString print = shown(program, QStringLiteral("打印"), 30000);
    if (print.isEmpty()) {
        EXPECT_TRUE(shown(program, QStringLiteral("Print"), 1000).isEmpty()) << "the print dialog speaks English";
        FAIL() << "no print dialog titled 打印";
    }
    QThread::msleep(800);
    program.screenshot(QStringLiteral("e2e-qt-print-dialog"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), print});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QThread::msleep(800);

    // The file menu's ninth entry: the print preview.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const QRect frame = program.windowGeometry(window);
    program.xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 27), QString::number(frame.y() + 14),
                     QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);
    for (int i = 0; i < 9; ++i)
        program.xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString preview = shown(program, QStringLiteral("打印预览"), 30000);
    if (preview.isEmpty()) {
        EXPECT_TRUE(shown(program, QStringLiteral("Print Preview"), 1000).isEmpty())
            << "the print preview speaks English";
        FAIL() << "no print preview titled 打印预览";
    }
    QThread::msleep(1500);
    program.screenshot(QStringLiteral("e2e-qt-print-preview"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(program.sanitizerReport(), QString());
}
