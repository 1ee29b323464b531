/*
 * Packs a tile into a byte stream for dragging and unpacks it again, with encode() and decode()
 * keeping the same field order and integer width.
 */
#include "view/TilePayload.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

QByteArray TilePayload::encode(const QPixmap& picture, const PictureInfo& tile)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << picture << tile.path << qint32(tile.length) << qint32(tile.width);
    return bytes;
}

bool TilePayload::decode(const QByteArray& bytes, QPixmap& picture, PictureInfo& tile)
{
    QDataStream in(bytes);
    QPixmap p;
    QString path;
    qint32 length = 0;
    qint32 width = 0;
    in >> p >> path >> length >> width;
    // A short stream spoils the status, while surplus bytes leave atEnd() false.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    if (p.isNull() || path.isEmpty() || path.size() > maxPathLength || path.contains(QChar(0)))
        return false;
    if (length < 1 || length > maxSize || width < 1 || width > maxSize)
        return false;
    picture = p;
    tile = PictureInfo(path, length, width);
    return true;
}

QMimeData* TilePayload::mimeData(const QPixmap& picture, const PictureInfo& tile)
{
    // It has no parent: the caller owns it until a drag takes it over.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), encode(picture, tile));
    return data;
}
