#include "catalogue/SizeProbe.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ReplyWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

SizeProbe::Answer SizeProbe::probe(const QUrl& url, int timeoutMs)
{
    qDebug() << "Getting the file size...";
    if (timeoutMs <= 0)
        timeoutMs = CatalogueSettings::transferTimeoutMs();

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.head(request);
    waitForReply(reply);

    Answer answer;
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.toInt();
    answer.reached = statusValue.isValid() && status > 0 && status < 500;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length > 0)
            answer.size = length;
    } else {
        qDebug() << "The size probe failed:" << status << reply->errorString();
    }
    if (!answer.reached)
        answer.error = status >= 500 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString();
    delete reply;

    qDebug() << "The file size is:" << answer.size << (answer.reached ? "" : "(the service was not reached)");
    return answer;
}

QString SizeProbe::unreachableText(const QString& error)
{
    return QCoreApplication::translate("SizeProbe", "无法连接产品库服务（%1），请检查网络后再试。").arg(error);
}
