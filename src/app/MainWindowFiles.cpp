// The main window's document commands: new, new named house, save, save as, and opening a
// house file or a delivered template (HouseOpening runs the opening; the window answers its
// questions and takes the result).
//
// What a design is kept by:
//   - the design on screen is discarded only once the user has agreed (a save that fails or
//     is cancelled stops the command); opening a file or a template then lets it go before
//     the file is read, as a new design does, so a file that does not open leaves the empty
//     design of no file;
//   - a save writes through a temporary file (HouseSaver), so a failed save leaves the old
//     file as it was and says "保存失败";
//   - a load that is cancelled or fails part way forgets the file's path, so that a later
//     save cannot overwrite the file with part of a house.
#include "app/MainWindow.h"

#include "camera/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "app/HouseFileNames.h"
#include "app/HouseOpening.h"
#include "app/LoadFailureReason.h"
#include "app/RenderSettings.h"
#include "app/RightWidget.h"
#include "app/StartupHouse.h"
#include "app/UnrestoredMaterials.h"
#include "catalogue/ModelFolder.h"
#include "housefile/HousePrescan.h"
#include "housefile/HouseSaver.h"
#include "platform/NativePath.h"
#include "platform/Prompter.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"
#include "view/TextureFloatUI.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QtDebug>

#include <algorithm>

namespace {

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
    const auto& list = g_sceneMan->objectListRef();
    return std::any_of(list.begin(), list.end(), [slab](const CObject* o) { return o != slab; });
}

void MainWindow::showInformation(const QString& title, const QString& text, const QString& button)
{
    Prompter::inform(this, title, text, button);
}

bool MainWindow::promptToSaveBeforeDiscarding()
{
    emit loadXMLtoScreen(false);
    if (!sceneHasObjects())
        return true;
    if (opening)
        opening->stopTexturePass();
    // A save that failed or was cancelled keeps the design.
    return askSaveChoice();
}

void MainWindow::noteLeftOut(const QString& file, int count)
{
    leftOutFile = count > 0 ? file : QString();
    leftOutCount = leftOutFile.isEmpty() ? 0 : count;
}

void MainWindow::clearDesign()
{
    // Objects left out of the design that goes are no concern of the next.
    noteLeftOut(QString(), 0);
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
    g_houseEditor->setUnderlayPath(QString());
    // Clearing takes the ground slab out of the drawing list; the current mode puts it back.
    GroundSlabView::switchTo(g_sceneMan->getViewMode());
    // What is left belongs to no file: 保存 must never write it over the one the old design
    // came from (a road that opens a file names the design afterwards).
    forgetHouseFile();
}

bool MainWindow::newFile()
{
    if (!promptToSaveBeforeDiscarding())
        return false;
    startNewDesign();
    return true;
}

void MainWindow::startNewDesign()
{
    clearDesign();
    {
        DocumentLock lock;
        qDebug() << "Furniture size:" << (g_house ? g_house->furniture.size() : 0);
        qDebug() << "Wall Size:" << (g_house ? g_house->walls.size() : 0);
    }
    view3DAct->setChecked(true);
}

void MainWindow::forgetHouseFile()
{
    currentPath.clear();
    setHouseName(tr("新户型"));
    updateWindowTitle();
}

bool MainWindow::onClickNewHouseBtn()
{
    if (!promptToSaveBeforeDiscarding())
        return false;
    clearDesign();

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
    QString reason;
    if (!HouseSaver::writeAtomically(path, HouseSaver::houseBytes(), &error, &reason)) {
        qWarning() << "reserving the house name" << path << "failed:" << error;
        showInformation(tr("保存失败"), tr("保存失败") + QLatin1Char('\n') + reason, tr("确定"));
        return false;
    }
    return true;
}

// ---- Save ----

bool MainWindow::save()
{
    if (currentPath.isEmpty() && !sceneHasObjects()) {
        showInformation(tr("当前文档是空的"), tr("当前文档是空的"), tr("是"));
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
        question.filter = xmlFilter(tr("XML户型"));
        question.defaultSuffix = QStringLiteral("xml");
        fileName = Prompter::current().askFile(question);
        // A cancelled dialog keeps the design's file.
        if (fileName.isEmpty())
            return false;
    }

    // A name picked in Qt's dialog that Qt could not spell (not UTF-8) is the file's own.
    fileName = NativePath::fromQtName(fileName);
    const bool dropsLeftOut = holdsLeftOut(fileName);
    if (dropsLeftOut) {
        switch (askBeforeDroppingLeftOut()) {
        case LeftOutAnswer::Overwrite:
            break;
        case LeftOutAnswer::SaveElsewhere:
            return saveToFile(QString());
        case LeftOutAnswer::Stop:
            return false;
        }
    }
    QString error;
    QString reason;
    const bool saved = HouseSaver::save(fileName, &error, &reason);
    if (saved) {
        // The file no longer holds the objects left out.
        if (dropsLeftOut)
            noteLeftOut(QString(), 0);
        // The design now lives in the file it was written to.
        currentPath = fileName;
        setHouseName(HouseFileNames::houseNameOfFile(currentPath));
        updateWindowTitle();
    } else {
        qWarning() << "saving" << fileName << "failed:" << error;
    }
    const QString message = saved ? tr("保存成功") : tr("保存失败");
    // A failure says why: the bound the house is beyond, or what kept the file from being written.
    showInformation(message, reason.isEmpty() ? message : message + QLatin1Char('\n') + reason, tr("确定"));
    return saved;
}

bool MainWindow::holdsLeftOut(const QString& fileName) const
{
    if (leftOutFile.isEmpty())
        return false;
    const QFileInfo a(fileName);
    const QFileInfo b(leftOutFile);
    return a.absoluteFilePath() == b.absoluteFilePath() ||
           (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

MainWindow::LeftOutAnswer MainWindow::askBeforeDroppingLeftOut()
{
    PromptBox box;
    box.title = tr("保存");
    box.text = tr("保存到原文件会去掉未载入的物体");
    box.informativeText = tr("打开本户型时有 %1 个家具或门窗因缺少模型未能载入，它们仍在原文件中。"
                             "保存到原文件会把它们从文件中去掉；选择“另存为”可保留原文件。")
                              .arg(leftOutCount);
    box.buttons = {{tr("保存"), PromptBox::AcceptRole},
                   {tr("另存为"), PromptBox::AcceptRole},
                   {tr("取消"), PromptBox::RejectRole}};
    box.defaultButton = 1;
    box.escapeButton = 2;
    switch (Prompter::current().ask(box)) {
    case 0:
        return LeftOutAnswer::Overwrite;
    case 1:
        return LeftOutAnswer::SaveElsewhere;
    default:
        return LeftOutAnswer::Stop;
    }
}

// ---- Open ----

void MainWindow::openXML()
{
    // The design gives way before the file is asked for, as for a new one: a cancelled file
    // question, a file that does not open and 取消 in the missing-model box all leave the
    // empty design, belonging to no file.
    if (!newFile())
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
    openHouseFile(fileName, HouseFileNames::houseNameOfFile(fileName));
}

void MainWindow::OnOpenHouseTmp(QString fileName)
{
    if (fileName.isEmpty())
        return;
    QString path = QDir::currentPath() + QStringLiteral("/HouseTmpl/") + fileName;
    // A template that is not there changes nothing; one that is lets the design go first,
    // as 打开XML户型 does.
    if (!NativePath::exists(path)) {
        showInformation(tr("警告"), tr("找不到指定的房型文件"), tr("确定"));
        return;
    }
    if (!newFile())
        return;
    openHouseFile(path, HouseFileNames::houseNameOfTemplate(fileName), OpenedAs::NewDesign);
}

void MainWindow::openHouseFile(const QString& path, const QString& name, OpenedAs as)
{
    // One opening at a time (the texture pass lets events in while it runs).
    if (opening)
        return;
    emit loadXMLtoScreen(false);
    view3DAct->setChecked(true);
    auto* run = new HouseOpening(path, HouseOpening::Road::Menu, mainView->glWidget(), this);
    opening = run;
    run->afterPrescan = [this](const HousePrescan& scan) { return askAboutMissingModels(scan); };
    // The design went before the file was asked for; whatever came in since goes too.
    connect(run, &HouseOpening::designGivesWay, this, [this] {
        clearDesign();
        aimCamerasAtViewCentre();
    });
    connect(run, &HouseOpening::finished, this,
            [this, name, as](const HouseOpeningResult& result) { houseOpeningEnded(result, name, as); });
    setExportCommandsEnabled(false);
    run->run();
    // Deleted here, outside the nested event loops that ran while it was on the stack.
    delete run;
}

void MainWindow::houseOpeningEnded(const HouseOpeningResult& result, const QString& name, OpenedAs as)
{
    setExportCommandsEnabled(true);
    if (result.designReplaced)
        refitViewToHouse();
    switch (result.outcome) {
    case HouseOpeningResult::Outcome::Opened:
        showSkippedModels(result.skippedModels);
        UnrestoredMaterials::report(this);
        // A design made from a template is saved where the person chooses.
        currentPath = as == OpenedAs::TheFile ? result.path : QString();
        noteLeftOut(currentPath, result.leftOut);
        setHouseName(name);
        updateWindowTitle();
        return;
    // The design gave way before the opening began (newFile), which forgot its file: what is
    // left is the empty design, or part of the house when the load stopped half way.
    case HouseOpeningResult::Outcome::Failed:
        showLoadFailure(result.path, result.failure);
        break;
    case HouseOpeningResult::Outcome::Cancelled:
        break;
    }
}

bool MainWindow::askAboutMissingModels(const HousePrescan& scan)
{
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

void MainWindow::showSkippedModels(const QStringList& skipped)
{
    // Objects left out because their model did not load. Those whose files were missing the
    // user has been told of (and chose to go on without) before the load.
    if (skipped.isEmpty())
        return;
    constexpr int shown = 10;
    QStringList lines;
    for (const QString& path : skipped.mid(0, shown))
        lines << (path.isEmpty() ? tr("（未指定模型文件）") : path);
    if (skipped.size() > shown)
        lines << tr("……共 %1 个").arg(skipped.size());
    showInformation(tr("部分模型无法加载"),
                    tr("以下模型无法加载，相应的物体未放入房型：\n") + lines.join(QLatin1Char('\n')), tr("确定"));
}

void MainWindow::aimCamerasAtViewCentre()
{
    {
        DocumentLock lock;
        const double cx = g_house ? g_house->viewCentreX : 0.0;
        const double cz = g_house ? g_house->viewCentreY : 0.0;
        // The plan camera above the centre, whichever view is on show.
        for (CCamera* camera : {g_sceneMan->camera(0), g_sceneMan->getCurrentCamera()}) {
            if (!camera)
                continue;
            const VECTOR3D eye = camera->getEye();
            camera->setEye(VECTOR3D(float(cx), eye.y, float(cz)));
            camera->updateViewMatrix();
        }
        if (CCamera* orbit = g_sceneMan->camera(1))
            orbit->setLookAt(OpenedHouseView::orbitEye(cx, cz), OpenedHouseView::orbitTarget(cx, cz));
        if (CCamera* walk = g_sceneMan->camera(2))
            walk->setLookAt(OpenedHouseView::walkEye(cx, cz), OpenedHouseView::walkTarget(cx, cz));
    }
    if (GLWidget* view = mainView->glWidget())
        view->update();
}

void MainWindow::refitViewToHouse()
{
    const int mode = g_sceneMan->getViewMode();
    GroundSlabView::switchTo(0);
    GroundSlabView::switchTo(mode);
}

void MainWindow::openStartupHouse(const StartupHouse& startup)
{
    if (!startup.path.isEmpty() && !opening) {
        HouseOpening run(startup.path, HouseOpening::Road::Start, mainView->glWidget(), this);
        opening = &run;
        connect(&run, &HouseOpening::finished, this, [this](const HouseOpeningResult& result) {
            if (result.outcome != HouseOpeningResult::Outcome::Opened) {
                showLoadFailure(result.path, result.failure);
                return;
            }
            currentPath = result.path;
            noteLeftOut(currentPath, result.leftOut);
            setHouseName(HouseFileNames::houseNameOfFile(result.path));
            updateWindowTitle();
            aimCamerasAtViewCentre();
            refitViewToHouse();
        });
        run.run();
    }
    if (startup.viewMode >= 0)
        GroundSlabView::switchTo(startup.viewMode);
    if (startup.renderMode >= 0)
        RenderSettings::setRenderMode(startup.renderMode);
}

void MainWindow::showLoadFailure(const QString& fileName, const QString& reason)
{
    PromptBox box;
    box.title = tr("失败!");
    box.text = fileName + tr(" 无法成功加载.");
    box.informativeText = loadFailureReason(reason);
    box.buttons = {{tr("是"), PromptBox::AcceptRole}};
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
