#pragma once
// Signals and slots with a pointer to it need the whole class.
#include "app/MyLabel.h"
#include "records/ObjectInfo.h"

#include <QList>
#include <QString>
#include <QWidget>

class ChildItem;

// A row of gallery cells, left to right, followed by a stretch.
class RowItem : public QWidget
{
    Q_OBJECT

public:
    RowItem(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
            const QList<ObjectInfo>& records);

    const QList<ChildItem*>& cells() const { return m_cells; }
    void unhighlightAll();

signals:
    void ImageLabelInRowItemClicked(QString pn, bool hover, RowItem* tar, QString PID);

public slots:
    // Highlights the cell of target, clears the others and passes the hover on.
    void clickChildItemImageLabel(QString pn, bool hover, MyLabel* target, QString PID);

private:
    QList<ChildItem*> m_cells;
};
