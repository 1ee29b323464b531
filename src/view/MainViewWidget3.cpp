/*
 * Keeps the 3D view and the plan view as pages of one tab widget and switches between them from
 * two header buttons. Closing a page only takes its widget out of the tabs, and opening it adds
 * the same widget again, so page indexes can shift and the code looks pages up by widget. The
 * buttons do not follow the tab widget by themselves: each slot that opens, closes or switches a
 * view through them calls styleButtons as well. Signals of the 3D view and the tab widget are
 * passed on as this widget's own.
 */
#include "view/MainViewWidget3.h"

#include "dxf/QDXFViewer.h"
#include "view/GLWidget.h"
#include "view/ViewSurfaceFormat.h"

#include <QEasingCurve>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

MainViewWidget3::MainViewWidget3(QWidget* mainWindow, const QStringList&, const QList<QStringList>&,
                                 const QList<QStringList>&, const QList<QList<QStringList>>&,
                                 const QList<QList<QStringList>>&)
    : QWidget(nullptr)
{
    // Stopping here leaves every member pointer null, so the getters return null. The button and
    // view slots use the tabs unchecked and need a constructor that ran to its end.
    if (!qobject_cast<QMainWindow*>(mainWindow))
        return;

    m_headerStrip = new QWidget(this);
    m_headerStrip->setFixedHeight(30);
    m_headerStrip->setStyleSheet(QStringLiteral("QWidget{background-color:#606060;}"));
    auto* header = new QHBoxLayout(m_headerStrip);

    m_headerSpacer = new QWidget(m_headerStrip);
    m_headerSpacer->setFixedWidth(391);
    // A hidden widget takes no room in the layout, so the buttons start at the left edge until the
    // spacer is shown.
    m_headerSpacer->hide();
    m_glButton = new QPushButton(tr("三维视图区"), m_headerStrip);
    m_glButton->setFixedSize(100, 24);
    m_dxfButton = new QPushButton(tr("户型图区"), m_headerStrip);
    m_dxfButton->setFixedSize(100, 24);
    // Styles both buttons at once, so both must exist by now.
    styleButtons(true);
    // The plan view is not a page at the start; changeDXFViewSLOT shows its button when it adds
    // the page.
    m_dxfButton->hide();
    connect(m_glButton, &QPushButton::clicked, this, &MainViewWidget3::tabButtonClicked);
    connect(m_dxfButton, &QPushButton::clicked, this, &MainViewWidget3::tabButtonClicked);

    auto* filler = new QWidget(m_headerStrip);
    // Takes up the spare width, which keeps the fixed-size buttons at the left.
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    header->addWidget(m_headerSpacer);
    header->addWidget(m_glButton);
    header->addWidget(m_dxfButton);
    header->addWidget(filler);

    m_tabs = new QTabWidget(this);
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(false);

    // Has to be set before the 3D view is made, since the view's surface format is built from it.
    g_antiAliasSamples = 8;
    m_glWidget = new GLWidget(this, viewSurfaceFormat(g_antiAliasSamples));
    m_dxfViewer = new QDXFViewer(this);

    connect(m_glWidget, &GLWidget::someFurnitureSelected, this,
            &MainViewWidget3::doWithClickSomeFurnitureInGLWidget);
    // The tab widget does not remove a page when its close button is pressed. The request goes out
    // as this widget's own signal, and the receiver decides.
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, &MainViewWidget3::tabCloseRequested);
    connect(m_glWidget, &GLWidget::UncheckedDrawWallBtn, this, &MainViewWidget3::UncheckedDrawWallBtn);

    m_tabs->addTab(m_glWidget, tr("三维视图区"));
    m_tabs->addTab(m_dxfViewer, tr("户型图区"));
    // removeTab does not delete the page, so the viewer stays available for changeDXFViewSLOT to
    // add back.
    m_tabs->removeTab(m_tabs->indexOf(m_dxfViewer));
    m_dxfViewer->hide();
    setTabBarHidden(true);
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tabs->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_headerStrip);
    layout->addWidget(m_tabs);
}

const char* MainViewWidget3::activeButtonStyle()
{
    return "QPushButton{color:#ffffff;background-color:#292929;}";
}

const char* MainViewWidget3::inactiveButtonStyle()
{
    return "QPushButton{color:#000000;background-color:#ffffff;}";
}

void MainViewWidget3::styleButtons(bool glActive)
{
    m_glButton->setStyleSheet(QString::fromLatin1(glActive ? activeButtonStyle() : inactiveButtonStyle()));
    m_dxfButton->setStyleSheet(QString::fromLatin1(glActive ? inactiveButtonStyle() : activeButtonStyle()));
}

void MainViewWidget3::selectTab(const QString& name)
{
    if (!m_tabs)
        return;
    QWidget* page = nullptr;
    if (name == QLatin1String("3D"))
        page = m_glWidget;
    else if (name == QLatin1String("DXF"))
        page = m_dxfViewer;
    if (page && m_tabs->indexOf(page) >= 0)
        m_tabs->setCurrentWidget(page);
}

int MainViewWidget3::glTabIndex() const
{
    return m_tabs ? m_tabs->indexOf(m_glWidget) : -1;
}

// Changes only the height of the tabs. They still exist, so indexes and the current page work the
// same with the bar collapsed.
void MainViewWidget3::setTabBarHidden(bool hidden)
{
    if (!m_tabs)
        return;
    m_tabs->setStyleSheet(hidden ? QStringLiteral("QTabBar::tab{height:0px;}")
                                 : QStringLiteral("QTabBar::tab{height:20px;}"));
}

void MainViewWidget3::doWithDisplayGroupBox(bool visible, QGroupBox* groupbox)
{
    if (!m_sideWidget)
        return;
    auto* animation = new QPropertyAnimation(m_sideWidget, "size");
    if (visible) {
        animation->setDuration(300);
        animation->setStartValue(m_sideWidget->size());
        animation->setEndValue(QSize(405, m_sideWidget->height()));
        // The finished signal carries no arguments, so the box to show waits in members until
        // showGroupBoxAfterAnimation reads them.
        m_pendingGroupBox = groupbox;
        m_pendingShow = visible;
        connect(animation, &QPropertyAnimation::finished, this, &MainViewWidget3::showGroupBoxAfterAnimation);
    } else {
        animation->setDuration(1000);
        animation->setStartValue(m_sideWidget->size());
        animation->setEndValue(QSize(377, m_sideWidget->height()));
        animation->setEasingCurve(QEasingCurve::OutElastic);
        if (groupbox)
            groupbox->hide();
    }
    // The animation has no parent; this policy is what frees it once it stops.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainViewWidget3::showGroupBoxAfterAnimation()
{
    if (m_pendingShow && m_pendingGroupBox)
        m_pendingGroupBox->show();
}

void MainViewWidget3::doWithClickSomeFurnitureInGLWidget(CFurniture* pFur)
{
    emit ClickSomeFurnitureInMainWidget(pFur);
}

// Tells the buttons apart by sender(), so it is meant to be reached through a signal: any sender
// other than the 3D button counts as the plan button.
void MainViewWidget3::tabButtonClicked()
{
    const bool glButton = sender() == m_glButton;
    QWidget* page = glButton ? static_cast<QWidget*>(m_glWidget) : static_cast<QWidget*>(m_dxfViewer);
    if (m_tabs->indexOf(page) >= 0)
        m_tabs->setCurrentWidget(page);
    styleButtons(glButton);
}

// `close` true takes the 3D page out, false brings it back and makes it current. Repeating either
// call is harmless, because the index is checked before removing or adding.
void MainViewWidget3::change3DViewSLOT(bool close)
{
    if (close) {
        const int index = m_tabs->indexOf(m_glWidget);
        if (index >= 0)
            m_tabs->removeTab(index);
        m_glButton->hide();
        styleButtons(false);
        return;
    }
    // addTab appends. If the plan view is the only page, at index 0, the 3D view comes back at
    // index 1, which is why its place is asked for with glTabIndex.
    if (m_tabs->indexOf(m_glWidget) < 0) {
        m_tabs->addTab(m_glWidget, tr("三维视图区"));
        m_glButton->show();
    }
    m_tabs->setCurrentWidget(m_glWidget);
    styleButtons(true);
}

void MainViewWidget3::changeDXFViewSLOT(bool close)
{
    if (close) {
        const int index = m_tabs->indexOf(m_dxfViewer);
        if (index >= 0)
            m_tabs->removeTab(index);
        // The button goes with its page, so it cannot be pressed for a view that is not in the
        // tabs.
        m_dxfButton->hide();
        styleButtons(true);
        return;
    }
    if (m_tabs->indexOf(m_dxfViewer) < 0) {
        m_tabs->addTab(m_dxfViewer, tr("户型图区"));
        m_tabs->setCurrentWidget(m_dxfViewer);
        m_dxfButton->show();
    }
    styleButtons(false);
}

// An index outside the tabs is ignored. The removed view lives on with index -1, so the change
// slots can add it again.
void MainViewWidget3::closeTheTabSLOT(int index)
{
    if (index >= 0 && index < m_tabs->count())
        m_tabs->removeTab(index);
}
