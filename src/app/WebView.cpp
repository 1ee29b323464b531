/*
 * Routes clicked addresses between the system browser and this view, and turns wheel and drop
 * events away so that they pass to the parent widgets.
 */
#include "app/WebView.h"

#include "app/WebPage.h"
#include "platform/UrlOpener.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWheelEvent>

WebView::WebView(QWidget* parent) : QWebEngineView(parent)
{
    setAttribute(Qt::WA_Hover, true);
}

void WebView::webLinkClicked(const QUrl& url)
{
    if (WebPage::isOutsideLink(url))
        UrlOpener::openOrSay(url, this);
    else
        load(url);
}

void WebView::wheelEvent(QWheelEvent* event)
{
    // Bypasses QWebEngineView's handler; QWidget's ignores the event, which lets it travel on to
    // the parent.
    QWidget::wheelEvent(event);
}

// The catalogue page never takes a drop, its own products' included.
void WebView::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void WebView::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void WebView::dropEvent(QDropEvent* event)
{
    event->ignore();
}
