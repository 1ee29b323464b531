#include "catalogue/SizeProbe.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ReplyWait.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

qint64 SizeProbe::getFileSize(const QUrl& url, int timeoutMs)
{
    qDebug() << "Getting the file size...";
    if (timeoutMs <= 0)
        timeoutMs = CatalogueSettings::transferTimeoutMs();

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.head(request);
    waitForReply(reply);

    qint64 size = 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length > 0)
            size = length;
    } else {
        qDebug() << "The size probe failed:" << status << reply->errorString();
    }
    delete reply;

    qDebug() << "The file size is:" << size;
    return size;
}
