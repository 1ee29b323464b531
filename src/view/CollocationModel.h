#pragma once
#include "Scene/SpliceShape.h"

#include <QList>
#include <QListWidget>
#include <QPixmap>

// The pattern list of the tile-laying dialog: the seven pattern kinds it offers, each as a
// thumbnail of the style folder's "model" pictures. Making a pattern current selects it.
class CollocationModel : public QListWidget
{
    Q_OBJECT

public:
    // The kinds offered, in list order.
    static constexpr int kinds[7] = {1, 2, 3, 7, 8, 11, 21};

    explicit CollocationModel(QWidget* parent = nullptr);

    void loadPatterns();
    // Appends an item with the thumbnail and no text.
    void addPattern(QPixmap thumbnail);

    const QList<SpliceShape>& patterns() const { return spliceShapes; }
    int scrollPosition() const { return scrollPos; }
    int scrollMaximum() const { return scrollMax; }

signals:
    void itemSelected(SpliceShape& currShape);

public slots:
    void preButtonClicked();
    void nextButtonClicked();
    void ItemPressed(QListWidgetItem* current, QListWidgetItem* previous);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QList<SpliceShape> spliceShapes;
    int scrollPos = 0;
    int scrollMax = 0;
    int iconSide = 130;
};
