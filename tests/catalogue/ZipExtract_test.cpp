// Unpacking of packages: paths, dates, names, hostile entries and damaged archives.
#include "catalogue/ZipExtract.h"

#include "ZipWriter.h"
#include "platform/RunCompletion.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

namespace {

// The ZIP date field counts seconds in steps of two and stores local time without a zone, so an
// even second in Qt::LocalTime comes back exactly and lastModified() can be compared for equality.
const QDateTime kDate(QDate(2012, 5, 15), QTime(10, 30, 0), Qt::LocalTime);

// The name is kept as the raw bytes that go into the archive, so a test decides the encoding and
// can write names that no ordinary packing tool would produce.
struct Entry
{
    QByteArray rawName;
    QByteArray data;
    // General purpose flags of the entry; 0x800 is the bit by which the ZIP format marks a name as
    // UTF-8.
    unsigned long flag = 0;
};

// Writes the entries in list order, which the tests on order and on damage rely on. The checks are
// EXPECT because gtest's ASSERT macros need a function returning void; a failed write therefore
// marks the test as failed but lets it go on.
QString makeZip(const QString& path, const QList<Entry>& entries)
{
    ZipWriter zip;
    EXPECT_TRUE(zip.open(path));
    for (const Entry& e : entries)
        EXPECT_TRUE(zip.addRaw(e.rawName, e.data, kDate, e.flag));
    EXPECT_TRUE(zip.close());
    return path;
}

// An unreadable or missing file gives the same empty array as an empty one, so only a comparison
// with non-empty content also proves that the file exists.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists folders as well as files, hidden ones included, so that a stray folder shows up too.
// QDirIterator promises no order, hence the sort before lists are compared.
QStringList allFiles(const QString& root)
{
    QStringList list;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        list.append(QDir(root).relativeFilePath(it.next()));
    list.sort();
    return list;
}

// Collects the messages of Qt's message handler while alive; optionally also appends
// them to "debug.log" in whatever folder is current, as the program's handler does.
class MessageCapture
{
public:
    // The members are set before the handler is installed, because a message may arrive from
    // another thread at once and the handler drops it while current is null. Only one capture may
    // live at a time: the destructor clears current and does not bring back an outer capture.
    explicit MessageCapture(bool toDebugLog = false)
    {
        current = this;
        writeLog = toDebugLog;
        previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    // The earlier handler goes back before current is cleared, so messages logged after that point
    // reach it and are not dropped here.
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // Messages can come from whichever thread logs, so the list is copied under the lock; the
    // mutex is mutable for the sake of this const method.
    QStringList messages() const
    {
        QMutexLocker lock(&mutex);
        return lines;
    }

private:
    // Qt takes a plain function pointer, so the handler is static and finds its object through
    // current. It does not pass messages on to the previous handler.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (!current)
            return;
        QMutexLocker lock(&current->mutex);
        current->lines.append(message);
        if (current->writeLog) {
            // The relative name is resolved anew for each message. If the working folder changed
            // during an extraction, the lines logged meanwhile would land in a debug.log
            // elsewhere, which the working folder test looks for.
            QFile log(QStringLiteral("debug.log"));
            if (log.open(QIODevice::Append))
                log.write((message + QLatin1Char('\n')).toUtf8());
        }
    }
    static inline MessageCapture* current = nullptr;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList lines;
    bool writeLog = false;
};

class ZipExtractTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
    // destination folder.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        dest = temp.filePath(QStringLiteral("dest"));
        ASSERT_TRUE(QDir().mkpath(dest));
    }
    // The archive lies beside dest and not in it, so a listing of dest shows only what was
    // unpacked.
    QString zipPath(const QString& name = QStringLiteral("package.zip")) const { return temp.filePath(name); }

    QTemporaryDir temp;
    QString dest;
};

} // namespace

TEST_F(ZipExtractTest, NestedFileWithoutFolderEntriesCreatesItsFoldersAndKeepsTheArchiveDate)
{
    // The only entry is the file itself; model and model/parts exist nowhere in the archive except
    // as parts of its name. The extracted list names the file alone, not the folders made for it.
    makeZip(zipPath(), {{"model/parts/chair.3DS", "chair data"}});
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/model")).isDir());
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/model/parts")).isDir());
    const QString file = dest + QStringLiteral("/model/parts/chair.3DS");
    EXPECT_EQ(read(file), QByteArray("chair data"));
    EXPECT_EQ(QFileInfo(file).lastModified(), kDate);
    EXPECT_EQ(result.extracted, QStringList{QStringLiteral("model/parts/chair.3DS")});
}

TEST_F(ZipExtractTest, EntriesLeadingOutsideAreSkippedAndLaterEntriesStillExtracted)
{
    // An absolute name that would land in a fresh folder of the temporary directory.
    const QString outside = temp.filePath(QStringLiteral("outside"));
    // The file system encoding of the real temporary path makes this a name that could actually be
    // written to if it were taken as absolute.
    const QByteArray absolute = QFile::encodeName(outside + QStringLiteral("/abs.txt"));
    makeZip(zipPath(), {{"first.txt", "1"},
                        {"../x", "escape"},
                        {absolute, "escape"},
                        {"C:\\x", "escape"},
                        {"c:/y", "escape"},
                        {"a/../../b", "escape"},
                        {"..\\win", "escape"},
                        {"sub/..", "escape"},
                        {"last.txt", "2"}});
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    EXPECT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(allFiles(dest), (QStringList{QStringLiteral("first.txt"), QStringLiteral("last.txt")}));
    // Nine entries less first.txt and last.txt. "sub/.." counts among the seven although it leads
    // only to dest itself, since it names no file below it.
    EXPECT_EQ(result.skipped.size(), 7);
    EXPECT_FALSE(QFileInfo::exists(outside));
    // Listing the whole temporary directory catches names that climb one level: "../x" and
    // "a/../../b" would appear here as x and b beside dest.
    EXPECT_EQ(allFiles(temp.path()), (QStringList{QStringLiteral("dest"), QStringLiteral("dest/first.txt"),
                                                  QStringLiteral("dest/last.txt"), QStringLiteral("package.zip")}));
}

// A package from which no file comes out is refused: it would install a product without a model.
TEST_F(ZipExtractTest, APackageWithNothingToUnpackIsRefused)
{
    // In the last case only "../up/" counts as skipped. "empty/" is acceptable but appears in
    // neither list, so folders alone leave extracted empty and the package is refused.
    struct Case
    {
        const char* name;
        QList<Entry> entries;
        int skipped;
    } cases[] = {
        {"its only entry leads outside", {{"../../x", "escape"}}, 1},
        {"every entry leads outside", {{"/abs.3DS", "escape"}, {"a/../../b.jpg", "escape"}, {"C:\\c.jpg", "x"}}, 3},
        {"folders only", {{"empty/", ""}, {"../up/", ""}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeZip(zipPath(), c.entries);
        const ZipUnpackResult result = unpackPackage(zipPath(), dest);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.nothingUsable);
        EXPECT_FALSE(result.tooLarge);
        EXPECT_TRUE(result.error.contains(QStringLiteral("no entry that could be unpacked"))) << result.error.toStdString();
        EXPECT_EQ(result.skipped.size(), c.skipped);
        EXPECT_TRUE(result.extracted.isEmpty());
        // Clears whatever the case left, such as a folder from "empty/", so each case and the
        // final check start from an empty destination.
        QDir(dest).removeRecursively();
        QDir().mkpath(dest);
    }
    // One sound entry among them is enough.
    makeZip(zipPath(), {{"../../x", "escape"}, {"m.3DS", "model"}});
    // Skipped entries do not fail a package by themselves; what decides is whether at least one
    // file came out.
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.nothingUsable);
}

TEST_F(ZipExtractTest, NamesAreDecodedAsUtf8OrGb18030WithBackslashesAsSeparators)
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    // codecForName returns null when Qt was built without the codec, and the next statement would
    // dereference it.
    ASSERT_NE(gb, nullptr);
    // The first name has no UTF-8 flag and is decoded as GB18030. There the second byte of a
    // character can have the value of a backslash, so separators can be told apart only after
    // decoding. The third name is plain ASCII, which reads the same in both encodings.
    makeZip(zipPath(), {{gb->fromUnicode(QStringLiteral("户型\\客厅.xml")), "gb", 0},
                        {QStringLiteral("模型/沙发.3DS").toUtf8(), "utf8", 0x800},
                        {"plain\\sub\\a.jpg", "ascii", 0}});
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(read(dest + QStringLiteral("/户型/客厅.xml")), QByteArray("gb"));
    EXPECT_EQ(read(dest + QStringLiteral("/模型/沙发.3DS")), QByteArray("utf8"));
    EXPECT_EQ(read(dest + QStringLiteral("/plain/sub/a.jpg")), QByteArray("ascii"));
}

TEST_F(ZipExtractTest, FolderEntriesCreateFoldersAndASecondUnpackingOverwrites)
{
    makeZip(zipPath(), {{"empty/", ""}, {"tex/wood.jpg", "wood"}});
    ASSERT_TRUE(unpackPackage(zipPath(), dest).ok);
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/empty")).isDir());

    QFile changed(dest + QStringLiteral("/tex/wood.jpg"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    // Longer than "wood" on purpose: if the second unpacking wrote over the file without
    // truncating it, the tail of this text would remain and the comparison below would fail.
    changed.write("changed by the user, and longer than before");
    changed.close();
    ASSERT_TRUE(unpackPackage(zipPath(), dest).ok);
    EXPECT_EQ(read(dest + QStringLiteral("/tex/wood.jpg")), QByteArray("wood"));
    // The exact list also shows that overwriting leaves no backup or temporary file behind.
    EXPECT_EQ(allFiles(dest), (QStringList{QStringLiteral("empty"), QStringLiteral("tex"), QStringLiteral("tex/wood.jpg")}));
}

TEST_F(ZipExtractTest, SuffixSearchFindsTheHouseFileWhereverItIsAndStillExtractsEverything)
{
    // The first match in archive order is reported: house.xml wins over other.xml. The name comes
    // back decoded, with "plans\\two rooms.xml" as "plans/two rooms.xml". Matching is case
    // sensitive, so HOUSE.XML gives an empty name, and a skipped entry is passed over even when it
    // comes first.
    struct Case
    {
        const char* name;
        QList<Entry> entries;
        QString found;
    } cases[] = {
        {"not first", {{"plan.jpg", "p"}, {"house.xml", "<x/>"}, {"other.xml", "<y/>"}}, QStringLiteral("house.xml")},
        {"in a folder", {{"readme.txt", "r"}, {"plans\\two rooms.xml", "<x/>"}}, QStringLiteral("plans/two rooms.xml")},
        {"upper case does not match", {{"HOUSE.XML", "<x/>"}}, QString()},
        {"unsafe name is not reported", {{"../evil.xml", "<x/>"}, {"good.xml", "<x/>"}}, QStringLiteral("good.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is not made again here, so each case also relies on the extraction creating
        // its destination.
        QDir(dest).removeRecursively();
        makeZip(zipPath(), c.entries);
        const ZipUnpackResult result = unpackPackage(zipPath(), dest, QStringLiteral(".xml"));
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.foundName, c.found);
        // Finding the name does not end the run: every entry ends up in one of the two lists. This
        // sum holds only because no case has a folder entry, which would be in neither.
        EXPECT_EQ(result.extracted.size() + result.skipped.size(), c.entries.size());
    }
}

TEST_F(ZipExtractTest, NotAZipLogsAndCreatesNothing)
{
    QFile bad(zipPath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<html>404 Not Found</html>");
    bad.close();
    // A destination that does not exist yet shows that the archive is opened before any folder is
    // made.
    const QString target = temp.filePath(QStringLiteral("never"));

    MessageCapture capture;
    const ZipUnpackResult result = unpackPackage(zipPath(), target);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // Joining the messages lets the text be found in whichever of them carries it, without fixing
    // their number or order.
    EXPECT_TRUE(capture.messages().join(QLatin1Char('|')).contains(QStringLiteral("Cannot open zip file")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ZipExtractTest, DamagedEntryIsReportedAndLeavesNoHalfFile)
{
    // The letters step by seven (a, h, o, v, c and so on) and repeat every 26 bytes, which gives
    // the entry a compressed stream to damage.
    QByteArray data(4000, 'a');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char('a' + (i * 7) % 26);
    makeZip(zipPath(), {{"good.txt", "fine"}, {"model.3DS", data}});
    QByteArray zip = read(zipPath());
    // Damage the compressed data of the second entry (after its local header and name).
    const int at = zip.indexOf("model.3DS") + 9 + 20;
    // The first occurrence of the name is in the local header, as the central directory comes at
    // the end of the archive. Nine bytes skip the name and twenty more lead into the data.
    ASSERT_LT(at, zip.size());
    // XOR with a non-zero value always changes the byte, so the damage is certain. The directory
    // stays intact: the archive still opens, good.txt is unpacked first and stays, and the error
    // shows only at the second entry.
    zip[at] = char(zip[at] ^ 0x55);
    zip[at + 1] = char(zip[at + 1] ^ 0x55);
    QFile file(zipPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip);
    file.close();

    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(read(dest + QStringLiteral("/good.txt")), QByteArray("fine"));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/model.3DS")));
}

TEST_F(ZipExtractTest, LinkInTheDestinationDoesNotLeadTheExtractionOutside)
{
    const QString outside = temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("/link")));
    // Neither name contains ".." or a drive, so the name filter alone would let both through; the
    // link has to be noticed on disk. The first entry would write through it, the second would
    // replace it.
    makeZip(zipPath(), {{"link/evil.txt", "escape"}, {"link", "replace the link"}});
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/link")).isSymLink());
}

TEST_F(ZipExtractTest, ExtractionNeverChangesTheWorkingFolderAndLogsThere)
{
    QList<Entry> entries;
    for (int i = 0; i < 300; ++i)
        entries.append({QStringLiteral("files/f%1.txt").arg(i).toLatin1(), QByteArray(2000, char('a' + i % 26))});
    // Placed in the middle so that its warning is logged while files are being written, with 150
    // entries done and 150 to come.
    entries.insert(150, {"../unsafe.txt", "x"});
    makeZip(zipPath(), entries);

    const QString before = QDir::currentPath();
    QTemporaryDir work;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // Read back from Qt instead of using work.path(), since the two can differ when the temporary
    // path contains a symbolic link.
    const QString workPath = QDir::currentPath();

    QAtomicInt stop(0);
    QAtomicInt changed(0);
    RunCompletion watched;
    // The working folder belongs to the whole process, so a second thread can see a change that
    // the extraction would undo before returning. A check after the call would miss it.
    std::unique_ptr<QThread> watcher(QThread::create([&] {
        const RunCompletion::Scope scope(watched);
        while (!stop.loadAcquire()) {
            if (QDir::currentPath() != workPath)
                changed.storeRelease(1);
        }
    }));
    watcher->start();
    ZipUnpackResult result;
    {
        // The inner block puts the previous message handler back as soon as the unpacking ends, so
        // later messages do not go into debug.log.
        MessageCapture capture(true);
        result = unpackPackage(zipPath(), dest);
    }
    stop.storeRelease(1);
    // Ends the watcher's reads of this test's locals in a way the race detector sees.
    watched.waitFor(*watcher);
    // Restored before the checks and before work is destroyed, so the process is not left in a
    // deleted folder.
    QDir::setCurrent(before);

    EXPECT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.extracted.size(), 300);
    EXPECT_EQ(changed.loadAcquire(), 0);
    const QByteArray log = read(work.filePath(QStringLiteral("debug.log")));
    EXPECT_TRUE(log.contains("zip file opened"));
    EXPECT_TRUE(log.contains("unsafe.txt"));   // the warning, written mid-extraction
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/debug.log")));
    EXPECT_EQ(allFiles(work.path()), QStringList{QStringLiteral("debug.log")});
}

TEST(ZipEntryNames, PathFilter)
{
    // Dots matter only as a whole path part: "..a/b.." passes, while "a/.." is refused because it
    // ends at the root. A drive is refused in any position, as in "x/D:/y", and also without a
    // slash, as in "c:x".
    struct Case
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"a.txt", true},     {"a/b/c.txt", true},  {"dir/", true},      {"..a/b..", true},    {"./a", true},
        {"../x", false},     {"/abs", false},      {"C:/x", false},     {"c:x", false},       {"a/../../b", false},
        {"a/..", false},     {"", false},          {"..", false},       {"x/D:/y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeEntryName(QString::fromLatin1(c.name)), c.safe) << c.name;
    // Built from pieces because a C string in the table would end at the null character and test
    // only "a".
    EXPECT_FALSE(isSafeEntryName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // Decoding turns backslashes into slashes first, so the filter need only know "/"; this name
    // becomes the "C:/x" refused above.
    EXPECT_EQ(decodeEntryName("C:\\x", 0), QStringLiteral("C:/x"));
}

// Packages that would fill the disk are refused whole before anything is written: too much in
// total, or too much for their compressed size.
TEST_F(ZipExtractTest, PackagesBeyondTheSizeLimitsAreRefusedWholeAndLeaveNothing)
{
    // QByteArray shares its data between copies, so the three large entries add up to 600 MiB in
    // the package but hold a single 200 MiB buffer in memory.
    const QByteArray zeros(200 * 1024 * 1024, '\0');
    struct Case
    {
        const char* name;
        QList<Entry> entries;
        const char* reason;
    };
    // The second case holds only about 20 MiB, less than the 21 MiB package accepted at the end,
    // so its size alone is not the reason; its ratio to the compressed size is.
    const Case cases[] = {
        {"three large entries", {{"a.bin", zeros}, {"b.bin", zeros}, {"c.bin", zeros}}, "more than"},
        {"highly compressed", {{"small.txt", "fine"}, {"z.bin", zeros.left(20 * 1024 * 1024)}}, "times its size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeZip(zipPath(), c.entries);
        // Shows that the archive itself is small, so the refusal must come from the unpacked size.
        ASSERT_LT(QFileInfo(zipPath()).size(), 2 * 1024 * 1024);
        const QString target = temp.filePath(QStringLiteral("never"));
        const ZipUnpackResult result = unpackPackage(zipPath(), target);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QString::fromLatin1(c.reason))) << result.error.toStdString();
        EXPECT_TRUE(result.extracted.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target));
        // Into an existing folder nothing is written either.
        EXPECT_FALSE(unpackPackage(zipPath(), dest).ok);
        EXPECT_EQ(allFiles(dest), QStringList{});
    }

    // Within the limits: as much data that does not compress unpacks.
    QByteArray noise(17 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes on each run. The generator wraps at 32 bits, and the top
    // byte is taken because the low bits of such a generator repeat after short periods.
    quint32 state = 12345;
    for (char& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = char(state >> 24);
    }
    // small.txt shrinks as strongly as z.bin did, but with 17 MiB of noise beside it the package
    // unpacks to 21 MiB from an archive of more than 17.
    makeZip(zipPath(), {{"noise.bin", noise}, {"small.txt", zeros.left(4 * 1024 * 1024)}});
    const ZipUnpackResult result = unpackPackage(zipPath(), dest);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/noise.bin")).size(), noise.size());
}

// A package of more entries than the limit is refused whole from its directory, before an entry
// is written; one at the limit unpacks every entry.
TEST_F(ZipExtractTest, PackagesOfTooManyEntriesAreRefusedWholeAndLeaveNothing)
{
    // The names f/0.txt, f/1.txt and so on are all different, so no file overwrites another and
    // the count on disk can match the count of entries. The folder f has no entry of its own.
    const auto package = [](quint64 count) {
        QList<Entry> entries;
        for (quint64 i = 0; i < count; ++i)
            entries.append({"f/" + QByteArray::number(i) + ".txt", "x"});
        return entries;
    };
    makeZip(zipPath(), package(kMaxPackageEntries + 1));
    const QString target = temp.filePath(QStringLiteral("never"));
    const ZipUnpackResult refused = unpackPackage(zipPath(), target);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_TRUE(refused.tooManyEntries);
    // The limit is spelled out here, so a change of kMaxPackageEntries needs this text changed as
    // well.
    EXPECT_EQ(refused.error, QStringLiteral("the package has 10001 entries, more than 10000"));
    EXPECT_TRUE(refused.extracted.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(unpackPackage(zipPath(), dest).ok);
    EXPECT_EQ(allFiles(dest), QStringList{});

    makeZip(zipPath(), package(kMaxPackageEntries));
    const ZipUnpackResult whole = unpackPackage(zipPath(), dest);
    EXPECT_TRUE(whole.ok) << whole.error.toStdString();
    EXPECT_FALSE(whole.tooManyEntries);
    EXPECT_EQ(quint64(whole.extracted.size()), kMaxPackageEntries);
    // Counts the files on disk too, so the result's own list is not the only evidence.
    EXPECT_EQ(quint64(QDir(dest + QStringLiteral("/f")).entryList(QDir::Files).size()), kMaxPackageEntries);
}
