#pragma once
// Signals and slots with a pointer to it need the whole class.
#include "app/RowItem.h"
#include "records/ObjectInfo.h"

#include <QList>
#include <QString>
#include <QWidget>


// One page of the gallery: its items in rows of itemsPerRow, top to bottom.
class Page : public QWidget
{
    Q_OBJECT

public:
    Page(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
         const QList<ObjectInfo>& records, int itemsPerRow);

    const QList<RowItem*>& rows() const { return m_rows; }
    int itemsPerRow() const { return m_itemsPerRow; }

signals:
    void ImageLabelInPageClicked(QString pn, bool hover, QString PID);

public slots:
    // Clears the highlight of every other row and passes the hover on.
    void clickRowItemImageLabel(QString pn, bool hover, RowItem* tar, QString PID);

private:
    QList<RowItem*> m_rows;
    int m_itemsPerRow;
};
