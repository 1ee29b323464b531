#pragma once
#include <QFrame>

class QScrollArea;
class QUrl;
class QWebEngineLoadingInfo;
class WebPage;
class WebView;

// The web catalogue panel at the left of the main view: the catalogue site's product page
// (the catalogue home address of CatalogueSettings) in a web view inside a scroll area. The
// user drags products and house templates from it onto the 3D view. 385 px wide; its
// usual height is 860 px, 600 on a desktop of 800 px or less, and less in a view too short
// for that (fitHeight).
class LeftFrame : public QFrame
{
    Q_OBJECT

public:
    explicit LeftFrame(QWidget* parent = nullptr);
    ~LeftFrame() override;

    // The frame's minimum size for a desktop of the given height.
    static QSize minimumSizeFor(int desktopHeight);

    // Fits the panel into the `available` px below its top in the main view: its usual height
    // when there is room, else all there is, and the page as tall as what the panel shows. A
    // panel taller than its view, or a page taller than its panel, would leave the last
    // products and the house templates out of the wheel's reach.
    void fitHeight(int available);

    WebView* webView() const { return m_view; }
    WebPage* webPage() const { return m_page; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Slide animations to x = 0 and to x = 10 - width (nothing calls them).
    void slideOut();
    void slideIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // The page shown in place of the catalogue when it cannot be reached: a Chinese message,
    // the address tried and a link that tries it again.
    static QString unreachablePage(const QUrl& catalogue);

private:
    void slideTo(int x);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    WebPage* m_page = nullptr;
    WebView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_usualHeight = 0;
};
