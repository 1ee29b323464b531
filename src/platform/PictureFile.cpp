#include "platform/PictureFile.h"

#include "platform/AtomicFileWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>

namespace PictureFile
{

bool save(const QImage& picture, const QString& path, QString* reason)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("PictureFile", text); };
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (picture.isNull())
        return fail(tr("没有可保存的画面。"));
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        format = "bmp";
    if (!QImageWriter::supportedImageFormats().contains(format))
        return fail(tr("不能保存为“.%1”格式的图片：请用 .bmp、.png 或 .jpg 结尾的文件名。")
                        .arg(QFileInfo(path).suffix()));
    // Encoded in memory first, so that a file that cannot be written leaves nothing behind and
    // the reason comes from the system's own error.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        return fail(tr("图片编码失败。"));
    buffer.close();
    return AtomicFileWriter::write(path, bytes, nullptr, reason);
}

} // namespace PictureFile
