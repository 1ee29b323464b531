#pragma once
#include <QWebEngineView>

// The web view of the catalogue panel. Products dragged from its page reach the 3D view as
// plain text (the page's own drag carries the number); the view itself takes no drop, and
// leaves wheel turns to the panel that scrolls it.
class WebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit WebView(QWidget* parent = nullptr);

public slots:
    // News and product pages open in the system browser, other addresses in the view.
    void webLinkClicked(const QUrl& url);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
