#pragma once
#include "records/ObjectInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a thumbnail of the catalogue gallery carries when it is dragged: ten strings of the
// product's record written by QDataStream under one MIME type.
namespace GalleryDragPayload
{

QString mimeType();  // "application/x-dnditemdata"

// Category, file path (the picture for a floor, tile or wallpaper), name, picture path, brand,
// size (规格), material, style, colour and price. Empty when the category or the file path
// is empty.
QByteArray encode(ObjectInfo record);

// The ten strings back; an empty list for bytes that do not hold ten strings.
QStringList decode(const QByteArray& bytes);

} // namespace GalleryDragPayload
