#pragma once
#include "Scene/PictureInfo.h"

#include <QByteArray>
#include <QPixmap>

class QMimeData;

// The "material" drag payload of the tile-laying dialog: a tile picture, its path, its length
// and its width (centimetres, 32-bit), written in that order with QDataStream's default byte
// order and version. The tile list writes it, the pattern view reads it and writes it again
// when a placed tile is dragged out.
//
// A drop may come from any application that names the same format, so decoding checks
// everything: the stream must hold exactly the four fields, the picture must not be null,
// the path must be a non-empty text of at most maxPathLength characters without a zero
// character, and both sizes must lie in 1..maxSize.
class TilePayload
{
public:
    static constexpr const char* format = "material";
    static constexpr int maxPathLength = 1024;
    static constexpr int maxSize = 100000;

    static QByteArray encode(const QPixmap& picture, const PictureInfo& tile);
    // False, with the outputs untouched, for anything but a well-formed payload.
    static bool decode(const QByteArray& bytes, QPixmap& picture, PictureInfo& tile);
    // A new mime data object with the payload under "material".
    static QMimeData* mimeData(const QPixmap& picture, const PictureInfo& tile);
};
