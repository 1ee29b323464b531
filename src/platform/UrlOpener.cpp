/*
 * Sends an address to the installed opener or the desktop, and can report a failure in a box.
 */
#include "platform/UrlOpener.h"

#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

bool UrlOpener::open(const QUrl& url)
{
    // An installed opener's answer is final: when it returns false, the desktop is not tried.
    if (UrlOpener* opener = current())
        return opener->openUrl(url);
    return QDesktopServices::openUrl(url);
}

bool UrlOpener::openOrSay(const QUrl& url, QWidget* parent)
{
    if (open(url))
        return true;
    const auto tr = [](const char* text) { return QCoreApplication::translate("UrlOpener", text); };
    Prompter::inform(parent, tr("无法打开网页"),
                     tr("本机没有可以显示网页的程序：") + QLatin1Char('\n') + url.toDisplayString(), tr("确定"));
    return false;
}
