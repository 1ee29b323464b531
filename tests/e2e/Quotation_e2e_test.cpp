#include "FakeOpener.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// A person opens the quotation from the top bar, looks at it, exports it and gets the
// workbook opened; closing the main window takes the quotation along.
TEST(QuotationRun, TheQuotationButtonOpensTheReportAndItsExportIsOpened)
{
    FakeOpener opener;
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    const QRect frame = program.windowGeometry(window);
    // The top bar laid out and painted: its pictures show and stand still.
    const QRect topBar(frame.x() + 4, frame.y() + 32, 560, 50);
    ASSERT_FALSE(program
                     .waitForPicture(QStringLiteral("e2e-quotation-start"), topBar,
                                     [&](const QImage& shot) { return regionStats(shot, topBar).spread > 8.0; }, 120000)
                     .isNull())
        << program.missedStep(QStringLiteral("the top bar painted"));

    // The quotation button: the tenth picture of the top bar.
    const QPoint button(frame.x() + 575, frame.y() + 61);
    program.xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
    const QString report = program.waitForWindow(QStringLiteral("^报价清单$"), 60000);
    ASSERT_FALSE(report.isEmpty()) << program.missedStep(QStringLiteral("the quotation button opens the report"))
                                   << "\nthe program said:\n" << program.errorOutput().toStdString();
    const QRect box = program.windowGeometry(report);
    EXPECT_EQ(box.size(), QSize(800, 600));
    // Tabs and header row at the top of the window: not one colour, once painted.
    const QRect header(box.x() + 10, box.y() + 10, box.width() - 20, 60);
    const QImage shot = program.waitForPicture(QStringLiteral("e2e-quotation"), box, [&](const QImage& now) {
        return regionStats(now, header).spread > 8.0;
    });
    ASSERT_FALSE(shot.isNull()) << program.missedStep(QStringLiteral("the report painted its tabs and header"));

    // "导出EXCEL": the button in the lower right corner.
    program.xdotool({QStringLiteral("mousemove"), QString::number(box.x() + box.width() - 60),
                     QString::number(box.y() + box.height() - 35), QStringLiteral("click"), QStringLiteral("1")});
    QStringList opened;
    e2e::waitUntil([&] { return !(opened = opener.opened()).isEmpty(); }, 60000);
    ASSERT_EQ(opened.size(), 1) << program.missedStep(QStringLiteral("the export opens the workbook"))
                                << "\nthe program said:\n"
                                << program.errorOutput().toStdString();
    const QUrl url = QUrl::fromEncoded(opened.first().toUtf8());
    ASSERT_TRUE(url.isLocalFile()) << opened.first().toStdString();
    const QFileInfo file(url.toLocalFile());
    EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
    EXPECT_EQ(file.absolutePath(), QFileInfo(program.workDir() + QStringLiteral("/Export")).canonicalFilePath());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("报价清单 ")));
    program.screenshot(QStringLiteral("e2e-quotation-exported"));

    // The new design has empty bills: two sheets with their header rows only.
    QString error;
    const QList<xlsxreader::Sheet> sheets = xlsxreader::read(file.filePath(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, QStringLiteral("材料清单"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("家具清单"));
    EXPECT_EQ(sheets[0].value(1, 1).toString(), QStringLiteral("名称"));
    EXPECT_EQ(sheets[0].value(1, 12).toString(), QStringLiteral("总价"));
    EXPECT_EQ(sheets[1].value(1, 11).toString(), QStringLiteral("总价"));
    EXPECT_EQ(sheets[0].lastRow(), 1);
    EXPECT_EQ(sheets[1].lastRow(), 1);

    // Closing the main window ends the program, quotation and all.
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitStatus(), ChildProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    QFile log(program.workDir() + QStringLiteral("/debug.log"));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("Critical: "))) << text.toStdString();
    }
}
