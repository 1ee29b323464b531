#include "catalogue/ReplyWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QObject>
#include <QThread>

namespace {

// How often a waiting thread looks whether it was asked to stop (a timer event wakes it; no
// connection to anything).
constexpr int kStopCheckMs = 100;

} // namespace

bool waitForReply(QNetworkReply* reply)
{
    QObject ticker;
    const int timer = ticker.startTimer(kStopCheckMs);
    bool stopped = false;
    while (!reply->isFinished()) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            reply->abort();
            stopped = true;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ticker.killTimer(timer);
    return !stopped;
}
