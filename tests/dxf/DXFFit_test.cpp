// Fitting a drawing into a widget rectangle, zooming, and painting the entities with a painter.
#include "DxfFixtures.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFCircle.h"
#include "dxf/DXFLine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

using namespace dxftest;

namespace {

DXFExtents box(double top, double left, double bottom, double right)
{
    DXFExtents e;
    e.top = top;
    e.left = left;
    e.bottom = bottom;
    e.right = right;
    return e;
}

void fitAll(DXFDocument& doc, const DXFReader& reader, QRect rect)
{
    const DXFExtents extents = reader.computeExtents();
    for (const auto& e : doc.getEntities())
        e->setViewport(rect, extents);
}

QImage paintAll(DXFDocument& doc, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    for (const auto& e : doc.getEntities())
        e->paint(&painter);
    painter.end();
    return image;
}

bool dark(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return false;
    return qGray(image.pixel(x, y)) < 128;
}

// Dark within one pixel of the point (the painter rounds).
bool darkNear(const QImage& image, double x, double y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dark(image, int(std::lround(x)) + dx, int(std::lround(y)) + dy))
                return true;
        }
    }
    return false;
}

} // namespace

TEST(DXFFit, DrawingFillsTheRectangleLessTheMarginAndIsCentred)
{
    const struct {
        const char* name;
        DXFExtents extents;
        QRect rect;
    } cases[] = {
        {"taller than wide", box(380, 0, 0, 400), QRect(0, 0, 601, 401)},
        {"wider than tall", box(50, -1000, -50, 1000), QRect(10, 20, 401, 401)},
        {"offset rectangle", box(4500, 0, 0, 6700), QRect(200, 100, 801, 501)},
        {"all lines vertical", box(300, 400, 0, 400), QRect(0, 0, 501, 401)},
        {"all lines horizontal", box(10, -20, 10, 20), QRect(0, 0, 301, 401)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFLine e(0, 0);
        e.setViewport(c.rect, c.extents);
        ASSERT_TRUE(std::isfinite(e.getScale()));
        ASSERT_GT(e.getScale(), 0);
        const double left = e.mapX(c.extents.left) - c.rect.left();
        const double right = c.rect.right() - e.mapX(c.extents.right);
        const double top = e.mapY(c.extents.top) - c.rect.top();
        const double bottom = c.rect.bottom() - e.mapY(c.extents.bottom);
        // Centred in both directions, 10 pixels from the edges in the tighter one (each end
        // truncated toward the window's edge, so up to two pixels apart).
        EXPECT_NEAR(left, right, 2.5);
        EXPECT_NEAR(top, bottom, 2.5);
        EXPECT_GE(std::min(left, top), 9);
        EXPECT_NEAR(std::min(left, top), 10, 1.5);
        // The view keeps the rectangle and a window that spans it.
        const DXFView v = e.getViewRecord();
        EXPECT_EQ(v.left, c.rect.left());
        EXPECT_EQ(v.right, c.rect.right());
        EXPECT_EQ(v.top, c.rect.top());
        EXPECT_EQ(v.bottom, c.rect.bottom());
        EXPECT_NEAR((v.rightX - v.leftX) * 20 * e.getScale(), c.rect.right() - c.rect.left(), 1e-6);
        EXPECT_NEAR((v.topY - v.bottomY) * 20 * e.getScale(), c.rect.bottom() - c.rect.top(), 1e-6);
    }
}

TEST(DXFFit, DegenerateDrawingsAndRectanglesGiveAUsableView)
{
    const struct {
        const char* name;
        DXFExtents extents;
        QRect rect;
    } cases[] = {
        {"single point", box(5, 5, 5, 5), QRect(0, 0, 201, 101)},
        {"rectangle within the margin", box(10, 0, 0, 10), QRect(0, 0, 11, 6)},
        {"empty rectangle", box(10, 0, 0, 10), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFLine e(0, 0);
        e.setViewport(c.rect, c.extents);
        EXPECT_TRUE(std::isfinite(e.getScale()));
        EXPECT_GT(e.getScale(), 0);
        const DXFView v = e.getViewRecord();
        EXPECT_TRUE(std::isfinite(v.leftX) && std::isfinite(v.rightX) && std::isfinite(v.topY)
                    && std::isfinite(v.bottomY));
    }
    // A single point lands in the middle.
    DXFLine point(0, 0);
    point.setViewport(QRect(0, 0, 201, 101), box(5, 5, 5, 5));
    EXPECT_NEAR(point.mapX(5), 100, 1);
    EXPECT_NEAR(point.mapY(5), 50, 1);
}

TEST(DXFFit, TheExtentsOfNoDrawingChangeNothing)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    DXFLine e(0, 0);
    e.setViewport(QRect(0, 0, 101, 101), box(10, 0, 0, 10));
    const DXFView before = e.getViewRecord();
    const double scale = e.getScale();
    e.setViewport(reader.computeExtents(), QRect(0, 0, 500, 500));
    e.setViewport(QRect(0, 0, 500, 500), box(DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX));
    const DXFView after = e.getViewRecord();
    EXPECT_EQ(e.getScale(), scale);
    EXPECT_EQ(after.leftX, before.leftX);
    EXPECT_EQ(after.topY, before.topY);
    EXPECT_EQ(after.right, before.right);
}

TEST(DXFFit, ZoomKeepsThePointUnderTheCentre)
{
    DXFLine e(0, 0);
    const QRect rect(0, 0, 401, 301);
    e.setViewport(rect, box(100, 0, 0, 100));
    const DXFView fitted = e.getViewRecord();
    // The drawing point under the rectangle's centre.
    const double cx = fitted.leftX + 200 / (e.getScale() * 20);
    const double cy = fitted.bottomY + 150 / (e.getScale() * 20);
    for (double factor : {1.5, 1.5, 1 / 1.5, 1 / 1.5, 1 / 1.5, 10.0}) {
        SCOPED_TRACE(factor);
        e.setScale(e.getScale() * factor);
        EXPECT_NEAR(e.mapXExact(cx), 200, 1);
        EXPECT_NEAR(e.mapYExact(cy), 150, 1);
        const DXFView v = e.getViewRecord();
        EXPECT_NEAR((v.rightX - v.leftX) * 20 * e.getScale(), 400, 1e-6);
    }
    // Scales that are no positive number, or so small that the window cannot be measured, are
    // refused.
    const double kept = e.getScale();
    for (double bad : {0.0, -1.0, double(INFINITY), double(NAN), 1e-320}) {
        e.setScale(bad);
        EXPECT_EQ(e.getScale(), kept);
    }
}

TEST(DXFPaint, LinesCirclesAndArcsLandWhereTheViewPutsThem)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, fixture("hand_plan.dxf")));
    const QSize size(421, 401);
    fitAll(doc, reader, QRect(QPoint(0, 0), size - QSize(1, 1)));
    const QImage image = paintAll(doc, size);
    const DXFMeta& view = *doc.getEntities()[0];
    const auto px = [&](double x) { return view.mapXExact(x); };
    const auto py = [&](double y) { return view.mapYExact(y); };

    // The bottom wall from (0, 0) to (400, 0) and the right wall from (400, 0) to (400, 300).
    for (double t : {0.1, 0.5, 0.9}) {
        EXPECT_TRUE(darkNear(image, px(400 * t), py(0)));
        EXPECT_TRUE(darkNear(image, px(400), py(300 * t)));
    }
    // The circle: its rim, not its centre.
    EXPECT_TRUE(darkNear(image, px(200), py(200)));
    EXPECT_TRUE(darkNear(image, px(250), py(150)));
    EXPECT_FALSE(dark(image, int(px(200)), int(py(150))));
    // The arc from 90 to 180 degrees about (400, 300), radius 80: the upper left quarter only.
    const double k = 80 / std::sqrt(2.0);
    EXPECT_TRUE(darkNear(image, px(400 - k), py(300 + k)));
    EXPECT_FALSE(darkNear(image, px(400 + k), py(300 - k)));
    EXPECT_FALSE(darkNear(image, px(400 + k), py(300 + k)));

    // The lines' screen boxes and points come from this paint.
    auto& wall = static_cast<DXFLine&>(*doc.getEntities()[3]);
    QPoint a, b;
    wall.getScreenPoints(a, b);
    EXPECT_EQ(a, QPoint(view.mapX(400), view.mapY(0)));
    EXPECT_EQ(b, QPoint(view.mapX(400), view.mapY(300)));
    int maxY, minY, minX, maxX;
    wall.getScreenBounds(maxY, minY, minX, maxX);
    EXPECT_EQ(maxY, a.y());
    EXPECT_EQ(minY, b.y());
    EXPECT_EQ(minX, a.x());
    EXPECT_EQ(maxX, a.x());
}

TEST(DXFPaint, ArcAcrossZeroDegreesIsDrawnCounterClockwise)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, "  0\nSECTION\n  2\nENTITIES\n  0\nARC\n 10\n0\n 20\n0\n 40\n100\n"
                                    " 50\n300\n 51\n60\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n100\n"
                                    "  0\nENDSEC\n  0\nEOF\n"));
    const QSize size(301, 301);
    fitAll(doc, reader, QRect(QPoint(0, 0), size - QSize(1, 1)));
    doc.getEntities().pop_back(); // the circle gave the extents of the whole turn
    const QImage image = paintAll(doc, size);
    const DXFMeta& arc = *doc.getEntities()[0];
    const auto at = [&](double degrees) {
        const double r = degrees * M_PI / 180;
        return darkNear(image, arc.mapXExact(100 * std::cos(r)), arc.mapYExact(100 * std::sin(r)));
    };
    // From 300 through 0 to 60 degrees; nothing on the left side.
    for (double d : {310.0, 0.0, 30.0, 50.0})
        EXPECT_TRUE(at(d)) << d;
    for (double d : {90.0, 180.0, 250.0})
        EXPECT_FALSE(at(d)) << d;
}

TEST(DXFPaint, FarAwayAndHugeGeometryIsClippedOrLeftOut)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, "  0\nSECTION\n  2\nENTITIES\n"
                                    "  0\nLINE\n 10\n0\n 20\n0\n 11\n100\n 21\n100\n  0\nENDSEC\n  0\nEOF\n"));
    const QSize size(201, 201);
    fitAll(doc, reader, QRect(QPoint(0, 0), size - QSize(1, 1)));
    const DXFView view = doc.getEntities()[0]->getViewRecord();
    const double scale = doc.getEntities()[0]->getScale();
    // A line from the origin to beyond any pixel range, a circle and an arc millions of pixels
    // across, and geometry at the largest doubles: all drawn in the same view.
    auto farLine = std::make_shared<DXFLine>(0, 0);
    const double s[3] = {50, 0, 0};
    const double e[3] = {1e300, 0, 0};
    farLine->setPoints(s, e);
    auto hugeCircle = std::make_shared<DXFCircle>(0, 0);
    hugeCircle->setRadius(1e12);
    auto hugeArc = std::make_shared<DXFArc>(0, 0);
    const double c[3] = {-DBL_MAX, DBL_MAX, 0};
    hugeArc->setArc(c, DBL_MAX, -1e300, 1e300);
    for (DXFMeta* m : std::initializer_list<DXFMeta*>{farLine.get(), hugeCircle.get(), hugeArc.get()}) {
        m->setScale(scale); // before the view: a zoom moves the view
        m->setViewRecord(view);
    }
    doc.getEntities().push_back(farLine);
    doc.getEntities().push_back(hugeCircle);
    doc.getEntities().push_back(hugeArc);
    const QImage image = paintAll(doc, size);
    // The far line is drawn from (50, 0) to the widget's edge.
    const DXFMeta& m = *farLine;
    EXPECT_TRUE(darkNear(image, m.mapXExact(60), m.mapYExact(0)));
    EXPECT_TRUE(darkNear(image, 199, m.mapYExact(0)));
    int maxY, minY, minX, maxX;
    farLine->getScreenBounds(maxY, minY, minX, maxX);
    EXPECT_EQ(maxX, INT_MAX);
    QPoint a, b;
    farLine->getScreenPoints(a, b);
    EXPECT_EQ(b.x(), INT_MAX);
}
