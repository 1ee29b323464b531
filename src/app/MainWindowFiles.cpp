// The main window's document commands: new, new named house, save, save as, and opening a
// house file or a delivered template on the two loader threads under the busy dialog,
// followed by the texture pass.
//
// What a design is kept by:
//   - the design on screen is discarded only once the user has agreed (a save that fails or
//     is cancelled stops the command) and, when opening, only once the new file has passed
//     the pre-scan and the loader's check of the whole file;
//   - a save writes through a temporary file (HouseSaver), so a failed save leaves the old
//     file as it was and says "保存失败";
//   - a load that is cancelled or fails part way forgets the file's path, so that a later
//     save cannot overwrite the file with part of a house.
#include "app/MainWindow.h"

#include "Scene/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/TexturePass.h"
#include "app/HouseFileNames.h"
#include "app/LoadFailureReason.h"
#include "app/RenderSettings.h"
#include "app/RightWidget.h"
#include "app/StartupHouse.h"
#include "app/UnrestoredMaterials.h"
#include "catalogue/ModelFolder.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/HousePrescan.h"
#include "housefile/HouseSaver.h"
#include "housefile/WALLLoaderThread.h"
#include "platform/NativePath.h"
#include "platform/Prompter.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"
#include "view/TextureFloatUI.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QToolButton>
#include <QtDebug>

#include <algorithm>
#include <cstdio>

namespace {

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowCloseButtonHint;
// Milliseconds between two looks at the events during the texture pass.
constexpr qint64 kEventInterval = 40;

QString houseTemplateDir()
{
    return ModelFolder::defaultHouseTmplDir();
}

QString xmlFilter(const QString& label)
{
    // Both cases: files from older systems carry upper-case suffixes.
    return label + QStringLiteral("(*.xml *.XML)");
}

} // namespace

// ---- New ----

bool MainWindow::sceneHasObjects()
{
    DocumentLock lock;
    const CObject* slab = g_house ? g_house->groundFloor : nullptr;
    const auto& list = g_sceneMan.objectListRef();
    return std::any_of(list.begin(), list.end(), [slab](const CObject* o) { return o != slab; });
}

void MainWindow::showInformation(const QString& title, const QString& text, const QString& button)
{
    Prompter::inform(this, title, text, button);
}

bool MainWindow::promptToSaveBeforeDiscarding()
{
    if (!sceneHasObjects())
        return true;
    if (textureDialog && !textureDialog->wasCanceled()) {
        textureDialog->close();
        delete textureDialog;
        textureDialog = nullptr;
    }
    // A save that failed or was cancelled keeps the design.
    return askSaveChoice();
}

void MainWindow::clearDesign()
{
    // The floating panels act on the old design's objects: they go with it.
    if (GLWidget* view = mainView->glWidget()) {
        view->hideFloatPanels();
        if (view->texturePanel())
            view->texturePanel()->hide();
    }
    {
        DocumentLock lock;
        if (g_house)
            g_house->clear();
    }
    // The drawing or picture under the plan was traced for the old design: it goes too
    // (the underlay imports lay theirs after this).
    g_houseEditor.setUnderlayPath(QString());
    // Clearing takes the ground slab out of the drawing list; the current mode puts it back.
    GroundSlabView::switchTo(g_sceneMan.getViewMode());
}

bool MainWindow::newFile()
{
    emit loadXMLtoScreen(false);
    if (!promptToSaveBeforeDiscarding())
        return false;
    clearDesign();
    currentPath.clear();
    {
        DocumentLock lock;
        qDebug() << "Furniture size:" << (g_house ? g_house->furniture.size() : 0);
        qDebug() << "Wall Size:" << (g_house ? g_house->walls.size() : 0);
    }
    setHouseName(tr("新户型"));
    updateWindowTitle();
    view3DAct->setChecked(true);
    return true;
}

bool MainWindow::onClickNewHouseBtn()
{
    emit loadXMLtoScreen(false);
    if (!promptToSaveBeforeDiscarding())
        return false;
    clearDesign();
    // The cleared house must never be saved over the file it came from.
    currentPath.clear();

    TextQuestion question;
    question.title = tr("新建户型");
    question.label = tr("输入新户型名称");
    question.text = tr("户型名称");
    question.okText = tr("确定");
    question.cancelText = tr("取消");
    QString name;
    for (;;) {
        if (!Prompter::current().askText(question, &name))
            return false;
        if (!name.isEmpty() && reserveHouseName(name))
            break;
        // Asked again with what was typed.
        question.text = name;
    }
    currentPath = HouseFileNames::reservedHousePath(houseTemplateDir(), name);
    setHouseName(name);
    updateWindowTitle();
    view3DAct->setChecked(true);
    return true;
}

bool MainWindow::reserveHouseName(const QString& name)
{
    const QString path = HouseFileNames::reservedHousePath(houseTemplateDir(), name);
    if (NativePath::exists(path)) {
        showInformation(tr("户型重复"), tr("该户型已经存在，请重新命名户型"), tr("确定"));
        return false;
    }
    // The name is taken by a file that already opens: the empty house (the house has just
    // been cleared), so a template that is never saved is not an unreadable file later.
    QDir().mkpath(houseTemplateDir());
    QString error;
    if (!HouseSaver::writeAtomically(path, HouseSaver::houseBytes(), &error)) {
        showInformation(tr("保存失败"), tr("保存失败"), tr("确定"));
        return false;
    }
    return true;
}

// ---- Save ----

bool MainWindow::save()
{
    if (currentPath.isEmpty() && !sceneHasObjects()) {
        showInformation(tr("当前文档是空的"), tr("当前文档是空的"), QStringLiteral("Yes"));
        return false;
    }
    return saveToFile(currentPath);
}

void MainWindow::saveAs()
{
    saveToFile(QString());
}

bool MainWindow::saveToFile(QString fileName)
{
    if (fileName.trimmed().isEmpty()) {
        FileQuestion question;
        question.mode = FileQuestion::Save;
        question.parent = this;
        question.caption = tr("保存项目文档");
        question.folder = QStringLiteral(".");
        question.filter = QStringLiteral("XML files (*.xml *.XML)");
        question.defaultSuffix = QStringLiteral("xml");
        fileName = Prompter::current().askFile(question);
        // A cancelled dialog keeps the design's file.
        if (fileName.isEmpty())
            return false;
    }

    // A name picked in Qt's dialog that Qt could not spell (not UTF-8) is the file's own.
    fileName = NativePath::fromQtName(fileName);
    QString error;
    QString refusal;
    const bool saved = HouseSaver::save(fileName, &error, &refusal);
    if (saved) {
        // The design now lives in the file it was written to.
        currentPath = fileName;
        setHouseName(HouseFileNames::houseNameOfFile(currentPath));
        updateWindowTitle();
    } else {
        qWarning() << "saving" << fileName << "failed:" << error;
    }
    const QString message = saved ? tr("保存成功") : tr("保存失败");
    // A house beyond the bounds says which bound.
    showInformation(message, refusal.isEmpty() ? message : message + QLatin1Char('\n') + refusal, tr("确定"));
    return saved;
}

// ---- Open ----

void MainWindow::openXML()
{
    emit loadXMLtoScreen(false);
    if (!promptToSaveBeforeDiscarding())
        return;
    FileQuestion question;
    question.mode = FileQuestion::Open;
    question.parent = this;
    question.caption = tr("打开XML户型");
    question.folder = houseTemplateDir();
    question.filter = xmlFilter(tr("XML户型"));
    // A name that Qt's dialog could not spell (not UTF-8) is looked up by its bytes.
    QString fileName = NativePath::fromQtName(Prompter::current().askFile(question));
    if (fileName.isEmpty())
        return;
    mainView->selectTab(QStringLiteral("3D"));
    if (loadXML(fileName)) {
        setHouseName(HouseFileNames::houseNameOfFile(fileName));
        updateWindowTitle();
    }
}

void MainWindow::OnOpenHouseTmp(QString fileName)
{
    if (fileName.isEmpty())
        return;
    QString path = QDir::currentPath() + QStringLiteral("/HouseTmpl/") + fileName;
    if (!NativePath::exists(path)) {
        showInformation(tr("警告"), tr("找不到指定的房型文件"), tr("确定"));
        return;
    }
    emit loadXMLtoScreen(false);
    if (!promptToSaveBeforeDiscarding())
        return;
    if (loadXML(path)) {
        setHouseName(HouseFileNames::houseNameOfTemplate(fileName));
        updateWindowTitle();
    }
}

bool MainWindow::loadXML(QString& fileName)
{
    // One load at a time (the texture pass lets events in while it runs).
    if (loadState != LoadState::Idle)
        return false;
    wallsLoaded = false;
    furnitureLoaded = false;
    emit loadXMLtoScreen(false);
    view3DAct->setChecked(true);
    const QString previousPath = currentPath;
    currentPath = fileName;

    if (!checkXML(fileName)) {
        // Nothing was loaded: the open design keeps its file.
        currentPath = previousPath;
        return false;
    }

    loadState = LoadState::Loading;
    UnrestoredMaterials::forget();
    loadStarted = false;
    loadErrorShown = false;
    wallLoaderThread = new WALLLoaderThread(fileName, 1);
    furnitureLoaderThread = new FurnitureLoaderThread(fileName, 1);
    connect(wallLoaderThread, &WALLLoaderThread::startLoadThread, this, &MainWindow::OnStartLoadThread);
    connect(wallLoaderThread, &WALLLoaderThread::WallLoadSuccess, this, &MainWindow::OnWallLoaded);
    connect(wallLoaderThread, &WALLLoaderThread::WallLoadFailed, this, &MainWindow::showError);
    connect(furnitureLoaderThread, &FurnitureLoaderThread::FurnitureLoadSuccess, this,
            &MainWindow::OnFurnitureLoaded);
    connect(furnitureLoaderThread, &FurnitureLoaderThread::FurnitureLoadFailed, this, &MainWindow::showError);

    // Checks the whole file; when it is sound, OnStartLoadThread runs the load inside this
    // call, under the modal busy dialog.
    wallLoaderThread->loadViewCenter(fileName);

    // The threads have been stopped and awaited by now (or never started); they are deleted
    // here, outside the nested event loops that ran while loadViewCenter was on the stack.
    stopLoaders();
    disconnect(wallLoaderThread, nullptr, this, nullptr);
    disconnect(furnitureLoaderThread, nullptr, this, nullptr);
    delete wallLoaderThread;
    delete furnitureLoaderThread;
    wallLoaderThread = nullptr;
    furnitureLoaderThread = nullptr;

    const bool loaded = loadState == LoadState::Loaded;
    if (!loadStarted)
        currentPath = previousPath;  // the pre-pass refused the file: the design is untouched
    else if (!loaded)
        currentPath.clear();  // part of a house is on screen: never save it over the file
    loadState = LoadState::Idle;
    return loaded;
}

bool MainWindow::checkXML(QString fileName)
{
    const HousePrescan scan = HousePrescan::scan(fileName);
    if (!scan.parsed) {
        std::printf("Could not load test file '*.xml'. Error='%s'. Exiting.\n", scan.error.toUtf8().constData());
        std::fflush(stdout);
        showLoadFailure(fileName, scan.error, "parsed");
        return false;
    }
    missingFiles = scan.missingFiles;
    idsToDownload = scan.productIds;
    if (missingFiles.isEmpty())
        return true;

    PromptBox box;
    box.title = tr("模型文件缺失");
    box.informativeText = scan.promptText();
    box.buttons = {{tr("是"), PromptBox::AcceptRole},
                   {tr("否"), PromptBox::AcceptRole},
                   {tr("取消"), PromptBox::RejectRole}};
    box.defaultButton = 0;
    box.escapeButton = 2;
    switch (Prompter::current().ask(box)) {
    case 0:
        return downloadMissingModel();
    case 1:
        return true;
    default:
        return false;
    }
}

void MainWindow::OnStartLoadThread()
{
    loadStarted = true;
    // The pre-pass has checked the whole file: only now does the open design go.
    clearDesign();

    aimCamerasAtViewCentre();

    loadingDialog = new QProgressDialog(tr("加载XML房型"), QString(), 0, 0, this, kDialogFlags);
    loadingDialog->setCancelButton(nullptr);
    loadingDialog->setMinimumDuration(0);
    connect(loadingDialog, &QProgressDialog::canceled, this, &MainWindow::OnXMLLoadedExit);

    wallLoaderThread->start(QThread::HighestPriority);
    furnitureLoaderThread->start(QThread::HighestPriority);
    // The view keeps painting while the dialog's loop runs; the loaders' reports arrive here.
    const int framesBefore = g_glWidget ? g_glWidget->framesPainted() : 0;
    if (g_glWidget)
        g_glWidget->setBusy(true);
    if (loadState == LoadState::Loading)
        loadingDialog->exec();
    if (g_glWidget) {
        g_glWidget->setBusy(false);
        qDebug() << "frames painted while the house loaded:" << g_glWidget->framesPainted() - framesBefore;
    }

    // Closed by the user (the close button or Escape) before both loaders reported.
    if (loadState == LoadState::Loading)
        OnXMLLoadedExit();
    loadingDialog->deleteLater();
    loadingDialog = nullptr;

    refitViewToHouse();
}

void MainWindow::aimCamerasAtViewCentre()
{
    {
        DocumentLock lock;
        const double cx = g_house ? g_house->viewCentreX : 0.0;
        const double cz = g_house ? g_house->viewCentreY : 0.0;
        // The plan camera above the centre, whichever view is on show.
        for (CCamera* camera : {g_sceneMan.camera(0), g_sceneMan.getCurrentCamera()}) {
            if (!camera)
                continue;
            const VECTOR3D eye = camera->getEye();
            camera->setEye(VECTOR3D(float(cx), eye.y, float(cz)));
            camera->updateViewMatrix();
        }
        if (CCamera* orbit = g_sceneMan.camera(1))
            orbit->setLookAt(OpenedHouseView::orbitEye(cx, cz), OpenedHouseView::orbitTarget(cx, cz));
        if (CCamera* walk = g_sceneMan.camera(2))
            walk->setLookAt(OpenedHouseView::walkEye(cx, cz), OpenedHouseView::walkTarget(cx, cz));
    }
    if (g_glWidget)
        g_glWidget->update();
}

void MainWindow::refitViewToHouse()
{
    const int mode = g_sceneMan.getViewMode();
    GroundSlabView::switchTo(0);
    GroundSlabView::switchTo(mode);
}

void MainWindow::openStartupHouse(const StartupHouse& startup)
{
    if (!startup.path.isEmpty()) {
        QString reason;
        if (startup.readHouse(&reason)) {
            currentPath = startup.path;
            setHouseName(HouseFileNames::houseNameOfFile(startup.path));
            updateWindowTitle();
            aimCamerasAtViewCentre();
            refitViewToHouse();
        } else {
            showLoadFailure(startup.path, reason, "opened");
        }
    }
    if (startup.viewMode >= 0)
        GroundSlabView::switchTo(startup.viewMode);
    if (startup.renderMode >= 0)
        RenderSettings::setRenderMode(startup.renderMode);
}

void MainWindow::OnWallLoaded()
{
    wallsLoaded = true;
    if (wallsLoaded && furnitureLoaded && loadState == LoadState::Loading)
        onHouseLoaded();
}

void MainWindow::OnFurnitureLoaded()
{
    furnitureLoaded = true;
    if (wallsLoaded && furnitureLoaded && loadState == LoadState::Loading)
        onHouseLoaded();
}

void MainWindow::stopLoaders()
{
    for (HouseLoaderThread* thread : {static_cast<HouseLoaderThread*>(wallLoaderThread),
                                      static_cast<HouseLoaderThread*>(furnitureLoaderThread)}) {
        if (!thread)
            continue;
        const bool ran = thread->isRunning();
        thread->requestStop();
        thread->wait();
        if (ran)
            qDebug() << "delete thread...";
    }
}

void MainWindow::onHouseLoaded()
{
    loadState = LoadState::Loaded;
    if (loadingDialog)
        loadingDialog->hide();
    // Both loaders have finished their work: end their event loops and wait for them.
    stopLoaders();
    // Objects left out because their model did not load. Those whose files were missing the
    // user has been told of (and chose to go on without) before the load.
    QStringList skipped;
    for (HouseLoaderThread* thread : {static_cast<HouseLoaderThread*>(wallLoaderThread),
                                      static_cast<HouseLoaderThread*>(furnitureLoaderThread)}) {
        for (const QString& path : thread ? thread->skippedModels() : QStringList()) {
            if (!missingFiles.contains(path) && !skipped.contains(path))
                skipped << path;
        }
    }
    runTexturePass();
    if (!skipped.isEmpty()) {
        constexpr int shown = 10;
        QStringList lines;
        for (const QString& path : skipped.mid(0, shown))
            lines << (path.isEmpty() ? tr("（未指定模型文件）") : path);
        if (skipped.size() > shown)
            lines << tr("……共 %1 个").arg(skipped.size());
        showInformation(tr("部分模型无法加载"),
                        tr("以下模型无法加载，相应的物体未放入房型：\n") + lines.join(QLatin1Char('\n')), tr("确定"));
    }
    UnrestoredMaterials::report(this);
}

void MainWindow::OnXMLLoadedExit()
{
    if (loadState != LoadState::Loading)
        return;
    // Each loader stops at the next object; what it has put in the house stays, whole.
    loadState = LoadState::Cancelled;
    stopLoaders();
    if (loadingDialog)
        loadingDialog->hide();
}

void MainWindow::showError(QString fileName)
{
    // A report from a load that has already ended (queued before its threads stopped).
    if (loadState != LoadState::Loading)
        return;
    loadState = LoadState::Failed;
    QString reason;
    for (HouseLoaderThread* thread : {static_cast<HouseLoaderThread*>(wallLoaderThread),
                                      static_cast<HouseLoaderThread*>(furnitureLoaderThread)}) {
        if (thread && reason.isEmpty())
            reason = thread->errorString();
    }
    // The other loader stops too, and the busy dialog goes.
    stopLoaders();
    if (loadingDialog)
        loadingDialog->hide();
    if (loadErrorShown)
        return;
    loadErrorShown = true;
    showLoadFailure(fileName, reason, "loaded");
}

void MainWindow::showLoadFailure(const QString& fileName, const QString& reason, const char* stage)
{
    qWarning("the house file %s could not be %s: %s", qUtf8Printable(fileName), stage, qUtf8Printable(reason));
    PromptBox box;
    box.title = tr("失败!");
    box.text = fileName + tr(" 无法成功加载.");
    box.informativeText = loadFailureReason(reason);
    box.buttons = {{QStringLiteral("Yes"), PromptBox::AcceptRole}};
    box.defaultButton = 0;
    box.escapeButton = 0;
    Prompter::current().ask(box);
}

void MainWindow::setExportCommandsEnabled(bool enabled)
{
    if (enabled) {
        connect(rightPanel, &RightWidget::ExportPriceBtnClicked, this, &MainWindow::onExportPriceBtnClicked,
                Qt::UniqueConnection);
        connect(rightPanel, &RightWidget::ExportTopViewBtnClicked, this, &MainWindow::ExportRendScene,
                Qt::UniqueConnection);
        connect(rightPanel, &RightWidget::Export3dsSceneBtnClicked, this, &MainWindow::ExportModels,
                Qt::UniqueConnection);
    } else {
        disconnect(rightPanel, &RightWidget::ExportPriceBtnClicked, this, &MainWindow::onExportPriceBtnClicked);
        disconnect(rightPanel, &RightWidget::ExportTopViewBtnClicked, this, &MainWindow::ExportRendScene);
        disconnect(rightPanel, &RightWidget::Export3dsSceneBtnClicked, this, &MainWindow::ExportModels);
    }
    if (fileToolButton)
        fileToolButton->setEnabled(enabled);
    if (helpToolButton)
        helpToolButton->setEnabled(enabled);
}

void MainWindow::runTexturePass()
{
    TexturePass pass;
    const int count = pass.count();

    setExportCommandsEnabled(false);
    if (textureDialog) {
        textureDialog->close();
        delete textureDialog;
    }
    textureDialog = new QProgressDialog(this, kDialogFlags);
    textureDialog->setCancelButtonText(tr("&取消"));
    textureDialog->setRange(0, count);
    textureDialog->setWindowTitle(tr("正在处理纹理，请稍后..."));

    // Events (the dialog's cancel, the view's frames) are let in between objects at most every
    // few milliseconds, with the context released: a frame of a large house costs more than a
    // model's textures. The pass works at least as long as the last look at the events took (a
    // frame of a large house under a slow driver), so painting never takes more than half of it.
    QElapsedTimer sinceEvents;
    qint64 workSlice = kEventInterval;
    bool current = false;
    GLWidget* view = g_glWidget;
    for (int i = 1; i <= count; ++i) {
        if (i == 1 || sinceEvents.elapsed() >= workSlice || i == count) {
            if (current && view)
                view->doneCurrent();
            current = false;
            QElapsedTimer events;
            events.start();
            textureDialog->setValue(i);
            textureDialog->setLabelText(tr("处理模型 %1 of %2...").arg(i).arg(count));
            QApplication::processEvents();
            workSlice = std::max(kEventInterval, events.elapsed());
            sinceEvents.start();
            if (!textureDialog || textureDialog->wasCanceled())
                break;
        }
        pass.upload(i - 1, [&] {
            if (!current && view) {
                view->makeCurrent();
                current = true;
            }
        });
    }
    if (current && view)
        view->doneCurrent();
    setExportCommandsEnabled(true);
}
