/*
 * Runs one house load on its own thread and keeps its outcome for the owner. run() names the file
 * in g_house, clears the last outcome, calls the subclass's load() and then waits in the event
 * loop for the owner. Loads report trouble through failLoad() and cancelIfStopped(), which settle
 * the state before they signal. The flags are atomics, m_errorMutex guards the error and the
 * skipped models, and g_house is touched only under DocumentLock.
 */
#include "housefile/HouseLoaderThread.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "housefile/HouseLoadSteps.h"
#include "housefile/HouseXml.h"

#include <QFile>
#include <QtDebug>

#include <tinyxml2.h>

#include <cstdio>
#include <exception>
#include <new>

HouseLoaderThread::HouseLoaderThread(QString path, int mode) : m_path(std::move(path)), m_mode(mode) {}

HouseLoaderThread::~HouseLoaderThread()
{
    // The derived part is already gone here, so a thread still running could not call its load()
    // or signal functions. After a loader's own finishRun() this call finds nothing left to stop.
    finishRun();
}

void HouseLoaderThread::finishRun()
{
    // The owner waits before deleting; a thread still running is asked to stop and awaited,
    // never destroyed under its own feet.
    if (isRunning()) {
        requestStop();
        wait();
    }
    (void)m_runDone.load(std::memory_order_acquire);
}

void HouseLoaderThread::requestStop()
{
    // The flag goes up before the notification, so a load woken from a step already finds the stop
    // set.
    m_stop.store(true);
    HouseLoadSteps::notifyStop();
    quit();
}

QString HouseLoaderThread::errorString() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_error;
}

void HouseLoaderThread::setError(const QString& error)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_error = error;
}

QStringList HouseLoaderThread::skippedModels() const
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_skipped;
}

void HouseLoaderThread::addSkippedModels(const QStringList& paths)
{
    for (const QString& p : paths)
        qWarning().noquote() << "house file" << m_path << ": left out an object whose model did not load:" << p;
    // The lock is taken only after the logging. Lists from several passes add up until the next
    // run() clears them.
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_skipped += paths;
}

void HouseLoaderThread::forgetFile()
{
    DocumentLock lock;
    // Another load may have named its own file since; that name must stay.
    if (g_house && g_house->filePath == m_path)
        g_house->filePath.clear();
}

bool HouseLoaderThread::cancelIfStopped(const QString& path)
{
    if (!stopRequested())
        return false;
    qDebug().noquote() << "loading" << path << "was cancelled";
    // The flag is set and the file forgotten before the signal, so a slot that asks wasCancelled()
    // gets true.
    m_cancelled.store(true);
    forgetFile();
    emitCancelled(path);
    return true;
}

void HouseLoaderThread::printLoadFailure(const QString& path, const QString& reason)
{
    std::printf("Could not load house file '%s'. Error='%s'.\n", QFile::encodeName(path).constData(),
                reason.toUtf8().constData());
    std::fflush(stdout);
}

void HouseLoaderThread::failLoad(const QString& path, const QString& reason)
{
    printLoadFailure(path, reason);
    // The error must be stored before the signal, since the receiver reads errorString() in answer
    // to it.
    setError(reason);
    forgetFile();
    emitFailed(path);
}

bool HouseLoaderThread::openHouseFile(const QString& path, tinyxml2::XMLDocument& doc)
{
    QString reason;
    // Bytes handed over by the owner win over the file; the path then serves only for messages.
    const bool parsed = !m_haveBytes ? HouseXml::loadDocument(path, doc, &reason)
                                         : HouseXml::parseDocument(m_bytes, doc, &reason);
    if (parsed)
        return true;
    failLoad(path, reason);
    return false;
}

void HouseLoaderThread::guarded(const QString& path, const std::function<void()>& body)
{
    // An exception must not leave the thread (the program would end): memory runs out on a
    // huge file whatever the bounds, and the reading code throws nothing else by design.
    try {
        // std::bad_alloc derives from std::exception, so its handler has to come first; the second
        // one adds the exception's own text in brackets.
        body();
    } catch (const std::bad_alloc&) {
        failLoad(path, outOfMemoryMessage());
    } catch (const std::exception& e) {
        failLoad(path, QStringLiteral("%1 (%2)").arg(outOfMemoryMessage(), QString::fromUtf8(e.what())));
    }
}

QString HouseLoaderThread::outOfMemoryMessage()
{
    return tr("内存不足，无法加载房型。");
}

void HouseLoaderThread::run()
{
    qDebug() << "In Running current thread id:" << QThread::currentThread();
    {
        DocumentLock lock;
        if (g_house)
            g_house->filePath = m_path;
    }
    // m_stop is not reset with the rest, so a stop requested before the thread got this far still
    // holds.
    setError(QString());
    m_cancelled.store(false);
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_skipped.clear();
    }
    if (m_path.isEmpty()) {
        setError(QStringLiteral("no house file named"));
        emitFailed(m_path);
    } else {
        load(m_path);
    }
    // Wait for the owner's quit (returns at once when it came already).
    if (!stopRequested())
        exec();
    // This release store pairs with the acquire load in finishRun().
    m_runDone.store(true, std::memory_order_release);
}
