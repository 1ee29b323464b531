/*
 * Splits parallel lists of pictures, names and records into rows stacked without gaps, and keeps
 * one highlight across them. A row's signal names its sender, so the page can clear the others
 * before passing the signal on without the row.
 */
#include "app/Page.h"

#include "app/GalleryItemRuns.h"
#include "app/RowItem.h"

#include <QVBoxLayout>

Page::Page(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
           const QList<ObjectInfo>& records, int itemsPerRow)
    : QWidget(parent), m_itemsPerRow(itemsPerRow)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The runs are computed from the picture count alone and then applied to all three lists.
    for (const ItemRun& run : itemRuns(picturePaths.size(), itemsPerRow)) {
        auto* row = new RowItem(this, itemsOfRun(picturePaths, run), itemsOfRun(names, run), itemsOfRun(records, run));
        connect(row, &RowItem::ImageLabelInRowItemClicked, this, &Page::clickRowItemImageLabel);
        m_rows.append(row);
        layout->addWidget(row);
    }
    // Takes up spare height, so a short page keeps its rows at the top.
    layout->addStretch();
}

void Page::clickRowItemImageLabel(QString pn, bool hover, RowItem* tar, QString PID)
{
    for (RowItem* row : m_rows) {
        if (row != tar)
            row->unhighlightAll();
    }
    emit ImageLabelInPageClicked(pn, hover, PID);
}
