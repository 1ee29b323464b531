#include "app/MainWindow.h"

#include "app/CatalogueDownloads.h"

#include "document/DocumentSession.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "platform/WorkingFolder.h"
#include "app/CategoryConfig.h"
#include "app/DataFolders.h"
#include "app/HouseOpening.h"
#include "app/LeftFrame.h"
#include "app/RightWidget.h"
#include "app/WindowTitle.h"
#include "platform/ProgramName.h"
#include "platform/Prompter.h"
#include "view/GLWidget.h"
#include "view/MainViewWidget3.h"
#include "view/ViewDirectionsFrame.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>

#include <algorithm>

QString MainWindow::productName()
{
    return ProgramName::text();
}

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    catalogueDownloads = new CatalogueDownloads(*this);
    createManagers();
    createActions();
    const CategoryLists categories = buildCategoryLists(readCategoryConfig(kCategoryConfigPath));
    createMenus();
    createToolBars();

    mainView = new MainViewWidget3(this, categories.names, categories.subNames, categories.subTexts,
                                   categories.items, categories.itemsAgain);
    // The window opens in the plan view, the picture its change-view button starts with.
    if (GLWidget* view = mainView->glWidget())
        view->setStartViewMode(0);
    catalogPanel = new LeftFrame(mainView);
    viewHints = new ViewDirectionsFrame(mainView);
    rightPanel = new RightWidget(mainView);
    mainView->installEventFilter(this);

    createTopBar();

    splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(topBar);
    splitter->addWidget(mainView);
    splitter->addWidget(bottomBar);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color:black;height:0px;border:none;}"));
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setEnabled(false);
    setCentralWidget(splitter);

    catalogPanel->move(0, 31);
    catalogTabBtn = new QPushButton(mainView);
    catalogTabBtn->setFlat(true);
    connect(catalogTabBtn, &QPushButton::clicked, this, &MainWindow::cailiaoButtonClicked);
    catalogTabBtn->setGeometry(catalogPanel->width(), 300, 30, 100);

    connect(rightPanel, &RightWidget::mouseOverRightWidget, this, &MainWindow::MouseOverRightTab);
    connect(rightPanel, &RightWidget::mouseOutRightWidget, this, &MainWindow::MouseOutRightTab);
    connect(rightPanel, &RightWidget::ExportTopViewBtnClicked, this, &MainWindow::ExportRendScene);
    connect(rightPanel, &RightWidget::Export3dsSceneBtnClicked, this, &MainWindow::ExportModels);
    connect(rightPanel, &RightWidget::DrawHoleOnWallBtnClicked, this, &MainWindow::toggleFullScreen);
    connect(mainView, &MainViewWidget3::ClickSomeFurnitureInMainWidget, rightPanel, &RightWidget::DisplayFurnitureInfo);
    connect(rightPanel, &RightWidget::ExportPriceBtnClicked, this, &MainWindow::onExportPriceBtnClicked);
    connect(mainView->glWidget(), &GLWidget::navRectangleClicked, this, &MainWindow::onNavRectangleClicked);
    connect(this, &MainWindow::change3DView, mainView, &MainViewWidget3::change3DViewSLOT);
    connect(this, &MainWindow::changeDXFView, mainView, &MainViewWidget3::changeDXFViewSLOT);
    connect(this, &MainWindow::loadXMLtoScreen, mainView, &MainViewWidget3::change3DViewSLOT);
    connect(this, &MainWindow::loadDXFtoScreen, mainView, &MainViewWidget3::changeDXFViewSLOT);
    connect(mainView, &MainViewWidget3::tabCloseRequested, this, &MainWindow::updateCheckedState);
    connect(this, &MainWindow::removeTheTab, mainView, &MainViewWidget3::closeTheTabSLOT);
    connect(mainView, &MainViewWidget3::UncheckedDrawWallBtn, this, &MainWindow::UncheckedDrawWallBtnSLOT);
    connect(viewHints, &ViewDirectionsFrame::mouseClickViewDirecitonsFrame, this,
            &MainWindow::onMouseClickViewDirecitonsFrame);

    rightPanel->hide();
    installDocumentHooks();

    setMofifyStyle();
    applyStyleSheets();

    connect(mainView->glWidget(), &GLWidget::openHouseTmp, this, &MainWindow::OnOpenHouseTmp);
}

MainWindow::~MainWindow()
{
    // A catalogue road still running stops its worker before the window goes.
    catalogueDownloads->stopAll();
    closeQuotation();
    removeDocumentHooks();
    destroyManagers();
}

void MainWindow::createManagers()
{
    // The texture manager, GL contexts, model cache (with the model readers) and the house.
    m_session = std::make_unique<DocumentSession>();
    g_house->setOwner(this);
    g_currentDir = QDir::currentPath();

    currentPath.clear();
    houseName = tr("新户型");
    userHouseTmplDir = QString::fromLatin1(DataFolders::kUserHouseTmplDir);
    userModelDir = QString::fromLatin1(DataFolders::kUserModelDir);
    DataFolders::createMissing(QDir(QStringLiteral(".")));
}

void MainWindow::destroyManagers()
{
    // Textures and models give their GL names back in the view's context.
    GLWidget* view = mainView ? mainView->glWidget() : nullptr;
    if (view && view->context())
        view->makeCurrent();
    // The house first, then the model cache, contexts and textures; the globals end null.
    m_session.reset();
    if (view && view->context())
        view->doneCurrent();
}

void MainWindow::updateWindowTitle()
{
    setWindowTitle(WindowTitle::compose(productName(), width(), houseName));
}

bool MainWindow::hasContent()
{
    return g_house && (!g_house->walls.isEmpty() || !g_house->furniture.isEmpty());
}

bool MainWindow::askToSave()
{
    if (!hasContent())
        return true;
    return askSaveChoice();
}

bool MainWindow::askSaveChoice()
{
    PromptBox box;
    box.text = tr("文档非空，需要保存信息吗？");
    box.informativeText = tr("是否需要保存所有信息?");
    box.buttons = {{tr("保存"), PromptBox::AcceptRole},
                   {tr("取消"), PromptBox::RejectRole},
                   {tr("放弃保存"), PromptBox::AcceptRole}};
    box.defaultButton = 1;
    box.escapeButton = 1;
    switch (Prompter::current().ask(box)) {
    case 0:
        return save();
    case 2:
        return true;
    default:
        return false;
    }
}

void MainWindow::placeViewHints()
{
    if (!viewHints || !mainView)
        return;
    // At the main view's own bottom right: a window narrower than the desktop (not maximised)
    // would otherwise carry the strip past the view's edge, out of sight.
    const int x = mainView->width() - (viewHints->isExpanded() ? 350 : 15);
    viewHints->setGeometry(x, mainView->height() - 65, 350, 65);
}

void MainWindow::placeOverlays()
{
    if (!mainView)
        return;
    if (rightPanel)
        rightPanel->setGeometry(mainView->width() - 200, 0, 200, mainView->height());
    if (catalogPanel)
        catalogPanel->fitHeight(mainView->height() - std::max(catalogPanel->y(), 0));
    placeViewHints();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The panels laid over the main view follow the view's own size. The window's resize
    // comes before the splitter has given the view its new size, so placing them only then
    // would use the view's size before the change.
    if (watched == mainView && event->type() == QEvent::Resize)
        placeOverlays();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    placeOverlays();
    QMainWindow::resizeEvent(event);
    updateWindowTitle();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!askToSave()) {
        event->ignore();
        return;
    }
    if (opening)
        opening->stopTexturePass();
    closeQuotation();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape only leaves full screen; every other key stops here.
    if (event->key() == Qt::Key_Escape && isFullScreen())
        leaveFullScreen();
    event->accept();
}

QMenu* MainWindow::createPopupMenu()
{
    return nullptr;
}

void MainWindow::onMouseClickViewDirecitonsFrame(bool expanded)
{
    (void)expanded;
    viewHints->updateHints();
    placeViewHints();
}
