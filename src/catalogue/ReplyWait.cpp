#include "catalogue/ReplyWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>

void waitForReply(QNetworkReply* reply)
{
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
