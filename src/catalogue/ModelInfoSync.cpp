/*
 * Compares the local product folders with the service, then updates products one at a time on the
 * worker's thread. run() scans, fills g_modelUpdateMap, announces the result and then serves an
 * event loop for the work posted by startUpdate(). Each transfer installs its file in its Finished
 * handler and ends in transferEnded(), which reports once neither pending flag is set. These
 * flags, productId and errorText describe a single product, so the next update has to wait for
 * OneModelUpdateSuccess.
 */
#include "catalogue/ModelInfoSync.h"

#include "catalogue/ReplyWait.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/ModelFolder.h"
#include "catalogue/ModelUpdateMap.h"
#include "catalogue/PackageTransfer.h"
#include "catalogue/ProductFiles.h"
#include "catalogue/SizeProbe.h"
#include "catalogue/WorkerInbox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ModelInfoSync::ModelInfoSync() : context(new WorkerInbox), modelDir(ModelFolder::defaultModelDir())
{
    // The QThread object itself belongs to the thread that created it, so work meant for the new
    // thread needs a separate object living there.
    context->moveToThread(this);
}

ModelInfoSync::~ModelInfoSync()
{
    // stop() makes a running scan break off between products, and quit() ends the event loop that
    // follows it. run() still uses the context after that loop, hence the wait before it is
    // deleted.
    if (isRunning()) {
        stop();
        quit();
    }
    // The context and its inbox were last used on the worker's thread.
    runCompletion.waitFor(*this);
    delete context;
}

void ModelInfoSync::setModelDir(const QString& dir)
{
    modelDir = ModelFolder::withSlash(dir);
}

void ModelInfoSync::stop()
{
    // The flag comes first: the scan sees it even while the worker is too busy to take posted
    // work. The aborts are posted because the transfers live in the worker's thread, and the
    // pointers read as null once a transfer is gone.
    stopped.store(true);
    context->post([this] {
        if (jsonTransfer)
            jsonTransfer->abort();
        if (zipTransfer)
            zipTransfer->abort();
    });
}

qint64 ModelInfoSync::remaining() const
{
    const qint64 found = packagesFound.load();
    const qint64 begun = packagesStarted.load();
    return found > begun ? found - begun - 1 : 0;
}

void ModelInfoSync::run()
{
    // Declared first, so it is destroyed last, when the clean-up below is done.
    const RunCompletion::Scope completion(runCompletion);
    qDebug() << "In Running current thread id:" << QThread::currentThread();
    if (scan())
        report();
    exec();
    // The transfers have to be deleted in the thread they live in, so before run() returns.
    // Letting go of the context comes last: Qt allows that only from the owning thread, and
    // afterwards the destructor can delete it from another one.
    delete jsonTransfer.data();
    delete zipTransfer.data();
    qDeleteAll(context->children());
    context->moveToThread(nullptr);
}

// False only when the model folder is missing, and then InitUpdateDialog is not emitted. A scan
// cut short by a silent service still returns true, so that the window is told and can read
// notReachedReason().
bool ModelInfoSync::scan()
{
    const QDir dir(modelDir);
    if (!dir.exists())
        return false;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (stopped.load() || !notReachedReason().isEmpty())
            break;
        if (!ModelFolder::isProductFolderName(entry.fileName()) || !entry.isDir() || entry.isSymLink())
            continue;
        if (checkJson(entry))
            g_modelUpdateMap.insert(entry.fileName(), 0);
        // checkJson() may just have found the service out of reach; asking for the package would
        // cost a second wait.
        if (!notReachedReason().isEmpty())
            break;
        if (checkZip(entry)) {
            packagesFound.fetch_add(1);
            // The key is present when the description was entered above: its 0 then becomes 2, for
            // both files. Without the key the package alone is due, which is 1.
            g_modelUpdateMap.insert(entry.fileName(), g_modelUpdateMap.contains(entry.fileName()) ? 2 : 1);
        }
    }
    return true;
}

bool ModelInfoSync::outOfDate(const QString& path, const QUrl& url)
{
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    QString whyNotReached;
    const QDateTime serviceDate = lastModified(url, &whyNotReached);
    if (!whyNotReached.isEmpty()) {
        // Out of reach is returned as "not out of date"; the stored reason is what makes scan()
        // stop. The lock is needed because the reason is also read from another thread.
        QMutexLocker lock(&reasonMutex);
        notReached = whyNotReached;
        return false;
    }
    // No usable date: the local file counts as current.
    if (!serviceDate.isValid())
        return false;
    // Equal times count as out of date: a file stamped exactly at the service's time is fetched
    // again, one stamped a second later is not.
    return !(file.lastModified() > serviceDate);
}

bool ModelInfoSync::checkJson(const QFileInfo& folder)
{
    if (!folder.isDir())
        return false;
    productId = folder.fileName();
    return outOfDate(folder.filePath() + QLatin1Char('/') + productId + QStringLiteral(".json"),
                     QUrl(CatalogueSettings::productDetailUrl() + productId));
}

bool ModelInfoSync::checkZip(const QFileInfo& folder)
{
    if (!folder.isDir())
        return false;
    productId = folder.fileName();
    return outOfDate(folder.filePath() + QLatin1Char('/') + productId + QStringLiteral(".zip"),
                     QUrl(CatalogueSettings::modelFileUrl() + productId));
}

QDateTime ModelInfoSync::lastModified(const QUrl& url, QString* whyNotReached)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(CatalogueSettings::transferTimeoutMs());
    // HEAD brings the headers alone, so no package is transferred just to learn its date.
    QNetworkReply* reply = manager.head(request);
    waitForReply(reply);
    QString value;
    // Without a finished reply or the header, the value stays empty and parses to an invalid date,
    // which outOfDate() takes as "current". The usual HTTP date form, with weekday and GMT, does
    // not match the pattern below and ends the same way.
    if (reply->isFinished() && reply->hasRawHeader("Last-Modified"))
        value = QString::fromLatin1(reply->rawHeader("Last-Modified")).trimmed();
    // Cleared when the service was reached, so the caller need only test for an empty text.
    if (whyNotReached)
        *whyNotReached = SizeProbe::reached(*reply) ? QString() : SizeProbe::reasonNotReached(*reply);
    delete reply;
    // Read as local time.
    return QDateTime::fromString(value, QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString ModelInfoSync::notReachedReason() const
{
    QMutexLocker lock(&reasonMutex);
    return notReached;
}

void ModelInfoSync::report()
{
    const QMap<QString, int> entries = g_modelUpdateMap.snapshot();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        qDebug() << "the key is:" << it.key() << "\nvalue is:" << it.value();
    if (!stopped.load())
        emit InitUpdateDialog();
}

void ModelInfoSync::startUpdate(const QString& id, qint64 updateKind)
{
    context->post([this, id, updateKind] {
        productId = id;
        kind = updateKind;
        errorText.clear();
        if (!ModelFolder::isProductNumber(id) || updateKind < 0 || updateKind > 2)
            return;
        // The package counts as pending from the start: the description may end while the
        // package's size probe waits.
        zipPending = updateKind > 0;
        // Kind 0 leaves only this flag set, 1 only zipPending, 2 both. With 2, whichever transfer
        // ends first finds the other pending, and transferEnded() stays quiet until the second.
        jsonPending = updateKind != 1;
        if (updateKind != 1)
            doDownloadJson(id);
        if (updateKind > 0)
            doDownloadZip(id);
    });
}

void ModelInfoSync::downloadJson(const QString& id)
{
    context->post([this, id] {
        jsonPending = true;
        doDownloadJson(id);
    });
}

void ModelInfoSync::downloadZip(const QString& id)
{
    context->post([this, id] {
        zipPending = true;
        doDownloadZip(id);
    });
}

void ModelInfoSync::doDownloadJson(const QString& id)
{
    const QUrl url(CatalogueSettings::productDetailUrl() + id);
    const qint64 size = SizeProbe::getFileSize(url);
    // The flag is read after the probe because stop() may arrive while it waits. When stopped,
    // transferEnded() returns without a signal.
    if (stopped.load() || !ModelFolder::isProductNumber(id) || size == 0) {
        if (size == 0 && errorText.isEmpty())
            errorText = QStringLiteral("服务器上没有产品说明");
        jsonPending = false;
        transferEnded();
        return;
    }
    QDir().mkpath(modelDir);
    auto* transfer = new PackageTransfer(url, ProductFiles(modelDir, id).descriptionPart(), size, false, context);
    transfer->setModelId(id);
    // The transfer is also the connection's context object, so the handler cannot run once it is
    // deleted. The description is installed before jsonPending is cleared, so the product is not
    // reported while its file is still being put in place.
    connect(transfer, &PackageTransfer::Finished, transfer, [this, transfer, id](bool ok) {
        if (!ok && errorText.isEmpty())
            errorText = QStringLiteral("产品说明下载失败：%1").arg(transfer->error());
        if (ok) {
            const QString error = ProductFiles(modelDir, id).installDescription();
            if (!error.isEmpty() && errorText.isEmpty())
                errorText = error;
        }
        qDebug() << "json update finished";
        // Not a plain delete, because this code runs inside a signal of the same transfer.
        transfer->deleteLater();
        jsonPending = false;
        transferEnded();
    });
    jsonTransfer = transfer;
    // A transfer that did not start is wound up here, otherwise the product would stay pending.
    if (!transfer->start()) {
        errorText = transfer->error();
        transfer->deleteLater();
        jsonPending = false;
        transferEnded();
    }
}

void ModelInfoSync::doDownloadZip(const QString& id)
{
    // Counted before the checks, so a product whose package turns out to be absent counts as begun
    // too.
    packagesStarted.fetch_add(1);
    const QUrl url(CatalogueSettings::modelFileUrl() + id);
    const qint64 size = SizeProbe::getFileSize(url);
    if (stopped.load() || !ModelFolder::isProductNumber(id) || size == 0) {
        if (size == 0 && errorText.isEmpty())
            errorText = QStringLiteral("服务器上没有模型文件");
        zipPending = false;
        transferEnded();
        return;
    }
    QDir().mkpath(modelDir);
    partsDone = 0;
    auto* transfer = new PackageTransfer(url, ProductFiles(modelDir, id).packagePart(), size, true, context);
    transfer->setModelId(id);
    transfer->setDownloadType(1);
    // Direct, because this object belongs to its creator's thread: an automatic connection would
    // queue the slot there instead of running it on the worker.
    connect(transfer, &PackageTransfer::Progress, this, &ModelInfoSync::OnUpdateDownloadProgressBar,
            Qt::DirectConnection);
    connect(transfer, &PackageTransfer::PartFinished, transfer, [this] { ++partsDone; });
    connect(transfer, &PackageTransfer::Finished, transfer, [this, transfer, id](bool ok) {
        // unzip() records its own error, so the message below covers only a failed transfer.
        if (ok) {
            qDebug() << "model finished download";
            ok = unzip(id);
        } else if (errorText.isEmpty()) {
            errorText = QStringLiteral("模型文件下载失败：%1").arg(transfer->error());
        }
        transfer->deleteLater();
        zipPending = false;
        transferEnded();
    });
    zipTransfer = transfer;
    if (!transfer->start()) {
        errorText = transfer->error();
        transfer->deleteLater();
        zipPending = false;
        transferEnded();
    }
}

bool ModelInfoSync::unzip(const QString& id)
{
    // The new package is checked by unpacking it before its folder replaces the old one.
    const QString error = ProductFiles(modelDir, id).installPackage();
    if (!error.isEmpty() && errorText.isEmpty())
        errorText = error;
    return error.isEmpty();
}

void ModelInfoSync::transferEnded()
{
    // After a stop nothing is emitted, and the product keeps its entry in the map.
    if (jsonPending || zipPending || stopped.load())
        return;
    // The error goes out before the closing signal. The map entry is removed before that signal
    // too, so a receiver that picks the next product from the map does not find this one again.
    if (!errorText.isEmpty())
        emit DownloadError(productId, errorText);
    g_modelUpdateMap.remove(productId);
    emit OneModelUpdateSuccess();
}

void ModelInfoSync::OnUpdateDownloadProgressBar(qint64 received, qint64 total, QString modelId, qint64 downloadType)
{
    emit UpdateSyncProgressDialog(received, total, modelId, downloadType);
}
