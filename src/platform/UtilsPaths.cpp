/*
 * Converts paths and looks up files whose names may differ in letter case from what is on disk.
 */
#include "platform/UtilsPaths.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>

QString UtilsPaths::toForwardSlashes(QString& s)
{
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

char* UtilsPaths::toLocal8BitCopy(const QString& s)
{
    // Must stay a named local: the copy below reads from its buffer.
    const QByteArray bytes = s.toLocal8Bit();
    // Twice the length, and never less than the bytes with their terminator.
    const std::size_t size = std::size_t(bytes.size()) * 2 + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy)
        return nullptr;
    // The extra byte is QByteArray's terminating zero, so an empty string still yields a valid "".
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()) + 1);
    return copy;
}

QString UtilsPaths::findFileIgnoringCase(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    // Without a slash cut is -1, so the folder is empty and mid(0) takes the whole path as the
    // name.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut >= 0 ? path.left(cut + 1) : QString();
    const QString name = path.mid(cut + 1);
    if (name.isEmpty())
        return QString();
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries) {
        // The entry's own spelling is returned, because a case-sensitive file system opens nothing
        // else.
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return QString();
}
