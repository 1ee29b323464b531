#include "ProgramRun.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Where `picture` shows inside `region` of the screen: the top-left corner of the best
// match (sum of colour differences over a sparse grid of the picture's opaque pixels), or
// an invalid point when nothing comes close. Only the picture's rows 6 to 39 (symbol and
// frame) are compared: the bar is lower than its tallest buttons and cuts their edges.
QPoint findPicture(const QImage& screen, const QImage& picture, const QRect& region, QString* why = nullptr)
{
    const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> grid;
    for (int py = 6; py < std::min(40, pic.height()); py += 3) {
        for (int px = 1; px < pic.width(); px += 3) {
            if (qAlpha(pic.pixel(px, py)) >= 250)
                grid << QPoint(px, py);
        }
    }
    const QRect r = region.intersected(screen.rect());
    long best = std::numeric_limits<long>::max();
    QPoint at;
    for (int y = r.top(); y + 40 <= r.bottom() + 1; ++y) {
        for (int x = r.left(); x + pic.width() <= r.right() + 1; ++x) {
            long sum = 0;
            for (int i = 0; i < grid.size() && sum < best; ++i) {
                const QRgb p = pic.pixel(grid[i]);
                const QRgb s = screen.pixel(x + grid[i].x(), y + grid[i].y());
                sum += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s));
            }
            if (sum < best) {
                best = sum;
                at = QPoint(x, y);
            }
        }
    }
    // On average less than 12 levels per channel off.
    if (grid.isEmpty() || best > long(grid.size()) * 36) {
        if (why)
            *why = QStringLiteral("best %1 at %2,%3 over %4 samples").arg(best).arg(at.x()).arg(at.y()).arg(grid.size());
        return QPoint();
    }
    return at;
}

// Mean absolute luminance difference of two screenshots over a region.
double difference(const QImage& a, const QImage& b, const QRect& region)
{
    double sum = 0.0;
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); y += 3) {
        for (int x = region.left(); x <= region.right(); x += 3) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qGray(p) - qGray(q));
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

} // namespace

// A person clicks the change-view button three times, looking at the view after each
// click, then switches the render mode to effect priority.
TEST(ViewCommands, TheViewButtonGoesThroughThreeViewsAndTheRenderButtonToTheEffectFrame)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    const QRect frame = program.windowGeometry(window);
    // The top bar lies under the 30 px tool bar; its buttons show the style's pictures.
    const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
    const QString style = program.workDir() + QStringLiteral("/style/Corvida/");
    const QImage viewPicture(style + QStringLiteral("shitu/ding.png"));
    const QImage renderPicture(style + QStringLiteral("xuanran/sudu.png"));
    // A loaded machine may take a while to lay the window out and paint it.
    QImage start;
    QPoint viewButton, renderButton;
    QString why;
    for (int waited = 0; waited < 60 && (viewButton.isNull() || renderButton.isNull()); ++waited) {
        QThread::sleep(1);
        start = program.screenshot(QStringLiteral("e2e-view-start-orbit"));
        ASSERT_FALSE(start.isNull());
        viewButton = findPicture(start, viewPicture, topBar, &why);
        renderButton = findPicture(start, renderPicture, topBar, &why);
    }
    ASSERT_FALSE(viewButton.isNull()) << "the change-view button is not on the screen: " << why.toStdString();
    ASSERT_FALSE(renderButton.isNull()) << "the render-mode button is not on the screen: " << why.toStdString();
    QThread::sleep(2);
    start = program.screenshot(QStringLiteral("e2e-view-start-orbit"));

    // The 3D view: below the bars, right of the catalogue panel, left of the mini-map.
    const QRect view(frame.x() + 440, frame.y() + 140, frame.width() - 440 - 280, frame.height() - 140 - 110);

    // Clicks a button and waits (a loaded machine may take its time) until the button's
    // picture and the view have changed, then lets the view paint a little longer.
    QImage last = start;
    auto clickAndWait = [&](QPoint topLeft, QSize size, const QString& name) {
        program.xdotool({QStringLiteral("mousemove"), QString::number(topLeft.x() + 30), QString::number(topLeft.y() + 25)});
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // Off the button again, so that its hover picture goes.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
        for (int waited = 0; waited < 60; ++waited) {
            QThread::sleep(1);
            const QImage now = program.screenshot(name);
            if (difference(last, now, QRect(topLeft, size)) > 2.0 && difference(last, now, view) > 1.0)
                break;
        }
        QThread::sleep(2);
        last = program.screenshot(name);
        return last;
    };

    // The view opens in the orbit view; the cycle goes on to the walk-through, the plan
    // view and the orbit view again.
    const char* names[] = {"e2e-view-1-walk-through", "e2e-view-2-plan", "e2e-view-3-orbit"};
    QList<QImage> views;
    for (const char* name : names) {
        views << clickAndWait(viewButton, QSize(60, 60), QString::fromLatin1(name));
        ASSERT_FALSE(views.last().isNull());
    }
    const double walkVsPlan = difference(views[0], views[1], view);
    const double planVsOrbit = difference(views[1], views[2], view);
    const double walkVsOrbit = difference(views[0], views[2], view);
    EXPECT_GT(walkVsPlan, 4.0);
    EXPECT_GT(planVsOrbit, 4.0);
    EXPECT_GT(walkVsOrbit, 4.0);
    // Back where it started: the orbit view again.
    EXPECT_LT(difference(start, views[2], view), walkVsOrbit);
    // The change-view button shows each mode's picture: three different buttons.
    const QRect button(viewButton, QSize(60, 60));
    EXPECT_GT(difference(views[0], views[1], button), 2.0);
    EXPECT_GT(difference(views[1], views[2], button), 2.0);

    // Effect priority with shadows: the effect frame lights the ground per pixel.
    const QImage effect = clickAndWait(renderButton, QSize(60, 53), QStringLiteral("e2e-view-4-effect-mode"));
    ASSERT_FALSE(effect.isNull());
    EXPECT_GT(difference(views[2], effect, view), 2.0) << "the effect frame looks like the fast one";
    EXPECT_GT(difference(views[2], effect, QRect(renderButton, QSize(60, 53))), 2.0) << "the render button kept its picture";

    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    QFile log(program.workDir() + QStringLiteral("/debug.log"));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("Critical: "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Fatal: "))) << text.toStdString();
    }
}
