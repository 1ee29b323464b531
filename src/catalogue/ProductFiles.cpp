/*
 * Builds the paths of a product's files and installs downloaded parts over them by checking first
 * and renaming last. A description is parsed and then renamed into place; a package is unpacked
 * into a hidden staging folder, completed there and exchanged with the product folder. The objects
 * hold only the model folder and the product number, so all state is on disk. Installing a
 * description before the package carries it into the new folder, because installPackage copies
 * over whatever description is current.
 */
#include "catalogue/ProductFiles.h"

#include "catalogue/ModelFolder.h"
#include "catalogue/ZipExtract.h"
#include "utils/json/JsonUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The raw rename, renameat2 and link calls take bytes, so paths are encoded as QFile encodes them
// and both name the same file.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString uniqueSuffix()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

ProductFiles::ProductFiles(const QString& modelDir, const QString& id) : modelDir(ModelFolder::withSlash(modelDir)), id(id)
{
}

QString ProductFiles::folder() const
{
    return modelDir + id;
}

QString ProductFiles::descriptionPath() const
{
    return folder() + QLatin1Char('/') + id + QStringLiteral(".json");
}

QString ProductFiles::packagePath() const
{
    return folder() + QLatin1Char('/') + id + QStringLiteral(".zip");
}

// For number 123 this is ".123.json.part" directly in the model folder, close to its target
// because rename cannot cross file systems.
QString ProductFiles::descriptionPart() const
{
    return modelDir + QLatin1Char('.') + id + QStringLiteral(".json.part");
}

QString ProductFiles::packagePart() const
{
    return modelDir + QLatin1Char('.') + id + QStringLiteral(".zip.part");
}

bool ProductFiles::isDescription(const QString& path)
{
    JsonUtils json;
    return json.loadFile(path) && json.rootIsObject();
}

bool ProductFiles::replaceFile(const QString& source, const QString& target)
{
    // rename(2) replaces an existing file in one step; QFile::rename refuses to.
    return std::rename(native(source).constData(), native(target).constData()) == 0;
}

bool ProductFiles::swapFolder(const QString& replacement, const QString& target)
{
    const QByteArray from = native(replacement);
    const QByteArray to = native(target);
    const QFileInfo targetInfo(target);
    // exists() follows links, so a dangling link looks missing; the extra test sends it through
    // the exchange instead.
    if (!targetInfo.exists() && !targetInfo.isSymLink())
        return std::rename(from.constData(), to.constData()) == 0;
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // Only these two codes are taken as an exchange the system does not support; any other error
    // ends the attempt before anything has moved.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exchange: two renames, undone when the second fails.
    const QString aside = replacement + QStringLiteral(".old");
    if (std::rename(to.constData(), native(aside).constData()) != 0)
        return false;
    if (std::rename(from.constData(), to.constData()) != 0) {
        std::rename(native(aside).constData(), to.constData());
        return false;
    }
    return std::rename(native(aside).constData(), from.constData()) == 0;
}

QString ProductFiles::installDescription() const
{
    const QString part = descriptionPart();
    if (!isDescription(part)) {
        QFile::remove(part);
        return QStringLiteral("产品说明不是有效的 JSON 文件");
    }
    // mkpath also succeeds for an existing folder, so new and known products take the same path.
    if (!QDir().mkpath(folder()) || !replaceFile(part, descriptionPath())) {
        QFile::remove(part);
        return QStringLiteral("无法保存产品说明：%1").arg(descriptionPath());
    }
    return QString();
}

QString ProductFiles::installPackage() const
{
    const QString part = packagePart();
    const QString staging = modelDir + QLatin1Char('.') + id + QStringLiteral(".unpack-") + uniqueSuffix();
    // Shared exit for failures: it drops the download and the staging folder and passes the
    // message through, so callers can return it directly.
    auto fail = [&](const QString& message) {
        QFile::remove(part);
        ModelFolder::removeEntry(staging);
        return message;
    };
    if (!QFileInfo(part).isFile())
        return fail(QStringLiteral("找不到下载的文件包"));
    const ZipUnpackResult result = unpackPackage(part, staging);
    if (!result.ok) {
        qWarning().noquote() << "the package of" << id << "was refused:" << result.error;
        return fail(ModelFolder::unpackFailureMessage(result));
    }
    // The new folder keeps the package as downloaded and the current description.
    const QString stagedPackage = staging + QLatin1Char('/') + id + QStringLiteral(".zip");
    if (!replaceFile(part, stagedPackage))
        return fail(QStringLiteral("无法保存模型文件包：%1").arg(packagePath()));
    const QString description = descriptionPath();
    if (QFileInfo(description).isFile()) {
        const QString stagedDescription = staging + QLatin1Char('/') + id + QStringLiteral(".json");
        // Clears the name first, as neither link nor copy overwrites. The installed description
        // thus wins over one from the package, which stays only when none is installed.
        QFile::remove(stagedDescription);
        // A hard link needs no second copy of the data, and removing staging after a failure
        // leaves the original name intact; copying is the fallback where linking fails.
        if (::link(native(description).constData(), native(stagedDescription).constData()) != 0
            && !QFile::copy(description, stagedDescription))
            return fail(QStringLiteral("无法保存产品说明：%1").arg(description));
    }
    if (!swapFolder(staging, folder()))
        return fail(QStringLiteral("无法替换模型文件夹：%1").arg(folder()));
    // `staging` now names the old folder.
    ModelFolder::removeEntry(staging);
    return QString();
}
