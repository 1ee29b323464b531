/*
 * Decides for each navigation whether it goes to the system browser or stays in the catalogue
 * page. Existing windows are handled in acceptNavigationRequest(); a request for a new one gets a
 * NewWindowPage, which routes its first address and deletes itself.
 */
#include "app/WebPage.h"

#include "catalogue/CatalogueSettings.h"
#include "platform/UrlOpener.h"

namespace {

// The page behind a new-window link: it takes its first address and goes.
class NewWindowPage : public QWebEnginePage
{
public:
    // The opener is also the QObject parent, so this page cannot outlive the page it points to.
    explicit NewWindowPage(QWebEnginePage* opener) : QWebEnginePage(opener), m_opener(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (!m_done) {
            m_done = true;
            if (WebPage::isOutsideLink(url))
                UrlOpener::openOrSay(url, nullptr);
            else
                m_opener->load(url);
            deleteLater();
        }
        // Refused every time, so nothing loads in this page; requests arriving before the deferred
        // deletion are dropped.
        return false;
    }

private:
    QWebEnginePage* m_opener;
    bool m_done = false;
};

} // namespace

WebPage::WebPage(QObject* parent) : QWebEnginePage(parent) {}

bool WebPage::isOutsideLink(const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    const QString news = CatalogueSettings::catalogueNewsHost();
    const QString product = CatalogueSettings::catalogueProductHost();
    // An empty setting is skipped because contains() is true for an empty string and would match
    // every host.
    return (!news.isEmpty() && host.contains(news)) || (!product.isEmpty() && host.contains(product));
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked && !isMainFrame && isOutsideLink(url)) {
        // Shown by the browser; the catalogue stays where it is.
        UrlOpener::openOrSay(url, nullptr);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* WebPage::createWindow(WebWindowType)
{
    return new NewWindowPage(this);
}
