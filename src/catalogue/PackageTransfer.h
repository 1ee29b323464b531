#pragma once
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class Download;

// One file fetched from the catalogue service by the ranged parts of Download: the file is
// opened for writing, the parts are started (ten for a package, one for a description or a
// template; a file under ten bytes always travels whole) and `Finished` is emitted once
// every part has reported. A failed part aborts the others, and a failed or aborted
// transfer removes its file, so no half-written description or package stays behind.
// Lives in the thread that creates it; the parts live and report there too.
class PackageTransfer : public QObject
{
    Q_OBJECT
public:
    PackageTransfer(const QUrl& url, const QString& path, qint64 size, bool split, QObject* parent = nullptr);
    ~PackageTransfer() override;

    void setModelId(const QString& id) { modelId = id; }
    void setDownloadType(qint64 type) { downloadType = type; }
    void setTimeout(int ms) { timeoutMs = ms; }

    // Opens the file and starts the parts; false (with error()) when the file cannot be opened.
    bool start();
    // Stops every running part; the transfer then reports a failure.
    void abort();

    bool succeeded() const { return done && !failed; }
    bool isDone() const { return done; }
    QString error() const { return errorText; }
    QString path() const { return filePath; }
    int partsFinished() const { return finishedParts; }

signals:
    // One part has reported (in any order).
    void PartFinished(int partsFinished);
    void Progress(qint64 received, qint64 total, QString modelId, qint64 downloadType);
    void Finished(bool ok);

private:
    void partReported();

    QUrl url;
    QString filePath;
    qint64 size = 0;
    bool split = true;
    QString modelId;
    qint64 downloadType = 0;
    int timeoutMs = 0;

    QFile file;
    QList<QPointer<Download>> parts;
    int finishedParts = 0;
    bool failed = false;
    bool done = false;
    QString errorText;
};
