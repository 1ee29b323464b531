// The print preview shows the picture on the screen: a person opens the preview of the new
// design from the file menu and sees the ground slab in the light grey of the view, not darker.
#include "ProgramRun.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QRgb meanColour(const QImage& image, const QRect& region)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n ? qRgb(int(r / n), int(g / n), int(b / n)) : 0;
}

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
    // The new design's ground slab lies under the middle of the 3D view.
    const QImage view = program.screenshot(QStringLiteral("e2e-print-preview-view"));
    const QPoint middle(frame.x() + 334 + (frame.width() - 334) / 2, frame.y() + 108 + (frame.height() - 150) / 2);
    const QRgb slab = meanColour(view, QRect(middle - QPoint(3, 3), QSize(7, 7)));
    ASSERT_GT(qGray(slab), 150) << "no light slab in the middle of the view";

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
