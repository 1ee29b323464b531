#pragma once
#include <QtGlobal>

class QUrl;

// The size probe every catalogue worker runs before a transfer: a HEAD request that
// blocks its caller in a local event loop (the caller's other events keep flowing)
// and answers the file's length, 0 meaning that the service has no such file.
// Only a 2xx answer with a numeric content length counts; an error page, a failed
// connection or a service that stays silent past the time-out give 0.
class SizeProbe
{
public:
    // timeoutMs <= 0 takes the transfer time-out setting.
    static qint64 getFileSize(const QUrl& url, int timeoutMs = 0);
};
