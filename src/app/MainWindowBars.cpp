// The main window's command surfaces: actions, the hidden menu bar, the tool bar, the
// top bar of picture buttons, the bottom bar and the style sheets.
#include "app/MainWindow.h"

#include "app/StyleFolder.h"
#include "app/TopBarStyle.h"
#include "app/RightWidget.h"
#include "view/MainViewWidget3.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace
{

// Makes an action as the window's child, so Qt deletes it with the window, and hands it back for
// the caller to add shortcuts and a slot. A null icon or an empty tip leaves that part unset. Icon
// paths that start with "./" resolve against the working directory, and a missing file gives an
// empty icon without any error.
QAction* makeAction(QMainWindow* window, const QString& text, const char* icon, const QString& tip)
{
    auto* action = new QAction(text, window);
    if (icon)
        action->setIcon(QIcon(QString::fromLatin1(icon)));
    if (!tip.isEmpty())
        action->setStatusTip(tip);
    // The menu bar is hidden: the window carries the actions so their shortcuts work.
    window->addAction(action);
    return action;
}

// Builds a tool bar button that drops the given menu. The button starts without a parent and gets
// one when the tool bar adds it. The menu is only referred to, not owned, so it must already exist
// and must outlive the button.
QToolButton* makeMenuButton(const QString& text, QMenu* menu)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMenu(menu);
    // In this mode Qt opens the menu only from the arrow part. The connection from released to
    // showMenu makes the text part open it as well.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(button, &QToolButton::released, button, &QToolButton::showMenu);
    return button;
}

QWidget* makePictureWidget(QWidget* parent, const QSize& size, const QString& picture, const char* repeat)
{
    auto* widget = new QWidget(parent);
    // Asks Qt to paint the style sheet's background, since a bare QWidget has no painting of its
    // own.
    widget->setAttribute(Qt::WA_StyledBackground, true);
    widget->setFixedSize(size);
    widget->setStyleSheet(backgroundStyle(picture, repeat));
    return widget;
}

} // namespace

// Must run before createMenus, which puts these action pointers into the menus. Each action's slot
// hangs on triggered, which a user's click or a shortcut emits but setChecked does not, so setting
// the starting check marks below runs no slot.
void MainWindow::createActions()
{
    newAct = makeAction(this, tr("&新建"), "./style/ui-5.png", tr("Create a new file"));
    // The standard key brings every binding the platform has for the command. The list can be
    // empty, as for Quit on Windows, and then only the menu entry leads there.
    newAct->setShortcuts(QKeySequence::New);
    connect(newAct, &QAction::triggered, this, &MainWindow::newFile);

    openXmlAct = makeAction(this, tr("打开XML户型"), "./style/open.png", tr("打开XML户型"));
    openXmlAct->setShortcuts(QKeySequence::Open);
    connect(openXmlAct, &QAction::triggered, this, &MainWindow::openXML);

    openPictureAct = makeAction(this, tr("导入图片户型"), "./style/open.png", tr("导入图片户型"));
    connect(openPictureAct, &QAction::triggered, this, &MainWindow::openBgPic);

    openDxfAct = makeAction(this, tr("导入DXF户型"), "./style/open.png", tr("导入DXF户型"));
    connect(openDxfAct, &QAction::triggered, this, &MainWindow::openDxf);

    userModelAct = makeAction(this, tr("打开用户模型"), nullptr, QString());
    connect(userModelAct, &QAction::triggered, this, &MainWindow::onUserModelsButtonClicked);

    saveAct = makeAction(this, tr("&保存"), "./style/save.png", tr("Save a file"));
    saveAct->setShortcuts(QKeySequence::Save);
    connect(saveAct, &QAction::triggered, this, &MainWindow::save);

    saveAsAct = makeAction(this, tr("&另存为"), nullptr, tr("Save as a file"));
    saveAsAct->setShortcuts(QKeySequence::SaveAs);
    connect(saveAsAct, &QAction::triggered, this, &MainWindow::saveAs);

    printAct = makeAction(this, tr("&打印"), "./style/print.png", tr("Print a file"));
    printAct->setShortcuts(QKeySequence::Print);
    connect(printAct, &QAction::triggered, this, &MainWindow::print);

    printPreviewAct = makeAction(this, tr("&打印预览"), "./style/print.png", QString());
    connect(printPreviewAct, &QAction::triggered, this, &MainWindow::printPre);

    exitAct = makeAction(this, tr("&退出"), nullptr, tr("Quit"));
    exitAct->setShortcuts(QKeySequence::Quit);
    // Leaving goes through QWidget::close, so closeEvent has its say here just as it does for the
    // title bar's close button.
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    view3DAct = makeAction(this, tr("三维视图区"), nullptr, tr("Show 3D View"));
    // The two view actions share no action group, so Qt does not untick one when the other is
    // ticked. Code that changes the page has to set both marks.
    view3DAct->setCheckable(true);
    view3DAct->setChecked(true);
    connect(view3DAct, &QAction::triggered, this, &MainWindow::show3DViewSLOT);

    viewPlanAct = makeAction(this, tr("户型图区"), nullptr, tr("Show DXF View"));
    viewPlanAct->setCheckable(true);
    viewPlanAct->setChecked(false);
    connect(viewPlanAct, &QAction::triggered, this, &MainWindow::showDXFViewSLOT);

    blueStyleAct = makeAction(this, tr("&蓝色风格"), nullptr, tr("Motify"));
    blueStyleAct->setCheckable(true);
    blueStyleAct->setChecked(false);
    connect(blueStyleAct, &QAction::triggered, this, &MainWindow::setMofifyStyle);

    greenStyleAct = makeAction(this, tr("&绿色风格"), nullptr, tr("Vista"));
    greenStyleAct->setCheckable(true);
    greenStyleAct->setChecked(true);
    connect(greenStyleAct, &QAction::triggered, this, &MainWindow::setVistaStyle);

    helpCenterAct = makeAction(this, tr("&帮助中心"), nullptr, tr("帮助中心"));
    helpCenterAct->setShortcuts(QKeySequence::HelpContents);
    connect(helpCenterAct, &QAction::triggered, this, &MainWindow::showHelpCenter);

    checkUpdateAct = makeAction(this, tr("&检查更新"), nullptr, tr("检查更新"));
    connect(checkUpdateAct, &QAction::triggered, this, &MainWindow::VersionUpdate);

    modelUpdateAct = makeAction(this, tr("&本地模型更新"), nullptr, tr("本地模型更新"));
    connect(modelUpdateAct, &QAction::triggered, this, &MainWindow::UpdateModelInfo);

    aboutAct = makeAction(this, tr("&关于我们"), nullptr, tr("关于我们"));
    connect(aboutAct, &QAction::triggered, this, &MainWindow::showAboutSoftware);
}

// Needs the actions from createActions, and must itself run before createToolBars, which hangs
// these three menus on its buttons.
void MainWindow::createMenus()
{
    fileMenu = menuBar()->addMenu(tr("文件"));
    fileMenu->addAction(newAct);
    fileMenu->addAction(openXmlAct);
    fileMenu->addAction(openPictureAct);
    fileMenu->addAction(openDxfAct);
    fileMenu->addAction(userModelAct);
    fileMenu->addAction(saveAct);
    fileMenu->addAction(saveAsAct);
    fileMenu->addAction(printAct);
    fileMenu->addAction(printPreviewAct);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);

    viewMenu = menuBar()->addMenu(tr("视图"));
    viewMenu->addAction(view3DAct);
    viewMenu->addAction(viewPlanAct);

    helpMenu = menuBar()->addMenu(tr("帮助"));
    helpMenu->addAction(helpCenterAct);
    helpMenu->addAction(modelUpdateAct);
    helpMenu->addAction(aboutAct);

    // Hiding the bar does not destroy its menus: the bar still owns them, and the tool bar's
    // buttons open them.
    menuBar()->hide();
}

void MainWindow::createToolBars()
{
    toolBar = addToolBar(tr("新建"));
    // PreventContextMenu stops the right click here. NoContextMenu would pass it on to the parent
    // window instead.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->setMovable(false);
    toolBar->setFixedHeight(30);

    auto* lead = new QWidget;
    lead->setFixedWidth(2);
    toolBar->addWidget(lead);

    fileToolButton = makeMenuButton(tr("文件"), fileMenu);
    toolBar->addWidget(fileToolButton);
    viewToolButton = makeMenuButton(tr("视图"), viewMenu);
    toolBar->addWidget(viewToolButton);

    // The settings button is made but never shown: no road leads the user to it.
    settingsToolButton = new QToolButton(this);
    settingsToolButton->setText(tr("设置"));
    settingsToolButton->setFocusPolicy(Qt::NoFocus);
    // The shortcut has to follow setText, because setting a button's text replaces its shortcut
    // with the text's mnemonic, or clears it when there is none.
    settingsToolButton->setShortcut(QKeySequence(QKeySequence::Preferences));
    settingsToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(settingsToolButton, &QToolButton::released, this, &MainWindow::showSettingDialog);
    // The button is a child of the window but sits in no layout. Without an explicit hide it would
    // appear at the window's corner once the window is shown.
    settingsToolButton->hide();

    helpToolButton = makeMenuButton(tr("帮助"), helpMenu);
    toolBar->addWidget(helpToolButton);

    // A tool bar has no stretch item, so an expanding empty widget takes the spare width and
    // pushes the tail to the right end. The tail's 177 pixels equal the width of the logo area in
    // the top bar.
    auto* filler = new QWidget;
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toolBar->addWidget(filler);
    auto* tail = new QWidget;
    tail->setFixedSize(177, 80);
    toolBar->addWidget(tail);
}

// Needs topBar to exist, as it becomes the button's parent. The picture stem is also kept as a
// dynamic property, so the picture a button was made with can be read back from it.
QPushButton* MainWindow::makeTopBarButton(const QString& stem, const QSize& size, bool checkable)
{
    auto* button = new QPushButton(topBar);
    button->setFlat(true);
    button->setFixedSize(size);
    button->setCheckable(checkable);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(topBarButtonStyle(stem));
    button->setProperty("pictureStem", stem);
    return button;
}

// Needs rightPanel to exist already: several buttons connect straight to its slots, and connecting
// to a null receiver fails with no more than a warning. The two bars are made without a parent and
// are not placed here, so the caller has to put them into the window.
void MainWindow::createTopBar()
{
    topBar = new QWidget;
    topBar->setAttribute(Qt::WA_StyledBackground, true);
    // As high as the tallest button and the layout's margins, so that no button (nor the
    // caption at its foot) is cut off.
    const int topBarMargin = 2;
    // With a margin of 2 this gives 60 + 2 * 2 = 64 pixels.
    topBar->setFixedHeight(60 + 2 * topBarMargin);
    bottomBar = new QWidget;
    bottomBar->setAttribute(Qt::WA_StyledBackground, true);
    bottomBar->setFixedHeight(20);

    // The taller size is the 60 in the bar's height above; change both together.
    const QSize low(60, 53), high(60, 60);
    newHouseBtn = makeTopBarButton(QStringLiteral("xinjian"), low, true);
    connect(newHouseBtn, &QPushButton::clicked, this, &MainWindow::onClickNewHouseBtn);
    changeViewBtn = makeTopBarButton(QStringLiteral("shitu/ding"), high, true);
    connect(changeViewBtn, &QPushButton::clicked, this, &MainWindow::onClickChangeViewBtn);
    exportPictureBtn = makeTopBarButton(QStringLiteral("daochutupian"), low, false);
    // A bare letter without a modifier works as a shortcut while no focused text field claims the
    // key. It emits clicked, so it takes the same road as the mouse.
    exportPictureBtn->setShortcut(QKeySequence(Qt::Key_O));
    connect(exportPictureBtn, &QPushButton::clicked, rightPanel, &RightWidget::ClickExportTopViewBtn);
    exportModelBtn = makeTopBarButton(QStringLiteral("daochumoxing"), low, true);
    connect(exportModelBtn, &QPushButton::clicked, rightPanel, &RightWidget::ClickExport3dsSceneBtn);
    // Being checkable, the button stays down after a click until something releases it.
    // UncheckedDrawWallBtnSLOT does so with setChecked, which emits no clicked and therefore does
    // not run ClickDrawWallBtn again.
    drawWallBtn = makeTopBarButton(QStringLiteral("qiangtigouzao"), high, true);
    // B draws walls; the delete button gets no key, since a key that two buttons share
    // fires neither.
    drawWallBtn->setShortcut(QKeySequence(Qt::Key_B));
    connect(drawWallBtn, &QPushButton::clicked, rightPanel, &RightWidget::ClickDrawWallBtn);
    deleteBtn = makeTopBarButton(QStringLiteral("shanchu"), high, true);
    connect(deleteBtn, &QPushButton::clicked, this, &MainWindow::onClickDeleteBtn);
    renderModeBtn = makeTopBarButton(QStringLiteral("xuanran/sudu"), low, true);
    connect(renderModeBtn, &QPushButton::clicked, this, &MainWindow::onClickRenderModeBtn);
    timeOfDayBtn = makeTopBarButton(QStringLiteral("shiduan/shiduan"), low, true);
    connect(timeOfDayBtn, &QPushButton::clicked, this, &MainWindow::onClickTimeFrameBtn);
    quotationBtn = makeTopBarButton(QStringLiteral("qingdan"), high, true);
    connect(quotationBtn, &QPushButton::clicked, rightPanel, &RightWidget::ClickExportPriceBtn);

    const QSize separatorSize(10, 80);
    QWidget* separator1 = makePictureWidget(topBar, separatorSize, QStringLiteral("%1/fenge.png"), "no-repeat");
    QWidget* separator2 = makePictureWidget(topBar, separatorSize, QStringLiteral("%1/fenge.png"), "no-repeat");
    // The only widget in the row that can grow: it takes the spare width and keeps the logo at the
    // right edge.
    auto* filler = new QWidget(topBar);
    filler->setAutoFillBackground(true);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    logoArea = makePictureWidget(topBar, QSize(177, 80), QStringLiteral("%1/halvoralogo.jpg"), "no-repeat");

    auto* layout = new QHBoxLayout(topBar);
    layout->setContentsMargins(topBarMargin, topBarMargin, topBarMargin, topBarMargin);
    // This list, not the order of creation above, sets the order on screen from left to right. The
    // casts give the braced list a single element type, which the loop cannot deduce from a mix of
    // QPushButton and QWidget pointers.
    for (QWidget* w : {static_cast<QWidget*>(newHouseBtn), static_cast<QWidget*>(exportPictureBtn),
                       static_cast<QWidget*>(exportModelBtn), separator1, static_cast<QWidget*>(drawWallBtn),
                       static_cast<QWidget*>(deleteBtn), static_cast<QWidget*>(renderModeBtn),
                       static_cast<QWidget*>(timeOfDayBtn), static_cast<QWidget*>(changeViewBtn),
                       static_cast<QWidget*>(quotationBtn), separator2, filler, logoArea})
        layout->addWidget(w);

    topBar->setStyleSheet(backgroundStyle(QStringLiteral("%1/topBackground.png"), "repeat-x"));
    bottomBar->setStyleSheet(backgroundStyle(QStringLiteral("%1/bottomBackground.png"), "repeat-x"));

    auto* bottomLayout = new QHBoxLayout(bottomBar);
    auto* bottomFiller = new QWidget(bottomBar);
    bottomFiller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* notice = new QLabel(tr("Tessaly 家居设计 · 本地产品目录服务"), bottomBar);
    notice->setFixedHeight(14);
    notice->setStyleSheet(QStringLiteral("font-size:11px"));
    bottomLayout->addWidget(bottomFiller);
    bottomLayout->addWidget(notice);
}

// Needs the tool bar, while the catalogue tab button may still be null. The style folder is read
// at the time of the call, so a change of folder shows on the tab only after another call.
void MainWindow::applyStyleSheets()
{
    setStyleSheet(QStringLiteral("QMainWindow{min-width:1000px;min-height:700px}"));
    toolBar->setStyleSheet(QStringLiteral("QToolBar{background-color:rgba(241, 241, 241, 255)}"));
    if (catalogTabBtn)
        catalogTabBtn->setStyleSheet(QStringLiteral("QPushButton{background-image:url(%1/cailiao.jpg)}").arg(g_styleDir));
}

// Restyles the view and the single widgets first, then reads the style file for the window itself.
void MainWindow::applyStyleFile()
{
    if (mainView)
        mainView->restyle();
    applyStyleSheets();
    QFile file(g_styleDir + QStringLiteral("/stylesheet.qss"));
    QString sheet;
    if (file.open(QIODevice::ReadOnly))
        sheet = QString::fromUtf8(file.readAll());
    // Replaces the window's whole sheet, including the minimum size rule applyStyleSheets has just
    // set; the sheets on the tool bar and the catalogue tab are their own and stay. If the file
    // cannot be opened, the window's sheet becomes empty.
    setStyleSheet(sheet);
}

void MainWindow::setMofifyStyle()
{
    applyStyleFile();
    // Qt toggles a checkable action before it emits triggered, so clicking the style already
    // ticked would untick it. Setting both marks outright leaves exactly one ticked: a second
    // click on blue turns it off, and this line turns it on again.
    blueStyleAct->setChecked(true);
    greenStyleAct->setChecked(false);
}

// The counterpart of setMofifyStyle, with the marks the other way round. Neither slot sets off the
// other, since setChecked emits no triggered.
void MainWindow::setVistaStyle()
{
    applyStyleFile();
    greenStyleAct->setChecked(true);
    blueStyleAct->setChecked(false);
}
