/*
 * Fetches the description and the package of one product at a time on a worker thread.
 * startDownload() queues begin(), which resets the state kept per product and starts the
 * description, then the package; the two may overlap. Their handlers install what arrived and meet
 * in transferEnded(), which reports when neither is pending. Failures lower exists or reached and
 * usually fill errorText, which report() sends ahead of the closing signal. The next product has
 * to wait for that signal, since these fields hold only one.
 */
#include "catalogue/ModelMissingDownload.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ModelFolder.h"
#include "catalogue/PackageTransfer.h"
#include "catalogue/ProductFiles.h"
#include "catalogue/SizeProbe.h"
#include "catalogue/WorkerInbox.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ModelMissingDownload::ModelMissingDownload() : context(new WorkerInbox), modelDir(ModelFolder::defaultModelDir())
{
    context->moveToThread(this);
}

ModelMissingDownload::~ModelMissingDownload()
{
    if (isRunning()) {
        // The flag is read after each size probe, so a worker caught inside begin() starts no
        // further transfer before its loop ends.
        setCanceled();
        quit();
    }
    // The context and its inbox were last used on the worker's thread.
    runCompletion.waitFor(*this);
    delete context;
}

void ModelMissingDownload::setModelDir(const QString& dir)
{
    modelDir = ModelFolder::withSlash(dir);
}

void ModelMissingDownload::run()
{
    const RunCompletion::Scope completion(runCompletion);
    qDebug() << "In Running current thread id:" << QThread::currentThread();
    exec();
    // The transfers and their parts belong to this thread: end them here.
    delete jsonTransfer.data();
    delete packageTransfer.data();
    qDeleteAll(context->children());
    // Has to be the last use of the context here: Qt accepts this call only from the owning
    // thread, and the destructor may then delete the context from another one.
    context->moveToThread(nullptr);
}

void ModelMissingDownload::setCanceled()
{
    // begin() does not clear this flag, so a product begun after a cancel ends without a transfer
    // as well.
    canceled.store(true);
    context->post([this] {
        if (jsonTransfer)
            jsonTransfer->abort();
        if (packageTransfer)
            packageTransfer->abort();
    });
}

void ModelMissingDownload::startDownload(const QString& id)
{
    context->post([this, id] { begin(id); });
}

void ModelMissingDownload::begin(const QString& id)
{
    productId = id;
    // Both start as true and are only lowered while the product is handled, so one failure in
    // either file is enough to decide the result.
    exists.store(true);
    reached.store(true);
    errorText.clear();
    folderIsNew = false;
    packageRefused = false;
    if (!ModelFolder::isProductNumber(id)) {
        // This path does not reach downloadJson(), which counts the product otherwise; each
        // begin() thus counts once.
        started.fetch_add(1);
        exists.store(false);
        errorText = QStringLiteral("产品编号无效：%1").arg(id.left(40));
        report();
        return;
    }
    QDir().mkpath(modelDir);
    const QFileInfo folder(ProductFiles(modelDir, id).folder());
    // Noted before either download can make the folder. exists() is false for a dangling link,
    // hence the second test: a link is not a new folder, so transferEnded() leaves it alone.
    folderIsNew = !folder.exists() && !folder.isSymLink();
    // The package counts as pending from here: the description may end while the package's
    // size probe waits.
    packagePending = true;
    downloadJson(id);
    downloadPackage(id);
}

void ModelMissingDownload::downloadJson(const QString& id)
{
    started.fetch_add(1);
    const QUrl url(CatalogueSettings::productDetailUrl() + id);
    const SizeProbe::Answer answer = SizeProbe::probe(url);
    const qint64 size = answer.size;
    // Returns without transferEnded(), because begin() goes on to downloadPackage(), which sees
    // the product to its end. The same holds for the cancel and the failed start below.
    if (size == 0) {
        notFound(answer);
        return;
    }
    if (canceled.load())
        return;
    // The description lands beside the product folder and replaces the old one only when it
    // reads as a description.
    auto* transfer = new PackageTransfer(url, ProductFiles(modelDir, id).descriptionPart(), size, false, context);
    transfer->setModelId(id);
    transfer->setDownloadType(0);
    connect(transfer, &PackageTransfer::Finished, transfer, [this, transfer, id](bool ok) {
        qDebug() << "json update finished";
        if (!ok && errorText.isEmpty())
            errorText = QStringLiteral("产品说明下载失败：%1").arg(transfer->error());
        if (ok) {
            const QString error = ProductFiles(modelDir, id).installDescription();
            if (!error.isEmpty()) {
                // A description that arrived but could not be installed counts like a failed
                // transfer.
                ok = false;
                if (errorText.isEmpty())
                    errorText = error;
            }
        }
        if (!ok)
            exists.store(false);
        jsonPending = false;
        transfer->deleteLater();
        transferEnded();
    });
    jsonTransfer = transfer;
    jsonPending = true;
    if (!transfer->start()) {
        jsonPending = false;
        exists.store(false);
        errorText = transfer->error();
        transfer->deleteLater();
    }
}

void ModelMissingDownload::notFound(const SizeProbe::Answer& answer)
{
    exists.store(false);
    // When the service did answer, no text is set: unless something else failed, the product ends
    // with exists false and without a DownloadError.
    if (answer.reached)
        return;
    // A service that gave no answer has not said the product is missing.
    reached.store(false);
    if (errorText.isEmpty())
        errorText = SizeProbe::unreachableText(answer.error);
}

void ModelMissingDownload::downloadPackage(const QString& id)
{
    const QUrl url(CatalogueSettings::modelFileUrl() + id);
    const SizeProbe::Answer answer = SizeProbe::probe(url);
    const qint64 size = answer.size;
    if (size == 0 || canceled.load()) {
        // A cancel is tested first, because a probe it interrupted says nothing about the service;
        // exists then drops without a message. If the description is still on its way,
        // transferEnded() holds back and the description's handler makes the report.
        if (canceled.load())
            exists.store(false);
        else
            notFound(answer);
        packagePending = false;
        transferEnded();
        return;
    }
    partsDone = 0;
    auto* transfer = new PackageTransfer(url, ProductFiles(modelDir, id).packagePart(), size, true, context);
    transfer->setModelId(id);
    transfer->setDownloadType(1);
    // Direct, so that progress is passed on from the worker's thread and does not wait in the
    // queue of the thread that owns this object.
    connect(transfer, &PackageTransfer::Progress, this, &ModelMissingDownload::OnDownloadProgressBar,
            Qt::DirectConnection);
    connect(transfer, &PackageTransfer::PartFinished, transfer, [this] { ++partsDone; });
    connect(transfer, &PackageTransfer::Finished, transfer, [this, transfer, id](bool ok) {
        packagePending = false;
        if (ok) {
            qDebug() << "model finished download";
            unzipPackage(id);
        } else {
            exists.store(false);
            if (errorText.isEmpty())
                errorText = QStringLiteral("模型文件下载失败：%1").arg(transfer->error());
        }
        transfer->deleteLater();
        transferEnded();
    });
    packageTransfer = transfer;
    packagePending = true;
    // Unlike a failed start of the description, this one must call transferEnded(): no later step
    // would report the product.
    if (!transfer->start()) {
        packagePending = false;
        exists.store(false);
        errorText = transfer->error();
        transfer->deleteLater();
        transferEnded();
    }
}

void ModelMissingDownload::unzipPackage(const QString& id)
{
    const QString error = ProductFiles(modelDir, id).installPackage();
    if (!error.isEmpty()) {
        // Set only for a package that arrived and could not be installed. After a failed transfer
        // it stays false, and transferEnded() keeps the folder.
        packageRefused = true;
        exists.store(false);
        if (errorText.isEmpty())
            errorText = error;
    }
}

// For a refused package whose description is still running, the first call returns at the pending
// test. The description's handler calls again with both flags clear; a new folder is then removed,
// one that existed before is kept, and the report follows.
void ModelMissingDownload::transferEnded()
{
    // The product is reported once, after its package, and never while its description is
    // still being written.
    if (packagePending || jsonPending)
        return;
    // Only now: the description may have come after the package was refused.
    if (packageRefused && folderIsNew)
        ModelFolder::removeEntry(ProductFiles(modelDir, productId).folder());
    report();
}

void ModelMissingDownload::report()
{
    if (!errorText.isEmpty())
        emit DownloadError(productId, errorText);
    // Sent after failures too: it marks the end of the product, not its outcome, which exists and
    // reached hold.
    emit OneModelDownloadSuccess();
}

// Runs on the worker's thread, so it may only pass the values on and must not touch widgets.
void ModelMissingDownload::OnDownloadProgressBar(qint64 received, qint64 total, QString modelId, qint64 downloadType)
{
    emit DownloadSyncProgressDialog(received, total, modelId, downloadType);
}
