#pragma once
#include <QImage>
#include <QString>

// Saves a picture in the format its file name's suffix names (bmp, png, jpg...; a name without
// one is a BMP), all at once or not at all, as AtomicFileWriter writes.
namespace PictureFile
{
// False, with a Chinese sentence for the person in *reason, when the picture was not saved:
// a suffix that names no format this program writes, or the file could not be written.
bool save(const QImage& picture, const QString& path, QString* reason = nullptr);
} // namespace PictureFile
