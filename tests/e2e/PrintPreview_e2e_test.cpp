// The print preview shows the picture on the screen: a person cancels the print dialog, opens
// the preview of the new design from the file menu and sees the ground slab in the light grey
// of the view, not darker.
#include "ProgramRun.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QRgb meanColour(const QImage& image, const QRect& region)
{
    long r = 0, g = 0, b = 0, n = 0;
    const QRect inside = region.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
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
    // The new design's ground slab: the light neutral grey of the 3D view (right of the left
    // panel, below the tool bars); its middle and its colour there.
    const QImage view = program.screenshot(QStringLiteral("e2e-print-preview-view"));
    const QRect viewArea(frame.x() + 400, frame.y() + 130, frame.width() - 420, frame.height() - 170);
    long sx = 0, sy = 0, count = 0;
    for (int y = viewArea.top(); y <= viewArea.bottom(); y += 2)
        for (int x = viewArea.left(); x <= viewArea.right(); x += 2) {
            const QRgb p = view.pixel(x, y);
            const bool neutral = std::abs(qRed(p) - qBlue(p)) < 16 && std::abs(qGreen(p) - qBlue(p)) < 16;
            if (neutral && qRed(p) > 150 && qRed(p) < 215)
                sx += x, sy += y, ++count;
        }
    ASSERT_GT(count, 500) << "no slab in the view";
    const QPoint slabMiddle(int(sx / count), int(sy / count));
    const QRgb slab = meanColour(view, QRect(slabMiddle - QPoint(3, 3), QSize(7, 7)));
    // Where the 3D view lies on the screen: the window's whole width (the left panel floats
    // over it) below the tool bars and tabs, above the status bar.
    const QRect glArea(frame.x(), frame.y() + 125, frame.width(), frame.height() - 125 - 21);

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

    // The page's picture: what is neither the preview's grey, nor the white page, nor the
    // page's shadow, below the preview's tool bar.
    const QRect inside = dialog.adjusted(0, 50, 0, 0).intersected(shown.rect());
    int left = inside.right(), right = inside.left(), top = inside.bottom(), bottom = inside.top();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (near(p, qRgb(160, 160, 164), 12) || near(p, qRgb(255, 255, 255), 12) || qGray(p) < 40)
                continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right) << "no picture on the previewed page";
    // The picture keeps the view's proportions; below it come the caption and the page's shadow.
    bottom = top + (right - left) * glArea.height() / glArea.width();
    // The slab's middle on the page, where the view's is in the view.
    const double fx = double(slabMiddle.x() - glArea.left()) / glArea.width();
    const double fy = double(slabMiddle.y() - glArea.top()) / glArea.height();
    const QPoint onPage(left + int(fx * (right - left)), top + int(fy * (bottom - top)));
    const QRgb printed = meanColour(shown, QRect(onPage - QPoint(2, 2), QSize(5, 5)));
    EXPECT_TRUE(near(printed, slab, 14)) << "the slab is " << qRed(slab) << "," << qGreen(slab) << "," << qBlue(slab)
                                         << " on the screen and " << qRed(printed) << "," << qGreen(printed) << ","
                                         << qBlue(printed) << " on the previewed page at " << onPage.x() << ","
                                         << onPage.y();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), preview});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(program.sanitizerReport(), QString());
}
