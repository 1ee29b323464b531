#pragma once
#include "platform/Seam.h"

#include <QList>
#include <QUrl>

class QWidget;

// Opens addresses and files with the desktop's programs (the web browser for a page, the
// spreadsheet program for a workbook). The desktop's opener is used unless a test has
// installed its own (InstalledSeam: current(), install(), Scope).
class UrlOpener : public InstalledSeam<UrlOpener>
{
public:
    virtual ~UrlOpener();
    // False when nothing could open the address.
    virtual bool openUrl(const QUrl& url) = 0;

    // Opens `url` with the installed opener, else the desktop's.
    static bool open(const QUrl& url);
    // The same for an address the person asked to see: when nothing could open it, a box
    // (owned by parent, which may be null) tells them so and names the address.
    static bool openOrSay(const QUrl& url, QWidget* parent);
};

// An opener for tests: it keeps the addresses and answers `result`.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};
