#pragma once
#include <QWebEnginePage>

// The catalogue page. Links to the catalogue site's news and product pages that open in a
// sub-frame or in a new window go to the system web browser (the URL opener); everything
// else is the page's own navigation.
class WebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit WebPage(QObject* parent = nullptr);

    // Whether the address belongs to the site's news or product pages (its host, not empty,
    // contains either host setting; case-sensitive).
    static bool isOutsideLink(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A link that asks for a new window: its address is decided by the first navigation of
    // a short-lived page (news and product pages to the browser, others in this page).
    QWebEnginePage* createWindow(WebWindowType type) override;
};
