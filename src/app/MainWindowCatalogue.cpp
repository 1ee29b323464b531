// The main window's two catalogue roads: downloading the products that an opened house names
// but the model folder lacks, and bringing the model folder up to date with the catalogue
// service. Both run a worker thread and show their progress in the download progress window.
#include "app/MainWindow.h"

#include "catalogue/ModelInfoSync.h"
#include "catalogue/ModelMissingDownload.h"
#include "catalogue/ModelUpdateMap.h"
#include "platform/Prompter.h"
#include "view/DownloadProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtDebug>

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

QDownloadProgressDialog* MainWindow::catalogueProgressDialog() const
{
    return downloadDialog;
}

// ---- Missing models ----

bool MainWindow::downloadMissingModel()
{
    failedIds.clear();
    missingDownloadDone = false;
    const qint64 total = idsToDownload.size();
    if (total == 0)
        return true;

    auto* worker = new ModelMissingDownload;
    missingDownload = worker;
    connect(worker, &ModelMissingDownload::DownloadSyncProgressDialog, this,
            &MainWindow::OnDownloadSyncProgressDialog);
    connect(worker, &ModelMissingDownload::OneModelDownloadSuccess, this, &MainWindow::OnOneModelDownloadSuccess);
    worker->setTotal(total);

    QPointer<QDownloadProgressDialog> dialog = new QDownloadProgressDialog(this);
    downloadDialog = dialog;
    dialog->stateLabel->setText(downloadText(idsToDownload.first(), total - 1));
    connect(dialog, &QDialog::rejected, this, &MainWindow::OnmodelDownloadExit);

    dialog->show();
    worker->start(QThread::HighestPriority);
    worker->startDownload(idsToDownload.first());
    // Every end of the road sets the flag, also one that came before this point, so the
    // wait is never entered for a window that has already been closed.
    if (!missingDownloadDone && dialog)
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
    return true;
}

void MainWindow::startNextMissingModel(const QString& id)
{
    if (missingDownload)
        missingDownload->startDownload(id);
}

void MainWindow::OnOneModelDownloadSuccess()
{
    ModelMissingDownload* worker = missingDownload;
    if (!worker || sender() != worker)
        return;   // a report that a cancel overtook
    const qint64 total = worker->total();
    const qint64 handled = worker->startedCount();
    if (!worker->foundOnServer() && handled >= 1 && handled <= idsToDownload.size())
        failedIds.append(idsToDownload.at(int(handled - 1)));

    if (handled < total && handled < idsToDownload.size()) {
        const QString next = idsToDownload.at(int(handled));
        if (downloadDialog)
            downloadDialog->stateLabel->setText(downloadText(next, total - handled - 1));
        // Started from the event loop, not from inside the report of the previous one.
        QMetaObject::invokeMethod(this, [this, next] { startNextMissingModel(next); }, Qt::QueuedConnection);
        return;
    }

    missingDownloadDone = true;
    if (downloadDialog)
        downloadDialog->reject();   // ends the road through OnmodelDownloadExit
    else
        OnmodelDownloadExit();
    if (!failedIds.isEmpty()) {
        QString text;
        for (const QString& id : failedIds)
            text += id + QStringLiteral("\n");
        PromptBox box;
        box.title = tr("网络模型文件不存在");
        box.informativeText = text;
        box.buttons = {{tr("确定"), PromptBox::AcceptRole}};
        box.defaultButton = 0;
        box.escapeButton = 0;
        Prompter::current().ask(box);
    }
}

void MainWindow::OnDownloadSyncProgressDialog(qint64 received, qint64 total, QString, qint64)
{
    setBar(downloadDialog, received, total);
}

void MainWindow::OnmodelDownloadExit()
{
    ModelMissingDownload* worker = missingDownload;
    missingDownload = nullptr;
    if (!worker)
        return;
    disconnect(worker, nullptr, this, nullptr);
    worker->setCanceled();
    worker->quit();
    worker->wait();
    worker->deleteLater();
}

// ---- Model update ----

void MainWindow::UpdateModelInfo()
{
    if (modelInfoSync)
        return;   // one update at a time
    auto* worker = new ModelInfoSync;
    modelInfoSync = worker;
    connect(worker, &ModelInfoSync::InitUpdateDialog, this, &MainWindow::OnInitUpdateDialog);
    connect(worker, &ModelInfoSync::UpdateSyncProgressDialog, this, &MainWindow::OnUpdateSyncProgressDialog);
    connect(worker, &ModelInfoSync::OneModelUpdateSuccess, this, &MainWindow::OnOneModelUpdateSuccess);

    QPointer<QProgressDialog> busy =
        new QProgressDialog(tr("检查模型更新"), QString(), 0, 0, this, Qt::Dialog | Qt::WindowCloseButtonHint);
    updateCheckDialog = busy;
    busy->setCancelButton(nullptr);
    connect(busy, &QProgressDialog::canceled, this, &MainWindow::OnmodelInfoSyncExit);

    worker->start(QThread::HighestPriority);
    busy->exec();
    if (busy)
        busy->deleteLater();
}

void MainWindow::OnInitUpdateDialog()
{
    if (!modelInfoSync || sender() != modelInfoSync)
        return;
    qDebug() << "modelInfoInitDialog closed...";
    if (updateCheckDialog) {
        // Hidden by the program: not the user's cancel.
        disconnect(updateCheckDialog, &QProgressDialog::canceled, this, nullptr);
        updateCheckDialog->hide();
    }
    qDebug() << "modelInfoSyncDialog init...";

    if (g_modelUpdateMap.isEmpty()) {
        Prompter::inform(nullptr, tr("模型更新"), tr("没有需要更新的模型"), tr("确定"));
        // Nothing to do: the worker is stopped rather than left idle until the program ends.
        OnmodelInfoSyncExit();
        return;
    }

    QPointer<QDownloadProgressDialog> dialog = new QDownloadProgressDialog(0, this);
    downloadDialog = dialog;
    connect(dialog, &QDownloadProgressDialog::startUpdateModel, this, &MainWindow::OnStartUpdateModel);
    connect(dialog, &QDialog::rejected, this, &MainWindow::OnmodelInfoSyncExit);
    OnStartUpdateModel();
    if (dialog)
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::OnStartUpdateModel()
{
    QString id;
    int kind = 0;
    if (!modelInfoSync || !g_modelUpdateMap.first(&id, &kind))
        return;
    if (downloadDialog)
        downloadDialog->stateLabel->setText(updateText(id, modelInfoSync->remaining()));
    modelInfoSync->startUpdate(id, kind);
}

void MainWindow::OnOneModelUpdateSuccess()
{
    if (!modelInfoSync || sender() != modelInfoSync)
        return;
    if (!g_modelUpdateMap.isEmpty()) {
        QMetaObject::invokeMethod(this, &MainWindow::OnStartUpdateModel, Qt::QueuedConnection);
        return;
    }
    if (!downloadDialog)
        return;
    downloadDialog->progressBar->setMaximum(300);
    downloadDialog->progressBar->setValue(300);
    downloadDialog->stateLabel->setText(tr("模型更新完毕"));
    downloadDialog->okButton->show();
}

void MainWindow::OnUpdateSyncProgressDialog(qint64 received, qint64 total, QString, qint64)
{
    setBar(downloadDialog, received, total);
}

void MainWindow::OnmodelInfoSyncExit()
{
    ModelInfoSync* worker = modelInfoSync;
    modelInfoSync = nullptr;
    if (updateCheckDialog)
        updateCheckDialog->hide();
    if (!worker)
        return;
    disconnect(worker, nullptr, this, nullptr);
    worker->stop();
    worker->quit();
    worker->wait();
    worker->deleteLater();
    qDebug() << "terminate thread...";
}
