#pragma once
#include "catalogue/WorkerInbox.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>

class QFile;
class QNetworkReply;
class QUrl;

// One ranged GET of a catalogue transfer. The part asks for the bytes from..to with the
// header "Range: Bytes=from-to" and lays what arrives at its place in a file that it
// shares with the other parts of the same transfer; the file belongs to the worker,
// which opens it before starting the parts and closes it after the last has reported.
//
// A part reports exactly once: DownloadFinished, preceded by DownloadFailed when the
// part did not deliver its range. It fails when the service answers anything but 206
// with a Content-Range that starts at `from` (200 is taken only for a single-part
// transfer of a whole file from byte 0), when the body is shorter or longer than the
// range it announced, when nothing arrives for the time-out, on any network error,
// when the destination is not open for writing, and when abort() is called. A failed
// part stops writing at once, so a service that ignores ranges never gets a whole body
// written at a part's offset.
class Download : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPartCount = 10;
    // Files shorter than this travel as one part.
    static constexpr qint64 kMinSplitSize = 10;

    explicit Download(int part);
    ~Download() override;

    void setModelId(const QString& id);
    void setDownloadType(qint64 type);
    // Milliseconds without data after which the part fails; <= 0 takes the setting.
    void setTimeout(int ms);
    // The length of the whole file as the size probe found it; when set, a part whose
    // answer gives another total length fails.
    void setExpectedTotal(qint64 total);

    void start(const QUrl& url, QFile* file, qint64 from, qint64 to);
    // Stops a running part: no byte is written after the call, the file is released
    // and the part reports its failure before the call returns.
    void abort();

    bool isRunning() const { return reply != nullptr; }
    bool hasFailed() const { return failed; }
    QString errorString() const { return error; }
    int partNumber() const { return part; }
    qint64 rangeFrom() const { return from; }
    qint64 rangeTo() const { return to; }
    qint64 bytesWritten() const { return written; }

    // The ranges of a transfer of a file of `size` bytes: ten ranges for a package
    // (adjacent ranges share a byte or two, the last ends at `size`, one past the last
    // byte), or the single range 0..size for a file under kMinSplitSize bytes.
    static QList<QPair<qint64, qint64>> splitRanges(qint64 size);

signals:
    void DownloadFinished(QString modelId = QStringLiteral("0"), qint64 downloadType = 0);
    void UpdateDownloadProgressBar(qint64 received, qint64 total, QString modelId = QStringLiteral("0"),
                                   qint64 downloadType = 0);
    void DownloadFailed(QString modelId, qint64 downloadType, QString reason);

public slots:
    void FinishedSlot();
    void HttpReadyRead();
    void UpdateDataReadProgress(qint64 received, qint64 total);

private:
    bool checkAnswer();
    void fail(const QString& reason);
    void finish();

    QNetworkAccessManager manager;
    // Work the part leaves for later on its own thread: through this locked queue rather than a
    // lambda queued in Qt's event queue, whose hand-over a race detector cannot follow. A child,
    // so it keeps to the part's thread; its pending work goes with the part.
    WorkerInbox later;
    QNetworkReply* reply = nullptr;
    QFile* file = nullptr;
    qint64 written = 0;
    qint64 from = 0;
    qint64 to = 0;
    QString modelId;
    qint64 downloadType = 0;
    int part = 0;

    int timeoutMs = 0;
    qint64 expectedTotal = -1;
    qint64 expectedBytes = -1;   // length of the answer's body, -1 while unknown
    bool answerChecked = false;
    bool failed = false;
    QString error;
};
