#include "catalogue/WorkerInbox.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Jobs posted from several threads at once run on the inbox's own thread, each poster's in
// the order it posted them, with what they carry intact. (The ThreadSanitizer tree runs this
// too: a job whose captured data reached the worker without a synchronisation it can see is
// reported there.)
TEST(WorkerInboxTest, JobsFromManyThreadsRunInOrderOnTheInboxThread)
{
    QThread worker;
    auto* inbox = new WorkerInbox;
    inbox->moveToThread(&worker);
    worker.start();

    constexpr int kPosters = 3;
    constexpr int kJobsEach = 400;
    struct Ran {
        int poster;
        int sequence;
        std::string payload;
        bool onWorker;
    };
    std::vector<Ran> ran;   // touched only by the jobs, on the worker
    std::atomic<int> done{0};

    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kJobsEach; ++i) {
                std::string payload = "poster " + std::to_string(p) + " job " + std::to_string(i);
                inbox->post([&, p, i, payload] {
                    ran.push_back({p, i, payload, QThread::currentThread() == &worker});
                    done.fetch_add(1);
                });
            }
        });
    }
    for (std::thread& t : posters)
        t.join();
    // The last job tells when everything before it has run.
    std::atomic<bool> last{false};
    inbox->post([&last] { last.store(true); });
    // A minute at most: only a guard against a hang.
    for (int spins = 0; !last.load() && spins < 12000; ++spins)
        QThread::msleep(5);
    ASSERT_TRUE(last.load());

    worker.quit();
    worker.wait();
    EXPECT_EQ(done.load(), kPosters * kJobsEach);
    ASSERT_EQ(ran.size(), size_t(kPosters * kJobsEach));
    std::vector<int> next(kPosters, 0);
    for (const Ran& r : ran) {
        EXPECT_TRUE(r.onWorker);
        EXPECT_EQ(r.sequence, next[size_t(r.poster)]++);
        EXPECT_EQ(r.payload, "poster " + std::to_string(r.poster) + " job " + std::to_string(r.sequence));
    }
    delete inbox;
}

} // namespace
