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
    // A worker blocked outside its event loop (a request it waits for in place) looks for this.
    worker->requestInterruption();
    worker->quit();
    worker->wait();
    worker->deleteLater();
    return true;
}
