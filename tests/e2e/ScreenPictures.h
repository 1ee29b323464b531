#pragma once
// Looking at screenshots of the running program: where a known picture shows, how much a
// region changed, and waiting for what a run leaves behind.
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace e2e {

// Polls `done` every quarter second until it holds or `timeoutMs` of the clock have passed
// (a budget against hanging, not a time the step should take).
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        if (done())
            return true;
        QThread::msleep(250);
    }
    return done();
}

inline QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Where `picture` shows inside `region` of the screen: the top-left corner of the best
// match (sum of colour differences over a sparse grid of the picture's opaque pixels), or
// an invalid point when nothing comes close. Only the picture's rows 6 to 39 (symbol and
// frame) are compared: the bar is lower than its tallest buttons and cuts their edges.
inline QPoint findPicture(const QImage& screen, const QImage& picture, const QRect& region, QString* why = nullptr)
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

// Where the view (plan or 3D) lies on the screen in a window whose frame is `frame`: below
// the bars, right of the catalogue panel, left of the mini-map.
inline QRect viewArea(const QRect& frame)
{
    return QRect(frame.x() + 440, frame.y() + 140, frame.width() - 440 - 280, frame.height() - 140 - 110);
}

// Mean absolute luminance difference of two screenshots over a region.
inline double difference(const QImage& a, const QImage& b, const QRect& region)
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

// The pixels of a region (within the image) that pass `test`, a predicate on a QRgb.
template <class Test>
int countPixels(const QImage& image, const QRect& region, Test test)
{
    int n = 0;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Pixels of a region whose red, green and blue all exceed `above`: the white (or nearly white)
// of walls in the plan, of a room's walls in the 3D views, of a panel.
inline int whitePixels(const QImage& image, const QRect& region, int above = 240)
{
    return countPixels(image, region,
                       [above](QRgb p) { return qRed(p) > above && qGreen(p) > above && qBlue(p) > above; });
}

// Whether the plan in `region` shows walls: the plan paints them white, and its grid (all an
// empty plan shows there) has no white at all. One pixel in two hundred is far below what a
// room's four walls cover.
inline bool showsPlanWalls(const QImage& image, const QRect& region)
{
    const QRect r = region.intersected(image.rect());
    return !r.isEmpty() && whitePixels(image, r, 249) * 200 >= r.width() * r.height();
}

// Pixels of a region in the plan's magenta of a piece of furniture without a plan picture.
inline int magentaPixels(const QImage& image, const QRect& region)
{
    return countPixels(image, region, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) > 200; });
}

} // namespace e2e
