#pragma once
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Work handed to a worker thread. post() puts a job into the inbox's own queue under its mutex
// and asks the inbox's thread, by a queued call that carries no data, to run what is queued;
// the jobs run there in the order they were posted. Everything a job holds travels through the
// mutex, so the thread that runs it sees what the poster wrote (and a race detector sees it too:
// it cannot see the locks inside Qt's event queue).
class WorkerInbox : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<void()>;

    // After the inbox's thread has ended (or from that thread); pending jobs are dropped.
    ~WorkerInbox() override;

    // Any thread.
    void post(Job job);

private slots:
    // The inbox's thread: runs every job queued, one after the other.
    void runPending();

private:
    std::mutex m_mutex;
    std::deque<Job> m_jobs;
    bool m_runAsked = false;
};
