#include "app/HouseOpening.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/TexturePass.h"
#include "app/UnrestoredMaterials.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/HouseXml.h"
#include "housefile/WALLLoaderThread.h"
#include "housefile/XMLLoaderThread.h"
#include "platform/ProgramName.h"
#include "platform/WarningBox.h"
#include "view/GLWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QtDebug>

#include <algorithm>
#include <cstdio>

namespace {

constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowCloseButtonHint;
// Milliseconds between two looks at the events during the texture pass.
constexpr qint64 kEventInterval = 40;

} // namespace

HouseOpening::HouseOpening(QString path, Road road, GLWidget* view, QWidget* dialogParent)
    : m_path(std::move(path)), m_road(road), m_view(view), m_dialogParent(dialogParent)
{
    m_result.path = m_path;
}

HouseOpening::~HouseOpening()
{
    stopLoaders();
    delete m_walls;
    delete m_furniture;
    delete m_busyDialog;
    delete m_textureDialog;
}

void HouseOpening::run()
{
    // A damaged model that many pieces use is told of once in an opening, not once a piece.
    WarningPresenterOnce once;
    WarningPresenter::Scope tellingOnce(&once);
    if (m_road == Road::Start)
        runStartRoad();
    else
        runMenuRoad();
    emit finished(m_result);
}

void HouseOpening::stopTexturePass()
{
    if (m_textureDialog)
        m_textureDialog->cancel();
}

void HouseOpening::fail(const QString& reason, const char* stage)
{
    m_result.outcome = HouseOpeningResult::Outcome::Failed;
    m_result.failure = reason;
    qWarning("the house file %s could not be %s: %s", qUtf8Printable(m_path), stage, qUtf8Printable(reason));
}

void HouseOpening::runMenuRoad()
{
    QString error;
    HousePrescan scan;
    if (HouseXml::readFile(m_path, &m_bytes, &error))
        scan = HousePrescan::scanBytes(m_bytes);
    else
        scan.error = error;
    if (!scan.parsed) {
        std::printf("Could not load test file '*.xml'. Error='%s'. Exiting.\n", scan.error.toUtf8().constData());
        std::fflush(stdout);
        fail(scan.error, "parsed");
        return;
    }
    m_missingFiles = scan.missingFiles;
    if (afterPrescan && !afterPrescan(scan)) {
        m_result.outcome = HouseOpeningResult::Outcome::Cancelled;
        return;
    }

    UnrestoredMaterials::forget();
    m_walls = new WALLLoaderThread(m_path, 1);
    m_furniture = new FurnitureLoaderThread(m_path, 1);
    m_walls->setFileBytes(m_bytes);
    m_furniture->setFileBytes(m_bytes);

    // The whole file is checked (and its view centre taken) on this thread before anything of
    // the open design changes.
    bool sound = false;
    connect(m_walls, &WALLLoaderThread::startLoadThread, this, [&sound] { sound = true; });
    m_walls->loadViewCenter(m_path);
    disconnect(m_walls, &WALLLoaderThread::startLoadThread, this, nullptr);
    if (!sound) {
        fail(m_walls->errorString(), "loaded");
        return;
    }

    m_result.designReplaced = true;
    emit designGivesWay();
    loadUnderBusyDialog();

    // The threads have been stopped and awaited (their reports after that are dropped).
    stopLoaders();
    if (m_state != LoadState::Loaded)
        return;
    for (HouseLoaderThread* thread : {static_cast<HouseLoaderThread*>(m_walls),
                                      static_cast<HouseLoaderThread*>(m_furniture)}) {
        for (const QString& path : thread->skippedModels()) {
            if (!m_missingFiles.contains(path) && !m_result.skippedModels.contains(path))
                m_result.skippedModels << path;
        }
        m_result.leftOut += int(thread->skippedModels().size());
    }
    runTexturePass();
    m_result.outcome = HouseOpeningResult::Outcome::Opened;
}

void HouseOpening::loadUnderBusyDialog()
{
    connect(m_walls, &WALLLoaderThread::WallLoadSuccess, this, &HouseOpening::loaderFinished);
    connect(m_furniture, &FurnitureLoaderThread::FurnitureLoadSuccess, this, &HouseOpening::loaderFinished);
    connect(m_walls, &WALLLoaderThread::WallLoadFailed, this, &HouseOpening::loaderFailed);
    connect(m_furniture, &FurnitureLoaderThread::FurnitureLoadFailed, this, &HouseOpening::loaderFailed);

    m_busyDialog = new QProgressDialog(tr("加载XML房型"), QString(), 0, 0, m_dialogParent, kDialogFlags);
    m_busyDialog->setWindowTitle(ProgramName::text());
    m_busyDialog->setCancelButton(nullptr);
    m_busyDialog->setMinimumDuration(0);
    // The close button and Escape.
    connect(m_busyDialog, &QProgressDialog::canceled, this, &HouseOpening::cancelLoad);

    m_state = LoadState::Loading;
    m_walls->start(QThread::HighestPriority);
    m_furniture->start(QThread::HighestPriority);
    // The view keeps painting while the dialog's loop runs; the loaders' reports arrive there.
    const int framesBefore = m_view ? m_view->framesPainted() : 0;
    if (m_view)
        m_view->setBusy(true);
    if (m_state == LoadState::Loading)
        m_busyDialog->exec();
    if (m_view) {
        m_view->setBusy(false);
        qDebug() << "frames painted while the house loaded:" << m_view->framesPainted() - framesBefore;
    }
    // Closed by other means than its close button before both loaders reported.
    if (m_state == LoadState::Loading)
        cancelLoad();
    if (m_busyDialog)
        m_busyDialog->deleteLater();
}

void HouseOpening::loaderFinished()
{
    if (m_state != LoadState::Loading || ++m_loadersDone < 2)
        return;
    m_state = LoadState::Loaded;
    if (m_busyDialog)
        m_busyDialog->hide();
}

void HouseOpening::loaderFailed()
{
    // A report of a load that has already ended (queued before its threads stopped).
    if (m_state != LoadState::Loading)
        return;
    m_state = LoadState::Failed;
    QString reason = m_walls->errorString();
    if (reason.isEmpty())
        reason = m_furniture->errorString();
    // The other loader stops too, and the busy dialog goes.
    stopLoaders();
    if (m_busyDialog)
        m_busyDialog->hide();
    fail(reason, "loaded");
}

void HouseOpening::cancelLoad()
{
    if (m_state != LoadState::Loading)
        return;
    // Each loader stops at the next object; what it has put in the house stays, whole.
    m_state = LoadState::Cancelled;
    m_result.outcome = HouseOpeningResult::Outcome::Cancelled;
    stopLoaders();
    if (m_busyDialog)
        m_busyDialog->hide();
}

void HouseOpening::stopLoaders()
{
    for (HouseLoaderThread* thread : {static_cast<HouseLoaderThread*>(m_walls),
                                      static_cast<HouseLoaderThread*>(m_furniture)}) {
        if (!thread)
            continue;
        const bool ran = thread->isRunning();
        thread->requestStop();
        thread->wait();
        if (ran)
            qDebug() << "delete thread...";
    }
}

void HouseOpening::runTexturePass()
{
    TexturePass pass;
    const int count = pass.count();
    m_textureDialog = new QProgressDialog(m_dialogParent, kDialogFlags);
    m_textureDialog->setCancelButtonText(tr("&取消"));
    m_textureDialog->setRange(0, count);
    m_textureDialog->setWindowTitle(tr("正在处理纹理，请稍后..."));

    // Events (the dialog's cancel, the view's frames) are let in between objects at most every
    // few milliseconds, with the context released: a frame of a large house costs more than a
    // model's textures. The pass works at least as long as the last look at the events took (a
    // frame of a large house under a slow driver), so painting never takes more than half of it.
    QElapsedTimer sinceEvents;
    qint64 workSlice = kEventInterval;
    bool current = false;
    for (int i = 1; i <= count; ++i) {
        if (i == 1 || sinceEvents.elapsed() >= workSlice || i == count) {
            if (current && m_view)
                m_view->doneCurrent();
            current = false;
            QElapsedTimer events;
            events.start();
            m_textureDialog->setValue(i);
            m_textureDialog->setLabelText(tr("处理模型 %1 of %2...").arg(i).arg(count));
            QApplication::processEvents();
            workSlice = std::max(kEventInterval, events.elapsed());
            sinceEvents.start();
            if (!m_textureDialog || m_textureDialog->wasCanceled())
                break;
        }
        pass.upload(i - 1, [&] {
            if (!current && m_view) {
                m_view->makeCurrent();
                current = true;
            }
        });
    }
    if (current && m_view)
        m_view->doneCurrent();
    if (m_textureDialog) {
        m_textureDialog->hide();
        m_textureDialog->deleteLater();
    }
}

void HouseOpening::runStartRoad()
{
    QString error;
    if (!HouseXml::readFile(m_path, &m_bytes, &error)) {
        qWarning("The house %s did not open", qPrintable(m_path));
        fail(error, "opened");
        return;
    }
    bool loaded = false;
    // The loader's reading runs here, on the GUI thread; its thread is not started. It clears
    // the house only once the whole file has proved sound.
    XMLLoaderThread loader(m_path, 0);
    loader.setFileBytes(m_bytes);
    connect(&loader, &XMLLoaderThread::xmlLoadSuccess, this, [&loaded] { loaded = true; });
    loader.loadHouse(m_path);
    {
        DocumentLock lock;
        if (loaded && g_house)
            qInfo("Opened the house %s: %d walls, %d rooms, %d pieces of furniture", qPrintable(m_path),
                  int(g_house->walls.size()), int(g_house->rooms.size()), int(g_house->furniture.size()));
        else
            qWarning("The house %s did not open", qPrintable(m_path));
    }
    for (const QString& skipped : loader.skippedModels())
        qWarning("The house %s: left out an object whose model did not load: %s", qPrintable(m_path),
                 qPrintable(skipped));
    if (!loaded) {
        fail(loader.errorString(), "opened");
        return;
    }
    m_result.leftOut = int(loader.skippedModels().size());
    m_result.designReplaced = true;
    m_result.outcome = HouseOpeningResult::Outcome::Opened;
}
