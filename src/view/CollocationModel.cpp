/*
 * Shows the patterns as one horizontal row of icons and tells listeners which one was chosen.
 * Items and spliceShapes are filled from the same kinds array in the same order, so a row number
 * indexes both. The two button slots move a scroll position kept here, since both scroll bars are
 * hidden. A change of the current item, or a drag that ends as a move, emits itemSelected.
 */
#include "view/CollocationModel.h"

#include <QByteArray>
#include <QDataStream>
#include <QDrag>
#include <QIcon>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

CollocationModel::CollocationModel(QWidget* parent) : QListWidget(parent)
{
    setDragEnabled(false);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(iconSide, iconSide));
    setSpacing(10);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    setMaximumHeight(160);
    setMovement(QListView::Static);
    setWrapping(false);
    setFlow(QListView::LeftToRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentItemChanged, this, &CollocationModel::ItemPressed);
    loadPatterns();
}

void CollocationModel::loadPatterns()
{
    for (int kind : kinds)
        addPattern(QPixmap::fromImage(QImage(QStringLiteral("./style/model/%1.jpg").arg(kind))));
    // addPattern has added 130 + 10 for each of the seven kinds, 980 in all; less 450 this leaves
    // 530 as the furthest scroll position.
    scrollMax -= 450;
    SpliceShape shape;
    for (int kind : kinds) {
        shape.setShape(kind);
        spliceShapes.append(shape);
    }
}

void CollocationModel::addPattern(QPixmap thumbnail)
{
    auto* item = new QListWidgetItem(QIcon(thumbnail), QString(), this);
    item->setData(Qt::UserRole, thumbnail);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    scrollMax += iconSide + 10;
}

void CollocationModel::preButtonClicked()
{
    scrollPos = std::max(0, scrollPos - 50);
    horizontalScrollBar()->setValue(scrollPos);
    viewport()->update();
}

void CollocationModel::nextButtonClicked()
{
    // The last step is cut short: from 500 the position goes to 530, not 550, and the steps back
    // then run 480, 430 and so on down to 0.
    scrollPos = std::min(scrollMax, scrollPos + 50);
    horizontalScrollBar()->setValue(scrollPos);
    viewport()->update();
}

void CollocationModel::ItemPressed(QListWidgetItem*, QListWidgetItem*)
{
    const int row = currentRow();
    if (row >= 0 && row < spliceShapes.size()) {
        // The signal takes a non-const reference, so listeners get a copy and cannot alter the
        // stored pattern.
        SpliceShape shape = spliceShapes[row];
        emit itemSelected(shape);
    }
}

void CollocationModel::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !currentItem())
        return;
    const int row = currentRow();
    if (row < 0 || row >= spliceShapes.size())
        return;
    const QPixmap thumbnail = currentItem()->data(Qt::UserRole).value<QPixmap>();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << thumbnail;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("model"), bytes);
    const QPixmap shown = thumbnail.scaled(130, 130, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(shown);
    drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    // exec runs its own event loop until the drag ends, so the row was read before it.
    if (drag->exec(Qt::MoveAction) == Qt::MoveAction) {
        SpliceShape shape = spliceShapes[row];
        emit itemSelected(shape);
    }
}
