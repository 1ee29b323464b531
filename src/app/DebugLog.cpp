/*
 * Routes Qt's messages through one handler that formats a line and appends it to a file under a
 * process-wide lock. Nothing is logged here until install has been called.
 */
#include "app/DebugLog.h"

#include <QFile>
#include <QThread>

#include <cstdlib>
#include <mutex>

namespace DebugLog
{
namespace
{

std::mutex& logMutex()
{
    // A local static is built on first use, and C++ makes that thread-safe, so even the first
    // messages of two threads share one mutex.
    static std::mutex mutex;
    return mutex;
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    appendLine(QString::fromLatin1(kPath), formatLine(type, message));
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

QString formatLine(QtMsgType type, const QString& text)
{
    const char* prefix = "Debug: ";
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        prefix = "Debug: ";
        break;
    case QtWarningMsg:
        prefix = "Warning: ";
        break;
    case QtCriticalMsg:
        prefix = "Critical: ";
        break;
    case QtFatalMsg:
        prefix = "Fatal: ";
        break;
    }
    // Concatenation, not arg(): a "%1" in the message stays as it is.
    return QString::fromLatin1(prefix) + text;
}

bool appendLine(const QString& path, const QString& line)
{
    // The text is encoded before the lock is taken, so threads wait only for the file work.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard<std::mutex> lock(logMutex());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.write(bytes);
    file.close();
    return true;
}

void install()
{
    qInstallMessageHandler(messageHandler);
}

} // namespace DebugLog

void sleepSeconds(unsigned long seconds)
{
    QThread::sleep(seconds);
}
