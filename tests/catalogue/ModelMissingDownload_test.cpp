// The missing-model download against the local catalogue service, into a temporary model folder.
#include "WorkerFixture.h"

#include "catalogue/ModelMissingDownload.h"
#include "support/ThreadSignalSpy.h"

#include <QTest>

using ModelMissingDownloadTest = WorkerFixture;

namespace {

// One product fetched by a worker of its own into `modelDir`, to its report: whether the
// service had it whole, and the errors the worker gave (product number and reason each).
struct OneDownload
{
    // Stays false when no report came within the wait, so callers assert it before they judge the
    // other two fields.
    bool reported = false;
    bool foundOnServer = false;
    // Holds the arguments of each DownloadError emission in signal order: index 0 is the product
    // number, index 1 the reason.
    QList<QVariantList> errors;
};

// Both spies are attached before the thread starts, so no emission can slip past them. The order
// at the end matters too: the thread is ended and joined first, and only then are the worker's
// state and the recorded errors read, so nothing can still change them.
OneDownload fetchOne(const QString& modelDir, const QString& id)
{
    ModelMissingDownload worker;
    worker.setModelDir(modelDir);
    ThreadSignalSpy reports(&worker, &ModelMissingDownload::OneModelDownloadSuccess);
    ThreadSignalSpy errors(&worker, &ModelMissingDownload::DownloadError);
    worker.start();
    worker.startDownload(id);
    OneDownload result;
    // qWaitFor keeps the event loop of the test thread running while it polls, and gives up after
    // 20 seconds. A timeout is not fatal here; it comes back as reported == false, and the thread
    // is still shut down in order.
    result.reported = QTest::qWaitFor([&] { return reports.size() == 1; }, 20000);
    worker.quit();
    // A QThread must not be destroyed while it runs, so the join has to come before the worker
    // leaves scope.
    worker.wait();
    result.foundOnServer = worker.foundOnServer();
    result.errors = errors.calls();
    return result;
}

} // namespace

// One worker takes three products one after another, each handed over only once the previous one
// has been reported. The second and third lack one half of the product, which shows that an
// incomplete product is still reported and does not hold up the queue.
TEST_F(ModelMissingDownloadTest, ProductsHandedOverInTurnAreFetchedAndReportedOnce)
{
    // The entries sit in a subfolder and one has a space in its name, so the reads at the end also
    // prove that paths inside the package survive unpacking.
    const QByteArray package = zip({{QStringLiteral("inner/chair model.3ds"), QByteArray(6000, 'c')},
                                    {QStringLiteral("inner/t.jpg"), QByteArray(300, 't')}});
    serveProduct(QStringLiteral("4000001"), QByteArray("{\"categoryname\":\"家具\"}"), package);
    serveProduct(QStringLiteral("4000002"), QByteArray("{\"categoryname\":\"家具\"}"), QByteArray());   // no package
    serveProduct(QStringLiteral("4000003"), QByteArray(), package);                                      // no description
    // The description finishes long before the package's parts.
    CatalogueService::Faults faults;
    // If the report were given as soon as one transfer had ended, it would come here while the
    // package was still incomplete, and the comparison of the stored zip with the served bytes
    // would fail.
    faults.getDelaysMs = {0, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    service->setFaults(faults);

    ModelMissingDownload worker;
    worker.setModelDir(modelDir);
    worker.setTotal(3);
    ThreadSignalSpy reports(&worker, &ModelMissingDownload::OneModelDownloadSuccess);
    ThreadSignalSpy progress(&worker, &ModelMissingDownload::DownloadSyncProgressDialog);
    worker.start(QThread::HighestPriority);

    const QStringList ids = {QStringLiteral("4000001"), QStringLiteral("4000002"), QStringLiteral("4000003")};
    // Only the product with both a package and a description counts as found.
    const bool found[] = {true, false, false};
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].toStdString());
        worker.startDownload(ids[i]);
        // The exact count ties one report to one product. The assertion ends the test on a
        // timeout, because handing over the next product with the previous one still open would
        // make the following counts meaningless.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == i + 1; }, 20000));
        EXPECT_EQ(worker.startedCount(), i + 1);
        EXPECT_EQ(worker.foundOnServer(), found[i]);
        // The delays are meant for the first product only; from the second on the service answers
        // without faults.
        service->setFaults({});
    }
    // Leaves time for a late second report to arrive, so that the count of three below means once
    // per product and not merely three so far.
    QTest::qWait(100);
    EXPECT_EQ(reports.size(), 3);
    worker.quit();
    worker.wait();

    // Unpacked as packaged, no renaming; the package and description complete.
    const QString first = modelDir + QStringLiteral("4000001/");
    EXPECT_EQ(read(first + QStringLiteral("inner/chair model.3ds")), QByteArray(6000, 'c'));
    EXPECT_EQ(read(first + QStringLiteral("4000001.zip")), package);
    EXPECT_EQ(read(first + QStringLiteral("4000001.json")), QByteArray("{\"categoryname\":\"家具\"}"));
    // The model was packaged as "chair model.3ds"; a file named after the product would mean that
    // it had been renamed.
    EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("4000001.3DS")));
    // This product had no description and was not counted as found, yet its package was unpacked.
    // A false foundOnServer therefore does not mean that nothing was stored.
    EXPECT_EQ(read(modelDir + QStringLiteral("4000003/inner/t.jpg")), QByteArray(300, 't'));
    EXPECT_FALSE(progress.isEmpty());
    // The third argument of the progress signal carries the product number.
    EXPECT_EQ(progress.first().at(2).toString(), QStringLiteral("4000001"));
}

// The same worker goes through four steps, and the spies keep counting across them: after step n
// there must be n reports. A failed, refused or cancelled product still gives its report, so a
// caller waiting for one is not left hanging.
TEST_F(ModelMissingDownloadTest, BrokenAnswersAreReportedAsNotFoundWithAnError)
{
    // The description is valid JSON, so the package alone can cause the error.
    serveProduct(QStringLiteral("4000011"), QByteArray("{}"), QByteArray(4000, 'n'));   // not a zip
    serveProduct(QStringLiteral("4000012"), QByteArray("{}"),
                 zip({{QStringLiteral("m.3DS"), QByteArray(5000, 'm')}}));

    ModelMissingDownload worker;
    worker.setModelDir(modelDir);
    ThreadSignalSpy reports(&worker, &ModelMissingDownload::OneModelDownloadSuccess);
    ThreadSignalSpy errors(&worker, &ModelMissingDownload::DownloadError);
    worker.start();

    worker.startDownload(QStringLiteral("4000011"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 20000));
    EXPECT_FALSE(worker.foundOnServer());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.last().at(1).toString().contains(QStringLiteral("损坏")));
    // Bytes that are no zip must not end up under the final package name, where they would look
    // like a finished download.
    EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("4000011/4000011.zip")));

    CatalogueService::Faults faults;
    // The package served for this product is a valid zip, so the failure comes from the length
    // given with the answer and not from the content.
    faults.getLength = CatalogueService::Length::Wrong;
    service->setFaults(faults);
    worker.startDownload(QStringLiteral("4000012"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, 20000));
    EXPECT_FALSE(worker.foundOnServer());
    // The total goes from one to two: the product gives a single error, however many of its
    // transfers were hit by the fault.
    EXPECT_EQ(errors.size(), 2);
    // The description is missing as well; neither half is kept when the lengths do not match.
    EXPECT_EQ(filesBelow(modelDir + QStringLiteral("4000012")), QStringList{});

    // Appended to modelDir, this id would name a folder one level above it. It has to be reported
    // as not found, and no such folder may appear beside the model folder.
    worker.startDownload(QStringLiteral("../4000012"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 3; }, 20000));
    EXPECT_FALSE(worker.foundOnServer());
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("4000012"))));

    // Cancelled: nothing further starts. Parts of the earlier steps may still reach the
    // service, so the check looks for requests of this product only.
    serveProduct(QStringLiteral("4000013"), QByteArray("{}"), zip({{QStringLiteral("m.3DS"), QByteArray(50, 'm')}}));
    // With the faults cleared and a good package on offer, only the cancellation can explain why
    // nothing is fetched.
    service->setFaults({});
    worker.setCanceled();
    worker.startDownload(QStringLiteral("4000013"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 4; }, 20000));
    // A request sent in spite of the cancellation gets 200 ms to reach the service before the list
    // of requests is examined.
    QTest::qWait(200);
    for (const auto& request : getRequests())
        EXPECT_FALSE(request.query.contains(QStringLiteral("4000013"))) << request.query.toStdString();
    EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("4000013")));
    worker.quit();
    worker.wait();
}

// Good files of a product are on disk; the service then lies or fails. Every file that did
// not arrive whole and valid stays as it was, byte for byte, nothing is left beside the
// product folder, and the product is not counted as found.
TEST_F(ModelMissingDownloadTest, FailedOrLyingDownloadsKeepTheGoodLocalFiles)
{
    struct Case
    {
        const char* name;
        QByteArray description;
        QByteArray package;
        bool dropBodies;
        // A fragment of the expected reason, looked for inside the error text and not compared
        // with the whole of it.
        const char* message;
    };
    const QByteArray newDescription("{\"name\":\"新\"}");
    const QByteArray newPackage = zip({{QStringLiteral("m.3DS"), QByteArray(6000, 'n')}});
    // The first case spoils both halves; each of the others spoils one and leaves the other good,
    // which shows that the halves are judged separately. In the last case 20 MiB of zero bytes
    // shrink to a small but valid zip, so it is refused for its unpacked size and not for its
    // format.
    const Case cases[] = {
        {"bodies cut short", newDescription, newPackage, true, "下载失败"},
        {"description is an error page", QByteArray("<html><body>502 Bad Gateway</body></html>"), newPackage,
         false, "JSON"},
        {"description is a JSON array", QByteArray("[1, 2, 3]"), newPackage, false, "JSON"},
        {"package is not a zip", newDescription, QByteArray(5000, 'z'), false, "损坏"},
        {"package unpacks to far more than its size", newDescription,
         zip({{QStringLiteral("m.3DS"), QByteArray(20 * 1024 * 1024, '\0')}}), false, "过大"},
    };
    const QByteArray oldDescription("{\"name\":\"旧\"}");
    const QByteArray oldPackage = zip({{QStringLiteral("m.3DS"), QByteArray(3000, 'o')}});
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a number of its own, from 4000030 upwards, so the files left by one case
        // cannot satisfy the checks of the next.
        const QString id = QString::number(4000030 + index++);
        const QString dir = modelDir + id + QLatin1Char('/');
        QDir().mkpath(dir);
        write(dir + id + QStringLiteral(".json"), oldDescription);
        write(dir + id + QStringLiteral(".zip"), oldPackage);
        // Old and new model differ in both length and fill byte, 3000 times 'o' against 6000 times
        // 'n', so a mixture of the two cannot pass for either.
        write(dir + QStringLiteral("m.3DS"), QByteArray(3000, 'o'));
        serveProduct(id, c.description, c.package);
        CatalogueService::Faults faults;
        faults.dropBodies = c.dropBodies;
        service->setFaults(faults);

        const OneDownload download = fetchOne(modelDir, id);
        ASSERT_TRUE(download.reported);
        EXPECT_FALSE(download.foundOnServer);
        ASSERT_EQ(download.errors.size(), 1);
        EXPECT_TRUE(download.errors.first().at(1).toString().contains(QString::fromUtf8(c.message)))
            << download.errors.first().at(1).toString().toStdString();
        // The expected files follow from the case. With the error page the old description stays
        // while the new zip and its 6000-byte model replace the old ones; with the package that is
        // no zip it is the other way round. With cut bodies both halves stay old.
        const bool descriptionGood = !c.dropBodies && c.description == newDescription;
        const bool packageGood = !c.dropBodies && c.package == newPackage;
        EXPECT_EQ(read(dir + id + QStringLiteral(".json")), descriptionGood ? newDescription : oldDescription);
        EXPECT_EQ(read(dir + id + QStringLiteral(".zip")), packageGood ? newPackage : oldPackage);
        EXPECT_EQ(read(dir + QStringLiteral("m.3DS")), QByteArray(packageGood ? 6000 : 3000, packageGood ? 'n' : 'o'));
        EXPECT_EQ(filesBelow(dir), (QStringList{id + QStringLiteral(".json"), id + QStringLiteral(".zip"),
                                                QStringLiteral("m.3DS")}));
        // Hidden entries are listed too, so a temporary file or folder carrying the product number
        // would show up. The filter is needed because the folders of the earlier cases are still
        // in modelDir.
        EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(id),
                  QStringList{id});
    }
}

// A good download over old files replaces both the description and the package's folder.
TEST_F(ModelMissingDownloadTest, AGoodDownloadReplacesTheOldFiles)
{
    const QString id = QStringLiteral("4000041");
    const QString dir = modelDir + id + QLatin1Char('/');
    QDir().mkpath(dir);
    // There is no old zip in this folder, so the run covers replacing existing files and adding
    // one that was not there.
    write(dir + id + QStringLiteral(".json"), "{\"name\":\"旧\"}");
    write(dir + QStringLiteral("m.3DS"), QByteArray(3000, 'o'));
    const QByteArray package = zip({{QStringLiteral("m.3DS"), QByteArray(6000, 'n')}});
    // A comment line is not strict JSON. The check of the description has to let it through, and
    // the file must be stored byte for byte, comment included.
    serveProduct(id, QByteArray("// a comment the reader allows\n{\"name\":\"新\"}"), package);

    const OneDownload download = fetchOne(modelDir, id);
    ASSERT_TRUE(download.reported);
    EXPECT_TRUE(download.foundOnServer);
    EXPECT_TRUE(download.errors.isEmpty());
    EXPECT_EQ(read(dir + id + QStringLiteral(".json")), QByteArray("// a comment the reader allows\n{\"name\":\"新\"}"));
    EXPECT_EQ(read(dir + id + QStringLiteral(".zip")), package);
    EXPECT_EQ(read(dir + QStringLiteral("m.3DS")), QByteArray(6000, 'n'));
    // This test has a single product, so the whole listing can be compared without a filter.
    EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{id});
}

// A refused package (beyond a limit, damaged, nothing usable in it) is a failed download named
// with its reason, and leaves nothing behind: a product that had no folder has none afterwards,
// not even the description that came with the package; one that had its files keeps them.
TEST_F(ModelMissingDownloadTest, ARefusedPackageIsAFailureAndLeavesNothingBehind)
{
    const QByteArray newDescription("{\"name\":\"新\"}");
    const QByteArray oldDescription("{\"name\":\"旧\"}");
    const QByteArray oldPackage = zip({{QStringLiteral("m.3DS"), QByteArray(3000, 'o')}});
    int next = 4000061;
    for (const RefusedPackage& package : refusedPackages()) {
        // Every refused package runs twice, first for a product without a folder and then for one
        // with files. The numbers go up with each run: the first package uses 4000061 and 4000062.
        for (const bool folderWasThere : {false, true}) {
            SCOPED_TRACE(std::string(package.what) + (folderWasThere ? ", folder there" : ", new product"));
            const QString id = QString::number(next++);
            const QString dir = modelDir + id + QLatin1Char('/');
            if (folderWasThere) {
                QDir().mkpath(dir);
                write(dir + id + QStringLiteral(".json"), oldDescription);
                write(dir + id + QStringLiteral(".zip"), oldPackage);
                write(dir + QStringLiteral("m.3DS"), QByteArray(3000, 'o'));
            }
            // The description is good in every run, so the single error expected below must come
            // from the package.
            serveProduct(id, newDescription, package.bytes);

            const OneDownload download = fetchOne(modelDir, id);
            ASSERT_TRUE(download.reported);
            EXPECT_FALSE(download.foundOnServer);
            ASSERT_EQ(download.errors.size(), 1);
            EXPECT_EQ(download.errors.first().at(0).toString(), id);
            // The reason is compared as a whole, so a change of wording has to be made in
            // refusedPackages() as well.
            EXPECT_EQ(download.errors.first().at(1).toString(), package.message);
            if (folderWasThere) {
                // The description came whole and replaced the old one; the package's files stay.
                EXPECT_EQ(filesBelow(dir), (QStringList{id + QStringLiteral(".json"), id + QStringLiteral(".zip"),
                                                        QStringLiteral("m.3DS")}));
                EXPECT_EQ(read(dir + id + QStringLiteral(".zip")), oldPackage);
                EXPECT_EQ(read(dir + QStringLiteral("m.3DS")), QByteArray(3000, 'o'));
                EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(id),
                          QStringList{id});
            } else {
                // The folder itself must be gone, not just empty; the files found in it are
                // printed if it is still there.
                EXPECT_FALSE(QFileInfo::exists(dir)) << filesBelow(dir).join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(id),
                          QStringList{});
            }
        }
    }
}
