// The print preview shows the picture on the screen: a person cancels the print dialog, opens
// the preview of the new design from the file menu and sees the ground slab in the light grey
// of the view, not darker.
#include "DialogSteps.h"
#include "ProgramRun.h"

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

// The slab of the view: the light neutral grey pixels of the region, their count and middle.
struct Slab
{
    int count = 0;
    QPoint middle;
};
Slab slabIn(const QImage& view, const QRect& viewArea)
{
    long sx = 0, sy = 0;
    Slab slab;
    for (int y = viewArea.top(); y <= viewArea.bottom(); y += 2)
        for (int x = viewArea.left(); x <= viewArea.right(); x += 2) {
            const QRgb p = view.pixel(x, y);
            const bool neutral = std::abs(qRed(p) - qBlue(p)) < 16 && std::abs(qGreen(p) - qBlue(p)) < 16;
            if (neutral && qRed(p) > 150 && qRed(p) < 215)
                sx += x, sy += y, ++slab.count;
        }
    if (slab.count > 0)
        slab.middle = QPoint(int(sx / slab.count), int(sy / slab.count));
    return slab;
}

// The page's picture: what is neither the preview's grey, nor the white page, nor the page's
// shadow, inside `inside`; an empty rectangle when there is none.
QRect pictureOnPage(const QImage& shown, const QRect& inside)
{
    int left = inside.right(), right = inside.left(), top = inside.bottom(), bottom = inside.top();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (near(p, qRgb(160, 160, 164), 12) || near(p, qRgb(255, 255, 255), 12) || qGray(p) < 40)
                continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return left < right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

} // namespace

TEST(PrintPreview, ThePreviewedPageHasTheColoursOfTheView)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = e2e::waitForMainWindow(program, QStringLiteral("e2e-print-preview-start"));
    ASSERT_FALSE(window.isEmpty()) << program.missedStep(QStringLiteral("the window painted")) << "\n"
                                   << program.errorOutput().toStdString();
    const QRect frame = program.windowGeometry(window);
    // The new design's ground slab: the light neutral grey of the 3D view (right of the left
    // panel, below the tool bars); its middle and its colour there, once painted and still.
    const QRect viewArea(frame.x() + 400, frame.y() + 130, frame.width() - 420, frame.height() - 170);
    const QImage view = program.waitForPicture(QStringLiteral("e2e-print-preview-view"), viewArea,
                                               [&](const QImage& shot) { return slabIn(shot, viewArea).count > 500; });
    ASSERT_FALSE(view.isNull()) << "no slab in the view: " << program.missedStep(QStringLiteral("the slab painted"));
    const QPoint slabMiddle = slabIn(view, viewArea).middle;
    const QRgb slab = meanColour(view, QRect(slabMiddle - QPoint(3, 3), QSize(7, 7)));
    // Where the 3D view lies on the screen: the window's whole width (the left panel floats
    // over it) below the tool bars and tabs, above the status bar.
    const QRect glArea(frame.x(), frame.y() + 125, frame.width(), frame.height() - 125 - 21);

    // The person first thinks of printing at once (Ctrl+P) and cancels the print dialog.
    const QString print = e2e::openPrintDialog(program, window, QStringLiteral("^(打印|Print)$"));
    ASSERT_FALSE(print.isEmpty()) << program.missedStep(QStringLiteral("Ctrl+P opens the print dialog"));
    ASSERT_TRUE(e2e::closeWithEscape(program, print)) << program.missedStep(QStringLiteral("Escape cancels printing"));

    const QString preview = e2e::openPrintPreview(program, window, QStringLiteral("^(打印预览|Print Preview)$"));
    ASSERT_FALSE(preview.isEmpty()) << program.missedStep(QStringLiteral("the file menu opens the print preview"));
    const QRect dialog = program.windowGeometry(preview);
    // Below the preview's tool bar: the page, once its picture is drawn and stands still.
    const QRect inside = dialog.adjusted(0, 50, 0, 0);
    const QImage shown = program.waitForPicture(QStringLiteral("e2e-print-preview-page"), dialog, [&](const QImage& shot) {
        return pictureOnPage(shot, inside.intersected(shot.rect())).isValid();
    });
    ASSERT_FALSE(shown.isNull()) << "no picture on the previewed page: "
                                 << program.missedStep(QStringLiteral("the preview draws the page"));
    const QRect picture = pictureOnPage(shown, inside.intersected(shown.rect()));
    const int left = picture.left(), right = picture.right(), top = picture.top();
    // The picture keeps the view's proportions; below it come the caption and the page's shadow.
    const int bottom = top + (right - left) * glArea.height() / glArea.width();
    // The slab's middle on the page, where the view's is in the view.
    const double fx = double(slabMiddle.x() - glArea.left()) / glArea.width();
    const double fy = double(slabMiddle.y() - glArea.top()) / glArea.height();
    const QPoint onPage(left + int(fx * (right - left)), top + int(fy * (bottom - top)));
    const QRgb printed = meanColour(shown, QRect(onPage - QPoint(2, 2), QSize(5, 5)));
    EXPECT_TRUE(near(printed, slab, 14)) << "the slab is " << qRed(slab) << "," << qGreen(slab) << "," << qBlue(slab)
                                         << " on the screen and " << qRed(printed) << "," << qGreen(printed) << ","
                                         << qBlue(printed) << " on the previewed page at " << onPage.x() << ","
                                         << onPage.y();
    EXPECT_TRUE(e2e::closeWithEscape(program, preview)) << program.missedStep(QStringLiteral("Escape closes the preview"));
    EXPECT_EQ(program.sanitizerReport(), QString());
}
