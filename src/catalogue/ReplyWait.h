#pragma once
class QNetworkReply;

// Runs the calling thread's events until `reply` has finished (its transfer time-out bounds the
// wait). Nothing is connected to the reply: the slot object of such a connection can end up
// freed on the network manager's own thread, handed over under Qt's internal locks, which a
// race detector cannot see.
void waitForReply(QNetworkReply* reply);
