#include "platform/WorkerStop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A worker that reports each step of its work to the GUI thread, queued, until it is asked
// to stop, and then reports once more: that last report is emitted after the stop began, and
// so is every report it sends while the stop request is set.
class ReportingWorker : public QThread
{
    Q_OBJECT
public:
    enum class Ends { WhenAsked, AfterThreeSteps };

    explicit ReportingWorker(Ends ends) : m_ends(ends) {}
    // Deleted after its thread was waited for; taking the mutex once more shows that wait to a
    // thread checker, which does not see inside Qt's own wait.
    ~ReportingWorker() override { std::lock_guard<std::mutex> lock(m_mutex); }

    void askToStop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopAsked = true;
        m_changed.notify_all();
    }

    // Waits until the worker has reported `steps` times.
    void waitForSteps(int steps)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_steps >= steps; });
    }

    // Holds the worker inside each report (in a slot the report reaches directly, on the
    // worker's thread, before any receiver connected later) until it is asked to stop.
    void holdInsideEachReport()
    {
        connect(this, &ReportingWorker::report, this, [this](int, bool) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_insideReport = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_stopAsked; });
        }, Qt::DirectConnection);
    }

    void waitUntilInsideAReport()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_insideReport; });
    }

signals:
    // `afterStop`: emitted when the worker had seen the stop request.
    void report(int step, bool afterStop);

protected:
    void run() override
    {
        // Everything run() reads of the worker after its last report is read here or under the
        // mutex, which the destructor takes once more.
        const Ends ends = m_ends;
        for (int step = 1;; ++step) {
            bool stopAsked = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                stopAsked = m_stopAsked;
            }
            if (stopAsked) {
                emit report(step, true);
                return;
            }
            emit report(step, false);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_steps = step;
                m_changed.notify_all();
            }
            if (ends == Ends::AfterThreeSteps && step == 3)
                return;
            QThread::yieldCurrentThread();
        }
    }

private:
    const Ends m_ends;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopAsked = false;
    bool m_insideReport = false;
    int m_steps = 0;
};

struct Delivered
{
    std::vector<int> steps;
    int afterStop = 0;
};

// Hands out what the GUI thread has queued, the deferred deletions included.
void handOutQueuedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WorkerStop, NoReportFromAfterTheStopReachesTheReceiverAndTheWorkerIsDeleted)
{
    enum class When { WhileItWorks, WhileItReports, AfterItFinished };
    const struct
    {
        const char* name;
        When when;
    } cases[] = {
        {"while it works", When::WhileItWorks},
        {"while it reports", When::WhileItReports},
        {"after it finished", When::AfterItFinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        Delivered delivered;
        QPointer<ReportingWorker> worker = new ReportingWorker(
            c.when == When::AfterItFinished ? ReportingWorker::Ends::AfterThreeSteps : ReportingWorker::Ends::WhenAsked);
        if (c.when == When::WhileItReports)
            worker->holdInsideEachReport();
        QObject::connect(worker, &ReportingWorker::report, &receiver, [&delivered](int step, bool afterStop) {
            delivered.steps.push_back(step);
            delivered.afterStop += afterStop;
        }, Qt::QueuedConnection);
        bool finishedSeen = false;
        QObject::connect(worker, &QThread::finished, &receiver, [&finishedSeen] { finishedSeen = true; });

        worker->start();
        switch (c.when) {
        case When::WhileItWorks:
            worker->waitForSteps(2);
            break;
        case When::WhileItReports:
            worker->waitUntilInsideAReport();
            break;
        case When::AfterItFinished:
            worker->wait();
            handOutQueuedEvents();
            ASSERT_EQ(delivered.steps, (std::vector<int>{1, 2, 3}));
            break;
        }

        int asked = 0;
        ReportingWorker* running = worker.data();
        EXPECT_TRUE(stopWorker(running, &receiver, [&] {
            ++asked;
            running->askToStop();
        }));
        EXPECT_EQ(asked, 1);
        ASSERT_FALSE(worker.isNull()) << "deleted at once, under reports still queued";
        EXPECT_TRUE(worker->isFinished());

        handOutQueuedEvents();
        EXPECT_TRUE(worker.isNull()) << "the worker was not deleted";
        EXPECT_EQ(delivered.afterStop, 0) << "a report from after the stop reached the receiver";
        // The report the stop overtook inside its emission reaches nobody; those queued
        // before the stop arrive in order.
        if (c.when == When::WhileItReports) {
            EXPECT_TRUE(delivered.steps.empty());
        }
        for (size_t i = 0; i < delivered.steps.size(); ++i)
            EXPECT_EQ(delivered.steps[i], int(i) + 1);
        if (c.when != When::AfterItFinished) {
            EXPECT_FALSE(finishedSeen) << "the thread's end reached the receiver after the stop";
        }
    }
}

TEST(WorkerStop, ANullWorkerIsNothingToStop)
{
    QObject receiver;
    int asked = 0;
    EXPECT_FALSE(stopWorker(nullptr, &receiver, [&] { ++asked; }));
    EXPECT_EQ(asked, 0);
}

} // namespace

#include "WorkerStop_test.moc"
