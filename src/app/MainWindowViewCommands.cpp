// The main window's view and panel commands: the view pages and view modes, the panel
// slides, the render settings of the top bar, delete, full screen, and the help, about
// and agreement dialogs.
#include "app/MainWindow.h"

#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "app/AboutSoftware.h"
#include "app/CurrentFurniture.h"
#include "app/LeftFrame.h"
#include "app/QDisplaySetDialog.h"
#include "app/RenderSettings.h"
#include "app/RightWidget.h"
#include "app/TopBarStyle.h"
#include "app/UserProtocolDialog.h"
#include "app/ViewContextScope.h"
#include "app/ViewModeCommand.h"
#include "platform/Prompter.h"
#include "platform/UrlOpener.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"
#include "view/ViewDirectionsFrame.h"

#include <QCursor>
#include <QDir>
#include <QEasingCurve>
#include <QFileInfo>
#include <QGuiApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

namespace
{

// The plan underlay goes with the page that showed it.
void clearUnderlayPath()
{
    if (CHouseEditor* editor = g_houseEditor)
        editor->setUnderlayPath(QString());
}

// The slide starts from wherever the widget stands at this moment, so one begun while another is
// still running carries on from the halfway position instead of jumping. With no parent given, the
// caller must see to the freeing: start it with DeleteWhenStopped or hand it to a group.
QPropertyAnimation* geometryAnimation(QWidget* widget, int ms, const QRect& to, QObject* parent = nullptr)
{
    auto* animation = new QPropertyAnimation(widget, "geometry", parent);
    animation->setDuration(ms);
    animation->setStartValue(widget->geometry());
    animation->setEndValue(to);
    return animation;
}

} // namespace

// A null button or an empty stem leaves the old picture standing. The stem is also stored on the
// button as a property, so the picture on show can be asked for later.
void MainWindow::setButtonPicture(QPushButton* button, const QString& stem, const char* thirdState)
{
    if (!button || stem.isEmpty())
        return;
    button->setStyleSheet(topBarButtonStyle(stem, thirdState));
    button->setProperty("pictureStem", stem);
}

void MainWindow::installDocumentHooks()
{
    // The hook outlives this call and holds a bare pointer to the panel, so removeDocumentHooks
    // must run before the panel is destroyed.
    RightWidget* panel = rightPanel;
    // No edit of the property table may reach a piece that is gone.
    CHouse::viewHooks().forgetFurniture = [panel](const CFurniture* piece) { panel->forgetFurniture(piece); };
}

void MainWindow::removeDocumentHooks()
{
    CHouse::viewHooks().forgetFurniture = nullptr;
    // Dropped together with the hook: from here on nobody is told when a piece of furniture goes,
    // so the pointer could be left dangling.
    g_currentFurniture = nullptr;
}

// ---- View pages ----

void MainWindow::show3DViewSLOT()
{
    // The checked branch leaves the design alone and asks nothing. The unchecked one empties the
    // house further down, which is why only that one has to pass askToSave.
    if (view3DAct->isChecked()) {
        emit change3DView(false);
        return;
    }
    if (!askToSave()) {
        // The action is already unchecked here; a refusal checks it again so that it agrees with
        // the page that stays.
        view3DAct->setChecked(true);
        return;
    }
    clearUnderlayPath();
    emit change3DView(true);
    {
        ViewContextScope context(mainView->glWidget());
        if (g_house)
            g_house->clear();
    }
    // With the path left set, save() would skip its empty-design notice, which needs an empty
    // path, and write the cleared house over the old file.
    forgetHouseFile();
}

// Unlike show3DViewSLOT this never clears the house, so there is no save question and the design
// keeps its file; only the underlay path is dropped.
void MainWindow::showDXFViewSLOT()
{
    if (viewPlanAct->isChecked()) {
        emit changeDXFView(false);
        return;
    }
    clearUnderlayPath();
    emit changeDXFView(true);
}

void MainWindow::updateCheckedState(int index)
{
    // A refusal returns before anything is touched: the house, the actions and the tab all stay,
    // since removeTheTab is emitted only at the end.
    if (!askToSave())
        return;
    {
        ViewContextScope context(mainView->glWidget());
        if (g_house)
            g_house->clear();
    }
    forgetHouseFile();
    clearUnderlayPath();
    // The index is compared while the tab is still in place; after removeTheTab the remaining tabs
    // may have other indices.
    if (index == mainView->glTabIndex())
        view3DAct->setChecked(false);
    else
        viewPlanAct->setChecked(false);
    emit removeTheTab(index);
}

// ---- View mode ----

void MainWindow::onClickChangeViewBtn()
{
    const int mode = ViewModeCommand::switchTo(ViewModeCommand::next(ViewModeCommand::current()));
    // The picture follows the mode that switchTo returned, not the one that was asked for.
    setButtonPicture(changeViewBtn, ViewModeCommand::pictureStem(mode), "open");
    viewHints->updateHints();
}

void MainWindow::switchToTopView()
{
    if (ViewModeCommand::current() == 0)
        return;
    ViewModeCommand::switchTo(0);
    setButtonPicture(changeViewBtn, ViewModeCommand::pictureStem(0), "open");
}

// Does not switch the mode itself: it only brings the button and the hints into step with mode 2.
void MainWindow::onNavRectangleClicked()
{
    setButtonPicture(changeViewBtn, ViewModeCommand::pictureStem(2), "open");
    viewHints->updateHints();
}

// ---- Panel slides ----

void MainWindow::MouseOverRightTab()
{
    if (!rightPanel)
        return;
    const QRect view = mainView->geometry();
    // Only the view's size counts. In a view 1200 wide the panel comes to rest at x = 1000 and
    // ends flush with the right edge.
    QPropertyAnimation* in = geometryAnimation(rightPanel, 300, QRect(view.width() - 200, 0, 200, view.height()));
    in->setEasingCurve(QEasingCurve::Linear);
    in->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::MouseOutRightTab()
{
    if (!rightPanel)
        return;
    const QRect view = mainView->geometry();
    // A 10 px strip stays at the right edge.
    QPropertyAnimation* out = geometryAnimation(rightPanel, 1000, QRect(view.width() - 10, 0, 200, view.height()));
    // This curve overshoots its end value and swings back, so the panel springs around the strip
    // position before it settles.
    out->setEasingCurve(QEasingCurve::OutElastic);
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::cailiaoButtonClicked()
{
    if (!catalogPanel || !catalogTabBtn)
        return;
    const QRect panel = catalogPanel->geometry();
    const QRect tab = catalogTabBtn->geometry();
    QRect panelTo, tabTo;
    // The panel's position is the only record of whether it is open. A panel 300 wide rests at x =
    // 0 with the tab at 300, or at x = -300 with the tab at 0. A click during a slide finds x
    // below 0 in either direction, so it opens the panel.
    if (panel.x() < 0) {
        panelTo = QRect(0, panel.y(), panel.width(), panel.height());
        tabTo = QRect(panel.width(), tab.y(), tab.width(), tab.height());
    } else {
        panelTo = QRect(-panel.width(), panel.y(), panel.width(), panel.height());
        tabTo = QRect(0, tab.y(), tab.width(), tab.height());
    }
    // Run side by side with equal duration and the same default curve, the two slides keep the tab
    // on the panel's edge. The group owns both animations and frees them with itself.
    auto* group = new QParallelAnimationGroup(this);
    group->addAnimation(geometryAnimation(catalogPanel, 300, panelTo));
    group->addAnimation(geometryAnimation(catalogTabBtn, 300, tabTo));
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Render settings ----

void MainWindow::onClickTimeFrameBtn()
{
    // Read afresh on each click, so a time chosen in the display settings is where the button goes
    // on from.
    const int time = RenderSettings::timeOfDay();
    if (time == TIME_EVENING) {
        RenderSettings::setTimeOfDay(TIME_NOON, mainView->glWidget());
        setButtonPicture(timeOfDayBtn, QStringLiteral("shiduan/shiduan"), "pressed");
    } else if (time == TIME_NOON) {
        RenderSettings::setTimeOfDay(TIME_EVENING, mainView->glWidget());
        setButtonPicture(timeOfDayBtn, QStringLiteral("shiduan/shiduan1"), "pressed");
    }
    // Morning comes only from the display settings: the button leaves it alone.
}

void MainWindow::onClickRenderModeBtn()
{
    // The counter runs 0, 1, 2 and 2 wraps to 0 here, so from 0 the clicks give effect, speed,
    // effect and so on. It counts clicks of this button only and does not look at the render mode
    // in force.
    if (renderModeClicks == 2)
        renderModeClicks %= 2;
    if (renderModeClicks == 0) {
        RenderSettings::setShadowEnabled(true);
        RenderSettings::setRenderMode(RENDER_EFFECT_PRIORITY);
        setButtonPicture(renderModeBtn, QStringLiteral("xuanran/xiaoguo"), "pressed");
    } else if (renderModeClicks == 1) {
        RenderSettings::setShadowEnabled(false);
        RenderSettings::setRenderMode(RENDER_SPEED_PRIORITY);
        setButtonPicture(renderModeBtn, QStringLiteral("xuanran/sudu"), "pressed");
    }
    ++renderModeClicks;
}

void MainWindow::onClickEffectFirstBtn()
{
    RenderSettings::setShadowEnabled(true);
    RenderSettings::setRenderMode(RENDER_EFFECT_PRIORITY);
}

// Speed priority with shadows kept on, whereas the speed step of onClickRenderModeBtn turns them
// off.
void MainWindow::onClickTimeFirstBtn()
{
    RenderSettings::setShadowEnabled(true);
    RenderSettings::setRenderMode(RENDER_SPEED_PRIORITY);
}

void MainWindow::showSettingDialog()
{
    QDisplaySetDialog dialog(this, mainView->glWidget());
    dialog.resize(300, 200);
    dialog.setWindowTitle(tr("设置"));
    dialog.exec();
}

// ---- Delete ----

void MainWindow::onClickDeleteBtn()
{
    if (GLWidget* view = mainView->glWidget())
        view->hideFloatPanels();
    CHouseEditor* editor = g_houseEditor;
    // A wall, door or window selected in the house, or furniture held by the picker. A
    // selected room floor (the brush) is let go and stays.
    if ((g_house && g_house->selection) || (editor && editor->hasSelection())) {
        // Deleting gives GL names back.
        ViewContextScope context(mainView->glWidget());
        // Taken after the context and so released before it, as locals are destroyed in reverse
        // order.
        DocumentLock lock;
        if (editor)
            editor->deleteSelection();
        // Cleared after the deletion and under the same lock, so the house does not go on pointing
        // at a wall, door or window that is gone.
        if (g_house)
            g_house->selection = nullptr;
        return;
    }
    Prompter::inform(this, tr("删除"), tr("当前没有选定模型或墙"), tr("确定"));
}

// ---- Full screen ----

void MainWindow::toggleFullScreen()
{
    if (!isFullScreen()) {
        showFullScreen();
        toolBar->hide();
        topBar->show();
        bottomBar->hide();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->virtualGeometry();
            QCursor::setPos(desktop.width() / 2, desktop.height() / 2);
        }
        MouseOutRightTab();
        rightPanel->setAlwaysShow(false);
        mainView->setTabBarHidden(true);
        mainView->headerStrip()->hide();
        catalogPanel->setGeometry(0, 0, catalogPanel->width(), catalogPanel->height());
        // The panel was just put at x = 0, which cailiaoButtonClicked takes as open, so the tab
        // has to stand at the panel's right edge.
        catalogTabBtn->setGeometry(catalogPanel->width(), 300, 25, 110);
        placeOverlays();
        return;
    }
    showMaximized();
    toolBar->show();
    topBar->show();
    bottomBar->show();
    MouseOverRightTab();
    rightPanel->setAlwaysShow(true);
    mainView->setTabBarHidden(true);
    mainView->headerStrip()->show();
    catalogPanel->setGeometry(0, 31, catalogPanel->width(), catalogPanel->height());
    catalogTabBtn->setGeometry(catalogPanel->width(), 300, 25, 110);
    placeOverlays();
}

// Does nothing in a window that is not full screen, so it can be called without checking first. It
// differs from the second half of toggleFullScreen: the tab bar comes back and the header strip is
// hidden.
void MainWindow::leaveFullScreen()
{
    if (!isFullScreen())
        return;
    showMaximized();
    toolBar->show();
    topBar->show();
    bottomBar->show();
    MouseOverRightTab();
    rightPanel->setAlwaysShow(true);
    mainView->setTabBarHidden(false);
    mainView->headerStrip()->hide();
    catalogPanel->setGeometry(0, 31, catalogPanel->width(), catalogPanel->height());
    placeOverlays();
}

// ---- Help and information ----

void MainWindow::showHelpCenter()
{
    // Looked up under the working directory, not the program's own folder, so the page is found
    // only when the program runs from the right place.
    const QString path = QDir::currentPath() + QStringLiteral("/HelpCenter/softwareInterface.html");
    QString text = tr("无法打开帮助中心");
    if (QFileInfo::exists(path)) {
        // The page opens in the desktop's browser; without one the person is told, not left waiting.
        if (UrlOpener::open(QUrl::fromLocalFile(path)))
            return;
        // Added only when the page exists but could not be opened; a missing page gives the first
        // sentence alone.
        text += QLatin1Char('\n') + tr("本机没有可以显示帮助网页的程序。");
    }
    Prompter::inform(nullptr, tr("帮助中心"), text, tr("确定"));
}

void MainWindow::VersionUpdate() {}

void MainWindow::showAboutSoftware()
{
    // Made per opening and freed when it closes.
    AboutSoftware dialog(this);
    // The agreement opens on top while this dialog's exec() is still running, and closing it
    // returns here. The connection ends with the dialog.
    connect(&dialog, &AboutSoftware::showUserProtocolUI, this, &MainWindow::showUserProtocol);
    dialog.setFixedSize(495, 231);
    dialog.setWindowTitle(tr("关于软件"));
    dialog.exec();
}

void MainWindow::showUserProtocol()
{
    UserProtocolDialog dialog(this);
    dialog.setWindowTitle(tr("用户协议"));
    dialog.exec();
}
