#pragma once
#include "catalogue/SizeProbe.h"
#include "platform/RunCompletion.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>

class PackageTransfer;
class WorkerInbox;

// Fetches the products that a house file names but the model folder lacks, one product at a
// time as the main window hands them over: for each, the description (one part) and the
// package (ten parts) travel at the same time into ".part" files beside "./model/<number>/"
// and replace the product's files only once checked (ProductFiles: the description must read
// as a JSON object, the package must unpack whole; its files keep their names), so a failed
// or lying download leaves the old files as they were. A refused package (damaged, beyond the
// package limits, nothing usable in it) of a product that had no folder leaves no folder either:
// not even the description that came with it. OneModelDownloadSuccess reports the product once
// both transfers have ended.
//
// Threads: the worker object belongs to the GUI thread; startDownload() and setCanceled() may
// be called there (or anywhere) and only queue the work, which runs in the worker's own thread
// (probes, parts, unpacking), so the GUI thread never waits on the network. The signals reach
// the main window queued. Products are handed over one after the other, each after the
// previous report.
class ModelMissingDownload : public QThread
{
    Q_OBJECT
public:
    ModelMissingDownload();
    ~ModelMissingDownload() override;

    void setModelDir(const QString& dir);   // default "./model/"; before start()
    void setTotal(qint64 total) { modelCount = total; }
    qint64 total() const { return modelCount; }
    qint64 startedCount() const { return started.load(); }
    // False when the product just reported was not on the service or could not be fetched.
    bool foundOnServer() const { return exists.load(); }
    // False when the last product was not found because the service gave no answer (not
    // because it has no such product).
    bool serviceReached() const { return reached.load(); }
    // No transfer starts afterwards; running ones are stopped.
    void setCanceled();

    void startDownload(const QString& id);

signals:
    void DownloadSyncProgressDialog(qint64 received, qint64 total, QString modelId, qint64 downloadType);
    void OneModelDownloadSuccess();
    // The product was on the service but could not be fetched whole (failed transfer,
    // damaged package, invalid number); followed by its OneModelDownloadSuccess.
    void DownloadError(QString modelId, QString message);

public slots:
    void OnDownloadProgressBar(qint64 received, qint64 total, QString modelId, qint64 downloadType);

protected:
    void run() override;

private:
    void begin(const QString& id);
    void downloadJson(const QString& id);
    // A size probe that found nothing: the product is missing, or the service was not reached.
    void notFound(const SizeProbe::Answer& answer);
    void downloadPackage(const QString& id);
    void unzipPackage(const QString& id);
    void transferEnded();
    void report();

    WorkerInbox* context = nullptr;   // the worker thread's queue of work
    QString modelDir;
    QString productId;
    int partsDone = 0;
    qint64 modelCount = 0;
    std::atomic<qint64> started{0};
    std::atomic<bool> canceled{false};
    RunCompletion runCompletion;
    std::atomic<bool> exists{true};
    std::atomic<bool> reached{true};

    QPointer<PackageTransfer> jsonTransfer;
    QPointer<PackageTransfer> packageTransfer;
    bool packagePending = false;
    bool jsonPending = false;
    // The product had no folder before this download; its package was refused on unpacking.
    bool folderIsNew = false;
    bool packageRefused = false;
    QString errorText;
};
