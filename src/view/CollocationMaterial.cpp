/*
 * Fills a one-row icon list with tiles and lets them be dragged out with their picture and record.
 * A loaded tile is kept both as a list item and as a record in tileInfos, and the shared row
 * number links the two. Scrolling keeps its own position and limit, which the two step slots apply
 * to the hidden scroll bar.
 */
#include "view/CollocationMaterial.h"

#include "catalogue/TileList.h"
#include "view/TilePayload.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

CollocationMaterial::CollocationMaterial(QWidget* parent) : QListWidget(parent)
{
    setIconSize(QSize(iconSide, iconSide));
    setDragEnabled(true);
    setSpacing(20);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setMouseTracking(true);
    setMaximumWidth(500);
    setMaximumHeight(200);
    setMovement(QListView::Static);
    setWrapping(false);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemSelectionChanged, this, &CollocationMaterial::changeItem);
    // The hint must exist before loadTiles(), which sets its visibility.
    hint = new QLabel(emptyHint(), viewport());
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    loadTiles();
}

void CollocationMaterial::loadTiles(const QString& listPath)
{
    clear();
    tileInfos.clear();
    scrollPos = 0;
    scrollMax = 0;
    for (const TileList::Record& r : TileList::read(listPath)) {
        // The division drops the remainder: 605 mm becomes 60 cm, and 9 mm becomes 0, which the
        // next check leaves out.
        const PictureInfo tile(r.path, r.length / 10, r.width / 10);
        if (tile.length <= 0 || tile.width <= 0)
            continue;
        // Record and item are added together after the check, so a skipped tile cannot shift the
        // rows against each other.
        tileInfos.append(tile);
        addTile(QPixmap::fromImage(QImage(r.path)), r.length, r.width);
    }
    // Each tile added 120 (icon 100 plus 20), and 800 comes off once at the end: ten tiles give
    // 1200 - 800 = 400.
    scrollMax -= 800;
    showHintWhenEmpty();
}

QString CollocationMaterial::emptyHint()
{
    return tr("还没有可用的瓷砖。\n把产品库中的墙地砖拖到地面或墙面上，下载后的瓷砖会列在这里。");
}

// The hint is in no layout, so it is fitted to the viewport by hand.
void CollocationMaterial::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    hint->setGeometry(viewport()->rect().adjusted(16, 16, -16, -16));
}

void CollocationMaterial::showHintWhenEmpty()
{
    // Only downloaded tiles are listed: without a word the empty list leaves the person
    // nothing to drag and no way to finish a pattern.
    hint->setVisible(count() == 0);
}

// The item inserts itself through its parent argument. No record is added here, so the caller must
// append one to tileInfos for the row to have a payload.
void CollocationMaterial::addTile(QPixmap picture, int length, int width)
{
    auto* item = new QListWidgetItem(QIcon(picture), QString::number(length) + QLatin1Char('*') + QString::number(width),
                                     this);
    item->setData(Qt::UserRole, picture);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    scrollMax += iconSide + 20;
    showHintWhenEmpty();
}

void CollocationMaterial::changeItem()
{
    const int row = currentRow();
    if (row >= 0 && row < tileInfos.size()) {
        // The signal takes a non-const reference; a local copy keeps a receiver's changes out of
        // the stored record.
        PictureInfo tile = tileInfos[row];
        emit itemSelected(tile);
    }
}

void CollocationMaterial::preButtonClicked()
{
    scrollPos = std::max(0, scrollPos - 50);
    horizontalScrollBar()->setValue(scrollPos);
    viewport()->update();
}

// With nine tiles the limit is 280, so a step from 250 ends at 280, not 300.
void CollocationMaterial::nextButtonClicked()
{
    scrollPos = std::min(scrollMax, scrollPos + 50);
    horizontalScrollBar()->setValue(scrollPos);
    viewport()->update();
}

QMimeData* CollocationMaterial::tileMimeData(int row) const
{
    if (row < 0 || row >= tileInfos.size() || row >= count())
        return nullptr;
    const QPixmap picture = item(row)->data(Qt::UserRole).value<QPixmap>();
    return TilePayload::mimeData(picture, tileInfos[row]);
}

void CollocationMaterial::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button held, which must not start a drag.
    if (!(event->buttons() & Qt::LeftButton) || !currentItem())
        return;
    const int row = currentRow();
    QMimeData* data = tileMimeData(row);
    if (!data)
        return;
    const PictureInfo& tile = tileInfos[row];
    // The drag picture has one pixel per centimetre: a 600*300 tile is shown as 60 by 30.
    const QPixmap shown = currentItem()->data(Qt::UserRole).value<QPixmap>().scaled(
        tile.length, tile.width, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the payload here.
    drag->setMimeData(data);
    drag->setPixmap(shown);
    drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    drag->exec(Qt::MoveAction);
}

void CollocationMaterial::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(TilePayload::format)))
        event->accept();
    else
        event->ignore();
}

void CollocationMaterial::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(TilePayload::format))) {
        // Matches the one action that mouseMoveEvent() offers in exec().
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// A tile dropped back on the list changes nothing.
void CollocationMaterial::dropEvent(QDropEvent*) {}
