#pragma once
#include <functional>

class QObject;
class QThread;

// Stops a worker thread that reports to `receiver` through queued signals, in the one order
// that leaves nothing behind: the worker is disconnected from the receiver first (no report
// emitted from then on reaches it), then asked to stop (`askToStop`, the worker's own request,
// may be empty, and QThread::requestInterruption, which a worker waiting in place for a reply
// heeds), its event loop is told to quit, the thread is waited for, and the object is
// deleted later, after the reports it queued before the disconnection have been handed out
// (a receiver that must ignore those compares sender() with its current worker).
//
// Thread rule: call it on the thread that the worker object and the receiver live in (the GUI
// thread), never from the worker's own run(): it waits for the thread to end. A null worker
// is nothing to stop (false returned).
bool stopWorker(QThread* worker, const QObject* receiver, const std::function<void()>& askToStop = {});
