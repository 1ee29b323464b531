/*
 * Downloads one house template as a zip archive in a thread of its own and unpacks it into a
 * folder named after the template. run() probes the size, starts a single-part transfer and enters
 * the event loop; SubPartFinished() then unpacks the archive and announces the XML file. The
 * template id must be set before the thread starts, and the loop runs on after a result until
 * stop() or another quit.
 */
#include "catalogue/HouseTmplDownload.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ModelFolder.h"
#include "catalogue/PackageTransfer.h"
#include "catalogue/SizeProbe.h"

#include <QDebug>
#include <QDir>
#include <QFile>

HouseTmplDownload::HouseTmplDownload() : templateDir(ModelFolder::defaultHouseTmplDir()) {}

HouseTmplDownload::~HouseTmplDownload()
{
    if (isRunning())
        stop();
    runCompletion.waitFor(*this);
    if (!zipPath.isEmpty())
        QFile::remove(zipPath);
}

void HouseTmplDownload::setTemplateId(const QString& id)
{
    // An empty id is ignored and the previous id and address stay.
    if (id.isEmpty())
        return;
    templateId = id;
    // The service address is read from the settings here, not when the thread runs. For id 57 the
    // result ends in "id=57&ext=xml".
    url = CatalogueSettings::houseTmplUrl() + id + QStringLiteral("&ext=xml");
}

void HouseTmplDownload::setTemplateDir(const QString& dir)
{
    templateDir = ModelFolder::withSlash(dir);
}

void HouseTmplDownload::stop()
{
    // quit() ends the event loop, while the flag covers the time before it, when
    // downloadTemplate() is still probing.
    stopped.store(true);
    quit();
}

void HouseTmplDownload::run()
{
    const RunCompletion::Scope completion(runCompletion);
    qDebug() << "In Running current thread id:" << QThread::currentThread();
    startDownload();
    exec();
    delete transfer.data();
}

void HouseTmplDownload::startDownload()
{
    downloadTemplate();
}

void HouseTmplDownload::downloadTemplate()
{
    if (!ModelFolder::isProductNumber(templateId)) {
        emit DownloadError(QStringLiteral("户型编号无效：%1").arg(templateId.left(40)));
        return;
    }
    const SizeProbe::Answer answer = SizeProbe::probe(QUrl(url));
    const qint64 size = answer.size;
    if (stopped.load())
        return;
    if (size == 0) {
        if (answer.reached)
            emit HouseTmplNotExist();
        else
            emit DownloadError(SizeProbe::unreachableText(answer.error));
        return;
    }
    if (!QDir().mkpath(templateDir)) {
        emit DownloadError(QStringLiteral("无法创建文件夹：%1").arg(templateDir));
        return;
    }
    // The archive has this name for every template. SubPartFinished() removes it after unpacking;
    // after a failed or stopped transfer the destructor does.
    zipPath = templateDir + QStringLiteral("test.zip");
    transfer = new PackageTransfer(QUrl(url), zipPath, size, false);
    transfer->setDownloadType(1);
    connect(transfer, &PackageTransfer::Progress, transfer,
            [this](qint64 received, qint64 total) { TranslateDownloadProgress(received, total); });
    connect(transfer, &PackageTransfer::Finished, transfer, [this] { SubPartFinished(QString()); });
    if (!transfer->start()) {
        emit DownloadError(transfer->error());
        delete transfer.data();
    }
}

void HouseTmplDownload::TranslateDownloadProgress(qint64 received, qint64 total)
{
    emit UpdateProgressDialog(2, received, total);
}

void HouseTmplDownload::SubPartFinished(QString)
{
    if (!transfer)
        return;
    const bool ok = transfer->succeeded();
    const QString error = transfer->error();
    // Deferred because this runs inside the transfer's Finished signal; the result and error text
    // are copied first.
    transfer->deleteLater();
    transfer = nullptr;
    if (!ok) {
        emit DownloadError(QStringLiteral("户型文件下载失败：%1").arg(error));
        return;
    }
    qDebug() << "model finished download";
    const bool unpacked = unzipTemplate();
    QFile::remove(zipPath);
    if (!unpacked)
        return;
    emit DownloadSucceedHouseTmp(xmlName);
}

bool HouseTmplDownload::unzipTemplate()
{
    QString found;
    const QString error =
        ModelFolder::installPackage(zipPath, templateDir + templateId, QStringLiteral(".xml"), &found);
    if (!error.isEmpty()) {
        emit DownloadError(error);
        return false;
    }
    if (found.isEmpty()) {
        emit DownloadError(QStringLiteral("户型文件包中没有户型文件"));
        return false;
    }
    // The reported name is relative to the template folder: id 57 with "house.xml" found gives
    // "57/house.xml".
    xmlName = templateId + QLatin1Char('/') + found;
    return true;
}
