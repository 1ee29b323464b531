#include "app/LeftFrame.h"

#include "app/WebEngineSetup.h"
#include "app/WebPage.h"
#include "app/WebView.h"
#include "catalogue/CatalogueSettings.h"

#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPanelWidth = 385;
constexpr int kViewHeight = 880;
constexpr int kWheelStep = 5;
constexpr int kSlideMs = 300;

} // namespace

LeftFrame::LeftFrame(QWidget* parent) : QFrame(parent)
{
    // The engine starts with the first page: whoever makes the panel gets it ready.
    prepareWebEngine();
    m_page = new WebPage(this);
    m_view = new WebView(this);
    m_view->setPage(m_page);
    // The panel's scroll area scrolls the page, not the page itself.
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // The panel shows its own Chinese message when the catalogue is out of reach; the engine's
    // English error page would show until the message replaces it (for seconds while a large
    // house keeps the GUI thread busy).
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &LeftFrame::onLoadingChanged);
    m_view->load(QUrl(CatalogueSettings::catalogueHomeUrl()));

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_view);
    m_scroll->setMinimumHeight(0);
    m_scroll->setMaximumHeight(10000000);
    layout->addWidget(m_scroll);

    m_view->resize(kPanelWidth, kViewHeight);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int desktopHeight = screen ? screen->virtualGeometry().height() : 0;
    setMinimumSize(minimumSizeFor(desktopHeight));
    resize(minimumSize());
    m_usualHeight = minimumHeight();

    setLayout(layout);
    m_view->show();
    setAttribute(Qt::WA_Hover, true);
    installEventFilter(this);
}

LeftFrame::~LeftFrame()
{
    // The view goes before the page it shows.
    delete m_scroll;
    m_scroll = nullptr;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
}

void LeftFrame::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // Only the catalogue's own page is replaced, and not when its load was merely
    // interrupted by another navigation.
    constexpr int kAborted = -3;
    const QUrl catalogue(CatalogueSettings::catalogueHomeUrl());
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAborted
        || info.url().adjusted(QUrl::StripTrailingSlash) != catalogue.adjusted(QUrl::StripTrailingSlash))
        return;
    // A blank panel tells a person nothing: say that the catalogue is out of reach and offer
    // to try again. The message is local text: its own load cannot fail in turn.
    m_page->setHtml(unreachablePage(catalogue), catalogue);
}

QString LeftFrame::unreachablePage(const QUrl& catalogue)
{
    const QString address = catalogue.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>产品库</title></head>"
                          "<body style=\"font-family:sans-serif;color:#444;margin:24px\">"
                          "<h3>无法连接产品目录服务</h3>"
                          "<p>产品库页面 %1 暂时无法打开，请检查网络连接或目录服务是否已启动。</p>"
                          "<p><a id=\"retry\" href=\"%1\">重新加载</a></p>"
                          "</body></html>")
        .arg(address);
}

QSize LeftFrame::minimumSizeFor(int desktopHeight)
{
    return QSize(kPanelWidth, desktopHeight > 800 ? 860 : 600);
}

void LeftFrame::fitHeight(int available)
{
    const int height = std::clamp(available, 0, m_usualHeight);
    setMinimumHeight(height);
    resize(width(), height);
    // The page is as tall as the panel shows and scrolls its own content to the end. Taller,
    // its last products would lie below the panel's edge, where only the panel's own scroll
    // bar reaches: the wheel over the page scrolls the page, never the panel.
    m_view->resize(kPanelWidth, std::max(height - 2 * m_scroll->frameWidth(), 0));
}

bool LeftFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave))
        return true;
    return QFrame::eventFilter(watched, event);
}

void LeftFrame::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = m_scroll ? m_scroll->verticalScrollBar() : nullptr;
    if (bar) {
        const int step = event->angleDelta().y() <= 0 ? kWheelStep : -kWheelStep;
        bar->setValue(qBound(bar->minimum(), bar->value() + step, bar->maximum()));
    }
    QWidget::wheelEvent(event);
}

void LeftFrame::slideOut()
{
    slideTo(0);
}

void LeftFrame::slideIn()
{
    slideTo(10 - width());
}

void LeftFrame::slideTo(int x)
{
    auto* group = new QParallelAnimationGroup(this);
    auto* animation = new QPropertyAnimation(this, "geometry");
    animation->setDuration(kSlideMs);
    animation->setStartValue(geometry());
    animation->setEndValue(QRect(x, geometry().y(), width(), height()));
    group->addAnimation(animation);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
