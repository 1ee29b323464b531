#pragma once
#include "catalogue/SizeProbe.h"
#include "platform/RunCompletion.h"
#include "records/MaterialInfo.h"

#include <QFileInfo>
#include <QUrl>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>

class PackageTransfer;

// Fetches one catalogue product dropped on the 3D view: makes the product folder
// "./model/<number>", fetches the description unless it is there, reads it into the product
// record, fetches the package in ten ranged parts unless the main file is there, unpacks it
// into the folder, puts the main 3DS file in place and reports the product.
//
// Threads: the worker object belongs to the thread that creates it (the GUI thread); run()
// and everything it starts (probes, parts, reading, unpacking) execute in the worker's own
// thread, whose event loop delivers the parts' reports, so the GUI thread never waits on the
// network or the disk. The signals reach the view queued. cancelDownload() may be called
// from any thread: it stops the parts cooperatively and the product folder is removed in
// the worker's thread once the parts have stopped.
class DownloadControl : public QThread
{
    Q_OBJECT
public:
    DownloadControl();
    ~DownloadControl() override;

    // Called before start(). A number that is not all digits is refused when the worker runs.
    void setProductId(const QString& id);
    // The model folder (default "./model/"); before start().
    void setModelDir(const QString& dir);

    // Stops the transfer and removes `entry` (the product folder) with everything in it; the
    // worker's thread then ends. An entry outside the model folder is not removed.
    void cancelDownload(const QFileInfo& entry);

    // Valid once FileDownloadFinished was emitted, until the worker is destroyed.
    QString kind() const { return kindWord; }
    QString mainFilePath() const { return modelPath; }
    const MaterialInfo& product() const { return info; }

signals:
    void FileDownloadFinished(QString kindWord, QString path, MaterialInfo* info);
    void UpdateProgressDialog(qint64 phase, qint64 received, qint64 total);
    void ModelNotExist();
    // The product could not be fetched: a failed transfer, a description that is not JSON,
    // a package that is not a sound zip archive, a product number that is not one.
    void DownloadError(QString message);

public slots:
    void JsonDownloadFinished();
    void SubPartFinished();
    void UpdateDownloadProgress(qint64 received, qint64 total);

protected:
    void run() override;

private:
    void prepare(const QString& id);
    void downloadJson();
    bool readDescription();
    void downloadPackage();
    void packageFinished();
    bool unzipPackage();
    void moveExtractedFiles(const QFileInfo& entry);
    void fail(const QString& message);
    // A size probe that found nothing: the product is missing, or the service was not reached.
    void notFound(const SizeProbe::Answer& answer);
    void startTransfer(const QUrl& url, const QString& path, qint64 size, bool split);
    bool isCanceled() const { return canceled.load(); }

    // The file of the current transfer is owned by the transfer object.
    PackageTransfer* transfer = nullptr;
    qint64 phase = 0;
    QString modelDir;
    QString folderPath;
    QString modelPath;
    QString jsonPath;
    QString zipPath;
    QString productId;
    MaterialInfo* infoPtr = nullptr;
    MaterialInfo info;
    QString kindWord;
    QString extQuery;
    int partsDone = 0;
    float rate = 0.0f;

    bool createdFolder = false;
    // The description was fetched by this download (not found in the folder).
    bool fetchedDescription = false;
    std::atomic<bool> canceled{false};
    QMutex cancelMutex;
    QString cancelPath;
    RunCompletion runCompletion;
};
