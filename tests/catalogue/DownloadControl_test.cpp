// The product download worker and the model folder helpers against the local catalogue
// service, with real files in a temporary model folder.
#include "WorkerFixture.h"

#include "records/ModelInfoList.h"
#include "catalogue/DownloadControl.h"
#include "catalogue/ModelFolder.h"
#include "catalogue/ZipExtract.h"
#include "support/ThreadSignalSpy.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds a product description that mixes value types on purpose: position is a number in quotes,
// width is empty and height is a bare number. The extra text is pasted in before the closing
// brace, so it must start with its own comma, as in ,"spec":"600*300".
QByteArray description(const QString& id, const QString& category, const QString& extra = QString())
{
    return QStringLiteral("{\"id\":\"%1\",\"name\":\"样品\",\"customcode\":\"C-%1\",\"categoryname\":\"%2\","
                          "\"price\":\"12.50\",\"position\":\"4\",\"width\":\"\",\"height\":820%3}")
        .arg(id, category, extra)
        .toUtf8();
}

// Runs a worker for `id` until it reports one of its outcomes.
struct ProductRun
{
    // Declared before the spies because their initialisers take its address, and members are
    // initialised in declaration order. It is also destroyed after them.
    DownloadControl worker;
    ThreadSignalSpy finished{&worker, &DownloadControl::FileDownloadFinished};
    ThreadSignalSpy missing{&worker, &DownloadControl::ModelNotExist};
    ThreadSignalSpy errors{&worker, &DownloadControl::DownloadError};
    ThreadSignalSpy progress{&worker, &DownloadControl::UpdateProgressDialog};

    // The spies are already connected when this body runs, so a signal sent right after start() is
    // not lost. Folder and number are set before the start because the worker uses them once it
    // runs.
    ProductRun(const QString& modelDir, const QString& id)
    {
        worker.setModelDir(modelDir);
        worker.setProductId(id);
        worker.start();
    }
    // Waits up to 20 seconds for the first finished, missing or error signal, and returns false if
    // none came. In both cases the worker has ended on return, so its product and the files can be
    // read without racing it. Call it before the object goes out of scope.
    bool wait()
    {
        const bool reported =
            QTest::qWaitFor([this] { return finished.size() + missing.size() + errors.size() > 0; }, 20000);
        worker.quit();
        worker.wait();
        return reported;
    }
    // Text of the first error, or an empty string when there was none, so it can be printed in any
    // failed check.
    QString error() const { return errors.isEmpty() ? QString() : errors.first().first().toString(); }
};

} // namespace

TEST(ModelFolderKinds, FirstCategoryTestThatHoldsDecides)
{
    // Some categories hold several of the words, and the order of the tests picks the winner: 门窗
    // contains both 门 and 窗 and gives 窗, while 家具门 gives 家具 and not 门. A category with none of the
    // words, such as 灯具 or an empty one, is treated as 家具. The word decides the file extension and
    // the query suffix.
    struct Case
    {
        QString category, word, extension, query;
    } cases[] = {
        {QStringLiteral("门窗"), QStringLiteral("窗"), QStringLiteral(".3DS"), QStringLiteral("&ext=3ds")},
        {QStringLiteral("木门"), QStringLiteral("门"), QStringLiteral(".3DS"), QStringLiteral("&ext=3ds")},
        {QStringLiteral("实木地板"), QStringLiteral("地板"), QStringLiteral(".jpg"), QStringLiteral("&ext=jpg")},
        {QStringLiteral("家具门"), QStringLiteral("家具"), QStringLiteral(".3DS"), QStringLiteral("&ext=3ds")},
        {QStringLiteral("仿古墙地砖"), QStringLiteral("墙地砖"), QStringLiteral(".jpg"), QStringLiteral("&ext=jpg")},
        {QStringLiteral("墙纸"), QStringLiteral("墙纸"), QStringLiteral(".jpg"), QStringLiteral("&ext=jpg")},
        {QStringLiteral("灯具"), QStringLiteral("家具"), QStringLiteral(".3DS"), QStringLiteral("&ext=3ds")},
        {QString(), QStringLiteral("家具"), QStringLiteral(".3DS"), QStringLiteral("&ext=3ds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        const ModelFolder::Kind kind = ModelFolder::kindOf(c.category);
        EXPECT_EQ(kind.word, c.word);
        EXPECT_EQ(kind.extension, c.extension);
        EXPECT_EQ(kind.query, c.query);
    }
}

TEST(ModelFolderNames, NumbersFromTheNetworkAreDigitsOnly)
{
    // Leading zeros are allowed, as the number is checked as text.
    for (const char* good : {"1", "1234567", "000123"})
        EXPECT_TRUE(ModelFolder::isProductNumber(QString::fromLatin1(good))) << good;
    // The list includes full-width digits, which count as digits in Unicode but are refused here;
    // they need fromUtf8 because Latin-1 cannot hold them. The last entry has digits only and
    // fails for its length of 19.
    for (const char* bad : {"", "../1234567", "12/34", "1234567 ", "-12", "１２３", "1234567890123456789"})
        EXPECT_FALSE(ModelFolder::isProductNumber(QString::fromUtf8(bad))) << bad;

    // Folder names follow a different rule: the text must give a number from 1 to 2147483647, the
    // largest 32-bit signed integer. So 0 and 2147483648 fail, while 0012 passes as 12.
    for (const char* good : {"1", "2147483647", "0012"})
        EXPECT_TRUE(ModelFolder::isProductFolderName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"0", "abc", "2147483648", "12a", ""})
        EXPECT_FALSE(ModelFolder::isProductFolderName(QString::fromLatin1(bad))) << bad;
}

using ModelFolderTest = WorkerFixture;

TEST_F(ModelFolderTest, PackageIsInstalledWholeOrNotAtAll)
{
    QByteArray noise1(1000, '\0'), noise2(4000, '\0');
    // A fixed seed gives the same bytes on every run, so the damaged spot below stays the same.
    QRandomGenerator random(3);
    for (char& b : noise1)
        b = char(random.bounded(256));
    for (char& b : noise2)
        b = char(random.bounded(256));
    const QString dest = modelDir + QStringLiteral("6000001");
    QDir().mkpath(dest);
    // An older file under the same name as a package entry shows whether a failed installation
    // touched the folder.
    write(dest + QStringLiteral("/first.txt"), "old");

    // The second entry's data is damaged: the first entry must not replace the old file either.
    QByteArray damaged = zip({{QStringLiteral("first.txt"), noise1}, {QStringLiteral("second.bin"), noise2}});
    // Random bytes hardly compress, so the 1000 bytes of the first entry end well before offset
    // 3000, which falls inside the 4000 bytes of second.bin. XOR with a non-zero value is certain
    // to change the byte.
    damaged[3000] = char(damaged[3000] ^ 0x5a);
    write(work.filePath(QStringLiteral("damaged.zip")), damaged);
    // installPackage returns an error text, and an empty string means success; the checks on
    // isEmpty() rely on this.
    EXPECT_FALSE(ModelFolder::installPackage(work.filePath(QStringLiteral("damaged.zip")), dest).isEmpty());
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("first.txt")});
    EXPECT_EQ(read(dest + QStringLiteral("/first.txt")), QByteArray("old"));

    // A link already in the destination is never written through.
    const QString outside = work.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("/link")));
    write(work.filePath(QStringLiteral("linked.zip")),
          zip({{QStringLiteral("link/evil.txt"), QByteArray("x")}, {QStringLiteral("first.txt"), noise1}}));
    QString found;
    // An error comes back for the entry below the link, yet first.txt ends up with the new bytes.
    // Unlike the damaged package, this failure does not leave the destination unchanged, so
    // callers cannot conclude that from the error alone.
    EXPECT_FALSE(ModelFolder::installPackage(work.filePath(QStringLiteral("linked.zip")), dest,
                                             QStringLiteral(".txt"), &found).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/evil.txt")));
    EXPECT_EQ(read(dest + QStringLiteral("/first.txt")), noise1);
    // The entry matching .txt is reported with its path inside the package, even though it was not
    // written to the destination.
    EXPECT_EQ(found, QStringLiteral("link/evil.txt"));

    // Not a zip at all.
    write(work.filePath(QStringLiteral("noise.zip")), noise2);
    EXPECT_FALSE(ModelFolder::installPackage(work.filePath(QStringLiteral("noise.zip")), dest).isEmpty());
    // Hidden entries are included so that a leftover staging folder would show up. The link itself
    // must also still be there.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("first.txt"), QStringLiteral("link")}));
}

// The program names its model folder relative to the working folder ("./model/<number>"):
// a package installed there lands in that folder, not in a copy of the relative path below it.
TEST_F(ModelFolderTest, APackageForAFolderNamedRelativelyLandsInThatFolder)
{
    const QString absolute = modelDir + QStringLiteral("3100001");
    // Derived from the current working folder, so the test works from wherever it is started.
    const QString relative = QDir::current().relativeFilePath(absolute);
    // relativeFilePath can return an absolute path, for instance across Windows drives, and the
    // test would then prove nothing.
    ASSERT_TRUE(QDir::isRelativePath(relative)) << relative.toStdString();
    ASSERT_TRUE(QDir().mkpath(relative));
    write(work.filePath(QStringLiteral("tile.zip")),
          zip({{QStringLiteral("3100001.jpg"), QByteArray("picture")}, {QStringLiteral("maps/bump.png"), QByteArray("bump")}}));

    EXPECT_EQ(ModelFolder::installPackage(work.filePath(QStringLiteral("tile.zip")), relative, QStringLiteral(".jpg")),
              QString());
    // Read through the absolute name, so files placed under a nested copy of the relative path
    // would not be found.
    EXPECT_EQ(read(absolute + QStringLiteral("/3100001.jpg")), QByteArray("picture"));
    EXPECT_EQ(read(absolute + QStringLiteral("/maps/bump.png")), QByteArray("bump"));
    // Nothing else below the folder: no staging folder, no nested copy of the path.
    EXPECT_EQ(filesBelow(absolute), (QStringList{QStringLiteral("3100001.jpg"), QStringLiteral("maps/bump.png")}));
    // The file list cannot show empty folders, so the direct entries are compared as well.
    EXPECT_EQ(QDir(absolute).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("3100001.jpg"), QStringLiteral("maps")}));
}

using DownloadControlTest = WorkerFixture;

TEST_F(DownloadControlTest, ModelPackageIsUnpackedAndItsModelPutInPlace)
{
    const QString id = QStringLiteral("3000001");
    // The model sits in a subfolder under another name and with a lower-case extension. It must
    // still be recognised and end up as 3000001.3DS.
    serveProduct(id, description(id, QStringLiteral("客厅家具")),
                 zip({{QStringLiteral("sofa/Sofa.3ds"), QByteArray(3000, 'm')},
                      {QStringLiteral("sofa/maps/wood.jpg"), QByteArray(500, 'w')},
                      {QStringLiteral("readme.txt"), QByteArray("hi")}}));
    // The list is global and may hold records from other tests; emptying it makes the count of one
    // below exact.
    g_modelInfoList.clear();
    const std::size_t recordsBefore = 0;

    {
        ProductRun run(modelDir, id);
        ASSERT_TRUE(run.wait());
        ASSERT_EQ(run.finished.size(), 1) << run.error().toStdString();
        const QString folderPath = modelDir + id;
        // The signal carries the kind word found in the category, so 客厅家具 arrives as 家具. The
        // second argument is the path of the model file.
        EXPECT_EQ(run.finished.first().at(0).toString(), QStringLiteral("家具"));
        EXPECT_EQ(run.finished.first().at(1).toString(), folderPath + QLatin1Char('/') + id + QStringLiteral(".3DS"));
        EXPECT_EQ(read(folderPath + QLatin1Char('/') + id + QStringLiteral(".3DS")), QByteArray(3000, 'm'));
        // The model renamed, every other file moved to the top, the emptied folders gone, the package kept.
        EXPECT_EQ(filesBelow(folderPath), (QStringList{id + QStringLiteral(".3DS"), id + QStringLiteral(".json"),
                                                       id + QStringLiteral(".zip"), QStringLiteral("readme.txt"),
                                                       QStringLiteral("wood.jpg")}));
        EXPECT_FALSE(QFileInfo::exists(folderPath + QStringLiteral("/sofa")));

        const MaterialInfo& info = run.worker.product();
        EXPECT_EQ(info.id, id);
        EXPECT_EQ(info.customcode, QStringLiteral("C-") + id);
        EXPECT_EQ(info.name, QStringLiteral("样品"));
        EXPECT_EQ(info.price, QStringLiteral("12.50"));
        // The quoted "4" becomes the number 4, the empty width becomes 0 and the unquoted 820 is
        // read as it is, so both JSON strings and JSON numbers have to be accepted.
        EXPECT_EQ(info.position, 4);
        EXPECT_EQ(info.width, 0.0);
        EXPECT_EQ(info.height, 820.0);
        // The description has no material field, so the placeholder text is filled in.
        EXPECT_EQ(info.material, QStringLiteral("待定..."));
        EXPECT_GT(run.progress.size(), 0);

        // The package travelled in ten ranged parts of the 3DS package address.
        int packageGets = 0;
        for (const auto& request : getRequests()) {
            if (request.path.contains(QStringLiteral("downloadmodelfile"))) {
                ++packageGets;
                EXPECT_TRUE(request.query.endsWith(QStringLiteral("&ext=3ds"))) << request.query.toStdString();
            }
        }
        EXPECT_EQ(packageGets, 10);
    }
    ASSERT_EQ(g_modelInfoList.size(), recordsBefore + 1);

    // Everything is now local: the product is reported with no request and no second record.
    service->clearRequests();
    // The first run has gone out of scope, so this new worker has only the files on disk and the
    // global list to go by. Requests were cleared before it started, so any entry in the log would
    // be its own.
    ProductRun again(modelDir, id);
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(again.finished.size(), 1);
    EXPECT_TRUE(service->requests().isEmpty());
    EXPECT_EQ(g_modelInfoList.size(), recordsBefore + 1);
}

TEST_F(DownloadControlTest, DescriptionPresentFetchesOnlyThePackage)
{
    const QString id = QStringLiteral("3000002");
    serveProduct(id, description(id, QStringLiteral("墙纸")), zip({{QStringLiteral("other.jpg"), QByteArray(200, 'p')}}));
    QDir().mkpath(modelDir + id);
    // Written before the worker starts. The service offers the same description, so only the
    // request log can show that it was not fetched again.
    write(modelDir + id + QLatin1Char('/') + id + QStringLiteral(".json"), description(id, QStringLiteral("墙纸")));

    ProductRun run(modelDir, id);
    ASSERT_TRUE(run.wait());
    ASSERT_EQ(run.finished.size(), 1) << run.error().toStdString();
    for (const auto& request : service->requests())
        EXPECT_FALSE(request.path.contains(QStringLiteral("ProductDetail")));
    // A texture is not renamed: the expected picture stays missing, the product is still reported.
    EXPECT_EQ(run.finished.first().at(1).toString(), modelDir + id + QLatin1Char('/') + id + QStringLiteral(".jpg"));
    EXPECT_TRUE(QFileInfo::exists(modelDir + id + QStringLiteral("/other.jpg")));
    EXPECT_FALSE(QFileInfo::exists(modelDir + id + QLatin1Char('/') + id + QStringLiteral(".jpg")));
}

TEST_F(DownloadControlTest, TileSizesComeFromTheProductSizeTextAndEnterTheTileList)
{
    // Each part of the size text is judged separately: 600*300 gives 600 and 300, while in
    // 20000*300 the first part is refused and becomes 0 and the second stays 300. The last row has
    // the same kind word but a longer category name, and it gets neither sizes nor a line in the
    // list.
    struct Case
    {
        const char* id;
        const char* category;
        const char* spec;
        bool listed;
        double length, width;
    } cases[] = {
        {"3000011", "墙地砖", "600*300", true, 600, 300},
        {"3000012", "墙地砖", "20000*300", true, 0, 300},
        {"3000013", "仿古墙地砖", "600*300", false, 0, 0},
    };
    QStringList expectedLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        // No package on the service: the product is missing, yet a tile is listed.
        serveProduct(id,
                     description(id, QString::fromUtf8(c.category),
                                 QStringLiteral(",\"spec\":\"%1\"").arg(QString::fromLatin1(c.spec))),
                     QByteArray());
        ProductRun run(modelDir, id);
        ASSERT_TRUE(run.wait());
        // The missing package is reported only after the description was read, so the product
        // fields below are filled all the same.
        EXPECT_EQ(run.missing.size(), 1) << run.error().toStdString();
        EXPECT_EQ(run.worker.product().length, c.length);
        EXPECT_EQ(run.worker.product().width, c.width);
        EXPECT_EQ(run.worker.kind(), QStringLiteral("墙地砖"));
        // The first row gives a line ending in 3000011/3000011.jpg 600 300, and the second ends in
        // 0 300. The picture path is listed although no picture was downloaded.
        if (c.listed)
            expectedLines.append(QStringLiteral("%1%2/%2.jpg %3 %4").arg(modelDir, id).arg(c.length).arg(c.width));
    }
    // Read once after all runs, so it also checks that each run adds its line after the earlier
    // ones and does not replace them.
    const QString list = QString::fromUtf8(read(modelDir + QStringLiteral("title.txt")));
    EXPECT_EQ(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedLines);
}

TEST_F(DownloadControlTest, LyingServiceGivesAnErrorAndLeavesNoBrokenFiles)
{
    // Each row breaks one thing and keeps the rest valid, so the expected message can only come
    // from that fault.
    struct Case
    {
        const char* name;
        const char* id;
        QByteArray description;
        QByteArray package;
        bool dropBodies;
        const char* message;
    };
    const QByteArray good = zip({{QStringLiteral("a.3DS"), QByteArray(4000, 'x')}});
    const Case cases[] = {
        {"description is not JSON", "3000021", QByteArray("{\"name\": \"broken"), good, false, "产品说明文件无效"},
        {"package is not a zip", "3000022", description("3000022", QStringLiteral("家具")), QByteArray(5000, 'z'),
         false, "文件包已损坏"},
        {"bodies cut short", "3000023", description("3000023", QStringLiteral("家具")), good, true, "下载失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.id);
        serveProduct(id, c.description, c.package);
        CatalogueService::Faults faults;
        // Set anew for each row, so the setting of one case does not carry over into the next.
        faults.dropBodies = c.dropBodies;
        service->setFaults(faults);

        ProductRun run(modelDir, id);
        ASSERT_TRUE(run.wait());
        EXPECT_EQ(run.finished.size(), 0);
        ASSERT_EQ(run.errors.size(), 1);
        // Only a part of the message is compared, so the worker may add details around it.
        EXPECT_TRUE(run.error().contains(QString::fromUtf8(c.message))) << run.error().toStdString();
        // Neither a broken description nor a broken package nor half an extraction stays.
        for (const QString& file : filesBelow(modelDir + id)) {
            EXPECT_FALSE(file.endsWith(QStringLiteral(".zip"))) << file.toStdString();
            EXPECT_FALSE(file.contains(QStringLiteral(".unpack"))) << file.toStdString();
            // Only the unreadable description has to be gone; this test makes no demand on the
            // valid ones in the other rows.
            if (c.description.startsWith("{\"name\": \"broken")) {
                EXPECT_FALSE(file.endsWith(QStringLiteral(".json"))) << file.toStdString();
            }
        }
    }
}

// A refused package (beyond a limit, damaged, nothing usable in it) leaves nothing of the
// download behind: no product folder when the download made it (not its description, not the
// package, not half an extraction), and a folder that was there before (with its description and
// the user's own file) exactly as it was. The drop is a failed download with the reason.
TEST_F(DownloadControlTest, ARefusedPackageLeavesNothingAndAFolderThatWasThereStaysAsItWas)
{
    // Every run gets its own number, so no run finds the folder or description of an earlier one.
    int next = 3000041;
    for (const RefusedPackage& package : refusedPackages()) {
        for (const bool folderWasThere : {false, true}) {
            SCOPED_TRACE(std::string(package.what) + (folderWasThere ? ", folder there" : ", new product"));
            const QString id = QString::number(next++);
            const QString folder = modelDir + id;
            // The description is served in both variants, so the package is the only thing that
            // can be refused.
            serveProduct(id, description(id, QStringLiteral("家具")), package.bytes);
            QStringList before;
            if (folderWasThere) {
                QDir().mkpath(folder);
                write(folder + QStringLiteral("/mine.txt"), "the user's");
                write(folder + QLatin1Char('/') + id + QStringLiteral(".json"), description(id, QStringLiteral("家具")));
                // Taken after both files are written and before the worker starts, so it is the
                // exact state that must come back.
                before = filesBelow(folder);
            }

            ProductRun run(modelDir, id);
            ASSERT_TRUE(run.wait());
            EXPECT_EQ(run.finished.size(), 0);
            // Compared in full, unlike the partial match in the previous test: the reason for the
            // refusal must arrive unchanged.
            EXPECT_EQ(run.error(), package.message);
            if (folderWasThere) {
                EXPECT_EQ(filesBelow(folder), before);
                EXPECT_EQ(read(folder + QStringLiteral("/mine.txt")), QByteArray("the user's"));
            } else {
                EXPECT_FALSE(QFileInfo::exists(folder)) << filesBelow(folder).join(QLatin1Char(' ')).toStdString();
            }
            // No staging folder beside the products either.
            for (const QString& name : QDir(modelDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                EXPECT_FALSE(name.contains(QStringLiteral("unpack"))) << name.toStdString();
        }
    }
}

TEST_F(DownloadControlTest, ProductMissingOrNumberInvalidCreatesNothing)
{
    {
        // Nothing was registered for this number, so the worker reports it as missing, which is a
        // different signal from an error.
        ProductRun run(modelDir, QStringLiteral("3999999"));
        ASSERT_TRUE(run.wait());
        EXPECT_EQ(run.missing.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("3999999")));
    }
    {
        ProductRun run(modelDir, QStringLiteral("../../escape"));
        ASSERT_TRUE(run.wait());
        // A number that is not digits only is an error and not a missing product, as it could
        // otherwise lead out of the model folder.
        EXPECT_EQ(run.errors.size(), 1);
        EXPECT_TRUE(service->requests().size() <= 2);   // only the missing product's probe
        // Listed after both runs, so it covers the missing product as well as the invalid number.
        EXPECT_EQ(QDir(modelDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
        EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("escape"))));
    }
}

TEST_F(DownloadControlTest, CancellingRemovesTheProductFolder)
{
    const QString id = QStringLiteral("3000031");
    serveProduct(id, description(id, QStringLiteral("家具")), zip({{QStringLiteral("a.3DS"), QByteArray(9000, 'x')}}));
    CatalogueService::Faults faults;
    // Every answer held (ten minutes): the download is under way when it is cancelled.
    faults.getDelayMs = 600000;
    service->setFaults(faults);

    DownloadControl worker;
    ThreadSignalSpy finished(&worker, &DownloadControl::FileDownloadFinished);
    worker.setModelDir(modelDir);
    worker.setProductId(id);
    worker.start();
    // The folder appears while the answers are still held back, so its existence is the sign that
    // the worker has begun and that there is something to remove.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(modelDir + id); }, 60000));
    worker.cancelDownload(QFileInfo(modelDir + id));
    // The folder is checked only once the worker has ended, since a running one could still write
    // to it. The limit of one minute is far below the ten-minute delay, so the worker must break
    // off the pending request and not wait for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worker.isFinished(); }, 60000));
    EXPECT_FALSE(QFileInfo::exists(modelDir + id));
    EXPECT_EQ(finished.size(), 0);

    // A path outside the model folder is never removed.
    DownloadControl idle;
    // This worker is never started, so cancelDownload has to judge the path by the model folder
    // alone.
    idle.setModelDir(modelDir);
    const QString outside = work.filePath(QStringLiteral("keep.txt"));
    write(outside, "keep");
    idle.cancelDownload(QFileInfo(outside));
    EXPECT_TRUE(QFileInfo::exists(outside));
}
