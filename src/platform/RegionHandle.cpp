#include "platform/RegionHandle.h"

#include "platform/PolygonScan.h"

#include <QRect>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {
std::atomic<long> g_liveStorages{0};

bool inRange(int v)
{
    return v >= -RegionHandle::coordinateLimit && v <= RegionHandle::coordinateLimit;
}

// Every side, the closing one too, horizontal or vertical.
bool isRectilinear(const QPolygon& polygon)
{
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const QPoint& a = polygon[i];
        const QPoint& b = polygon[(i + 1) % n];
        if (a.x() != b.x() && a.y() != b.y())
            return false;
    }
    return true;
}

} // namespace

// A region made as one rectangle keeps only the rectangle: Qt's one-rectangle region costs
// two allocations, and most rectangles (rooms' and walls' edge parts) are never combined.
// The QRegion is made the first time it is read and kept, so reading a rectangle again and
// again (detection comparing the rooms in place) copies it as cheaply as any region.
// Every read gives the same cells as the QRegion the rectangle makes.
struct RegionHandle::Storage {
    explicit Storage(QRegion r) : region(std::move(r)) { ++g_liveStorages; }
    explicit Storage(const QRect& r) : rect(r), isRect(true) { ++g_liveStorages; }
    ~Storage() { --g_liveStorages; }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // The cells as a QRegion. Readers may share a region across threads (changes are made
    // under the document lock), so the rectangle's QRegion is made under the storage's lock.
    QRegion cells() const
    {
        if (!isRect)
            return region;
        std::lock_guard<std::mutex> hold(madeLock);
        if (!made) {
            region = QRegion(rect);
            made = true;
        }
        return region;
    }
    bool isEmpty() const { return isRect ? false : region.isEmpty(); }
    void assign(QRegion r)
    {
        region = std::move(r);
        isRect = false;
        made = false;
    }
    void assignFrom(const Storage& other)
    {
        if (&other == this)
            return;
        if (other.isRect) {
            std::lock_guard<std::mutex> hold(other.madeLock);
            region = other.region;
            made = other.made;
        } else {
            region = other.region;
            made = false;
        }
        rect = other.rect;
        isRect = other.isRect;
    }

    // A rectangle's QRegion once made (made), otherwise the cells.
    mutable QRegion region;
    // Not empty when isRect.
    QRect rect;
    bool isRect = false;
    mutable bool made = false;
    mutable std::mutex madeLock;
    bool released = false;
};

RegionHandle RegionHandle::make(QRegion region)
{
    return RegionHandle(std::make_shared<Storage>(std::move(region)));
}

RegionHandle RegionHandle::createPolygon(const QPolygon& polygon, int fillMode)
{
    if (polygon.size() < 2)
        return {};
    Qt::FillRule rule;
    if (fillMode == ALTERNATE)
        rule = Qt::OddEvenFill;
    else if (fillMode == WINDING)
        rule = Qt::WindingFill;
    else
        return {};
    int top = polygon.first().y();
    int bottom = top;
    for (const QPoint& p : polygon) {
        if (!inRange(p.x()) || !inRange(p.y()))
            return {};
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (isUprightRectangle(int(polygon.size()), [&polygon](int i) { return polygon[i]; }))
        return make(QRegion(polygon, rule));
    // Qt makes no region of a polygon taller than this, unless it is an upright rectangle,
    // and loses its edge table doing so: such a polygon is the empty region it would give,
    // without the leak.
    if (bottom - top > tallestPolygon)
        return make(QRegion());
    if (bottom - top <= scannedFromRows && !(rule == Qt::OddEvenFill && isRectilinear(polygon)))
        return make(QRegion(polygon, rule));
    // Qt's own polygon constructor is quadratic in the rows (see PolygonScan.h), and builds a
    // polygon whose sides are all upright or level row by row: ours takes such a polygon's
    // rows between two corners at once (room outlines with jogs and their floors' outlines).
    // Odd-even only: by the winding rule Qt's rectangles may be cut differently.
    const std::vector<QRect> rects = scanPolygon(polygon, rule);
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return make(std::move(region));
}

RegionHandle RegionHandle::createRect(int left, int top, int right, int bottom)
{
    if (!inRange(left) || !inRange(top) || !inRange(right) || !inRange(bottom))
        return {};
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return make(QRegion());
    return RegionHandle(std::make_shared<Storage>(QRect(left, top, right - left, bottom - top)));
}

bool RegionHandle::isValid() const
{
    return m_storage && !m_storage->released;
}

namespace {
int complexityOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace

int RegionHandle::complexity() const
{
    if (!isValid())
        return RGN_ERROR;
    return m_storage->isRect ? SIMPLEREGION : complexityOf(m_storage->region);
}

QRegion RegionHandle::region() const
{
    return isValid() ? m_storage->cells() : QRegion();
}

int RegionHandle::combine(const RegionHandle& destination, const RegionHandle& a,
                          const RegionHandle& b, int mode)
{
    if (!destination.isValid() || !a.isValid())
        return RGN_ERROR;
    if (mode == RGN_COPY) {
        destination.m_storage->assignFrom(*a.m_storage);
        return destination.complexity();
    }
    if (!b.isValid())
        return RGN_ERROR;
    const QRegion ra = a.m_storage->cells();
    const QRegion rb = b.m_storage->cells();
    QRegion result;
    switch (mode) {
    case RGN_AND:
        result = ra.intersected(rb);
        break;
    case RGN_OR:
        result = ra.united(rb);
        break;
    case RGN_XOR:
        result = ra.xored(rb);
        break;
    case RGN_DIFF:
        result = ra.subtracted(rb);
        break;
    default:
        return RGN_ERROR;
    }
    destination.m_storage->assign(std::move(result));
    return complexityOf(destination.m_storage->region);
}

bool RegionHandle::equal(const RegionHandle& a, const RegionHandle& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const Storage& sa = *a.m_storage;
    const Storage& sb = *b.m_storage;
    if (sa.isRect && sb.isRect)
        return sa.rect == sb.rect;
    if (sa.isRect != sb.isRect && (sa.isEmpty() || sb.isEmpty()))
        return false;
    return sa.cells() == sb.cells();
}

QRect RegionHandle::boundingRect() const
{
    if (!isValid())
        return QRect();
    return m_storage->isRect ? m_storage->rect : m_storage->region.boundingRect();
}

bool RegionHandle::contains(int x, int y) const
{
    if (!isValid())
        return false;
    return m_storage->isRect ? m_storage->rect.contains(QPoint(x, y)) : m_storage->region.contains(QPoint(x, y));
}

bool RegionHandle::release()
{
    if (!isValid())
        return false;
    m_storage->released = true;
    m_storage->assign(QRegion());
    m_storage.reset();
    return true;
}

long RegionHandle::liveStorageCount()
{
    return g_liveStorages.load();
}
