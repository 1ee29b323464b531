// The print preview shows the picture on the screen: a person cancels the print dialog, opens
// the preview of the new design from the file menu and sees the ground slab in the light grey
// of the view, not darker.
#include "ProgramRun.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(PrintPreview, ThePreviewedPageHasTheColoursOfTheView)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    QThread::sleep(3);
    const QRect frame = program.windowGeometry(window);
    // The new design's ground slab: the light neutral grey of the 3D view (right of the left
    // panel, below the tool bars).
    const QImage view = program.screenshot(QStringLiteral("e2e-print-preview-view"));
    const QRect viewArea(frame.x() + 400, frame.y() + 130, frame.width() - 420, frame.height() - 170);
    long sums[3] = {0, 0, 0}, count = 0;
    for (int y = viewArea.top(); y <= viewArea.bottom(); y += 2)
        for (int x = viewArea.left(); x <= viewArea.right(); x += 2) {
            const QRgb p = view.pixel(x, y);
            const bool neutral = std::abs(qRed(p) - qBlue(p)) < 16 && std::abs(qGreen(p) - qBlue(p)) < 16;
            if (neutral && qRed(p) > 150 && qRed(p) < 215) {
                sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p), ++count;
            }
        }
    ASSERT_GT(count, 500) << "no slab in the view";
    const QRgb slab = qRgb(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));

    // The person first thinks of printing at once (Ctrl+P) and cancels the print dialog.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")});
    const QString print = program.waitForWindow(QStringLiteral("^(打印|Print)$"), 30000);
    ASSERT_FALSE(print.isEmpty()) << "no print dialog";
    QThread::msleep(800);
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), print});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QThread::msleep(800);

    // The file menu's ninth entry: the print preview.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 27), QString::number(frame.y() + 14),
                     QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);
    for (int i = 0; i < 9; ++i)
        program.xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QString preview = program.waitForWindow(QStringLiteral("^(打印预览|Print Preview)$"), 30000);
    ASSERT_FALSE(preview.isEmpty()) << "no print preview";
    QThread::msleep(1500);
    const QImage shown = program.screenshot(QStringLiteral("e2e-print-preview-page"));
    const QRect dialog = program.windowGeometry(preview);

    // The slab's colour on the previewed page: a patch of the page in the view's slab colour.
    int slabPixels = 0;
    const QRect inside = dialog.intersected(shown.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            slabPixels += near(shown.pixel(x, y), slab, 8) ? 1 : 0;
    EXPECT_GT(slabPixels, 2000) << "the page shows no slab in the view's colour " << qRed(slab) << ","
                                << qGreen(slab) << "," << qBlue(slab);
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(program.sanitizerReport(), QString());
}
