#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class ModelInfoSync;
class ModelMissingDownload;
class QDownloadProgressDialog;
class QProgressDialog;
class QWidget;

// The window's two catalogue roads, each a worker thread with its progress in the download
// progress window (modal over the window it is given):
//  - the products an opened house names but the model folder lacks, fetched one after the
//    other ("当前下载…"); the products not fetched are listed in one box at the end: the
//    numbers the service does not know ("网络模型文件不存在"), or, when some were there but
//    could not be fetched whole, each number with its reason ("模型下载失败");
//  - the model folder brought up to date with the catalogue service ("检查模型更新" while the
//    folder is scanned, then "当前更新…" to "模型更新完毕", or "没有需要更新的模型"); products
//    whose update could not be completed keep their old files and are listed at the end, each
//    with its reason.
// A road's window closed by the user cancels it; every end stops, waits for and deletes its
// worker, and a report that a cancel overtook is dropped. GUI thread only.
class CatalogueDownloads : public QObject
{
    Q_OBJECT

public:
    // `window` is the parent of the progress windows and boxes.
    explicit CatalogueDownloads(QWidget& window);
    ~CatalogueDownloads() override;

    // Fetches the products; returns when the road has ended (at once for none). True: the
    // house goes on loading whatever was found.
    bool downloadMissing(const QStringList& productIds);
    // The products the last download road could not find on the catalogue service.
    QStringList failedProductIds() const { return m_failedIds; }

    // Brings the model folder up to date; one update at a time. Returns when it has ended.
    void updateModelFolder();
    // Whether a model update worker is still alive.
    bool updateRunning() const { return m_modelInfoSync != nullptr; }

    // The progress window of the running road (null when none runs).
    QDownloadProgressDialog* progressDialog() const;

    // Stops whichever road runs (the window is going).
    void stopAll();

private slots:
    void oneModelDownloaded();
    void modelDownloadFailed(const QString& productId, const QString& reason);
    void downloadProgress(qint64 received, qint64 total, QString modelId, qint64 part);
    void stopMissingDownload();
    void updateCheckDone();
    void startNextUpdate();
    void oneModelUpdated();
    void modelUpdateFailed(const QString& productId, const QString& reason);
    void updateProgress(qint64 received, qint64 total, QString modelId, qint64 part);
    void stopModelUpdate();

private:
    void startNextMissingModel(const QString& id);
    void tellWhatWasNotFetched();

    QWidget& m_window;
    QStringList m_idsToDownload;
    QStringList m_failedIds;
    // A product of m_failedIds failed because the catalogue service gave no answer.
    bool m_serviceUnreached = false;
    // Why a product of m_failedIds that the service has could not be fetched, by number.
    QHash<QString, QString> m_failureReasons;
    bool m_missingDownloadDone = false;
    ModelMissingDownload* m_missingDownload = nullptr;  // the download road's worker, while it runs
    ModelInfoSync* m_modelInfoSync = nullptr;           // the update road's worker, while it runs
    QStringList m_updateFailures;                       // "number：reason" of the updates that failed
    QPointer<QDownloadProgressDialog> m_dialog;         // the road's progress window
    QPointer<QProgressDialog> m_updateCheckDialog;      // "检查模型更新" while the folder is scanned
};
