/*
 * Stateless helpers that classify products, check numbers and names before they become paths, and
 * put the contents of packages on disk. The longest path is installPackage, which has
 * unpackPackage fill a staging folder, turns a failure into user text through
 * unpackFailureMessage, moves the files to their destination one by one and clears the staging
 * folder with removeEntry.
 */
#include "catalogue/ModelFolder.h"

#include "records/ProductCategories.h"
#include "catalogue/ZipExtract.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <limits>

ModelFolder::Kind ModelFolder::kindOf(const QString& category)
{
    const QString furniture = ProductCategories::furniture();
    const QString door = ProductCategories::door();
    const QString window = ProductCategories::window();
    const QString model = QStringLiteral(".3DS");
    const QString modelQuery = QStringLiteral("&ext=3ds");
    const QString picture = QStringLiteral(".jpg");
    const QString pictureQuery = QStringLiteral("&ext=jpg");

    if (category.contains(furniture))
        return {furniture, model, modelQuery};
    // A text may hold both words: "门窗" skips this branch because it also contains "窗", and comes
    // out as a window below.
    if (category.contains(door) && !category.contains(window))
        return {door, model, modelQuery};
    if (category.contains(window))
        return {window, model, modelQuery};
    for (const QString& word : {ProductCategories::floorBoards(), ProductCategories::tiles(), ProductCategories::wallpaper()}) {
        if (category.contains(word))
            return {word, picture, pictureQuery};
    }
    return {furniture, model, modelQuery};
}

bool ModelFolder::isProductNumber(const QString& id)
{
    // Eighteen is the greatest length at which every value fits a signed 64-bit integer; some
    // 19-digit numbers do not.
    if (id.isEmpty() || id.size() > 18)
        return false;
    // Compared with ASCII bounds because QChar::isDigit() would also accept the digits of other
    // scripts, such as full-width ones.
    for (const QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool ModelFolder::isProductFolderName(const QString& name)
{
    bool ok = false;
    // toInt() fails on overflow as well as on letters, so "3000000000" is refused here although
    // isProductNumber() accepts it.
    const int value = name.toInt(&ok);
    return ok && value != 0;
}

QString ModelFolder::withSlash(const QString& dir)
{
    QString result = dir;
    // Repeated slashes go before one is added: "./model//" and "./model" both give "./model/".
    while (result.endsWith(QLatin1Char('/')) && result.size() > 1)
        result.chop(1);
    return result + QLatin1Char('/');
}

bool ModelFolder::appendTileLine(const QString& listPath, const QString& picturePath, double length, double width)
{
    // The list is read back with "%s %d %d": a blank in the path would break every line after it.
    if (picturePath.isEmpty() || picturePath.contains(QLatin1Char(' ')) || picturePath.contains(QLatin1Char('\n'))
        || picturePath.contains(QLatin1Char('\t')))
        return false;
    // Non-finite values and magnitudes above 1e15 become 0, because converting a double outside
    // the range of long long is undefined. 599.9 gives 599.
    auto whole = [](double v) -> long long {
        if (!std::isfinite(v) || std::fabs(v) > 1e15)
            return 0;
        return static_cast<long long>(std::trunc(v));
    };
    QFile file(listPath);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray line = picturePath.toUtf8() + ' ' + QByteArray::number(whole(length)) + ' '
                            + QByteArray::number(whole(width)) + '\n';
    return file.write(line) == line.size();
}

bool ModelFolder::removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // The link test comes first because isDir() follows links: a link to a folder is removed as a
    // link, and the folder it points to stays. A dangling link is caught here too, although
    // exists() is false for it.
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    if (info.isDir())
        return QDir(path).removeRecursively();
    return !info.exists();
}

QString ModelFolder::installPackage(const QString& zipPath, const QString& folder, const QString& suffix,
                                    QString* foundName)
{
    if (!QFileInfo(zipPath).isFile())
        return QStringLiteral("找不到下载的文件包");
    // Staged beside the folder, so that a package that does not unpack leaves no folder.
    QString bare = withSlash(folder);
    // With its trailing slash, "./model/123/" would have an empty fileName(), and the parent would
    // come out as the product folder itself.
    bare.chop(1);
    const QFileInfo folderInfo(bare);
    const QString parent = folderInfo.absolutePath();
    if (!QDir().mkpath(parent))
        return QStringLiteral("无法创建文件夹：%1").arg(folder);
    // In the same parent, so the moves below are normally plain renames within one file system.
    // The random part keeps it apart from any other staging folder.
    const QString staging = parent + QStringLiteral("/.") + folderInfo.fileName() + QStringLiteral(".unpack-")
                            + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ZipUnpackResult result = unpackPackage(zipPath, staging, suffix);
    if (!result.ok) {
        removeEntry(staging);
        qDebug().noquote() << "unpacking failed:" << result.error;
        return unpackFailureMessage(result);
    }
    // Filled in before the files are moved, so the name may be set even though an error text is
    // returned.
    if (foundName)
        *foundName = result.foundName;
    // Must be read before mkpath() makes the folder; the clean-up at the end uses it to spare a
    // folder that was already there.
    const bool existed = folderInfo.exists();
    if (!QDir().mkpath(folder)) {
        removeEntry(staging);
        return QStringLiteral("无法创建文件夹：%1").arg(folder);
    }

    // Move every unpacked file to its place, replacing files of the same names; folders
    // are made as needed. Entry names were checked by the extraction, and the walk stays
    // below the staging folder (links are not followed).
    QString error;
    // Walked by its absolute path: QDir::relativeFilePath gives a relative name back unchanged,
    // and the program names its model folder relative to the working folder ("./model/").
    const QString stagingPath = QFileInfo(staging).absoluteFilePath();
    const QDir stagingDir(stagingPath);
    QDirIterator it(stagingPath, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = stagingDir.relativeFilePath(source);
        const QString target = withSlash(folder) + relative;
        // Never write through a link that already sits in the destination.
        bool throughLink = false;
        const QStringList parts = relative.split(QLatin1Char('/'));
        QString walked = withSlash(folder);
        // Looks at the folders above the file, not at the file: for "a/b/x.jpg" these are "a" and
        // "a/b" in the destination. A link in the file's own place is removed further down.
        for (int i = 0; i + 1 < parts.size() && !throughLink; ++i) {
            walked += parts[i];
            throughLink = QFileInfo(walked).isSymLink();
            walked += QLatin1Char('/');
        }
        // A file that cannot be placed does not end the walk: the others are still moved, and the
        // returned text names the last one that failed.
        if (throughLink) {
            error = QStringLiteral("无法放置解压的文件：%1").arg(relative);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QFileInfo targetInfo(target);
        if (targetInfo.isDir() && !targetInfo.isSymLink()) {
            error = QStringLiteral("无法放置解压的文件：%1").arg(relative);
            continue;
        }
        // QFile::rename() does not overwrite, so the old file has to go first. The link test is
        // for dangling links, which exists() reports as absent.
        if (targetInfo.exists() || targetInfo.isSymLink())
            QFile::remove(target);
        if (!QFile::rename(source, target))
            error = QStringLiteral("无法放置解压的文件：%1").arg(relative);
    }
    removeEntry(staging);
    // Nothing was placed in a folder made for the package: it goes too.
    if (!existed && !error.isEmpty() && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir().rmdir(folder);
    return error;
}

QString ModelFolder::tooManyEntriesMessage()
{
    return QStringLiteral("文件包中的文件过多（最多 %1 个），已拒绝").arg(kMaxPackageEntries);
}

QString ModelFolder::unpackFailureMessage(const ZipUnpackResult& result)
{
    // The first flag that is set decides; a failed result with none of the three counts as
    // damaged.
    if (result.tooManyEntries)
        return tooManyEntriesMessage();
    if (result.tooLarge)
        return tooLargeMessage();
    return result.nothingUsable ? nothingUsableMessage() : QStringLiteral("文件包已损坏，无法解压");
}
