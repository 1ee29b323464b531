/*
 * Builds a row of cells and keeps at most one of them highlighted through its slot. A cell's
 * signal arrives with the label, and the row sends it on with itself as the sender, so a receiver
 * can tell which row was meant.
 */
#include "app/RowItem.h"

#include "app/ChildItem.h"

#include <QHBoxLayout>

RowItem::RowItem(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
                 const QList<ObjectInfo>& records)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(3, 3, 3, 3);
    // The pictures set the number of cells. With three pictures and two names, value(2) gives the
    // third cell an empty name instead of reading out of range.
    for (int i = 0; i < picturePaths.size(); ++i) {
        auto* cell = new ChildItem(this, picturePaths.at(i), names.value(i), records.value(i));
        connect(cell, &ChildItem::imageLabelClickedInChildItem, this, &RowItem::clickChildItemImageLabel);
        m_cells.append(cell);
        layout->addWidget(cell);
    }
    layout->addStretch();
}

void RowItem::clickChildItemImageLabel(QString pn, bool hover, MyLabel* target, QString PID)
{
    // A target that no cell holds clears the whole row.
    for (ChildItem* cell : m_cells) {
        if (cell->holdsLabel(target))
            cell->highlight();
        else
            cell->unhighlight();
    }
    emit ImageLabelInRowItemClicked(pn, hover, this, PID);
}

void RowItem::unhighlightAll()
{
    for (ChildItem* cell : m_cells)
        cell->unhighlight();
}
