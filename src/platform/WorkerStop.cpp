#include "platform/WorkerStop.h"

#include <QObject>
#include <QThread>

bool stopWorker(QThread* worker, const QObject* receiver, const std::function<void()>& askToStop)
{
    if (!worker)
        return false;
    QObject::disconnect(worker, nullptr, receiver, nullptr);
    if (askToStop)
        askToStop();
    worker->quit();
    worker->wait();
    worker->deleteLater();
    return true;
}
