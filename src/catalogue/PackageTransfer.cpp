/*
 * Fetches one file by running one or more Download parts that write into a single shared QFile.
 * start() opens the file, wires up every part and then starts them; from there each part's
 * DownloadFinished drives partReported, which counts reports until the last one closes the file
 * and emits Finished. The failed flag, set by a part or by abort(), decides whether the file is
 * kept.
 */
#include "catalogue/PackageTransfer.h"

#include "catalogue/Download.h"

#include <QDebug>

PackageTransfer::PackageTransfer(const QUrl& url, const QString& path, qint64 size, bool split, QObject* parent)
    : QObject(parent), url(url), filePath(path), size(size), split(split), file(path)
{
}

PackageTransfer::~PackageTransfer()
{
    // Silences this object's own signals first, so no listener hears Finished from a transfer
    // being destroyed; the parts can still reach partReported.
    blockSignals(true);
    abort();
}

bool PackageTransfer::start()
{
    if (!file.open(QIODevice::WriteOnly)) {
        failed = true;
        done = true;
        errorText = QStringLiteral("无法写入文件：%1").arg(filePath);
        return false;
    }
    const QList<QPair<qint64, qint64>> ranges =
        split ? Download::splitRanges(size) : QList<QPair<qint64, qint64>>{{0, qMax<qint64>(size, 0)}};
    // A whole-file transfer gets part number 0, ranged parts count from 1.
    const bool single = ranges.size() == 1;
    for (int i = 0; i < ranges.size(); ++i) {
        auto* part = new Download(single ? 0 : i + 1);
        part->setParent(this);
        part->setModelId(modelId);
        part->setDownloadType(downloadType);
        if (timeoutMs > 0)
            part->setTimeout(timeoutMs);
        if (size > 0)
            part->setExpectedTotal(size);
        connect(part, &Download::DownloadFailed, this, [this](const QString&, qint64, const QString& reason) {
            // Only the first reason is kept, so the aborts that a failure sets off cannot
            // overwrite its cause.
            if (!failed) {
                failed = true;
                errorText = reason;
            }
        });
        connect(part, &Download::DownloadFinished, this, &PackageTransfer::partReported);
        connect(part, &Download::DownloadFinished, part, &QObject::deleteLater);
        connect(part, &Download::UpdateDownloadProgressBar, this, &PackageTransfer::Progress);
        parts.append(part);
    }
    // Starts only once all parts are listed, since partReported compares its count with
    // parts.size() and an early report must not look like the last.
    for (int i = 0; i < ranges.size(); ++i) {
        if (parts[i])
            parts[i]->start(url, &file, ranges[i].first, ranges[i].second);
    }
    return true;
}

void PackageTransfer::abort()
{
    if (done)
        return;
    if (!failed) {
        failed = true;
        errorText = QStringLiteral("aborted");
    }
    for (const QPointer<Download>& part : parts) {
        if (part && part->isRunning())
            part->abort();
    }
    if (parts.isEmpty() && !done) {
        done = true;
        file.close();
        QFile::remove(filePath);
    }
}

void PackageTransfer::partReported()
{
    ++finishedParts;
    qDebug().noquote() << "part " << finishedParts << " download finished";
    emit PartFinished(finishedParts);
    if (failed && !done) {
        // Stop the others at once; each still reports (re-entering here).
        for (const QPointer<Download>& part : parts) {
            if (part && part->isRunning())
                part->abort();
        }
    }
    // When a failure aborts nine others, the nested calls raise the shared count to 10 and the
    // innermost finishes; done then stops the outer calls from emitting Finished again.
    if (finishedParts < parts.size() || done)
        return;
    done = true;
    file.close();
    if (failed) {
        qWarning().noquote() << "transfer of" << filePath << "failed:" << errorText;
        QFile::remove(filePath);
    }
    emit Finished(!failed);
}
