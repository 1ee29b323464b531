/*
 * Brings one product from the catalogue to disk in two steps, first its JSON description and then
 * its zip package, skipping what the folder already holds. run() calls prepare() and then enters
 * the event loop, where the end of each transfer triggers the next step: JsonDownloadFinished()
 * leads through readDescription() to downloadPackage(), and packageFinished() unpacks and reports.
 * The description has to be read first, since its category decides the package address and the
 * name of the main file. Each step checks the cancel flag after its size probe, and run() removes
 * a cancelled product folder at the end.
 */
#include "catalogue/DownloadControl.h"

#include "records/ProductCategories.h"
#include "Scene/House.h"
#include "records/ProductDescription.h"
#include "records/ModelInfoList.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/ModelFolder.h"
#include "catalogue/PackageTransfer.h"
#include "catalogue/SizeProbe.h"
#include "utils/json/JsonUtils.h"

#include <QCollator>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

DownloadControl::DownloadControl() : modelDir(ModelFolder::defaultModelDir()), infoPtr(&info) {}

DownloadControl::~DownloadControl()
{
    // run() works on the members of this object and stays in exec() until told to quit, so the
    // loop is ended before the wait.
    if (isRunning())
        quit();
    runCompletion.waitFor(*this);
}

void DownloadControl::setProductId(const QString& id)
{
    productId = id;
}

void DownloadControl::setModelDir(const QString& dir)
{
    modelDir = ModelFolder::withSlash(dir);
}

void DownloadControl::run()
{
    const RunCompletion::Scope completion(runCompletion);
    qDebug() << "frome download control thread:" << QThread::currentThreadId();
    prepare(productId);
    // The transfers started by prepare() report through this loop. A finished or failed download
    // does not leave it; within this class only cancelDownload() and the destructor call quit().
    exec();

    // Stop whatever still runs; the parts belong to this thread.
    delete transfer;
    transfer = nullptr;

    // Copied under the lock because cancelDownload() may write it from another thread; the removal
    // itself then runs without holding the lock.
    QString removePath;
    {
        QMutexLocker lock(&cancelMutex);
        removePath = cancelPath;
    }
    if (isCanceled() && !removePath.isEmpty()) {
        qDebug() << "download canceled,the download thread will delete the file which have been downloaded with no use";
        ModelFolder::removeEntry(removePath);
    }
}

void DownloadControl::cancelDownload(const QFileInfo& entry)
{
    // Only a path inside the model folder is ever removed.
    const QString root = QDir(modelDir).absolutePath() + QLatin1Char('/');
    // The trailing slash in root keeps a sibling such as "model2/7" from matching "model", and the
    // size test refuses the model folder itself. "model/123" passes.
    const QString target = entry.absoluteFilePath();
    const bool inside = target.startsWith(root) && target.size() > root.size();
    {
        QMutexLocker lock(&cancelMutex);
        cancelPath = inside ? target : QString();
    }
    if (!inside)
        qWarning().noquote() << "cancelDownload: not removing" << target << "outside the model folder";
    canceled.store(true);
    // A running worker removes the folder itself at the end of run(), after its transfer is gone;
    // without one there is no writer to wait for and the folder is removed here.
    if (isRunning()) {
        quit();
    } else if (inside) {
        qDebug() << "download canceled,the download thread will delete the file which have been downloaded with no use";
        ModelFolder::removeEntry(target);
    }
}

void DownloadControl::notFound(const SizeProbe::Answer& answer)
{
    // A service that gave no answer has not said the product is missing.
    if (answer.reached)
        emit ModelNotExist();
    else
        fail(SizeProbe::unreachableText(answer.error));
}

void DownloadControl::fail(const QString& message)
{
    qWarning().noquote() << "product download failed:" << message;
    emit DownloadError(message);
}

void DownloadControl::prepare(const QString& id)
{
    // The number becomes part of a folder name and of the request address, so it is checked before
    // either is built. The message quotes at most 40 characters of it.
    if (!ModelFolder::isProductNumber(id)) {
        fail(QStringLiteral("产品编号无效：%1").arg(id.left(40)));
        return;
    }
    productId = id;
    folderPath = modelDir + id;
    jsonPath = folderPath + QLatin1Char('/') + id + QStringLiteral(".json");
    modelPath = folderPath;
    const QFileInfo folder(folderPath);
    if (folder.isDir() && QFileInfo(jsonPath).isFile()) {
        readDescription();
        return;
    }
    if (!folder.isDir()) {
        if (!QDir().mkpath(folderPath)) {
            fail(QStringLiteral("无法创建模型文件夹：%1").arg(folderPath));
            return;
        }
        // Remembered for the clean-up after a failure: only a folder made by this run may be
        // removed, not one that was there before.
        createdFolder = true;
    }
    downloadJson();
}

void DownloadControl::startTransfer(const QUrl& url, const QString& path, qint64 size, bool split)
{
    delete transfer;
    transfer = new PackageTransfer(url, path, size, split);
    // The context object is the transfer, not this: the worker object lives in the thread that
    // created it, and with it as context the lambda would be queued there. The transfer is created
    // in run()'s thread, so the handler runs there, and the connection ends with the transfer.
    connect(transfer, &PackageTransfer::Progress, transfer,
            [this](qint64 received, qint64 total) { UpdateDownloadProgress(received, total); });
}

void DownloadControl::downloadJson()
{
    phase = 1;
    const QUrl url(CatalogueSettings::productDetailUrl() + productId);
    const SizeProbe::Answer answer = SizeProbe::probe(url);
    const qint64 size = answer.size;
    // A cancel can arrive during the probe. Nothing is reported then; run() does the clean-up.
    if (isCanceled())
        return;
    if (size == 0) {
        // No such product, or no answer: leave no empty folder behind.
        if (createdFolder)
            QDir().rmdir(folderPath);
        notFound(answer);
        return;
    }
    startTransfer(url, jsonPath, size, false);
    connect(transfer, &PackageTransfer::Finished, transfer, [this] { JsonDownloadFinished(); });
    if (!transfer->start())
        fail(transfer->error());
}

void DownloadControl::JsonDownloadFinished()
{
    const bool ok = transfer && transfer->succeeded();
    const QString error = transfer ? transfer->error() : QString();
    if (transfer) {
        // This runs inside the transfer's own Finished signal, so the deletion is deferred. The
        // pointer must be cleared as well, because readDescription() can go on to startTransfer(),
        // which deletes whatever transfer points to.
        transfer->deleteLater();
        transfer = nullptr;
    }
    if (!ok) {
        fail(QStringLiteral("产品说明下载失败：%1").arg(error));
        return;
    }
    qDebug() << "json download finished";
    // Set before reading on, since unzipPackage() uses it to decide whether the description is
    // this download's to remove.
    fetchedDescription = true;
    readDescription();
}

bool DownloadControl::readDescription()
{
    JsonUtils json;
    if (!json.loadFile(jsonPath)) {
        // Keep no broken description: the next drop of the product fetches it again.
        QFile::remove(jsonPath);
        fail(QStringLiteral("产品说明文件无效：%1").arg(jsonPath));
        return false;
    }
    const QMap<QString, QString> values = json.values();

    ObjectInfo record;
    record.setValue("id", productId.toStdString());
    kindWord.clear();
    extQuery.clear();
    modelPath = folderPath;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        qDebug().noquote() << it.key() << it.value();
        record.setValue(it.key().toStdString(), it.value().toStdString());
        if (it.key() == QLatin1String("categoryname")) {
            const ModelFolder::Kind kind = ModelFolder::kindOf(it.value());
            kindWord = kind.word;
            extQuery = kind.query;
            modelPath = folderPath + QLatin1Char('/') + productId + kind.extension;
        }
    }
    // Set after the loop, so a description entry with the same key cannot replace the local path.
    record.setValue("文件路径", modelPath.toStdString());

    info = ProductDescription::record(productId, values, modelPath);
    // The product list's record holds the record's own fields, empty where the description
    // lacks them.
    for (const char* key : {"customcode", "name", "categoryname", "brandname", "stylename", "color", "price", "unit",
                            "spec", "position", "width", "height", "length", "picphylen", "picphywid"})
        record.getValue(key);

    const bool tile = info.categoryname == ProductCategories::tiles();
    if (tile && (info.length == 0.0 || info.width == 0.0)) {
        const QByteArray spec = info.spec.toUtf8();
        // A spec of "800*600" gives length 800 and width 600, replacing both values even if only
        // one was zero. Text that does not match leaves the fields as they were. "%lf" also
        // accepts "inf" and "nan", so each value that is not finite or lies outside 0 to 10000 is
        // set to 0.
        std::sscanf(spec.constData(), "%lf*%lf", &info.length, &info.width);
        if (!std::isfinite(info.length) || info.length < 0.0 || info.length > 10000.0)
            info.length = 0.0;
        if (!std::isfinite(info.width) || info.width < 0.0 || info.width > 10000.0)
            info.width = 0.0;
    }

    g_modelInfoList.appendIfNew(record, productId.toStdString());

    if (QFileInfo::exists(modelPath)) {
        emit FileDownloadFinished(kindWord, modelPath, infoPtr);
        return true;
    }
    // This only starts the transfer and returns; packageFinished() reports the product later. The
    // tile line below is therefore written before the package has arrived.
    downloadPackage();
    if (tile)
        ModelFolder::appendTileLine(modelDir + QStringLiteral("title.txt"), modelPath, info.length, info.width);
    return true;
}

void DownloadControl::downloadPackage()
{
    rate = 0.0f;
    phase = 2;
    const QUrl url(CatalogueSettings::modelFileUrl() + productId + extQuery);
    zipPath = folderPath + QLatin1Char('/') + productId + QStringLiteral(".zip");
    const SizeProbe::Answer answer = SizeProbe::probe(url);
    const qint64 size = answer.size;
    if (isCanceled())
        return;
    if (size == 0) {
        // The folder and its description stay, so a later attempt finds the JSON file in prepare()
        // and goes straight on to the package.
        notFound(answer);
        return;
    }
    partsDone = 0;
    startTransfer(url, zipPath, size, true);
    connect(transfer, &PackageTransfer::PartFinished, transfer, [this] { SubPartFinished(); });
    connect(transfer, &PackageTransfer::Finished, transfer, [this] { packageFinished(); });
    if (!transfer->start())
        fail(transfer->error());
}

void DownloadControl::SubPartFinished()
{
    ++partsDone;
}

void DownloadControl::packageFinished()
{
    if (!transfer)
        return;
    const bool ok = transfer->succeeded();
    const QString error = transfer->error();
    transfer->deleteLater();
    transfer = nullptr;
    if (!ok) {
        fail(QStringLiteral("模型文件下载失败：%1").arg(error));
        return;
    }
    qDebug() << "model finished download";
    if (!unzipPackage())
        return;
    emit FileDownloadFinished(kindWord, modelPath, infoPtr);
}

void DownloadControl::UpdateDownloadProgress(qint64 received, qint64 total)
{
    qDebug() << "update bytesRead:" << received << ",totalBytes:" << total;
    // A total of zero or less, as Qt reports for an unknown length, gives 0 instead of a
    // meaningless quotient; 512 of 2048 gives 0.25.
    rate = total > 0 ? float(received) / float(total) : 0.0f;
    qDebug() << "the currentRate is:" << rate;
    emit UpdateProgressDialog(phase, received, total);
}

bool DownloadControl::unzipPackage()
{
    const QString error = ModelFolder::installPackage(zipPath, folderPath);
    if (!error.isEmpty()) {
        // A damaged or refused package leaves nothing of this download behind: the next drop
        // fetches it again. The folder made for it goes; one that was there stays as it was.
        QFile::remove(zipPath);
        if (createdFolder)
            ModelFolder::removeEntry(folderPath);
        else if (fetchedDescription)
            QFile::remove(jsonPath);
        fail(error);
        return false;
    }
    // Only a missing main file of the 3DS kind needs the search; if it was unpacked under its
    // expected name, the files stay where they are.
    if (!QFileInfo::exists(modelPath) && QFileInfo(modelPath).suffix().compare(QLatin1String("3DS"), Qt::CaseInsensitive) == 0)
        moveExtractedFiles(QFileInfo(folderPath));
    return true;
}

// Walks the unpacked tree depth first, in name order without regard to case. The first 3DS file
// met takes the name modelPath; later ones stay put because QFile::rename() does not overwrite.
// Symbolic links are skipped, so the walk does not follow them out of the folder or round in a
// loop.
void DownloadControl::moveExtractedFiles(const QFileInfo& entry)
{
    if (entry.isSymLink())
        return;
    if (entry.isDir()) {
        QDir dir(entry.absoluteFilePath());
        QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& child : entries) {
            moveExtractedFiles(child);
            if (child.isDir() && !child.isSymLink())
                QDir(dir).rmdir(child.fileName());   // only when it has become empty
        }
        return;
    }
    if (entry.suffix().compare(QLatin1String("3DS"), Qt::CaseInsensitive) == 0) {
        QFile::rename(entry.absoluteFilePath(), modelPath);   // fails when the name is taken
        return;
    }
    // Other files move up beside the main file, so "maps/wood.jpg" becomes "wood.jpg". If that
    // name is taken the file stays in its subfolder, which the caller's rmdir() then leaves in
    // place.
    const QString top = QDir(folderPath).absolutePath();
    if (entry.absolutePath() == top)
        return;
    const QString target = top + QLatin1Char('/') + entry.fileName();
    if (!QFileInfo::exists(target))
        QFile::rename(entry.absoluteFilePath(), target);
}
