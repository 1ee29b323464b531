#include "catalogue/WorkerInbox.h"

WorkerInbox::~WorkerInbox()
{
    // The queue and its lock were last used on the inbox's thread, which hands over to the
    // destroying thread through QThread::wait, unseen by a race detector: taking the lock once
    // more makes those uses visibly happen before the destruction.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
}

void WorkerInbox::post(Job job)
{
    bool ask = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ask = !m_runAsked;
        m_runAsked = true;
    }
    if (ask)
        QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
}

void WorkerInbox::runPending()
{
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_jobs.empty()) {
                m_runAsked = false;
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
