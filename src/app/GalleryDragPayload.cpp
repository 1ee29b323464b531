/*
 * Packs selected fields of a product record into a byte array for dragging and unpacks them again.
 * The strings carry no names, so their order is the format: encode and decode must change
 * together.
 */
#include "app/GalleryDragPayload.h"

#include "records/MaterialInfo.h"

#include <QDataStream>
#include <QIODevice>

namespace
{

QString valueOf(ObjectInfo& record, const char* key)
{
    return QString::fromStdString(record.getValue(key));
}

} // namespace

namespace GalleryDragPayload
{

QString mimeType()
{
    return QStringLiteral("application/x-dnditemdata");
}

QByteArray encode(ObjectInfo record)
{
    const QString category = valueOf(record, "分类");
    // A surface material is laid from its picture, so the picture travels as the file.
    const QString filePath = valueOf(record, isMaterialCategory(category) ? "图片路径" : "文件路径");
    if (category.isEmpty() || filePath.isEmpty())
        return QByteArray();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << category << filePath;
    // These eight follow the two written above, giving the ten that decode reads. For a material
    // the picture path travels twice, at index 1 and index 3.
    for (const char* key : {"名称", "图片路径", "品牌", "规格", "材质", "风格", "颜色", "价格"})
        out << valueOf(record, key);
    return bytes;
}

QStringList decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    QStringList fields;
    for (int i = 0; i < 10; ++i) {
        QString field;
        in >> field;
        // Data that stops after nine strings gives an empty list, not nine fields.
        if (in.status() != QDataStream::Ok)
            return QStringList();
        fields << field;
    }
    return fields;
}

} // namespace GalleryDragPayload
