#pragma once
#include "Scene/PictureInfo.h"
#include "Scene/SpliceShape.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QScrollArea>

// The pattern of the tile-laying dialog, drawn 200 pixels across with its regions as
// rectangles. Tiles dropped on a region ("material" payloads) fill it; the first tile fixes
// the scale (centimetres of tile per pattern unit) and every empty region then shows its
// size in millimetres; a placed tile can be dragged out again.
class CollocationView : public QScrollArea
{
    Q_OBJECT

public:
    explicit CollocationView(QWidget* parent = nullptr);

    // A copy of the pattern with the placed tiles' pictures as its picture names.
    SpliceShape spliceShape() const { return shape; }
    // Every tile goes; the scale returns to 1.
    void clearTiles();
    // The first region rectangle holding p (edges included), -1 for none.
    int regionAt(QPoint p) const;

    const QList<QRect>& regionRectangles() const { return regionRects; }
    const QList<PictureInfo>& placedTiles() const { return tiles; }
    int filledRegionCount() const { return m_filledRegionCount; }
    double unitScale() const { return m_unitScale; }
    int pressedRegion() const { return m_pressedRegion; }
    // The label an empty region shows once a tile fixed the scale: its size in millimetres,
    // "length*width"; empty while no tile is placed.
    QString regionLabel(int region) const;
    // Region `region` loses its tile (a tile dragged out of the view).
    void takeTileOut(int region);

public slots:
    void spliceShapeChanged(SpliceShape& currShape);
    // Fits the tile to region num and places it there; the caller's record is changed to
    // the fitted size. False, with nothing changed, for a region outside the pattern or a
    // tile that would have no size (the scale must never become 0).
    bool materialChanged(PictureInfo& material, int num);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QList<QRect> regionRects;
    QList<PictureInfo> tiles;
    SpliceShape shape;
    QPoint pressPoint;
    int m_pressedRegion = -1;
    int m_filledRegionCount = 0;
    double m_unitScale = 1.0;
};
