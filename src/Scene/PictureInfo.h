#pragma once
#include <QString>

// One tile picture with its size, as it travels between the tile list of the tile-laying
// dialog, the pattern editor and drag-and-drop payloads. A region whose picture path is
// empty holds no tile.
class PictureInfo
{
public:
    QString path;
    int length = 0;  // centimetres
    int width = 0;   // centimetres

    PictureInfo() = default;
    PictureInfo(const QString& picturePath, int tileLength, int tileWidth)
        : path(picturePath), length(tileLength), width(tileWidth) {}

    bool operator==(const PictureInfo& other) const
    {
        return path == other.path && length == other.length && width == other.width;
    }
    bool operator!=(const PictureInfo& other) const { return !(*this == other); }
};
