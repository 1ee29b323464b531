#pragma once
// Signals and slots with a pointer to it need the whole class.
#include "app/MyLabel.h"
#include "records/ObjectInfo.h"

#include <QString>
#include <QWidget>


// One cell of the gallery: an 80 × 80 thumbnail of a product.
class ChildItem : public QWidget
{
    Q_OBJECT

public:
    ChildItem(QWidget* parent, const QString& picturePath, const QString& productName, const ObjectInfo& record);

    bool holdsLabel(const MyLabel* label) const { return label && label == m_label; }
    MyLabel* label() const { return m_label; }
    QString productName() const { return m_productName; }
    // The green frame of the hovered cell, and none.
    void highlight();
    void unhighlight();

signals:
    void imageLabelClickedInChildItem(QString productName, bool hover, MyLabel* target, QString PID);

public slots:
    void clickImageLabel(bool hover);

private:
    MyLabel* m_label = nullptr;
    QString m_picturePath;
    QString m_productName;
};
