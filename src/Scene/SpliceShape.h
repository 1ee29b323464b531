#pragma once
#include "Scene/PictureInfo.h"
#include "plan/PlanPoint.h"

#include <QList>
#include <QRect>
#include <QString>

#include <array>

class MaterialInfo;

// One tile-laying pattern: a repeating unit of up to 20 axis-aligned rectangular regions,
// each laid with one tile picture, the unit's outline polygon, the size of the pattern
// image the unit is rendered into repeatedly, a texture coordinate per region corner and,
// for the kinds the tile-laying dialog offers, the share of the unit's area each region
// covers. There are 21 built-in kinds, numbered 1 to 21.
//
// Coordinates are integers, x to the right and y downwards; most kinds are drawn on a
// module of 150 units. Region r owns corner points 4r .. 4r+3 in the order
// c0 = (x0, y0), c1 = (x0, y1), c2 = (x1, y1), c3 = (x1, y0).
class SpliceShape
{
public:
    static constexpr int maxRegions = 20;
    static constexpr int maxPoints = 100;
    static constexpr int maxOutline = 20;
    static constexpr int firstKind = 1;
    static constexpr int lastKind = 21;

    // Area share table: entry 0 is the denominator, entry 1 + i the numerator of region
    // i's share of the unit's area. All 0 on a new record; only kinds 1, 2, 3, 7, 8, 11
    // and 21 write it, the others leave it as it was. Read directly by the material code.
    std::array<int, maxRegions> areaShares{};

    SpliceShape();

    // Lays out a built-in kind: names and labels emptied, rotation 0, regions, outline,
    // sizes (and shares for the kinds that have them), centre, offset (0, 0) and texture
    // coordinates (0,0) (0,1) (1,1) (1,0) per region. A number outside 1..21 changes only
    // the type, names and rotation and recomputes centre, offset and texture coordinates
    // from the fields as they were.
    void setShape(int kind);
    // Every corner, outline point, centre, offset, unit and image size become
    // factor x value truncated towards zero. Rotation, texture coordinates and shares stay.
    void scale(double factor);
    // Picture name i := filePath of product i of the house's surface product list (at
    // most 20). Does nothing without a house document.
    void setPicturesFromHouse();
    // The same from a given product list.
    void setPicturesFromProducts(const QList<MaterialInfo>& products);

    // Two layouts sized from tiles and a quarter turn; the program itself lays out only
    // the built-in kinds.
    void setShapeFromTiles(int kind, const PictureInfo& a, const PictureInfo& b);
    void setBrickPattern(const PictureInfo& tile);
    void rotate(int quarterTurns);

    // ---- Readers ----
    int type() const { return m_type; }
    int pointCount() const { return m_pointCount; }
    int outlineCount() const { return m_outlineCount; }
    int regionCount() const { return m_regionCount; }
    CPlanPoint centre() const { return m_centre; }
    CPlanPoint offset() const { return m_offset; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int rotation() const { return m_rotation; }
    int textureWidth() const { return m_textureWidth; }
    int textureHeight() const { return m_textureHeight; }
    CPlanPoint point(int index) const { return m_points[index]; }
    CPlanPoint outlinePoint(int index) const { return m_outline[index]; }
    QString pictureName(int index) const { return m_pictureNames[index]; }
    QString tileLabel(int index) const { return m_tileLabels[index]; }
    // Writes the pair; nothing for an index at or beyond pointCount().
    void texCoord(int pointIndex, float* u, float* v) const;
    // Non-empty names among all 20.
    int pictureCount() const;
    // Left x0, top y0, right x1, bottom y1 of the region's corners (Qt width x1 - x0 + 1).
    QRect regionRect(int region) const;

    // ---- Writers ----
    void setPoint(int index, CPlanPoint p) { m_points[index] = p; }
    void setOffset(CPlanPoint p) { m_offset = p; }
    void setPictureName(int index, const QString& name) { m_pictureNames[index] = name; }
    void setTileLabel(int index, const QString& label) { m_tileLabels[index] = label; }
    // Both ignore an index at or beyond pointCount().
    void setTexCoordU(int pointIndex, float u);
    void setTexCoordV(int pointIndex, float v);
    void clearPictureNames();

private:
    void setRegion(int region, int x0, int x1, int y0, int y1);
    void finishLayout();

    int m_type = 0;
    int m_pointCount = 0;
    int m_outlineCount = 0;
    int m_regionCount = 0;
    std::array<CPlanPoint, maxPoints> m_points{};
    std::array<CPlanPoint, maxOutline> m_outline{};
    CPlanPoint m_centre;
    CPlanPoint m_offset;
    std::array<QString, maxRegions> m_pictureNames;
    std::array<QString, maxRegions> m_tileLabels;
    int m_width = 0;
    int m_height = 0;
    int m_rotation = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    std::array<std::array<float, 2>, maxPoints> m_texCoords{};
};
