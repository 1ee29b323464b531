/*
 * Turns a digit text dropped on the view into a download, and then into a placed item or an opened
 * house template. drop picks the kind and starts a worker; runDialog then blocks in the progress
 * dialog, whose event loop delivers the worker's queued signals. The handler of the final report
 * hides the dialog, stops the worker and, for a product, places the item at the remembered
 * position before runDialog returns. m_dropId, m_dropPos and m_droppedItem carry the state between
 * these steps. One worker runs at a time, and reports from another sender are ignored.
 */
#include "view/CatalogueDrop.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "texture/GLContextGuard.h"
#include "texture/Texture.h"
#include "document/FurniturePlacement.h"
#include "document/OpeningPlacement.h"
#include "document/SurfaceLaying.h"
#include "catalogue/DownloadControl.h"
#include "catalogue/HouseTmplDownload.h"
#include "catalogue/ModelFolder.h"
#include "platform/Prompter.h"
#include "platform/WorkerStop.h"
#include "view/DownloadProgressDialog.h"
#include "view/EditorTools.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/MaterialAtPoint.h"
#include "view/OpeningTool.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QThread>

#include <climits>

namespace {

// Seven digits or more: a product; fewer: a house template.
constexpr int kProductDigits = 7;
// A ceiling item's catalogue position.
constexpr int kCeilingPosition = 4;
// The walk-through view.
constexpr int kWalkView = 2;

} // namespace

// Only ASCII digits count, so full-width digits or a sign make the whole text Nothing. By length,
// 1234567 is a product and 123456 a template.
CatalogueDrop::DropKind CatalogueDrop::classify(const QString& text)
{
    if (text.isEmpty())
        return DropKind::Nothing;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return DropKind::Nothing;
    return text.size() >= kProductDigits ? DropKind::Product : DropKind::Template;
}

std::pair<int, int> CatalogueDrop::barRangeAndValue(qint64 done, qint64 total)
{
    if (total < 0)
        total = 0;
    // The clamp keeps the value within the range even when more arrives than was announced. A
    // negative total has become 0, so the pair is then 0 and 0, which a QProgressBar shows as
    // busy.
    done = qBound<qint64>(0, done, total);
    qint64 divisor = 1;
    // QProgressBar takes int, so both numbers are scaled alike until the range fits: 1000000000
    // done of 3000000000 gives divisor 2 and the pair 1500000000, 500000000.
    while (total / divisor > INT_MAX)
        divisor *= 2;
    return {int(total / divisor), int(done / divisor)};
}

CatalogueDrop::CatalogueDrop(GLWidget& view)
    : m_view(view), m_modelDir(ModelFolder::defaultModelDir()), m_templateDir(ModelFolder::defaultHouseTmplDir())
{
}

CatalogueDrop::~CatalogueDrop()
{
    if (m_downloadThread) {
        // A product download is cancelled before its worker is stopped, as in downloadExit.
        m_downloadThread->cancelDownload(QFileInfo(m_modelDir + m_dropId));
        stopProductWorker();
    }
    if (m_templateThread)
        stopTemplateWorker();
}

QDownloadProgressDialog* CatalogueDrop::progressDialog() const
{
    return m_progressDialog;
}

DownloadControl* CatalogueDrop::productWorker() const
{
    return m_downloadThread;
}

HouseTmplDownload* CatalogueDrop::templateWorker() const
{
    return m_templateThread;
}

bool CatalogueDrop::hasWorker() const
{
    return m_downloadThread || m_templateThread;
}

// ---- Drag and drop ----

void CatalogueDrop::dragEnter(QDragEnterEvent* event)
{
    if (event->source() == &m_view) {
        // acceptProposedAction would put the proposed action back, so a drag that began in the
        // view sets its own and calls accept.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        // Once a drag: tells a drop that never came apart from a drag that never reached
        // the view.
        qInfo("catalogue drag entered the view: %s",
              event->mimeData() ? qUtf8Printable(event->mimeData()->text().left(80)) : "");
        event->acceptProposedAction();
    }
}

void CatalogueDrop::dragMove(QDragMoveEvent* event)
{
    if (event->source() == &m_view) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void CatalogueDrop::drop(QDropEvent* event)
{
    const QString text = event->mimeData() ? event->mimeData()->text() : QString();
    m_dropId.clear();
    const DropKind kind = classify(text);
    if (kind == DropKind::Nothing)
        return;
    // One download at a time: the dialog is modal, so a second drop can only come from
    // another window while this one's completion is still queued.
    if (hasWorker())
        return;
    m_dropId = text;
    // Kept beyond the event: the item is placed where the cursor was at the drop, not where it is
    // when the download ends.
    m_dropPos = event->position().toPoint();
    event->acceptProposedAction();
    if (kind == DropKind::Product)
        startProduct();
    else
        startTemplate();
}

void CatalogueDrop::startProduct()
{
    auto* worker = new DownloadControl;
    worker->setModelDir(m_modelDir);
    m_downloadThread = worker;
    // Queued, so the handlers run in this object's thread and not in the worker's. The connections
    // and the dialog are in place before start, so that no early report is lost.
    connect(worker, &DownloadControl::FileDownloadFinished, this, &CatalogueDrop::eventTranslate,
            Qt::QueuedConnection);
    connect(worker, &DownloadControl::ModelNotExist, this, &CatalogueDrop::ModelDownloadFail, Qt::QueuedConnection);
    connect(worker, &DownloadControl::DownloadError, this, &CatalogueDrop::downloadFailed, Qt::QueuedConnection);
    m_progressDialog = new QDownloadProgressDialog(&m_view);
    connect(worker, &DownloadControl::UpdateProgressDialog, this, &CatalogueDrop::UpdateDownloadProgressDialog,
            Qt::QueuedConnection);
    connect(m_progressDialog, &QDialog::rejected, this, &CatalogueDrop::downloadExit);
    worker->setProductId(m_dropId);
    worker->start(QThread::HighestPriority);
    runDialog();
}

void CatalogueDrop::startTemplate()
{
    auto* worker = new HouseTmplDownload;
    worker->setTemplateDir(m_templateDir);
    m_templateThread = worker;
    connect(worker, &HouseTmplDownload::DownloadSucceedHouseTmp, this, &CatalogueDrop::OnDownloadSucceedHouseTmp,
            Qt::QueuedConnection);
    connect(worker, &HouseTmplDownload::HouseTmplNotExist, this, &CatalogueDrop::ModelDownloadFail,
            Qt::QueuedConnection);
    connect(worker, &HouseTmplDownload::DownloadError, this, &CatalogueDrop::downloadFailed, Qt::QueuedConnection);
    worker->setTemplateId(m_dropId);
    m_progressDialog = new QDownloadProgressDialog(&m_view);
    m_progressDialog->setWindowTitle(tr("户型下载"));
    connect(worker, &HouseTmplDownload::UpdateProgressDialog, this, &CatalogueDrop::UpdateDownloadProgressDialog,
            Qt::QueuedConnection);
    connect(m_progressDialog, &QDialog::rejected, this, &CatalogueDrop::downloadHouseTmplTerminate);
    worker->start(QThread::HighestPriority);
    runDialog();
}

void CatalogueDrop::runDialog()
{
    // A guarded pointer: the dialog is a child of the view and may be destroyed with it while exec
    // runs.
    QPointer<QDownloadProgressDialog> dialog = m_progressDialog;
    // The workers' reports are delivered in the dialog's own event loop.
    dialog->exec();
    if (dialog) {
        if (m_progressDialog == dialog)
            m_progressDialog = nullptr;
        dialog->deleteLater();
    }
}

void CatalogueDrop::closeDialog()
{
    if (!m_progressDialog)
        return;
    // Hidden by the program, not rejected by the user: the cancel slots must not run.
    disconnect(m_progressDialog, &QDialog::rejected, this, nullptr);
    // Hiding the dialog ends its exec loop, but only once the current handler has returned, so a
    // product is placed while runDialog still waits.
    m_progressDialog->hide();
}

void CatalogueDrop::stopProductWorker()
{
    DownloadControl* worker = m_downloadThread;
    // Cleared before the stop: late reports then fail the sender checks, and a listener of
    // downloadEnded no longer finds this worker.
    m_downloadThread = nullptr;
    if (stopWorker(worker, this))
        emit downloadEnded();
}

void CatalogueDrop::stopTemplateWorker()
{
    HouseTmplDownload* worker = m_templateThread;
    m_templateThread = nullptr;
    // stopWorker is handed the worker's own stop here; the product road uses cancelDownload
    // instead, and only where a download may still be running.
    if (stopWorker(worker, this, [worker] { worker->stop(); }))
        emit downloadEnded();
}

void CatalogueDrop::inform(const QString& text)
{
    PromptBox box;
    box.title = tr("模型下载");
    box.text = text;
    box.buttons = {{tr("确定"), PromptBox::AcceptRole}};
    Prompter::current().ask(box);
}

// ---- The workers' reports ----

bool CatalogueDrop::fromCurrentWorker() const
{
    const QObject* from = sender();
    // The null test matters: a direct call has no sender, and null would equal an empty worker
    // pointer.
    return from && (from == m_downloadThread.data() || from == m_templateThread.data());
}

void CatalogueDrop::UpdateDownloadProgressDialog(qint64 part, qint64 done, qint64 total)
{
    if (!m_progressDialog || !fromCurrentWorker())
        return;
    QProgressBar* bar = part == 1 ? m_progressDialog->infoBar : part == 2 ? m_progressDialog->progressBar : nullptr;
    if (!bar)
        return;
    const auto [maximum, value] = barRangeAndValue(done, total);
    bar->setMaximum(maximum);
    bar->setValue(value);
}

void CatalogueDrop::eventTranslate(QString category, QString path, MaterialInfo* info)
{
    // A report that a cancel overtook belongs to a worker that is gone: its record too.
    if (!m_downloadThread || sender() != m_downloadThread)
        return;
    qDebug() << "main thread:" << QThread::currentThreadId();
    // The record lives in the worker, which goes below: copied first.
    const MaterialInfo product = info ? *info : MaterialInfo();
    closeDialog();
    // In place of a category the worker may send "0" for a failed json file or "-1" for a failed
    // model file; neither may reach addDroppedItem.
    if (category == QLatin1String("0") || category == QLatin1String("-1")) {
        stopProductWorker();
        inform(category == QLatin1String("0") ? tr("json文件下载失败") : tr("模型文件下载失败"));
        return;
    }
    // The worker goes before the item is placed, so downloadEnded comes ahead of the placement and
    // says nothing about its success.
    stopProductWorker();
    m_droppedItem = product;
    addDroppedItem(category, path);
}

void CatalogueDrop::ModelDownloadFail()
{
    if (!fromCurrentWorker())
        return;
    closeDialog();
    // The worker is idle after this report: it is stopped and freed like any other.
    stopProductWorker();
    stopTemplateWorker();
    inform(tr("网络文件不存在"));
}

void CatalogueDrop::downloadFailed(QString message)
{
    if (!fromCurrentWorker())
        return;
    closeDialog();
    stopProductWorker();
    stopTemplateWorker();
    // Named as the missing-model and update roads name theirs: the reason alone does not say
    // which product or template was refused.
    inform(tr("%1：%2").arg(m_dropId, message));
}

void CatalogueDrop::downloadExit()
{
    qDebug() << "main thread:" << QThread::currentThreadId();
    // closeDialog cuts the rejected signal when a download ends by itself, so what arrives through
    // it is a user's cancel, told to the worker with the file it concerns.
    if (m_downloadThread) {
        m_downloadThread->cancelDownload(QFileInfo(m_modelDir + m_dropId));
        stopProductWorker();
    }
}

void CatalogueDrop::downloadHouseTmplTerminate()
{
    stopTemplateWorker();
}

void CatalogueDrop::OnDownloadSucceedHouseTmp(QString file)
{
    if (!m_templateThread || sender() != m_templateThread)
        return;
    closeDialog();
    stopTemplateWorker();
    // Emitted last, when hasWorker is already false for whoever opens the template.
    emit openHouseTmp(file);
}

// ---- Placing ----

void CatalogueDrop::addDroppedItem(const QString& category, const QString& path)
{
    // Reset first, so a drop that places nothing does not leave the previous piece as the last
    // placed.
    m_lastPlaced = nullptr;
    if (category.trimmed().isEmpty() || path.trimmed().isEmpty())
        return;
    m_droppedItem.categoryname = category;
    // The first matching test wins: a category that counted as both opening and furniture would be
    // handled as an opening.
    if (isDoorCategory(category) || isWindowCategory(category)) {
        placeOpening(category, path);
    } else if (isMaterialCategory(category)) {
        layMaterial(path);
    } else if (isFurnitureCategory(category)) {
        placeFurniture(path);
    } else {
        qDebug("this type doesn't exist\n");
    }
    // The download ended without input: what it placed shows in the next frame.
    m_view.requestFrame();
}

void CatalogueDrop::placeOpening(const QString& category, const QString& path)
{
    CHouseEditor* editor = g_houseEditor;
    EditorTools* tools = m_view.editorTools();
    if (!editor || !tools || !g_house)
        return;
    const int wallIndex = editor->pickWall(m_dropPos, nullptr);
    bool onWall = false;
    bool loadBearing = false;
    {
        DocumentLock lock;
        // The index was picked before the lock was taken, so it is checked against the wall list
        // here; a negative index or one past the end counts as no wall.
        onWall = wallIndex >= 0 && wallIndex < g_house->walls.size() && g_house->walls[wallIndex];
        loadBearing = onWall && g_house->walls[wallIndex]->isMainWall;
    }
    if (loadBearing) {
        m_view.showErrorInfo(tr("承重墙不能放置门窗"));
        return;
    }
    editor->setPlacingItem(CategoryBuildingElement, isDoorCategory(category) ? KindDoor : KindWindow, path);
    // A product named as a French window gives the French-window size whatever its category:
    // a door so named sets it too.
    const bool french = onWall && OpeningPlacement::takeFrenchWindowSize({m_droppedItem});
    m_droppedItem.count = 1;
    m_droppedItem.area = 1.0;
    QString whyNot;
    m_lastPlaced = tools->openings().insertOpening(m_dropPos, french, {m_droppedItem}, &whyNot);
    if (!m_lastPlaced && !whyNot.isEmpty())
        m_view.showErrorInfo(whyNot);
}

void CatalogueDrop::placeFurniture(const QString& modelPath)
{
    CHouseEditor* editor = g_houseEditor;
    if (!editor || !g_house)
        return;
    bool ceiling = false;
    if (m_droppedItem.position == kCeilingPosition) {
        ceiling = true;
        // A ceiling item is accepted in the walk-through view only; elsewhere the drop ends before
        // any point is looked up.
        if (g_house->viewMode != kWalkView) {
            m_view.showErrorInfo(tr("请在漫游视图下再添加吊顶"));
            return;
        }
    }
    const CHouseEditor::DropPoint at = editor->dropPointAt(m_dropPos, ceiling);
    if (at.result < 0) {
        // Nothing to stand on under the cursor: said, and nothing is placed or booked.
        if (!ceiling && editor->viewMode() != 0)
            m_view.showErrorInfo(tr("这里没有地面、地板或墙面，无法放置物品，请放到地面、地板或墙面上"));
        qInfo("nothing to stand on under the drop at (%d, %d)", m_dropPos.x(), m_dropPos.y());
        return;
    }
    const CVector3 q = at.point;

    // Count and area are set before the record is copied into the request, or the placed product
    // would carry the old values.
    m_droppedItem.count = 1;
    m_droppedItem.area = 1.0;
    FurniturePlacement::Request request;
    request.modelPath = modelPath;
    request.product = m_droppedItem;
    request.standing.x = q.x;
    request.standing.z = q.z;
    request.standing.floorY = q.y;
    request.standing.hanging = ceiling;
    request.standing.againstWall = at.againstWall;
    request.standing.awayX = at.awayX;
    request.standing.awayZ = at.awayZ;
    QString error;
    CFurniture* piece = FurniturePlacement::place(request, &error);
    if (!piece) {
        qDebug().noquote() << error;
        return;
    }
    m_lastPlaced = piece;
    {
        DocumentLock lock;
        qDebug().noquote() << piece->usageLine();
    }
    qInfo("placed %s at plan (%.1f, %.1f) for the drop at (%d, %d)%s", qUtf8Printable(modelPath),
          double(piece->positionX()), double(piece->positionZ()), m_dropPos.x(), m_dropPos.y(),
          at.againstWall ? " against a wall" : "");
}

void CatalogueDrop::layMaterial(const QString& path)
{
    if (!g_house)
        return;
    SurfaceTexture texture;
    {
        // A picture is uploaded only with a current context, so the view's context is made current
        // before setGroundTexture.
        m_view.makeCurrent();
        DocumentLock lock;
        g_house->setGroundTexture(path, &m_droppedItem);
        CTexture* picture = g_house->workTexture;
        if (!picture || picture->getTextureId() == 0) {
            qWarning("the material picture %s did not %s (file %s, context %s; its folder holds %s)",
                     qUtf8Printable(path), picture ? "upload" : "read", QFileInfo(path).isFile() ? "present" : "absent",
                     CGLContextGuard::current() ? "current" : "none",
                     qUtf8Printable(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' '))));
            m_view.showErrorInfo(tr("材质图片无法读取：%1").arg(path));
            return;
        }
        // Name, size and path are copied out while the lock is held; applyMaterialAt works from
        // this copy after the block has released it.
        texture.id = picture->getTextureId();
        picture->getTileSize(&texture.width, &texture.height);
        texture.path = path;
    }
    QList<MaterialInfo> items = SurfaceLaying::dropped(m_droppedItem);
    // The dropped item follows the first record of the list that is laid, so the list must hold at
    // least one.
    m_droppedItem = items.first();
    MaterialAtPoint(m_view).applyMaterialAt(&items, m_dropPos, texture);
}
