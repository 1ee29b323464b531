#include "platform/UrlOpener.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

bool UrlOpener::open(const QUrl& url)
{
    if (UrlOpener* opener = current())
        return opener->openUrl(url);
    return QDesktopServices::openUrl(url);
}
