#pragma once
#include "platform/RunCompletion.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>

class PackageTransfer;
class WorkerInbox;

// Brings the model folder up to date with the catalogue service. run() walks the product
// folders of "./model/" (names that read as non-zero 32-bit integers), asks the service for
// the "Last-Modified" date of each product's description and package, and enters every
// product whose file is missing or not newer than the service's copy into g_modelUpdateMap
// (0 description, 1 package, 2 both); then InitUpdateDialog tells the main window, which
// hands the products over one at a time with startUpdate(). Each update fetches what is
// needed into a ".part" file beside the product folder that replaces the local files only when
// it arrived whole and passed its check (ProductFiles: a description must read as a JSON
// object; a package must unpack whole, and its folder then replaces the old one in one step),
// removes the product from the map and emits OneModelUpdateSuccess.
//
// Threads: the scan, the probes, the transfers and the unpacking all run in the worker's own
// thread; startUpdate(), downloadJson(), downloadZip() and stop() may be called from the GUI
// thread and only queue the work. The map has its own lock.
class ModelInfoSync : public QThread
{
    Q_OBJECT
public:
    ModelInfoSync();
    ~ModelInfoSync() override;

    void setModelDir(const QString& dir);   // default "./model/"; before start()

    // Stops the report and any running transfer; no new transfer starts.
    void stop();
    // Products with a package still to come after the current one.
    qint64 remaining() const;

    void startUpdate(const QString& id, qint64 kind);
    void downloadJson(const QString& id);
    void downloadZip(const QString& id);

    // The service's "Last-Modified" ("yyyy/MM/dd hh:mm:ss", local time) of `url`; invalid when
    // the header is missing or in another form, or when no answer came (`whyNotReached`, may
    // be null, then says why, in the user's words). Blocks the calling thread in a local loop.
    static QDateTime lastModified(const QUrl& url, QString* whyNotReached = nullptr);

    // Empty unless the scan found the service not answering: why, in the user's words. The
    // scan then stops (every later question would wait as long) and nothing is listed for
    // update. Read once InitUpdateDialog has arrived.
    QString notReachedReason() const;

signals:
    void InitUpdateDialog();
    void ModelInfoSyncSucceed();
    void ModelInfoSyncFailed();
    void UpdateSyncProgressDialog(qint64 received, qint64 total, QString modelId, qint64 downloadType);
    void OneModelUpdateSuccess();
    // An update could not be completed (failed transfer, damaged package); the product still
    // leaves the map and OneModelUpdateSuccess follows, its old files kept.
    void DownloadError(QString modelId, QString message);

public slots:
    void OnUpdateDownloadProgressBar(qint64 received, qint64 total, QString modelId, qint64 downloadType);

protected:
    void run() override;

private:
    bool scan();
    bool checkJson(const QFileInfo& folder);
    bool checkZip(const QFileInfo& folder);
    bool outOfDate(const QString& path, const QUrl& url);
    void report();
    bool unzip(const QString& id);
    void doDownloadJson(const QString& id);
    void doDownloadZip(const QString& id);
    void transferEnded();

    WorkerInbox* context = nullptr;   // the worker thread's queue of work
    QString modelDir;
    QString productId;
    int partsDone = 0;
    std::atomic<qint64> packagesFound{0};
    std::atomic<qint64> packagesStarted{0};
    qint64 kind = 0;
    std::atomic<bool> stopped{false};
    RunCompletion runCompletion;

    QPointer<PackageTransfer> jsonTransfer;
    QPointer<PackageTransfer> zipTransfer;
    bool jsonPending = false;
    bool zipPending = false;
    QString errorText;
    mutable QMutex reasonMutex;
    QString notReached;   // under reasonMutex
};
