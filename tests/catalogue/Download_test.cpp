// Ranged transfers and the size probe against the local catalogue service.
#include "CatalogueFixture.h"

#include "catalogue/Download.h"
#include "catalogue/SizeProbe.h"
#include "platform/WorkerStop.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

// Runs the parts of one transfer of `size` bytes from `url` into `path`, as a worker
// does, and waits until every part has reported.
struct Transfer
{
    // Each QPointer turns null once its part is deleted, which lets a test see that the parts have
    // gone without touching freed memory.
    QList<QPointer<Download>> parts;
    // Part numbers in the order of their DownloadFinished signals. wait() compares its length with
    // the number of parts, so a failed part must report here as well.
    QList<int> finishOrder;
    int failures = 0;
    // One file shared by all the parts, each of which is given its address, so it has to stay open
    // until the last one has reported.
    QFile file;

    // The handlers hold this object's address, so it must stay in place until the parts have
    // reported. A negative expectedTotal leaves setExpectedTotal uncalled.
    Transfer(const QString& path, const QString& url, qint64 size, const QList<QPair<qint64, qint64>>& ranges,
             qint64 expectedTotal = -1)
        : file(path)
    {
        // WriteOnly empties an existing file, so a run that reuses the path of an earlier case
        // starts from zero bytes.
        file.open(QIODevice::WriteOnly);
        // A lone part is numbered 0, while several are numbered from 1: ten ranges give 1 to 10.
        const bool single = ranges.size() == 1;
        for (int i = 0; i < ranges.size(); ++i) {
            auto* part = new Download(single ? 0 : i + 1);
            part->setTimeout(5000);
            if (expectedTotal >= 0)
                part->setExpectedTotal(expectedTotal);
            const int number = single ? 0 : i + 1;
            QObject::connect(part, &Download::DownloadFailed, [this] { ++failures; });
            QObject::connect(part, &Download::DownloadFinished, [this, number] { finishOrder.append(number); });
            // deleteLater rather than delete, because the part is still inside its own signal when
            // this runs; it goes at a later turn of the event loop.
            QObject::connect(part, &Download::DownloadFinished, part, &QObject::deleteLater);
            parts.append(part);
        }
        // Parts are started only once all of them are connected and listed, so no report can be
        // missed and wait() compares against the full count.
        for (int i = 0; i < ranges.size(); ++i)
            parts[i]->start(QUrl(url), &file, ranges[i].first, ranges[i].second);
        Q_UNUSED(size);
    }

    // The answers arrive through the event loop, which qWaitFor keeps turning. A time-out gives
    // false, and the file is closed in both cases.
    bool wait(int ms = 15000)
    {
        const bool done = QTest::qWaitFor([this] { return finishOrder.size() == parts.size(); }, ms);
        // Closing writes out what QFile still buffers, so a test that reads the path afterwards
        // sees all the bytes.
        file.close();
        return done;
    }
};

} // namespace

using DownloadTest = CatalogueFixture;

// Range ends go into the request as they stand, and HTTP counts the last byte in. So {0, 100} asks
// for 101 bytes and {99, 200} for 102, with bytes 99 and 100 in both; the last range ends at 1000
// although the last byte is 999.
TEST(DownloadRanges, SplitsTenPartsWithSharedBytesAndKeepsSmallFilesWhole)
{
    const QList<QPair<qint64, qint64>> thousand = {{0, 100},   {99, 200},  {199, 300}, {299, 400}, {399, 500},
                                                   {499, 600}, {599, 700}, {699, 800}, {799, 900}, {899, 1000}};
    EXPECT_EQ(Download::splitRanges(1000), thousand);

    // Ten bytes is the smallest size here that is still split. The step is then one byte, and
    // starting one byte early puts the second part at 1 - 1 = 0; the loop checks that no start
    // falls below zero.
    const QList<QPair<qint64, qint64>> ten = Download::splitRanges(10);
    ASSERT_EQ(ten.size(), 10);
    EXPECT_EQ(ten.first(), qMakePair(qint64(0), qint64(1)));
    for (const auto& range : ten)
        EXPECT_GE(range.first, 0);

    const QList<QPair<qint64, qint64>> whole9 = {{0, 9}};
    EXPECT_EQ(Download::splitRanges(9), whole9);
    const QList<QPair<qint64, qint64>> whole1 = {{0, 1}};
    EXPECT_EQ(Download::splitRanges(1), whole1);
}

TEST_F(DownloadTest, TenPartsCompletingInShuffledOrderGiveTheExactFile)
{
    const QByteArray source = addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    // Unequal holds for the ten answers, from 0 to 270 ms, so that parts started together finish
    // in another order.
    faults.getDelaysMs = {270, 30, 240, 60, 210, 90, 180, 120, 150, 0};
    service->setFaults(faults);

    const qint64 size = SizeProbe::getFileSize(QUrl(packageUrl(QStringLiteral("1234567"))), 5000);
    ASSERT_EQ(size, 1000);

    Transfer transfer(folder.filePath(QStringLiteral("out.zip")), packageUrl(QStringLiteral("1234567")), size,
                      Download::splitRanges(size), size);
    ASSERT_TRUE(transfer.wait());
    EXPECT_EQ(transfer.failures, 0);
    EXPECT_EQ(read(folder.filePath(QStringLiteral("out.zip"))), source);

    QStringList ranges;
    for (const auto& request : getRequests())
        ranges.append(QString::fromLatin1(request.range));
    // Requests arrive in no fixed order, so both lists are sorted as text before they are
    // compared. Equal lists also show that each range was asked for once.
    std::sort(ranges.begin(), ranges.end());
    QStringList expected;
    for (const auto& range : Download::splitRanges(1000))
        expected.append(QStringLiteral("Bytes=%1-%2").arg(range.first).arg(range.second));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ranges, expected);

    // The service really answered out of order.
    QList<int> sorted = transfer.finishOrder;
    // Sorted numbers run 1 to 10. If the parts had finished that way, the comparison of the file
    // would say nothing about late writes at lower offsets.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(transfer.finishOrder, sorted);

    // Every part disposes of itself (a deferred delete: waited for, however late it comes).
    const auto allGone = [](const auto& parts) {
        return std::all_of(parts.begin(), parts.end(), [](const auto& part) { return part.isNull(); });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return allGone(transfer.parts); }, 60000));
}

TEST_F(DownloadTest, SinglePartAsksForTheWholeFileAndTakesAWholeAnswer)
{
    addProduct(QStringLiteral("7654321"), 10);
    const QByteArray description = read(folder.filePath(QStringLiteral("products/7654321/7654321.json")));

    struct Case
    {
        const char* name;
        // A whole answer is usable here because the only part starts at byte 0 and wants
        // everything. The same fault fails all ten parts in the split transfer below.
        bool ignoreRanges;
    } cases[] = {{"partial answer", false}, {"service ignores the range", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests from the previous case would otherwise count towards the single GET expected
        // below.
        service->clearRequests();
        CatalogueService::Faults faults;
        faults.ignoreRanges = c.ignoreRanges;
        service->setFaults(faults);

        const qint64 size = SizeProbe::getFileSize(QUrl(descriptionUrl(QStringLiteral("7654321"))), 5000);
        ASSERT_EQ(size, description.size());
        Transfer transfer(folder.filePath(QStringLiteral("desc.json")), descriptionUrl(QStringLiteral("7654321")), size,
                          {{0, size}});
        ASSERT_TRUE(transfer.wait());
        EXPECT_EQ(transfer.failures, 0);
        EXPECT_EQ(read(folder.filePath(QStringLiteral("desc.json"))), description);
        ASSERT_EQ(getRequests().size(), 1);
        EXPECT_EQ(getRequests().first().range, "Bytes=0-" + QByteArray::number(size));
    }
}

TEST_F(DownloadTest, SizeProbeCountsOnlyASuccessfulAnswerWithALengthAndTellsANoAnswerApart)
{
    addProduct(QStringLiteral("1234567"), 1000);
    struct Case
    {
        const char* name;
        CatalogueService::Length length;
        // Zero leaves the service's own status in place, as in the first case, which still gives
        // 1000.
        int status;
        int delayMs;
        const char* id;
        // Zero stands for no known size in four of the cases, so it takes reached to separate a
        // product that is absent from a service that gave no usable answer.
        qint64 expected;
        bool reached;   // an answer that says the product is not there, or no answer at all
    } cases[] = {
        {"correct", CatalogueService::Length::Correct, 0, 0, "1234567", 1000, true},
        {"no length header", CatalogueService::Length::Missing, 0, 0, "1234567", 0, true},
        {"error page with a length", CatalogueService::Length::Correct, 500, 0, "1234567", 0, false},
        {"missing product", CatalogueService::Length::Correct, 0, 0, "1111111", 0, true},
        {"silent past the time-out", CatalogueService::Length::Correct, 0, 3000, "1234567", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueService::Faults faults;
        faults.headLength = c.length;
        faults.headStatus = c.status;
        faults.headDelayMs = c.delayMs;
        service->setFaults(faults);
        const SizeProbe::Answer answer = SizeProbe::probe(QUrl(packageUrl(QString::fromLatin1(c.id))), 300);
        EXPECT_EQ(answer.size, c.expected);
        EXPECT_EQ(answer.reached, c.reached);
        EXPECT_EQ(answer.error.isEmpty(), c.reached) << answer.error.toStdString();
    }

    // Nobody listening.
    const QString closed = QStringLiteral("http://127.0.0.1:1/ProductDetail.aspx?id=1234567");
    const SizeProbe::Answer refused = SizeProbe::probe(QUrl(closed), 2000);
    EXPECT_EQ(refused.size, 0);
    EXPECT_FALSE(refused.reached);
    EXPECT_EQ(SizeProbe::unreachableText(refused.error), QStringLiteral("无法连接产品目录服务（连接被拒绝），请检查网络后再试。"));
}

TEST_F(DownloadTest, LyingServiceMakesTheTransferFailWithoutCorruptingTheFile)
{
    const QByteArray source = addProduct(QStringLiteral("1234567"), 1000);
    struct Case
    {
        const char* name;
        bool ignoreRanges;
        bool dropBodies;
        CatalogueService::Length getLength;
        qint64 expectedTotal;
        // Each case fails all ten parts or none. In "probe gave a wrong total" the ranges are
        // still those of 1000 bytes, and only the expected total of 1007 disagrees.
        int expectedFailures;
    } cases[] = {
        {"ranges ignored", true, false, CatalogueService::Length::Correct, 1000, 10},
        {"bodies dropped", false, true, CatalogueService::Length::Correct, 1000, 10},
        {"wrong lengths", false, false, CatalogueService::Length::Wrong, 1000, 10},
        {"probe gave a wrong total", false, false, CatalogueService::Length::Correct, 1007, 10},
        {"no lengths, ranges kept", false, false, CatalogueService::Length::Missing, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueService::Faults faults;
        faults.ignoreRanges = c.ignoreRanges;
        faults.dropBodies = c.dropBodies;
        faults.getLength = c.getLength;
        service->setFaults(faults);

        const QString out = folder.filePath(QStringLiteral("out.zip"));
        Transfer transfer(out, packageUrl(QStringLiteral("1234567")), 1000, Download::splitRanges(1000), c.expectedTotal);
        ASSERT_TRUE(transfer.wait());
        // Failed parts finish too, so ten is right even when all ten fail.
        EXPECT_EQ(transfer.finishOrder.size(), 10);
        EXPECT_EQ(transfer.failures, c.expectedFailures);
        const QByteArray written = read(out);
        if (c.expectedFailures == 0) {
            EXPECT_EQ(written, source);
        } else {
            // Nothing beyond a part's own range was laid down: the file is never longer
            // than the service's file and holds only bytes of the right places.
            EXPECT_LE(written.size(), source.size());
            for (int i = 0; i < written.size(); ++i) {
                // A zero byte is allowed as a gap: when a later part writes and an earlier one
                // does not, the space between is filled with zeros.
                if (written[i] != '\0' && written[i] != source[i]) {
                    ADD_FAILURE() << "byte " << i << " is out of place";
                    break;
                }
            }
        }
    }
}

TEST_F(DownloadTest, AbortedTransferLeavesNoRunningPart)
{
    addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    // Every answer held (ten minutes): the parts are in flight until they are aborted.
    faults.getDelayMs = 600000;
    service->setFaults(faults);

    QFile file(folder.filePath(QStringLiteral("out.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QList<QPointer<Download>> parts;
    int finished = 0;
    int failed = 0;
    const auto ranges = Download::splitRanges(1000);
    for (int i = 0; i < ranges.size(); ++i) {
        auto* part = new Download(i + 1);
        part->setModelId(QStringLiteral("1234567"));
        part->setDownloadType(1);
        QObject::connect(part, &Download::DownloadFinished, [&finished] { ++finished; });
        QObject::connect(part, &Download::DownloadFailed, [&failed] { ++failed; });
        QObject::connect(part, &Download::DownloadFinished, part, &QObject::deleteLater);
        part->start(QUrl(packageUrl(QStringLiteral("1234567"))), &file, ranges[i].first, ranges[i].second);
        parts.append(part);
    }
    // Aborting is tested on requests the service already holds, so all ten must have arrived
    // first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return service->inFlight() == 10; }, 60000));
    for (const auto& part : parts) {
        ASSERT_FALSE(part.isNull());
        EXPECT_TRUE(part->isRunning());
        part->abort();
        // No event loop turns between abort() and these checks, so the part must stop and mark
        // itself failed within the call. It can still be read because deleteLater has not run yet.
        EXPECT_FALSE(part->isRunning());
        EXPECT_TRUE(part->hasFailed());
    }
    // Both signals are already counted here for the same reason: abort() emits them before it
    // returns.
    EXPECT_EQ(finished, 10);
    EXPECT_EQ(failed, 10);
    // The worker may close its file at once: no part touches it any more.
    file.close();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(parts.begin(), parts.end(), [](const auto& part) { return part.isNull(); });
    }, 60000)) << "an aborted part did not dispose of itself";
    EXPECT_EQ(QFileInfo(file.fileName()).size(), 0);
}

TEST_F(DownloadTest, SilentServiceRunsIntoTheTimeOut)
{
    addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    // The answer is held (ten minutes): only the part's own time-out can end it.
    faults.getDelayMs = 600000;
    service->setFaults(faults);

    QFile file(folder.filePath(QStringLiteral("out.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This part lives on the stack, so deleteLater must not be connected to it.
    Download part(0);
    part.setTimeout(300);
    QSignalSpy failed(&part, &Download::DownloadFailed);
    QSignalSpy finished(&part, &Download::DownloadFinished);
    part.start(QUrl(packageUrl(QStringLiteral("1234567"))), &file, 0, 1000);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(part.isRunning());
}

TEST_F(DownloadTest, AWorkerStoppedWhileItsSizeProbeWaitsOnASilentServiceEndsWithoutTheTimeOut)
{
    addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    // Held for ten minutes, as long as the probe's own time-out: were the stop not heeded, the
    // test would hang until the test runner ends it.
    faults.headDelayMs = 600000;
    service->setFaults(faults);

    // Written by the worker thread and read by this one. Starting at -1 tells a probe that never
    // returned from one that returned 0.
    std::atomic<qint64> size{-1};
    const QUrl url(packageUrl(QStringLiteral("1234567")));
    QThread* worker = QThread::create([&size, url] { size = SizeProbe::getFileSize(url, 600000); });
    worker->start();
    // The probe is in flight: its HEAD has reached the service, which holds the answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            for (const auto& r : service->requests())
                if (r.method == "HEAD")
                    return true;
            return false;
        },
        15000));
    QObject receiver;
    ASSERT_TRUE(stopWorker(worker, &receiver));
    EXPECT_EQ(size.load(), 0) << "a stopped probe knows no size";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DownloadTest, PartsReportTheirProductNumberAndKindOnceEvenWhenTheConnectionFails)
{
    addProduct(QStringLiteral("1234567"), 1000);
    QFile file(folder.filePath(QStringLiteral("out.zip")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    struct Case
    {
        const char* name;
        QString url;
        QString modelId;
        bool fails;
    } cases[] = {
        {"served", packageUrl(QStringLiteral("1234567")), QStringLiteral("1234567"), false},
        {"refused", QStringLiteral("http://127.0.0.1:1/download/downloadmodelfile.aspx?id=1234567"),
         QStringLiteral("1234567"), true},
        {"no product number", packageUrl(QStringLiteral("1234567")), QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Number 3 and bytes 199 to 300 match the third range of a 1000-byte split.
        Download part(3);
        if (!c.modelId.isEmpty()) {
            part.setModelId(c.modelId);
            part.setDownloadType(1);
        }
        QSignalSpy finished(&part, &Download::DownloadFinished);
        QSignalSpy progress(&part, &Download::UpdateDownloadProgressBar);
        part.start(QUrl(c.url), &file, 199, 300);
        ASSERT_TRUE(finished.wait(60000));
        // A second report needs time to arrive before the count is checked.
        QTest::qWait(20);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().at(0).toString(), c.modelId);
        // Without setDownloadType the kind is reported as 0, and the product number as an empty
        // string.
        EXPECT_EQ(finished.first().at(1).toLongLong(), c.modelId.isEmpty() ? 0 : 1);
        EXPECT_EQ(part.hasFailed(), c.fails);
        if (!c.fails) {
            ASSERT_FALSE(progress.isEmpty());
            // Both ends count: 300 - 199 + 1 = 102 bytes.
            EXPECT_EQ(progress.last().at(0).toLongLong(), 102);
            EXPECT_EQ(progress.last().at(2).toString(), c.modelId);
        }
    }
}

// With no file to write to, start() returns with the part idle and no signal follows, so a caller
// that waits for DownloadFinished would wait in vain.
TEST_F(DownloadTest, StartingWithoutAFileSendsNothingAndNeverReports)
{
    addProduct(QStringLiteral("1234567"), 1000);
    Download part(0);
    QSignalSpy finished(&part, &Download::DownloadFinished);
    part.start(QUrl(packageUrl(QStringLiteral("1234567"))), nullptr, 0, 1000);
    EXPECT_FALSE(part.isRunning());
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(service->requests().isEmpty());
}
