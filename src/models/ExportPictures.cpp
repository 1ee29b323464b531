/*
 * Finds the picture behind a material's texture text, gives it a file name that is free in the
 * export folder, and copies it there. fileName and copy both go through entryFor, which creates
 * the entry on the first call, so they agree on the name in whichever order they are called. Two
 * maps lead there: raw text to key, then key to entry.
 */
#include "models/ExportPictures.h"

#include "platform/UtilsPaths.h"
#include "platform/WorkingFolder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextCodec>

namespace {

QString trPictures(const char* text)
{
    return QCoreApplication::translate("ExportPictures", text);
}

} // namespace

ExportPictures::ExportPictures(const QString& folder, const QStringList& reserved) : m_folder(folder)
{
    for (const QString& name : reserved)
        m_taken.insert(name.toLower());
}

QString ExportPictures::decodeTexture(const char* texture)
{
    const QByteArray bytes(texture ? texture : "");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
            text = gb->toUnicode(bytes);
        else
            text = QString::fromLatin1(bytes);
    }
    // Done after decoding, because in GB18030 the second byte of a character can equal '\';
    // replacing it in the raw bytes would split that character.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

QString ExportPictures::findSource(const QString& texture)
{
    if (texture.isEmpty() || texture.endsWith(QLatin1Char('/')))
        return QString();
    QString found = UtilsPaths::findFileIgnoringCase(texture);
    if (found.isEmpty() && QDir::isRelativePath(texture)) {
        // Surface materials name their picture below the working folder's texture folder.
        const QStringList parts = texture.split(QLatin1Char('/'));
        // Only a whole ".." segment is refused, which keeps this lookup below the texture folder;
        // "a..b.jpg" still passes.
        if (!parts.contains(QStringLiteral(".."))) {
            const QDir textures(QDir(g_currentDir).filePath(QStringLiteral("model/texture")));
            found = UtilsPaths::findFileIgnoringCase(textures.filePath(texture));
        }
    }
    return found;
}

// The reference points into m_entries, so it must not be kept across another entryFor call, whose
// insert may move the entries.
ExportPictures::Entry& ExportPictures::entryFor(const char* texture)
{
    const QByteArray raw(texture ? texture : "");
    const auto known = m_keys.constFind(raw);
    if (known != m_keys.constEnd())
        return m_entries[known.value()];

    QString text = decodeTexture(texture);
    QString source = findSource(text);
    // The list is split only after the full text has failed, so a file with a comma in its name is
    // still found.
    if (source.isEmpty() && text.contains(QLatin1Char(','))) {
        // A laid floor or wall names its pictures as a list ("a.jpg,b.jpg,"): the first is
        // the one its texture shows.
        const QString first = text.section(QLatin1Char(','), 0, 0).trimmed();
        const QString found = findSource(first);
        if (!found.isEmpty()) {
            text = first;
            source = found;
        }
    }
    QString key;
    if (!source.isEmpty()) {
        // The canonical path makes "a/../b.jpg" and "b.jpg" one entry, and so one copy.
        key = QFileInfo(source).canonicalFilePath();
        if (key.isEmpty())
            key = QFileInfo(source).absoluteFilePath();
    } else {
        // The "?" keeps the key of a missing picture apart from the absolute path of a found one.
        key = QStringLiteral("?") + QDir::cleanPath(text);
    }
    m_keys.insert(raw, key);
    auto found = m_entries.find(key);
    if (found != m_entries.end())
        return found.value();

    Entry entry;
    entry.source = source;
    const QString wanted = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    if (!wanted.isEmpty()) {
        QString name = wanted;
        const int dot = wanted.lastIndexOf(QLatin1Char('.'));
        // The last dot splits the name: "wall.v2.jpg" becomes "wall.v2" and ".jpg". A dot in first
        // place starts no suffix.
        const QString stem = dot > 0 ? wanted.left(dot) : wanted;
        const QString suffix = dot > 0 ? wanted.mid(dot) : QString();
        for (int n = 1; m_taken.contains(name.toLower()); ++n)
            name = stem + QLatin1Char('_') + QString::number(n) + suffix;
        m_taken.insert(name.toLower());
        entry.name = name;
    }
    return m_entries.insert(key, entry).value();
}

QByteArray ExportPictures::fileName(const char* texture)
{
    return QFile::encodeName(entryFor(texture).name);
}

bool ExportPictures::copy(const char* texture)
{
    Entry& entry = entryFor(texture);
    if (entry.copied)
        return true;
    if (entry.reported)
        return false;

    const QString text = decodeTexture(texture);
    if (entry.source.isEmpty()) {
        entry.reported = true;
        report(trPictures("找不到贴图图片：%1").arg(text));
        return false;
    }
    const QString target = QDir(m_folder).filePath(entry.name);
    const QFileInfo sourceInfo(entry.source);
    const QFileInfo targetInfo(target);
    // Without this test the removal below would delete the source picture itself.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath()) {
        // The picture already lives in the export folder.
        entry.copied = true;
        return true;
    }
    QFile::remove(target);
    QFile in(entry.source);
    if (!in.open(QIODevice::ReadOnly)) {
        entry.reported = true;
        report(trPictures("无法读取贴图图片：%1").arg(entry.source));
        return false;
    }
    QFile out(target);
    bool written = out.open(QIODevice::WriteOnly);
    while (written) {
        const QByteArray block = in.read(1 << 16);
        // An empty block means the end or a read error; in.error() tells them apart below.
        if (block.isEmpty())
            break;
        written = out.write(block) == block.size();
    }
    if (in.error() != QFileDevice::NoError) {
        out.close();
        out.remove();
        entry.reported = true;
        report(trPictures("无法读取贴图图片：%1").arg(entry.source));
        return false;
    }
    // Flushing brings out a full disk here, while the partial copy can still be removed and
    // reported.
    if (written)
        written = out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        out.remove();
        entry.reported = true;
        m_writeFailed = true;
        report(trPictures("无法写入贴图图片：%1").arg(target));
        return false;
    }
    entry.copied = true;
    return true;
}

void ExportPictures::report(const QString& text)
{
    qWarning().noquote() << text;
    m_problems.append(text);
}
