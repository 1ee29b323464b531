// Qt's own dialogs in the program speak its language: a person prints with Ctrl+P and opens
// the print preview from the file menu; both dialogs carry Qt's own titles and controls,
// which must be Chinese like the rest of the program.
#include "DialogSteps.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

TEST(QtDialogsSpeakChinese, ThePrintDialogAndThePrintPreviewHaveChineseTitles)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = e2e::waitForMainWindow(program, QStringLiteral("e2e-qt-dialogs-start"));
    ASSERT_FALSE(window.isEmpty()) << program.missedStep(QStringLiteral("the window painted")) << "\n"
                                   << program.errorOutput().toStdString();

    // Ctrl+P: Qt's print dialog, in either language; its title must be the Chinese one.
    const QString print = e2e::openPrintDialog(program, window, QStringLiteral("^(打印|Print)$"));
    ASSERT_FALSE(print.isEmpty()) << program.missedStep(QStringLiteral("Ctrl+P opens the print dialog"));
    EXPECT_EQ(program.windowTitle(print), QStringLiteral("打印")) << "the print dialog speaks English";
    const QRect printPlace = program.windowGeometry(print);
    EXPECT_FALSE(program.settledScreenshot(QStringLiteral("e2e-qt-print-dialog"), printPlace).isNull())
        << program.missedStep(QStringLiteral("the print dialog painted"));
    ASSERT_TRUE(e2e::closeWithEscape(program, print)) << program.missedStep(QStringLiteral("Escape cancels printing"));

    // The file menu's ninth entry: the print preview.
    const QString preview = e2e::openPrintPreview(program, window, QStringLiteral("^(打印预览|Print Preview)$"));
    ASSERT_FALSE(preview.isEmpty()) << program.missedStep(QStringLiteral("the file menu opens the print preview"));
    EXPECT_EQ(program.windowTitle(preview), QStringLiteral("打印预览")) << "the print preview speaks English";
    EXPECT_FALSE(program.settledScreenshot(QStringLiteral("e2e-qt-print-preview"), program.windowGeometry(preview)).isNull())
        << program.missedStep(QStringLiteral("the print preview painted"));
    EXPECT_TRUE(e2e::closeWithEscape(program, preview)) << program.missedStep(QStringLiteral("Escape closes the preview"));
    EXPECT_EQ(program.sanitizerReport(), QString());
}
