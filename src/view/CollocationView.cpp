/*
 * Draws a splice pattern and lets tiles be dropped on its regions and dragged out again.
 * regionRects, tiles and the shape's picture names run in parallel by region index, and a tile
 * with an empty path marks an empty region. A drop goes through regionAt and materialChanged,
 * which fits the tile; only then is the filled count updated. While that count is 0 the scale has
 * to be 1, because the first tile derives the scale from sizes in bare pattern units.
 */
#include "view/CollocationView.h"

#include "view/TilePayload.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

const QString kModelFormat = QStringLiteral("model");

int truncated(double v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

CollocationView::CollocationView(QWidget* parent) : QScrollArea(parent)
{
    setAcceptDrops(true);
    // Equal minimum and maximum fix the size; the width of 220 is the 200 pixel drawing plus a
    // margin of 10 on each side.
    setMinimumSize(220, 250);
    setMaximumSize(220, 250);
    setGeometry(430, 0, 250, 250);
    viewport()->setBackgroundRole(QPalette::Light);
    viewport()->setAutoFillBackground(true);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SpliceShape first;
    first.setShape(1);
    spliceShapeChanged(first);
    m_filledRegionCount = 0;
    m_unitScale = 1.0;
}

void CollocationView::spliceShapeChanged(SpliceShape& currShape)
{
    shape = currShape;
    // The longer side of the pattern becomes 200 pixels: for 4 x 2 units k is 50, and a region
    // from 0 to 2 units ends up at pixels 10 to 110. The lower bound of 1 avoids a division by
    // zero for a pattern without size.
    const double k = 200.0 / std::max(1, std::max(shape.width(), shape.height()));
    regionRects.clear();
    tiles.clear();
    for (int i = 0; i < shape.regionCount(); ++i) {
        QRect r = shape.regionRect(i);
        r.setTop(truncated(r.top() * k));
        r.setBottom(truncated(r.bottom() * k));
        r.setLeft(truncated(r.left() * k));
        r.setRight(truncated(r.right() * k));
        r.translate(10, 10);
        regionRects.append(r);
        shape.setPictureName(i, QString());
        tiles.append(PictureInfo(QString(), 0, 0));
    }
    m_filledRegionCount = 0;
    m_unitScale = 1.0;
    viewport()->update();
}

bool CollocationView::materialChanged(PictureInfo& material, int num)
{
    if (num < 0 || num >= shape.regionCount() || num >= tiles.size())
        return false;
    PictureInfo tile = material;
    if (tile.length <= 0 || tile.width <= 0)
        return false;
    const QRect r = shape.regionRect(num);
    // At scale 1 these are pattern units; once a tile has fixed the scale they are the region's
    // size in the tile's own unit.
    const int w = std::abs(truncated((r.right() - r.left()) * m_unitScale));
    const int h = std::abs(truncated((r.bottom() - r.top()) * m_unitScale));
    if (w == 0 || h == 0)
        return false;
    // The tile's long side runs along the region's long side.
    if ((w < h && tile.length > tile.width) || (w > h && tile.length < tile.width))
        std::swap(tile.length, tile.width);
    double scale = m_unitScale;
    // Example: a 30 x 60 tile on a region of 2 x 1 units is turned to 60 x 30, keeps that size and
    // sets the scale to 30. A 60 x 30 tile for a region of 1 x 1 is then cut to 30 x 30.
    if (m_filledRegionCount == 0) {
        // The first tile takes the region's proportions and fixes the scale.
        const double ratio = double(h) / double(w);
        // Only the side that is too long for the region's proportions shrinks, so a tile is cut
        // but not enlarged: 60 x 40 at a ratio of 0.5 becomes 60 x 30.
        if (tile.width < tile.length * ratio)
            tile.length = truncated(tile.width / ratio);
        else
            tile.width = truncated(tile.length * ratio);
        scale = double(tile.length) / double(w);
    } else {
        tile.length = std::min(tile.length, w);
        tile.width = std::min(tile.width, h);
    }
    // A tile a few millimetres long would give a scale of 0 and regions of no size.
    if (tile.length <= 0 || tile.width <= 0 || scale <= 0.0)
        return false;
    // The fitting worked on copies up to here, which is what lets the returns above leave the view
    // and the caller's record untouched.
    m_unitScale = scale;
    material = tile;
    tiles[num] = tile;
    shape.setPictureName(num, tile.path);
    return true;
}

void CollocationView::clearTiles()
{
    m_unitScale = 1.0;
    m_filledRegionCount = 0;
    for (PictureInfo& t : tiles)
        t.path.clear();
    shape.clearPictureNames();
    viewport()->update();
}

int CollocationView::regionAt(QPoint p) const
{
    // Where two rectangles share an edge, a point on it goes to the lower index.
    for (int i = 0; i < regionRects.size(); ++i)
        if (regionRects[i].contains(p))
            return i;
    return -1;
}

QString CollocationView::regionLabel(int region) const
{
    if (m_filledRegionCount <= 0 || region < 0 || region >= shape.regionCount())
        return QString();
    const QRect r = shape.regionRect(region);
    // QRect counts both edges in width(), so taking 1 off gives the same right - left extent that
    // materialChanged uses. One unit at scale 30 reads 300.
    const int a = truncated((r.width() - 1) * m_unitScale * 10);
    const int b = truncated((r.height() - 1) * m_unitScale * 10);
    return QString::number(a, 10) + QLatin1Char('*') + QString::number(b, 10);
}

void CollocationView::takeTileOut(int region)
{
    // An already empty region returns here, so the count cannot drop twice for one tile.
    if (region < 0 || region >= tiles.size() || tiles[region].path.isEmpty())
        return;
    tiles[region] = PictureInfo(QString(), 0, 0);
    shape.setPictureName(region, QString());
    viewport()->update();
    m_filledRegionCount = std::max(0, m_filledRegionCount - 1);
    // With the last tile gone, the next one has to fix the scale anew, starting from 1.
    if (m_filledRegionCount == 0)
        m_unitScale = 1.0;
}

void CollocationView::paintEvent(QPaintEvent*)
{
    // The paint events of a scroll area belong to its viewport, so the painter has to open on that
    // and not on the widget itself.
    QPainter painter(viewport());
    for (int i = 0; i < regionRects.size(); ++i) {
        const QRect& rect = regionRects[i];
        QPainterPath path;
        if (i >= tiles.size() || tiles[i].path.isEmpty()) {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            path.addRect(rect);
            const QString label = regionLabel(i);
            if (!label.isEmpty()) {
                QFont font(QStringLiteral("Times"));
                font.setPointSize(10);
                path.addText(QPointF(rect.center().x() - rect.width() / 3, rect.center().y()), font, label);
            }
        } else {
            painter.setPen(Qt::NoPen);
            // A texture brush repeats from its origin; without this the picture would start at the
            // viewport's corner and appear shifted inside the region.
            painter.setBrushOrigin(rect.topLeft());
            const QImage picture = QImage(tiles[i].path).scaled(rect.width(), rect.height(), Qt::IgnoreAspectRatio,
                                                                 Qt::FastTransformation);
            painter.setBrush(QBrush(picture));
            path.addRect(rect);
        }
        painter.drawPath(path);
    }
}

void CollocationView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(QString::fromLatin1(TilePayload::format)) || data->hasFormat(kModelFormat))
        event->accept();
    else
        event->ignore();
}

void CollocationView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(QString::fromLatin1(TilePayload::format)) || data->hasFormat(kModelFormat)) {
        // Both drag sources compare the result of exec with MoveAction, so that is the action
        // proposed here.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CollocationView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(QString::fromLatin1(TilePayload::format))) {
        QPixmap picture;
        PictureInfo tile;
        const bool valid = TilePayload::decode(data->data(QString::fromLatin1(TilePayload::format)), picture, tile);
        event->setDropAction(Qt::MoveAction);
        const int region = regionAt(event->position().toPoint());
        if (!valid || region == -1 || !materialChanged(tile, region)) {
            event->ignore();
            return;
        }
        event->accept();
        viewport()->update();
        // Set after materialChanged, which takes a count of 0 to mean the first tile. The repaint
        // requested above runs later and already sees the new count.
        m_filledRegionCount = shape.pictureCount();
    } else if (data->hasFormat(kModelFormat)) {
        // Patterns change only by a click on the pattern list.
        event->setDropAction(Qt::MoveAction);
    } else {
        event->ignore();
    }
}

void CollocationView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedRegion = regionAt(event->position().toPoint());
    if (m_pressedRegion != -1)
        pressPoint = event->position().toPoint();
}

void CollocationView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressedRegion == -1)
        return;
    if ((event->position().toPoint() - pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The pattern may have changed since the press, so the remembered index is checked against the
    // current tiles.
    if (m_pressedRegion >= tiles.size() || tiles[m_pressedRegion].path.isEmpty())
        return;
    // exec below runs a nested event loop in which the members can change, so the region and its
    // tile are held in locals.
    const int region = m_pressedRegion;
    const PictureInfo tile = tiles[region];
    const QPixmap picture = QPixmap::fromImage(QImage(tile.path));
    auto* drag = new QDrag(this);
    drag->setMimeData(TilePayload::mimeData(picture, tile));
    const QPixmap shown = picture.scaled(tile.length, tile.width, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    drag->setPixmap(shown);
    // For a move to another region of this view, dropEvent has filled the target before exec
    // returns. Emptying the source last keeps the count from passing through 0, which would reset
    // the scale.
    if (drag->exec(Qt::MoveAction) == Qt::MoveAction)
        takeTileOut(region);
}
