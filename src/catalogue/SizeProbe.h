#pragma once
#include <QString>
#include <QtGlobal>

class QNetworkReply;
class QUrl;

// The size probe every catalogue worker runs before a transfer: a HEAD request that
// blocks its caller in a local event loop (the caller's other events keep flowing)
// and answers the file's length. Only a 2xx answer with a numeric content length
// finds the file; any other answer of the service means it has no such file; no
// answer at all (a failed connection, a service silent past the time-out, a stop
// asked of the thread) or a server error means the service was not reached, which
// the user is told apart from a missing product.
class SizeProbe
{
public:
    struct Answer
    {
        // The file's length; 0 when it was not found or the service was not reached.
        qint64 size = 0;
        // False when no answer came, or a server error (5xx).
        bool reached = false;
        // Why the service was not reached, in the user's words.
        QString error;
    };

    // timeoutMs <= 0 takes the transfer time-out setting.
    static Answer probe(const QUrl& url, int timeoutMs = 0);
    // The length alone: 0 for a missing file and for a service not reached.
    static qint64 getFileSize(const QUrl& url, int timeoutMs = 0) { return probe(url, timeoutMs).size; }

    // The user's text for a service that was not reached.
    static QString unreachableText(const QString& error);

    // Of a finished reply: whether the service answered (an HTTP status below 500), and if
    // not, why, in the user's words. Shared by every HEAD a worker asks.
    static bool reached(const QNetworkReply& reply);
    static QString reasonNotReached(const QNetworkReply& reply);
};
