#pragma once
class QNetworkReply;

// Runs the calling thread's events until `reply` has finished (its transfer time-out bounds the
// wait), or until the thread is asked to stop (QThread::requestInterruption, as stopWorker does):
// the reply is then aborted, and false returned. The thread looks for that request every tenth
// of a second, so a worker waiting on a silent service stops at once, not at the time-out.
// Nothing is connected to the reply: the slot object of such a connection can end up freed on
// the network manager's own thread, handed over under Qt's internal locks, which a race
// detector cannot see.
bool waitForReply(QNetworkReply* reply);
