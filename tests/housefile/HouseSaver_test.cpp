// Saving the house document into a file, and saves that fail: a size limit, a full file
// system, a read-only folder, a missing folder. Each failure must leave the file that was
// there byte for byte as it was, and no temporary file beside it.
//
// The limits are real: a file-size limit (RLIMIT_FSIZE) and, where the system lets a process
// have mounts of its own, a small tmpfs and a read-only bind mount, each made in a child
// process in a mount namespace of its own (permission bits do not stop root).
#include "housefile/HouseSaver.h"

#include "housefile/HouseFileFixtures.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <tinyxml2.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace housefixtures;

namespace {

constexpr int kCannotMount = 77;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What a child process reports: "key=value" lines.
struct ChildReport
{
    int exitCode = -1;
    QMap<QString, QString> values;
};

// Runs body in a child process; body returns its report lines. Exit code kCannotMount means
// the child could not set up its mounts.
ChildReport runInChild(const std::function<QByteArray()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const QByteArray report = body();
        const ssize_t written = write(fds[1], report.constData(), size_t(report.size()));
        (void)written;
        close(fds[1]);
        // No exit handlers: the parent owns everything the child inherited.
        _exit(report.startsWith("cannot-mount") ? kCannotMount : 0);
    }
    close(fds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, int(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildReport report;
    report.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (const QByteArray& line : text.split('\n')) {
        const int eq = int(line.indexOf('='));
        if (eq > 0)
            report.values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return report;
}

// Files of folder other than the ones named.
QStringList strayFiles(const QString& folder, const QStringList& expected)
{
    QStringList stray;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!expected.contains(name))
            stray << name;
    return stray;
}

class HouseSaverTest : public HouseFileTest
{
protected:
    // A row of walls: a file of some kilobytes.
    void buildHouse(int walls)
    {
        DocumentLock lock;
        for (int i = 0; i < walls; ++i)
            house->walls.append(newWall(400 * i, 0, 400 * i + 400, 0));
    }

    // The previous design's file in folder.
    QString previousFile(const QString& folder)
    {
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/design.xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previousBytes);
        return path;
    }

    // The lines a child reports after a save that should fail and one that should then work.
    static QByteArray saveReport(const QString& target, const QByteArray& before, const QString& retryPath,
                                 const std::function<void()>& lift)
    {
        QString error;
        const bool saved = HouseSaver::writeAtomically(target, HouseSaver::houseBytes(), &error);
        QByteArray out = "saved=" + QByteArray::number(saved) + "\nerror=" + error.toUtf8() +
                         "\nidentical=" + QByteArray::number(readAll(target) == before) + "\nstray=" +
                         strayFiles(QFileInfo(target).path(), {QStringLiteral("design.xml"), QStringLiteral("filler")})
                             .join(QLatin1Char(','))
                             .toUtf8() + "\n";
        lift();
        const bool retried = HouseSaver::writeAtomically(retryPath, HouseSaver::houseBytes(), &error);
        out += "retry=" + QByteArray::number(retried) + "\n";
        return out;
    }

    void expectFailedSaveKeptTheFile(const ChildReport& report)
    {
        EXPECT_EQ(report.exitCode, 0);
        EXPECT_EQ(report.values.value(QStringLiteral("saved")), QStringLiteral("0"));
        EXPECT_FALSE(report.values.value(QStringLiteral("error")).isEmpty());
        EXPECT_EQ(report.values.value(QStringLiteral("identical")), QStringLiteral("1"));
        EXPECT_EQ(report.values.value(QStringLiteral("stray")), QString());
        // The same save works once the limit is gone: the limit made it fail.
        EXPECT_EQ(report.values.value(QStringLiteral("retry")), QStringLiteral("1"));
    }

    const QByteArray previousBytes = QByteArray("<?xml version=\"1.0\"?>\n<TessalyProject><Wall/></TessalyProject>\n");
};

} // namespace

TEST_F(HouseSaverTest, AnEmptyHouseIsTheRootAndAViewCentreAtTheOrigin)
{
    const QString path = dir.filePath(QStringLiteral("empty.xml"));
    ASSERT_TRUE(HouseSaver::save(path));
    tinyxml2::XMLDocument doc;
    QString error;
    ASSERT_TRUE(HouseXml::loadDocument(path, doc, &error)) << error.toStdString();
    const tinyxml2::XMLElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "TessalyProject");
    const tinyxml2::XMLElement* only = root->FirstChildElement();
    ASSERT_NE(only, nullptr);
    EXPECT_STREQ(only->Name(), "ViewCenter");
    EXPECT_EQ(only->NextSiblingElement(), nullptr);
    EXPECT_STREQ(only->Attribute("viewCenterX"), "0");
    EXPECT_STREQ(only->Attribute("viewCenterY"), "0");
}

TEST_F(HouseSaverTest, ASaveReplacesTheFileWithTheWallsAndViewCentre)
{
    buildHouse(3);
    const QString path = previousFile(dir.filePath(QStringLiteral("ok")));
    QString error;
    ASSERT_TRUE(HouseSaver::writeAtomically(path, HouseSaver::houseBytes(), &error)) << error.toStdString();
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(HouseXml::loadDocument(path, doc, &error)) << error.toStdString();
    int walls = 0;
    for (auto* w = doc.RootElement()->FirstChildElement("Wall"); w; w = w->NextSiblingElement("Wall"))
        ++walls;
    EXPECT_EQ(walls, 3);
    const auto* centre = doc.RootElement()->FirstChildElement("ViewCenter");
    ASSERT_NE(centre, nullptr);
    EXPECT_STREQ(centre->Attribute("viewCenterX"), "600");
    EXPECT_EQ(strayFiles(dir.filePath(QStringLiteral("ok")), {QStringLiteral("design.xml")}), QStringList());
}

TEST_F(HouseSaverTest, AFileSizeLimitFailsTheSaveAndKeepsThePreviousFile)
{
    buildHouse(20);
    const qint64 limit = 1024;
    ASSERT_GT(HouseSaver::houseBytes().size(), limit * 4);
    ASSERT_LT(previousBytes.size(), limit);
    const QString path = previousFile(dir.filePath(QStringLiteral("limited")));
    const QString retry = dir.filePath(QStringLiteral("retry.xml"));
    const ChildReport report = runInChild([&] {
        // Writes beyond the limit fail with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{};
        getrlimit(RLIMIT_FSIZE, &rl);
        const rlimit original = rl;
        rl.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &rl);
        return saveReport(path, previousBytes, retry, [&] { setrlimit(RLIMIT_FSIZE, &original); });
    });
    expectFailedSaveKeptTheFile(report);
    EXPECT_EQ(readAll(path), previousBytes);
    EXPECT_EQ(readAll(retry), HouseSaver::houseBytes());
}

TEST_F(HouseSaverTest, AFullFileSystemFailsTheSaveAndKeepsThePreviousFile)
{
    buildHouse(40);
    const QString folder = dir.filePath(QStringLiteral("full"));
    QDir().mkpath(folder);
    const QByteArray bytes = previousBytes;
    const ChildReport report = runInChild([&]() -> QByteArray {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
            return "cannot-mount\n";
        const QString path = folder + QStringLiteral("/design.xml");
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return "setup=0\n";
        }
        // Fill what is left of the file system.
        const QString filler = folder + QStringLiteral("/filler");
        const int fd = ::open(filler.toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0644);
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(fd);
        return saveReport(path, bytes, folder + QStringLiteral("/retry.xml"), [&] { QFile::remove(filler); });
    });
    if (report.exitCode == kCannotMount)
        GTEST_SKIP() << "this system gives a process no mounts of its own";
    expectFailedSaveKeptTheFile(report);
}

TEST_F(HouseSaverTest, AReadOnlyFolderFailsTheSaveAndKeepsThePreviousFile)
{
    buildHouse(5);
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    const QString path = previousFile(folder);
    const QByteArray folderName = folder.toLocal8Bit();
    const ChildReport report = runInChild([&]() -> QByteArray {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folderName.constData(), folderName.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folderName.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return "cannot-mount\n";
        return saveReport(path, previousBytes, folder + QStringLiteral("/retry.xml"), [&] {
            mount(nullptr, folderName.constData(), nullptr, MS_REMOUNT | MS_BIND, nullptr);
        });
    });
    if (report.exitCode == kCannotMount)
        GTEST_SKIP() << "this system gives a process no mounts of its own";
    expectFailedSaveKeptTheFile(report);
    // Seen from outside the child's mounts too.
    EXPECT_EQ(readAll(path), previousBytes);
}

TEST_F(HouseSaverTest, AMissingFolderOrAFileInPlaceOfTheFolderFailsWithoutCreatingAnything)
{
    buildHouse(2);
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    for (const QString& path : {dir.filePath(QStringLiteral("none/design.xml")), plainFile + QStringLiteral("/design.xml"),
                                QString(), QStringLiteral("  ")}) {
        QString error;
        EXPECT_FALSE(HouseSaver::writeAtomically(path, HouseSaver::houseBytes(), &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
    EXPECT_EQ(readAll(plainFile), QByteArray("not a folder"));
}

// Saving honours the bounds that opening does: a house beyond them is not written (the file
// stays), and the largest house within them is written and opens again.
TEST_F(HouseSaverTest, AHouseBeyondTheBoundsIsNotSavedAndOneWithinOpensAgain)
{
    // Furniture is the cheapest kind to make in numbers; every kind is counted the same way.
    {
        DocumentLock lock;
        for (long long i = 0; i <= HouseLimits::maxFurniture; ++i) {
            auto* piece = new CFurniture;
            piece->x = double(i % 1000);
            house->furniture.append(piece);
        }
    }
    const QString path = previousFile(dir.filePath(QStringLiteral("bounds")));
    QString error;
    QString refusal;
    EXPECT_FALSE(HouseSaver::save(path, &error, &refusal));
    EXPECT_EQ(refusal, HouseLimits::refusal({0, 0, HouseLimits::maxFurniture + 1, 0}));
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(readAll(path), previousBytes);
    EXPECT_EQ(strayFiles(dir.filePath(QStringLiteral("bounds")), {QStringLiteral("design.xml")}), QStringList());

    {
        DocumentLock lock;
        delete house->furniture.takeLast();
    }
    ASSERT_TRUE(HouseSaver::save(path, &error, &refusal)) << error.toStdString();
    EXPECT_TRUE(refusal.isEmpty());
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(HouseXml::loadDocument(path, doc, &error)) << error.toStdString();
    EXPECT_TRUE(HouseFileReader::checkAll(doc.RootElement(), &error)) << error.toStdString();
    EXPECT_EQ(HouseLimits::count(doc.RootElement()).furniture, HouseLimits::maxFurniture);
}

// The size bound is checked on the composed file: a house within the counts whose file would
// be too large (long model paths) is refused with the size message.
TEST_F(HouseSaverTest, TheFileSizeBoundIsCheckedOnWhatWouldBeWritten)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = initHouseDocument(&doc);
    const QByteArray longPath(64 * 1024, 'p');
    const int pieces = int(HouseLimits::maxFileBytes / longPath.size()) + 1;
    for (int i = 0; i < pieces; ++i) {
        tinyxml2::XMLElement* piece = doc.NewElement("Furniture");
        tinyxml2::XMLElement* file = doc.NewElement("filePath");
        file->SetText(longPath.constData());
        piece->InsertEndChild(file);
        root->InsertEndChild(piece);
    }
    const QByteArray bytes = HouseXml::printDocument(doc);
    ASSERT_GT(bytes.size(), HouseLimits::maxFileBytes);
    EXPECT_EQ(HouseSaver::limitRefusal(doc, bytes), HouseLimits::fileRefusal(bytes.size()));
    root->DeleteChild(root->LastChildElement());
    root->DeleteChild(root->LastChildElement());
    const QByteArray within = HouseXml::printDocument(doc);
    ASSERT_LE(within.size(), HouseLimits::maxFileBytes);
    EXPECT_EQ(HouseSaver::limitRefusal(doc, within), QString());
}
