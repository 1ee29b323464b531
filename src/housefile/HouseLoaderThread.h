#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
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
//      emits the success, the failure or the cancellation signal (exactly one of them);
//   3. the thread's event loop until the owner calls quit() (or requestStop()).
//
// The load opens and parses the file anew (or parses the bytes its owner handed it); a file that cannot be opened or parsed prints
// "Could not load house file '<path>'. Error='<reason>'.\n" on standard output
// and emits the failure signal with the path. A file that opens but does not read (see
// HouseFileReader) fails the same way before anything of the house changes.
//
// Cancelling is cooperative: requestStop() asks the load to stop at the next object and ends
// the event loop; the owner then waits for the thread and deletes it. No thread is ever
// terminated. A load that was asked to stop before it finished reports cancellation, never
// success: what it put into the house is only part of the file.
//
// A load that runs out of memory (or meets any other exception) fails like a refused file,
// with the user's message "内存不足，无法加载房型。"; the thread and the program go on.
// After a failure or a cancellation the house document no longer names the file, so part of
// a house is never taken for the file's contents.
class HouseLoaderThread : public QThread
{
    Q_OBJECT

public:
    HouseLoaderThread(QString path, int mode);
    ~HouseLoaderThread() override;

    QString path() const { return m_path; }
    // The file's bytes, read once by the owner: every load of this loader parses them instead
    // of reading the file again (the path still names the file). Set before the thread starts.
    void setFileBytes(const QByteArray& bytes)
    {
        m_bytes = bytes;
        m_haveBytes = true;
    }
    int mode() const { return m_mode; }
    // Any thread.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }
    // Why the last load failed (empty after a success). Read it after the failure signal.
    QString errorString() const;
    // Whether the last load ended at a stop request (after the cancellation signal).
    bool wasCancelled() const { return m_cancelled.load(); }
    // The models of the objects that were left out because their model did not load, in file
    // order (an object without a model path is listed as an empty text). Read it after the
    // success signal.
    QStringList skippedModels() const;

    // The standard-output line of a failed load.
    static void printLoadFailure(const QString& path, const QString& reason);
    // The reason of a load that ran out of memory.
    static QString outOfMemoryMessage();

protected:
    void run() override;
    // Reads the file; emits success or failure.
    virtual void load(const QString& path) = 0;
    virtual void emitFailed(const QString& path) = 0;
    virtual void emitCancelled(const QString& path) = 0;
    // The failure path every load shares: the standard-output line, the error kept for
    // errorString() and the failure signal with the path.
    void failLoad(const QString& path, const QString& reason);
    // Opens and parses the house file of a load; when it does not, takes the failure path
    // and returns false.
    bool openHouseFile(const QString& path, tinyxml2::XMLDocument& doc);
    void setError(const QString& error);
    // Runs one of the loads with any exception it throws (running out of memory above all)
    // turned into the failure path. Every public load goes through it, on whatever thread.
    void guarded(const QString& path, const std::function<void()>& body);
    // When a stop was requested: the cancellation path (a debug line, the house document
    // forgets the file, the cancellation signal) and true. Each load asks after each pass.
    bool cancelIfStopped(const QString& path);
    void addSkippedModels(const QStringList& paths);
    // Stops and awaits a running thread, then makes everything run() did visible to the caller.
    // Each loader's destructor calls it first, before its part of the object goes away.
    void finishRun();
    const std::atomic<bool>* stopFlag() const { return &m_stop; }

private:
    // The house document stops naming this loader's file.
    void forgetFile();

    const QString m_path;
    QByteArray m_bytes;
    bool m_haveBytes = false;
    const int m_mode;
    std::atomic<bool> m_stop{false};
    // Set last by run(). QThread::wait synchronises inside Qt, where ThreadSanitizer cannot see
    // it; reading this flag in the destructor makes run()'s accesses visibly happen before.
    std::atomic<bool> m_runDone{false};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_errorMutex;
    QString m_error;
    QStringList m_skipped;
};
