#pragma once
#include "Scene/PictureInfo.h"

#include <QList>
#include <QListWidget>
#include <QPixmap>

class QLabel;

// The tile list of the tile-laying dialog: one icon per downloaded tile of the tile list
// file, captioned "length*width" in millimetres. Its tiles reach the pattern view only by a
// "material" drag; their records hold centimetres. Empty, it says how tiles get there.
class CollocationMaterial : public QListWidget
{
    Q_OBJECT

public:
    static QString defaultTileListPath() { return QStringLiteral("./model/title.txt"); }
    // What the empty list says.
    static QString emptyHint();

    explicit CollocationMaterial(QWidget* parent = nullptr);

    // Fills the list from the tile list file (nothing when it is missing). Tiles under 10 mm
    // along a side are left out: they would be 0 cm long and could give the pattern no scale.
    void loadTiles(const QString& listPath = defaultTileListPath());
    // Appends an item with the picture and the caption "length*width".
    void addTile(QPixmap picture, int length, int width);

    const QList<PictureInfo>& tileRecords() const { return tileInfos; }
    int scrollPosition() const { return scrollPos; }
    int scrollMaximum() const { return scrollMax; }
    // The "material" payload of a row's tile (null for a row without a tile); the caller
    // owns it. A drag of the current row carries it.
    QMimeData* tileMimeData(int row) const;

signals:
    void itemSelected(PictureInfo& material);

public slots:
    void changeItem();
    void preButtonClicked();
    void nextButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Shows the hint over the empty list, and only then.
    void showHintWhenEmpty();

    QLabel* hint = nullptr;
    QList<PictureInfo> tileInfos;
    int scrollPos = 0;
    int scrollMax = 0;
    int iconSide = 100;
};
