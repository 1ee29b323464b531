/*
 * Asks a service for a file's length with a HEAD request and sorts the outcome into found, missing
 * or not reached. probe waits through waitForReply, then lets reached and reasonNotReached judge
 * the finished reply; other callers can use these two on replies of their own. Nothing is shared
 * between calls.
 */
#include "catalogue/SizeProbe.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ReplyWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// The user's words for why no answer came.
QString reasonOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("SizeProbe", "连接被拒绝");
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("SizeProbe", "找不到服务器");
    // A transfer time-out and the abort made by waitForReply both can end as a cancelled
    // operation, so the two codes share one text.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QCoreApplication::translate("SizeProbe", "服务器没有应答");
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("SizeProbe", "服务器断开了连接");
    default:
        return QCoreApplication::translate("SizeProbe", "网络错误 %1").arg(int(error));
    }
}

} // namespace

SizeProbe::Answer SizeProbe::probe(const QUrl& url, int timeoutMs)
{
    qDebug() << "Getting the file size...";
    if (timeoutMs <= 0)
        timeoutMs = CatalogueSettings::transferTimeoutMs();

    // Made anew for each probe, so it belongs to the calling thread, as a network manager must.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.head(request);
    // The result can be ignored: an aborted reply carries an error, so the size below stays 0.
    waitForReply(reply);

    Answer answer;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reached = reached(*reply);
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        bool ok = false;
        // A missing, non-numeric or zero length leaves size at 0, just like a missing file.
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length > 0)
            answer.size = length;
    } else {
        qDebug() << "The size probe failed:" << status << reply->errorString();
    }
    if (!answer.reached)
        answer.error = reasonNotReached(*reply);
    delete reply;

    qDebug() << "The file size is:" << answer.size << (answer.reached ? "" : "(the service was not reached)");
    return answer;
}

// A 404 counts as reached, since the service did answer, and so gives size 0 with no error text; a
// 503 does not. Without an answer the attribute is invalid.
bool SizeProbe::reached(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() > 0 && status.toInt() < 500;
}

QString SizeProbe::reasonNotReached(const QNetworkReply& reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status is looked at first because it tells the user more than the network error code
    // that comes with it.
    if (status >= 500)
        return QCoreApplication::translate("SizeProbe", "服务器出错，HTTP %1").arg(status);
    return reasonOf(reply.error());
}

QString SizeProbe::unreachableText(const QString& error)
{
    return QCoreApplication::translate("SizeProbe", "无法连接产品目录服务（%1），请检查网络后再试。").arg(error);
}
