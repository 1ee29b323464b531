#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

namespace tinyxml2 {
class XMLDocument;
}

// What the house loader threads share: the house file's path and the mode (given by the
// constructor; nothing reads it), a cooperative stop request, the last error and the run that
// every loader follows:
//
//   1. a debug line, then the house document's file path := path;
//   2. an empty path: the failure signal once and nothing read; otherwise the load, which
//      emits the success or the failure signal;
//   3. the thread's event loop until the owner calls quit() (or requestStop()).
//
// The load opens and parses the file anew; a file that cannot be opened or parsed prints
// "Could not load house file '<path>'. Error='<reason>'.\n" on standard output
// and emits the failure signal with the path. A file that opens but does not read (see
// HouseFileReader) fails the same way before anything of the house changes.
//
// Cancelling is cooperative: requestStop() asks the load to stop at the next object and ends
// the event loop; the owner then waits for the thread and deletes it. No thread is ever
// terminated.
class HouseLoaderThread : public QThread
{
    Q_OBJECT

public:
    HouseLoaderThread(QString path, int mode);
    ~HouseLoaderThread() override;

    QString path() const { return m_path; }
    int mode() const { return m_mode; }
    // Any thread.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }
    // Why the last load failed (empty after a success). Read it after the failure signal.
    QString errorString() const;

    // The standard-output line of a failed load.
    static void printLoadFailure(const QString& path, const QString& reason);

protected:
    void run() override;
    // Reads the file; emits success or failure.
    virtual void load(const QString& path) = 0;
    virtual void emitFailed(const QString& path) = 0;
    // The failure path every load shares: the standard-output line, the error kept for
    // errorString() and the failure signal with the path.
    void failLoad(const QString& path, const QString& reason);
    // Opens and parses the house file of a load; when it does not, takes the failure path
    // and returns false.
    bool openHouseFile(const QString& path, tinyxml2::XMLDocument& doc);
    void setError(const QString& error);
    // Stops and awaits a running thread, then makes everything run() did visible to the caller.
    // Each loader's destructor calls it first, before its part of the object goes away.
    void finishRun();
    const std::atomic<bool>* stopFlag() const { return &m_stop; }

private:
    const QString m_path;
    const int m_mode;
    std::atomic<bool> m_stop{false};
    // Set last by run(). QThread::wait synchronises inside Qt, where ThreadSanitizer cannot see
    // it; reading this flag in the destructor makes run()'s accesses visibly happen before.
    std::atomic<bool> m_runDone{false};
    mutable std::mutex m_errorMutex;
    QString m_error;
};
