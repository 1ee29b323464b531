/*
 * Fetches one byte range over HTTP and writes it into a file supplied by the caller. start() sends
 * the request and the reply's signals drive the rest: HttpReadyRead() has checkAnswer() approve
 * the status and headers before the first byte is written, and FinishedSlot() takes the remaining
 * data and compares the length. Success, failure and abort() all end in finish(), which lets go of
 * the reply and the file before it emits the result. A non-null reply marks a running transfer.
 */
#include "catalogue/Download.h"

#include "catalogue/CatalogueSettings.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

Download::Download(int part) : part(part)
{
    later.setParent(this);
}

Download::~Download()
{
    // QNetworkReply::abort() emits finished() before it returns, so the signals are cut first;
    // otherwise FinishedSlot() would run on an object that is being destroyed.
    if (reply) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

void Download::setModelId(const QString& id)
{
    modelId = id;
}

void Download::setDownloadType(qint64 type)
{
    downloadType = type;
}

void Download::setTimeout(int ms)
{
    timeoutMs = ms;
}

void Download::setExpectedTotal(qint64 total)
{
    expectedTotal = total;
}

QList<QPair<qint64, qint64>> Download::splitRanges(qint64 size)
{
    QList<QPair<qint64, qint64>> ranges;
    if (size < kMinSplitSize) {
        ranges.append({0, qMax<qint64>(size, 0)});
        return ranges;
    }
    // A size of 100 gives 0-10, 9-20, 19-30 and so on up to 89-100. Multiplying before dividing
    // spreads the remainder of an uneven size over the parts. Shared bytes are simply written
    // twice at the same offset.
    for (qint64 i = 0; i < kPartCount; ++i) {
        const qint64 first = size * i / kPartCount - (i > 0 ? 1 : 0);
        const qint64 last = size * (i + 1) / kPartCount;
        ranges.append({first, last});
    }
    return ranges;
}

void Download::start(const QUrl& url, QFile* destination, qint64 first, qint64 last)
{
    if (!destination)
        return;
    // Only a part with a transfer under way is refused. finish() clears reply, so the object can
    // be started again afterwards, which is why the state of the last transfer is reset below.
    if (reply) {
        qWarning("A download part cannot be started twice");
        return;
    }
    written = 0;
    from = first;
    to = last;
    file = destination;
    failed = false;
    error.clear();
    answerChecked = false;
    expectedBytes = -1;

    if (from < 0 || to < from) {
        failed = true;
        error = QStringLiteral("invalid range %1-%2").arg(from).arg(to);
        // Report after the caller has returned, as a transfer would.
        later.post([this] { finish(); });
        return;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Range", QByteArray("Bytes=") + QByteArray::number(from) + '-' + QByteArray::number(to));
    // Byte ranges refer to the file itself: ask for no content coding.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(timeoutMs > 0 ? timeoutMs : CatalogueSettings::transferTimeoutMs());

    qDebug() << "start download...";
    reply = manager.get(request);
    // Connected by name, not by member-function pointer: Qt may release a reply's connections
    // on its network thread, and a pointer connection's slot object, made and freed by code
    // compiled here, would then be freed there under Qt's own locks, which ThreadSanitizer
    // cannot see. A connection by name keeps all of that inside Qt.
    connect(reply, SIGNAL(readyRead()), this, SLOT(HttpReadyRead()));
    connect(reply, SIGNAL(downloadProgress(qint64, qint64)), this, SLOT(UpdateDataReadProgress(qint64, qint64)));
    connect(reply, SIGNAL(finished()), this, SLOT(FinishedSlot()));
}

void Download::abort()
{
    if (!reply)
        return;
    failed = true;
    error = QStringLiteral("aborted");
    // The file is the worker's again from here on.
    file = nullptr;
    finish();
}

// Runs once per transfer, on the first data or, for an empty body, at the end. When it returns
// false it has already called fail(), so reply and file are null and the caller must return at
// once.
bool Download::checkAnswer()
{
    answerChecked = true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool hasLength = false;
    const qint64 contentLength = reply->rawHeader("Content-Length").trimmed().toLongLong(&hasLength);

    if (status == 206) {
        static const QRegularExpression pattern(QStringLiteral("\\Abytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)\\z"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match =
            pattern.match(QString::fromLatin1(reply->rawHeader("Content-Range").trimmed()));
        if (!match.hasMatch()) {
            fail(QStringLiteral("partial answer without a usable Content-Range"));
            return false;
        }
        bool okA = false, okB = false;
        const qint64 a = match.captured(1).toLongLong(&okA);
        const qint64 b = match.captured(2).toLongLong(&okB);
        // The start must match exactly, because the data is laid from that offset, while the end
        // may fall short where a range reaches past the file. A request for 89-100 answered with
        // 89-99/100 passes, and expectedBytes becomes 99 - 89 + 1 = 11.
        if (!okA || !okB || a != from || b < a || b > to) {
            fail(QStringLiteral("answer range %1 does not match the request %2-%3")
                     .arg(match.captured(1) + QLatin1Char('-') + match.captured(2))
                     .arg(from)
                     .arg(to));
            return false;
        }
        if (expectedTotal >= 0 && match.captured(3) != QLatin1String("*")
            && match.captured(3).toLongLong() != expectedTotal) {
            fail(QStringLiteral("the file is %1 bytes long, not %2").arg(match.captured(3)).arg(expectedTotal));
            return false;
        }
        expectedBytes = b - a + 1;
        if (hasLength && contentLength != expectedBytes) {
            fail(QStringLiteral("Content-Length %1 does not match the range of %2 bytes")
                     .arg(contentLength)
                     .arg(expectedBytes));
            return false;
        }
        return true;
    }

    // A 200 carries the file from byte 0, so it fits only a request that starts there. Without a
    // Content-Length expectedBytes stays -1 and the length tests are skipped.
    if (status == 200 && part == 0 && from == 0) {
        // The whole file of a single-part transfer.
        if (hasLength) {
            if (contentLength > to + 1 || (expectedTotal >= 0 && contentLength != expectedTotal)) {
                fail(QStringLiteral("whole answer of %1 bytes does not fit the request 0-%2").arg(contentLength).arg(to));
                return false;
            }
            expectedBytes = contentLength;
        }
        return true;
    }

    fail(QStringLiteral("the service answered %1 instead of the range %2-%3").arg(status).arg(from).arg(to));
    return false;
}

void Download::HttpReadyRead()
{
    if (!reply || !file)
        return;
    // The headers are judged before data is read, so the body of a refused answer does not reach
    // the file.
    if (!answerChecked && !checkAnswer())
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    if (!file->isOpen() || !(file->openMode() & QIODevice::WriteOnly)) {
        fail(QStringLiteral("the destination file is not open for writing"));
        return;
    }
    // Tested before writing, because surplus bytes would land in the range of the next part.
    if (expectedBytes >= 0 && written + data.size() > expectedBytes) {
        fail(QStringLiteral("the answer is longer than the %1 bytes it announced").arg(expectedBytes));
        return;
    }
    // The parts share one QFile and each moves its position, so every write needs its own seek: a
    // part from 89 with 4 bytes written continues at 93. A short write counts as a failure.
    if (!file->seek(from + written) || file->write(data) != data.size()) {
        fail(QStringLiteral("cannot write the destination file: %1").arg(file->errorString()));
        return;
    }
    written += data.size();
}

void Download::FinishedSlot()
{
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    // Data may still be buffered when finished() arrives. If taking it fails, the failure has been
    // reported already, which the null reply shows.
    HttpReadyRead();
    if (!reply)
        return;   // failed while taking the last data
    // Still unchecked here means that no data came; an empty body must pass the same header
    // checks.
    if (!answerChecked && !checkAnswer())
        return;
    if (expectedBytes >= 0 && written != expectedBytes) {
        fail(QStringLiteral("the answer ended after %1 of %2 bytes").arg(written).arg(expectedBytes));
        return;
    }
    finish();
}

void Download::UpdateDataReadProgress(qint64 received, qint64 total)
{
    emit UpdateDownloadProgressBar(received, total, modelId, downloadType);
}

void Download::fail(const QString& reason)
{
    failed = true;
    error = reason;
    qWarning().noquote() << QStringLiteral("download part %1 failed: %2").arg(part).arg(reason);
    finish();
}

void Download::finish()
{
    if (file && file->isOpen())
        file->flush();
    if (reply) {
        // reply is cleared and disconnected before abort(), which could otherwise re-enter the
        // slots through finished(). The deletion is deferred because this can run inside a signal
        // of that same reply.
        QNetworkReply* done = reply;
        reply = nullptr;
        disconnect(done, nullptr, this, nullptr);
        done->abort();
        done->close();
        done->deleteLater();
    }
    file = nullptr;
    if (failed)
        emit DownloadFailed(modelId, downloadType, error);
    emit DownloadFinished(modelId, downloadType);
}
