// The model folder synchronisation against the local catalogue service, on a temporary model folder.
#include "WorkerFixture.h"

#include "catalogue/ModelInfoSync.h"
#include "catalogue/ModelUpdateMap.h"
#include "support/ThreadSignalSpy.h"

#include <QFile>
#include <QTest>

namespace {

const QDateTime kServiceDate(QDate(2012, 5, 15), QTime(10, 30, 0));

void touch(const QString& path, const QDateTime& time, const QByteArray& bytes = "old")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A sync on a model folder with its reports watched; stopped when it goes.
struct WatchedSync
{
    explicit WatchedSync(const QString& modelDir) { sync.setModelDir(modelDir); }
    ~WatchedSync() { stop(); }
    // Starts it and waits for the scan's report (updates start after it, as in the main window).
    [[nodiscard]] bool startAndScan()
    {
        sync.start();
        return init.wait(20000);
    }
    void stop()
    {
        sync.quit();
        sync.wait();
    }

    ModelInfoSync sync;
    ThreadSignalSpy init{&sync, &ModelInfoSync::InitUpdateDialog};
    ThreadSignalSpy done{&sync, &ModelInfoSync::OneModelUpdateSuccess};
    ThreadSignalSpy errors{&sync, &ModelInfoSync::DownloadError};
};

} // namespace

class ModelInfoSyncTest : public WorkerFixture
{
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        g_modelUpdateMap.clear();
        CatalogueService::Faults faults;
        faults.lastModified = QStringLiteral("2012/05/15 10:30:00");
        service->setFaults(faults);
    }
    void TearDown() override
    {
        g_modelUpdateMap.clear();
        WorkerFixture::TearDown();
    }

    // A product folder with a description and a package of the given dates (invalid: absent),
    // and the product on the service.
    void product(const QString& name, const QDateTime& json, const QDateTime& zipDate)
    {
        if (!QFileInfo::exists(folder.filePath(QStringLiteral("products/") + name)))
            serveProduct(name, "{}", "package");
        QDir().mkpath(modelDir + name);
        if (json.isValid())
            touch(modelDir + name + QLatin1Char('/') + name + QStringLiteral(".json"), json);
        if (zipDate.isValid())
            touch(modelDir + name + QLatin1Char('/') + name + QStringLiteral(".zip"), zipDate);
    }
};

TEST_F(ModelInfoSyncTest, ScanEntersMissingAndOutOfDateProducts)
{
    const QDateTime newer = kServiceDate.addSecs(1);
    const QDateTime same = kServiceDate;
    product(QStringLiteral("5000001"), newer, QDateTime());    // package missing -> 1
    product(QStringLiteral("5000002"), QDateTime(), QDateTime());   // both missing -> 2
    product(QStringLiteral("5000003"), newer, newer);          // current
    product(QStringLiteral("5000004"), newer, same);           // package not newer -> 1
    product(QStringLiteral("5000005"), same, newer);           // description not newer -> 0
    // Skipped: zero, not a number, a file, above 32 bits.
    QDir().mkpath(modelDir + QStringLiteral("0"));
    QDir().mkpath(modelDir + QStringLiteral("chairs"));
    QDir().mkpath(modelDir + QStringLiteral("2147483648"));
    write(modelDir + QStringLiteral("5000009"), "file");
    g_modelUpdateMap.insert(QStringLiteral("5000005"), 0);   // left from an earlier run: kept

    WatchedSync watched(modelDir);
    ASSERT_TRUE(watched.startAndScan());

    const QMap<QString, int> expected = {{QStringLiteral("5000001"), 1},
                                         {QStringLiteral("5000002"), 2},
                                         {QStringLiteral("5000004"), 1},
                                         {QStringLiteral("5000005"), 0}};
    EXPECT_EQ(g_modelUpdateMap.snapshot(), expected);
    EXPECT_EQ(watched.sync.remaining(), 2);   // three packages to fetch, the first is the current one
}

TEST_F(ModelInfoSyncTest, NoUsableDateKeepsExistingFilesAndAnEmptyMapStillReports)
{
    for (bool omit : {true, false}) {
        SCOPED_TRACE(omit ? "no date" : "date in another form");
        g_modelUpdateMap.clear();
        CatalogueService::Faults faults;
        faults.omitLastModified = omit;
        faults.lastModified = omit ? QString() : QStringLiteral("Tue, 15 May 2012 10:30:00 GMT");
        service->setFaults(faults);
        product(QStringLiteral("5000011"), kServiceDate.addYears(-5), kServiceDate.addYears(-5));

        WatchedSync watched(modelDir);
        ASSERT_TRUE(watched.startAndScan());
        EXPECT_TRUE(g_modelUpdateMap.isEmpty());
        EXPECT_EQ(watched.sync.remaining(), 0);
    }

    // Without a model folder there is no report.
    ModelInfoSync none;
    none.setModelDir(work.filePath(QStringLiteral("absent")));
    ThreadSignalSpy init(&none, &ModelInfoSync::InitUpdateDialog);
    none.start();
    EXPECT_FALSE(init.wait(500));
    none.quit();
    none.wait();
}

TEST_F(ModelInfoSyncTest, UpdatesReplaceFilesAndEmptyTheMapOneProductAtATime)
{
    const QByteArray package = zip({{QStringLiteral("m/new.3DS"), QByteArray(5000, 'n')}});
    const QByteArray fresh = QByteArray("{\"name\":\"新\"}");
    serveProduct(QStringLiteral("5000021"), fresh, package);   // both old -> 2
    serveProduct(QStringLiteral("5000022"), fresh, package);   // description only -> 0
    serveProduct(QStringLiteral("5000023"), fresh, QByteArray(3000, 'x'));   // package broken -> 1
    const QDateTime old = kServiceDate.addYears(-1);
    const QDateTime newer = kServiceDate.addYears(1);
    product(QStringLiteral("5000021"), old, old);
    product(QStringLiteral("5000022"), old, newer);
    product(QStringLiteral("5000023"), newer, old);
    // The description finishes well before the package's parts.
    CatalogueService::Faults faults = service->faults();
    faults.getDelaysMs = {0, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
    service->setFaults(faults);

    WatchedSync watched(modelDir);
    ModelInfoSync& sync = watched.sync;
    const ThreadSignalSpy& done = watched.done;
    const ThreadSignalSpy& errors = watched.errors;
    ThreadSignalSpy progress(&sync, &ModelInfoSync::UpdateSyncProgressDialog);
    ASSERT_TRUE(watched.startAndScan());
    ASSERT_EQ(g_modelUpdateMap.size(), 3);
    EXPECT_EQ(g_modelUpdateMap.value(QStringLiteral("5000021")), 2);
    EXPECT_EQ(g_modelUpdateMap.value(QStringLiteral("5000022")), 0);
    EXPECT_EQ(g_modelUpdateMap.value(QStringLiteral("5000023")), 1);
    EXPECT_EQ(sync.remaining(), 1);

    // As the main window does: the first entry, one at a time.
    int reports = 0;
    QString id;
    int kind = 0;
    while (g_modelUpdateMap.first(&id, &kind)) {
        SCOPED_TRACE(id.toStdString());
        sync.startUpdate(id, kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == reports + 1; }, 20000));
        ++reports;
        EXPECT_FALSE(g_modelUpdateMap.contains(id));
        ASSERT_LE(reports, 3);
    }
    QTest::qWait(100);
    EXPECT_EQ(done.size(), 3);   // a product of kind 2 reported once
    EXPECT_EQ(sync.remaining(), 0);

    const QString a = modelDir + QStringLiteral("5000021/");
    EXPECT_EQ(read(a + QStringLiteral("5000021.json")), fresh);
    EXPECT_EQ(read(a + QStringLiteral("5000021.zip")), package);
    EXPECT_EQ(read(a + QStringLiteral("m/new.3DS")), QByteArray(5000, 'n'));
    EXPECT_EQ(read(modelDir + QStringLiteral("5000022/5000022.json")), fresh);
    EXPECT_EQ(read(modelDir + QStringLiteral("5000022/5000022.zip")), QByteArray("old"));
    // The damaged package was refused; the old one stays, with no leftovers.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("5000023"));
    EXPECT_EQ(filesBelow(modelDir + QStringLiteral("5000023")),
              (QStringList{QStringLiteral("5000023.json"), QStringLiteral("5000023.zip")}));
    EXPECT_EQ(read(modelDir + QStringLiteral("5000023/5000023.zip")), QByteArray("old"));
    EXPECT_FALSE(progress.isEmpty());
}

TEST_F(ModelInfoSyncTest, ServiceDateIsLocalTimeAndStoppingSilencesTheReport)
{
    serveProduct(QStringLiteral("5000031"), "{}", "package");
    EXPECT_EQ(ModelInfoSync::lastModified(QUrl(descriptionUrl(QStringLiteral("5000031")))), kServiceDate);
    EXPECT_EQ(kServiceDate.timeSpec(), Qt::LocalTime);
    QString whyNotReached = QStringLiteral("unset");
    EXPECT_FALSE(ModelInfoSync::lastModified(QUrl(descriptionUrl(QStringLiteral("5999999"))), &whyNotReached).isValid());
    EXPECT_TRUE(whyNotReached.isEmpty()) << "a product the service lacks is an answer";
    EXPECT_FALSE(ModelInfoSync::lastModified(QUrl(QStringLiteral("http://127.0.0.1:1/x")), &whyNotReached).isValid());
    EXPECT_EQ(whyNotReached, QStringLiteral("连接被拒绝"));

    // Stopped while the scan waits for the service: no report, nothing fetched.
    product(QStringLiteral("5000031"), kServiceDate.addYears(-1), kServiceDate.addYears(-1));
    CatalogueService::Faults faults = service->faults();
    faults.headDelayMs = 400;
    service->setFaults(faults);
    ModelInfoSync sync;
    sync.setModelDir(modelDir);
    ThreadSignalSpy init(&sync, &ModelInfoSync::InitUpdateDialog);
    sync.start();
    sync.stop();
    sync.startUpdate(QStringLiteral("5000031"), 2);
    QTest::qWait(1200);
    sync.quit();
    ASSERT_TRUE(sync.wait(10000));
    EXPECT_EQ(init.size(), 0);
    EXPECT_TRUE(getRequests().isEmpty());
    EXPECT_EQ(read(modelDir + QStringLiteral("5000031/5000031.zip")), QByteArray("old"));
}

// An update whose answers lie keeps the good files; a good package replaces the product
// folder as a whole, never file by file.
TEST_F(ModelInfoSyncTest, LyingUpdatesKeepGoodFilesAndPackagesReplaceTheWholeFolder)
{
    const QDateTime old = kServiceDate.addYears(-1);
    const QByteArray oldDescription("{\"name\":\"旧\"}");
    // 5000041: the description answer is an error page of the announced length.
    serveProduct(QStringLiteral("5000041"), QByteArray("<html>502 Bad Gateway</html>"), QByteArray());
    // 5000042: the new package holds "sub/t.jpg" where the old folder has a file "sub".
    const QByteArray package =
        zip({{QStringLiteral("m.3DS"), QByteArray(5000, 'n')}, {QStringLiteral("sub/t.jpg"), QByteArray(400, 't')}});
    serveProduct(QStringLiteral("5000042"), QByteArray("{}"), package);
    for (const QString& id : {QStringLiteral("5000041"), QStringLiteral("5000042")}) {
        const QString dir = modelDir + id + QLatin1Char('/');
        QDir().mkpath(dir);
        touch(dir + id + QStringLiteral(".json"), old, oldDescription);
        touch(dir + id + QStringLiteral(".zip"), old, "old package");
        touch(dir + QStringLiteral("m.3DS"), old, "old model");
        touch(dir + QStringLiteral("sub"), old, "old file in the way");
    }

    WatchedSync watched(modelDir);
    ModelInfoSync& sync = watched.sync;
    const ThreadSignalSpy& done = watched.done;
    const ThreadSignalSpy& errors = watched.errors;
    ASSERT_TRUE(watched.startAndScan());
    sync.startUpdate(QStringLiteral("5000041"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 1; }, 20000));
    sync.startUpdate(QStringLiteral("5000042"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 2; }, 20000));
    watched.stop();

    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("5000041")) << errors.first().at(1).toString().toStdString();
    EXPECT_TRUE(errors.first().at(1).toString().contains(QStringLiteral("JSON")));
    const QString a = modelDir + QStringLiteral("5000041/");
    EXPECT_EQ(read(a + QStringLiteral("5000041.json")), oldDescription);
    EXPECT_EQ(read(a + QStringLiteral("5000041.zip")), QByteArray("old package"));

    // The new folder: the new package's files, the package, the description kept.
    const QString b = modelDir + QStringLiteral("5000042/");
    EXPECT_EQ(filesBelow(b), (QStringList{QStringLiteral("5000042.json"), QStringLiteral("5000042.zip"),
                                          QStringLiteral("m.3DS"), QStringLiteral("sub/t.jpg")}));
    EXPECT_EQ(read(b + QStringLiteral("5000042.json")), oldDescription);
    EXPECT_EQ(read(b + QStringLiteral("5000042.zip")), package);
    EXPECT_EQ(read(b + QStringLiteral("m.3DS")), QByteArray(5000, 'n'));
    EXPECT_EQ(read(b + QStringLiteral("sub/t.jpg")), QByteArray(400, 't'));
    // Nothing left beside the product folders.
    EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("5000041"), QStringLiteral("5000042")}));
}

// An update whose new package is refused (beyond a limit, damaged, nothing usable in it) is a
// failed update named with its reason, and the product's folder stays as it was, its working
// model included; nothing of the refused package is left beside it.
TEST_F(ModelInfoSyncTest, ARefusedPackageIsAFailedUpdateAndTheOldFolderStaysAsItWas)
{
    const QDateTime old = kServiceDate.addYears(-1);
    QStringList ids;
    int next = 5000061;
    for (const RefusedPackage& package : refusedPackages()) {
        const QString id = QString::number(next++);
        ids << id;
        serveProduct(id, QByteArray("{\"name\":\"新\"}"), package.bytes);
        const QString dir = modelDir + id + QLatin1Char('/');
        QDir().mkpath(dir);
        touch(dir + id + QStringLiteral(".json"), old, "{\"name\":\"旧\"}");
        touch(dir + id + QStringLiteral(".zip"), old, "old package");
        touch(dir + QStringLiteral("m.3DS"), old, "old model");
    }

    WatchedSync watched(modelDir);
    ModelInfoSync& sync = watched.sync;
    const ThreadSignalSpy& done = watched.done;
    const ThreadSignalSpy& errors = watched.errors;
    ASSERT_TRUE(watched.startAndScan());
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(refusedPackages().at(i).what);
        sync.startUpdate(ids[i], 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == i + 1; }, 20000));
        ASSERT_EQ(errors.size(), i + 1);
        EXPECT_EQ(errors.last().at(0).toString(), ids[i]);
        EXPECT_EQ(errors.last().at(1).toString(), refusedPackages().at(i).message);
        const QString dir = modelDir + ids[i] + QLatin1Char('/');
        EXPECT_EQ(filesBelow(dir), (QStringList{ids[i] + QStringLiteral(".json"), ids[i] + QStringLiteral(".zip"),
                                                QStringLiteral("m.3DS")}));
        EXPECT_EQ(read(dir + QStringLiteral("m.3DS")), QByteArray("old model"));
        EXPECT_EQ(read(dir + ids[i] + QStringLiteral(".zip")), QByteArray("old package"));
        EXPECT_EQ(read(dir + ids[i] + QStringLiteral(".json")), QByteArray("{\"name\":\"旧\"}"));
    }
    watched.stop();
    EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), ids);
}
