// The house-template download against the local catalogue service, into a temporary template folder.
#include "WorkerFixture.h"

#include "catalogue/HouseTmplDownload.h"
#include "catalogue/ZipExtract.h"
#include "support/ThreadSignalSpy.h"

#include <QTest>

using HouseTmplDownloadTest = WorkerFixture;

namespace {

// Constructing it starts the download, and wait() ends it on the first of the three outcomes:
// success, template not there, or error. The spies are declared after the worker because members
// are built in that order and each connects to it.
struct TemplateRun
{
    HouseTmplDownload worker;
    ThreadSignalSpy succeeded{&worker, &HouseTmplDownload::DownloadSucceedHouseTmp};
    ThreadSignalSpy missing{&worker, &HouseTmplDownload::HouseTmplNotExist};
    ThreadSignalSpy errors{&worker, &HouseTmplDownload::DownloadError};

    TemplateRun(const QString& dir, const QString& id)
    {
        // Folder and id are set before start(), so the worker thread finds them in place when it
        // begins.
        worker.setTemplateDir(dir);
        worker.setTemplateId(id);
        worker.start();
    }
    bool wait()
    {
        const bool done =
            QTest::qWaitFor([this] { return succeeded.size() + missing.size() + errors.size() > 0; }, 20000);
        // quit() has to come before wait(), which blocks until the thread ends. This also runs
        // after a time-out, so the worker is not destroyed while its thread still runs.
        worker.quit();
        worker.wait();
        return done;
    }
};

} // namespace

TEST_F(HouseTmplDownloadTest, TemplateIsUnpackedIntoItsOwnFolderAndItsHouseFileNamed)
{
    // The paths below are made by plain joining, so the folder name needs its closing slash.
    const QString dir = work.filePath(QStringLiteral("HouseTmpl")) + QLatin1Char('/');
    QDir().mkpath(dir);
    // A plan the user saved under the same name as a template's file is left alone.
    write(dir + QStringLiteral("house.xml"), "<mine/>");
    serveTemplate(QStringLiteral("120"), zip({{QStringLiteral("plan.jpg"), QByteArray(400, 'p')},
                                              {QStringLiteral("rooms/house.xml"), QByteArray("<TessalyProject/>")}}));

    TemplateRun run(dir, QStringLiteral("120"));
    EXPECT_EQ(run.worker.address(),
              service->baseUrl() + QStringLiteral("/download/downloadroommodelfile.aspx?id=120&ext=xml"));
    ASSERT_TRUE(run.wait());
    ASSERT_EQ(run.succeeded.size(), 1);
    // The reported name is relative to the template folder and begins with the id: 120, then the
    // path inside the package.
    EXPECT_EQ(run.succeeded.first().first().toString(), QStringLiteral("120/rooms/house.xml"));
    EXPECT_EQ(read(dir + QStringLiteral("120/rooms/house.xml")), QByteArray("<TessalyProject/>"));
    EXPECT_EQ(read(dir + QStringLiteral("house.xml")), QByteArray("<mine/>"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("test.zip")));
    ASSERT_EQ(getRequests().size(), 1);
    EXPECT_EQ(getRequests().first().query, QStringLiteral("id=120&ext=xml"));
}

TEST_F(HouseTmplDownloadTest, MissingBrokenOrEmptyTemplatesEndWithoutAFile)
{
    const QString dir = work.filePath(QStringLiteral("HouseTmpl")) + QLatin1Char('/');
    serveTemplate(QStringLiteral("121"), QByteArray(3000, 'q'));                                 // not a zip
    serveTemplate(QStringLiteral("122"), zip({{QStringLiteral("a.jpg"), QByteArray(50, 'a')}}));  // no house file
    // A house file with far more data than the package's size.
    serveTemplate(QStringLiteral("123"), zip({{QStringLiteral("h.xml"), QByteArray(20 * 1024 * 1024, ' ')}}));
    // More entries than a package may hold.
    Entries many{{QStringLiteral("h.xml"), QByteArray("<TessalyProject/>")}};
    // Added to the h.xml entry already there, this makes kMaxPackageEntries + 1, the smallest
    // number over the limit.
    for (quint64 i = 0; i < kMaxPackageEntries; ++i)
        many.append({QStringLiteral("p/%1.jpg").arg(i), QByteArray("x")});
    serveTemplate(QStringLiteral("124"), zip(many));
    struct Case
    {
        const char* id;
        // Only a template the service lacks, here 999, counts as missing. The other five each
        // report one error whose text contains the message.
        bool missing;
        const char* message;
    } cases[] = {{"999", true, ""},
                 {"121", false, "损坏"},
                 {"122", false, "没有户型文件"},
                 {"../1", false, "无效"},
                 {"123", false, "过大"},
                 {"124", false, "过多"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TemplateRun run(dir, QString::fromLatin1(c.id));
        ASSERT_TRUE(run.wait());
        EXPECT_EQ(run.succeeded.size(), 0);
        EXPECT_EQ(run.missing.size(), c.missing ? 1 : 0);
        if (!c.missing) {
            ASSERT_EQ(run.errors.size(), 1);
            EXPECT_TRUE(run.errors.first().first().toString().contains(QString::fromUtf8(c.message)));
        }
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("test.zip")));
    }
    // The refused packages left nothing of themselves: not even their folders.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("123")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("124")));
    // Hidden entries are listed as well, so a leftover folder whose name starts with a dot would
    // also be found.
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.contains(QStringLiteral("unpack"))) << name.toStdString();
    // The id "../1" joined to the folder would lead to "1" beside it, so nothing may appear there.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("1"))));
}
