// The window's two catalogue roads: downloading the products that an opened house names but
// the model folder lacks, and bringing the model folder up to date with the catalogue service.
// Both run a worker thread and show their progress in the download progress window.
#include "app/CatalogueDownloads.h"

#include "catalogue/ModelInfoSync.h"
#include "catalogue/SizeProbe.h"
#include "catalogue/ModelMissingDownload.h"
#include "catalogue/ModelUpdateMap.h"
#include "platform/ProgramName.h"
#include "platform/Prompter.h"
#include "platform/WorkerStop.h"
#include "view/DownloadProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QtDebug>

#include <utility>

namespace {

QString downloadText(const QString& id, qint64 remaining)
{
    return QObject::tr("当前下载") + id + QObject::tr(",还剩余") + QString::number(remaining) +
           QObject::tr("个模型待下载");
}

QString updateText(const QString& id, qint64 remaining)
{
    return QObject::tr("当前更新") + id + QObject::tr(",还剩余") + QString::number(remaining) +
           QObject::tr("个模型待更新");
}

void setBar(QDownloadProgressDialog* dialog, qint64 received, qint64 total)
{
    if (!dialog || !dialog->progressBar)
        return;
    dialog->progressBar->setMaximum(int(total));
    dialog->progressBar->setValue(int(received));
}

} // namespace

CatalogueDownloads::CatalogueDownloads(QWidget& window) : QObject(&window), m_window(window) {}

CatalogueDownloads::~CatalogueDownloads()
{
    stopAll();
}

QDownloadProgressDialog* CatalogueDownloads::progressDialog() const
{
    return m_dialog;
}

void CatalogueDownloads::stopAll()
{
    stopMissingDownload();
    stopModelUpdate();
}

// ---- Missing models ----

bool CatalogueDownloads::downloadMissing(const QStringList& productIds)
{
    m_idsToDownload = productIds;
    m_failedIds.clear();
    m_failureReasons.clear();
    m_serviceUnreached = false;
    m_missingDownloadDone = false;
    const qint64 total = m_idsToDownload.size();
    if (total == 0)
        return true;

    auto* worker = new ModelMissingDownload;
    m_missingDownload = worker;
    connect(worker, &ModelMissingDownload::DownloadSyncProgressDialog, this,
            &CatalogueDownloads::downloadProgress);
    connect(worker, &ModelMissingDownload::OneModelDownloadSuccess, this, &CatalogueDownloads::oneModelDownloaded);
    connect(worker, &ModelMissingDownload::DownloadError, this, &CatalogueDownloads::modelDownloadFailed);
    worker->setTotal(total);

    QPointer<QDownloadProgressDialog> dialog = new QDownloadProgressDialog(&m_window);
    m_dialog = dialog;
    dialog->stateLabel->setText(downloadText(m_idsToDownload.first(), total - 1));
    connect(dialog, &QDialog::rejected, this, &CatalogueDownloads::stopMissingDownload);

    dialog->show();
    worker->start(QThread::HighestPriority);
    worker->startDownload(m_idsToDownload.first());
    // Every end of the road sets the flag, also one that came before this point, so the
    // wait is never entered for a window that has already been closed.
    if (!m_missingDownloadDone && dialog)
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
    return true;
}

void CatalogueDownloads::startNextMissingModel(const QString& id)
{
    if (m_missingDownload)
        m_missingDownload->startDownload(id);
}

void CatalogueDownloads::oneModelDownloaded()
{
    ModelMissingDownload* worker = m_missingDownload;
    if (!worker || sender() != worker)
        return;   // a report that a cancel overtook
    const qint64 total = worker->total();
    const qint64 handled = worker->startedCount();
    if (!worker->foundOnServer() && handled >= 1 && handled <= m_idsToDownload.size()) {
        m_failedIds.append(m_idsToDownload.at(int(handled - 1)));
        if (!worker->serviceReached())
            m_serviceUnreached = true;
    }

    if (handled < total && handled < m_idsToDownload.size()) {
        const QString next = m_idsToDownload.at(int(handled));
        if (m_dialog)
            m_dialog->stateLabel->setText(downloadText(next, total - handled - 1));
        // Started from the event loop, not from inside the report of the previous one.
        QMetaObject::invokeMethod(this, [this, next] { startNextMissingModel(next); }, Qt::QueuedConnection);
        return;
    }

    m_missingDownloadDone = true;
    if (m_dialog)
        m_dialog->reject();   // ends the road through OnmodelDownloadExit
    else
        stopMissingDownload();
    if (!m_failedIds.isEmpty())
        tellWhatWasNotFetched();
}

void CatalogueDownloads::modelDownloadFailed(const QString& productId, const QString& reason)
{
    if (sender() != m_missingDownload)
        return;   // a report that a cancel overtook
    m_failureReasons.insert(productId, reason);
}

void CatalogueDownloads::tellWhatWasNotFetched()
{
    PromptBox box;
    QString text;
    if (m_serviceUnreached || m_failureReasons.isEmpty()) {
        for (const QString& id : std::as_const(m_failedIds))
            text += id + QStringLiteral("\n");
        box.title = m_serviceUnreached ? tr("无法连接产品目录服务") : tr("网络模型文件不存在");
        // The title alone is lost where a desktop shows no title bar: the text says what the
        // numbers are. A service that gave no answer is not a catalogue without the models.
        box.text = m_serviceUnreached ? tr("无法连接产品目录服务，以下产品的模型未能下载，这些物体未放入户型：")
                                      : tr("产品目录中没有以下产品的模型，这些物体未放入户型：");
    } else {
        // Some were on the service and could not be fetched whole (a broken transfer, a
        // damaged package): "not in the catalogue" would be wrong for them, and the reason
        // is what the person can act on.
        for (const QString& id : std::as_const(m_failedIds)) {
            const QString reason = m_failureReasons.value(id);
            text += tr("%1：%2").arg(id, reason.isEmpty() ? tr("产品目录中没有这个产品的模型") : reason) +
                    QStringLiteral("\n");
        }
        box.title = tr("模型下载失败");
        box.text = tr("以下产品的模型未能下载，这些物体未放入户型：");
    }
    box.informativeText = text;
    box.buttons = {{tr("确定"), PromptBox::AcceptRole}};
    box.defaultButton = 0;
    box.escapeButton = 0;
    Prompter::current().ask(box);
}

void CatalogueDownloads::downloadProgress(qint64 received, qint64 total, QString, qint64)
{
    setBar(m_dialog, received, total);
}

void CatalogueDownloads::stopMissingDownload()
{
    ModelMissingDownload* worker = std::exchange(m_missingDownload, nullptr);
    stopWorker(worker, this, [worker] { worker->setCanceled(); });
}

// ---- Model update ----

void CatalogueDownloads::updateModelFolder()
{
    if (m_modelInfoSync)
        return;   // one update at a time
    auto* worker = new ModelInfoSync;
    m_modelInfoSync = worker;
    connect(worker, &ModelInfoSync::InitUpdateDialog, this, &CatalogueDownloads::updateCheckDone);
    connect(worker, &ModelInfoSync::UpdateSyncProgressDialog, this, &CatalogueDownloads::updateProgress);
    connect(worker, &ModelInfoSync::OneModelUpdateSuccess, this, &CatalogueDownloads::oneModelUpdated);
    connect(worker, &ModelInfoSync::DownloadError, this, &CatalogueDownloads::modelUpdateFailed);
    m_updateFailures.clear();

    QPointer<QProgressDialog> busy =
        new QProgressDialog(tr("检查模型更新"), QString(), 0, 0, &m_window, Qt::Dialog | Qt::WindowCloseButtonHint);
    m_updateCheckDialog = busy;
    busy->setWindowTitle(ProgramName::text());
    busy->setCancelButton(nullptr);
    connect(busy, &QProgressDialog::canceled, this, &CatalogueDownloads::stopModelUpdate);

    worker->start(QThread::HighestPriority);
    busy->exec();
    if (busy)
        busy->deleteLater();
}

void CatalogueDownloads::updateCheckDone()
{
    if (!m_modelInfoSync || sender() != m_modelInfoSync)
        return;
    qDebug() << "modelInfoInitDialog closed...";
    if (m_updateCheckDialog) {
        // Hidden by the program: not the user's cancel.
        disconnect(m_updateCheckDialog, &QProgressDialog::canceled, this, nullptr);
        m_updateCheckDialog->hide();
    }
    qDebug() << "modelInfoSyncDialog init...";

    const QString notReached = m_modelInfoSync->notReachedReason();
    if (!notReached.isEmpty()) {
        // Not "nothing to update": the service could not be asked.
        g_modelUpdateMap.clear();
        Prompter::inform(nullptr, tr("模型更新"), SizeProbe::unreachableText(notReached), tr("确定"));
        stopModelUpdate();
        return;
    }
    if (g_modelUpdateMap.isEmpty()) {
        Prompter::inform(nullptr, tr("模型更新"), tr("没有需要更新的模型"), tr("确定"));
        // Nothing to do: the worker is stopped rather than left idle until the program ends.
        stopModelUpdate();
        return;
    }

    QPointer<QDownloadProgressDialog> dialog = new QDownloadProgressDialog(0, &m_window);
    m_dialog = dialog;
    connect(dialog, &QDownloadProgressDialog::startUpdateModel, this, &CatalogueDownloads::startNextUpdate);
    connect(dialog, &QDialog::rejected, this, &CatalogueDownloads::stopModelUpdate);
    startNextUpdate();
    if (dialog)
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
}

void CatalogueDownloads::startNextUpdate()
{
    QString id;
    int kind = 0;
    if (!m_modelInfoSync || !g_modelUpdateMap.first(&id, &kind))
        return;
    if (m_dialog)
        m_dialog->stateLabel->setText(updateText(id, m_modelInfoSync->remaining()));
    m_modelInfoSync->startUpdate(id, kind);
}

void CatalogueDownloads::oneModelUpdated()
{
    if (!m_modelInfoSync || sender() != m_modelInfoSync)
        return;
    if (!g_modelUpdateMap.isEmpty()) {
        QMetaObject::invokeMethod(this, &CatalogueDownloads::startNextUpdate, Qt::QueuedConnection);
        return;
    }
    if (!m_dialog)
        return;
    m_dialog->progressBar->setMaximum(300);
    m_dialog->progressBar->setValue(300);
    if (m_updateFailures.isEmpty()) {
        m_dialog->stateLabel->setText(tr("模型更新完毕"));
        m_dialog->okButton->show();
        return;
    }
    // Not "done": the person would take the failed products for up to date.
    m_dialog->stateLabel->setText(tr("模型更新结束，有%1个模型未能更新").arg(m_updateFailures.size()));
    m_dialog->okButton->show();
    Prompter::inform(nullptr, tr("模型更新"), tr("以下模型未能更新，原来的文件保留不变："), tr("确定"),
                     m_updateFailures.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void CatalogueDownloads::modelUpdateFailed(const QString& productId, const QString& reason)
{
    if (sender() != m_modelInfoSync)
        return;   // a report that a cancel overtook
    m_updateFailures << tr("%1：%2").arg(productId, reason);
}

void CatalogueDownloads::updateProgress(qint64 received, qint64 total, QString, qint64)
{
    setBar(m_dialog, received, total);
}

void CatalogueDownloads::stopModelUpdate()
{
    ModelInfoSync* worker = m_modelInfoSync;
    m_modelInfoSync = nullptr;
    if (m_updateCheckDialog)
        m_updateCheckDialog->hide();
    if (stopWorker(worker, this, [worker] { worker->stop(); }))
        qDebug() << "terminate thread...";
}
