// File names that are not UTF-8: written as GB18030 bytes by older Windows programs and kept as
// they are when copied. Every test makes real files with such names.
#include "platform/AtomicFileWriter.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray gb18030(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->fromUnicode(text) : QByteArray();
}

class NativePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QFile::encodeName(dir.path());
        ASSERT_FALSE(gb18030(QStringLiteral("墙纸")).isEmpty()) << "no GB18030 codec";
    }

    // QTemporaryDir cannot remove names that are not UTF-8; the file system's own calls can.
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(root.toStdString())); }

    // Makes a file (and its folders) at root + "/" + relative bytes.
    QByteArray makeFile(const QByteArray& relative, const QByteArray& contents)
    {
        const QByteArray path = root + '/' + relative;
        int slash = int(root.size());
        while ((slash = path.indexOf('/', slash + 1)) > 0)
            ::mkdir(path.left(slash).constData(), 0755);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path.constData();
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
            ::close(fd);
        }
        return path;
    }

    QByteArray contentsAt(const QByteArray& path)
    {
        QFile file;
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return QByteArray("<missing>");
        return file.readAll();
    }

    QStringList bytesNamesIn(const QByteArray& folder)
    {
        QStringList names;
        if (DIR* d = ::opendir(folder.constData())) {
            while (const dirent* e = ::readdir(d)) {
                const QByteArray n(e->d_name);
                if (n != "." && n != "..")
                    names << QString::fromLatin1(n.toHex());
            }
            ::closedir(d);
        }
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    QByteArray root;
};

TEST_F(NativePathTest, NamesInEitherEncodingOpenByTheirText)
{
    const QString wallpaper = QStringLiteral("墙纸一号.jpg");
    const QString folder = QStringLiteral("贴图");
    struct Case
    {
        const char* what;
        QByteArray onDisk;  // relative to the folder
        QString text;       // as a house file or a listing names it
    };
    const std::vector<Case> cases = {
        {"UTF-8 folder and name", folder.toUtf8() + '/' + wallpaper.toUtf8(), folder + '/' + wallpaper},
        {"GB18030 folder and name", gb18030(folder) + "/gb/" + gb18030(wallpaper), folder + "/gb/" + wallpaper},
        {"GB18030 name in a UTF-8 folder", folder.toUtf8() + "/mixed/" + gb18030(wallpaper),
         folder + "/mixed/" + wallpaper},
        {"plain ASCII", QByteArray("plain/a.jpg"), QStringLiteral("plain/a.jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray path = makeFile(c.onDisk, QByteArray("bytes of ") + c.what);
        const QString text = dir.path() + '/' + c.text;
        EXPECT_EQ(NativePath::encode(text), path);
        EXPECT_TRUE(NativePath::exists(text));
        EXPECT_TRUE(NativePath::isFile(text));
        EXPECT_FALSE(NativePath::isDir(text));
        // The name read back from the disk is the same text.
        EXPECT_EQ(NativePath::decode(path), text);
        QByteArray read;
        QString error;
        ASSERT_TRUE(NativePath::readFile(text, 1024, &read, &error)) << error.toStdString();
        EXPECT_EQ(read, QByteArray("bytes of ") + c.what);
        QFile file;
        ASSERT_TRUE(NativePath::openForReading(file, text));
        EXPECT_EQ(file.readAll(), read);
    }
    // Qt's own names lose the GB18030 bytes: QFile cannot open what NativePath opens.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/贴图/mixed/") + wallpaper));
    EXPECT_FALSE(NativePath::exists(dir.path() + QStringLiteral("/贴图/none/") + wallpaper));
    EXPECT_FALSE(NativePath::exists(QString()));
}

TEST_F(NativePathTest, AFolderListsItsFilesByTheirTextAndEachOpens)
{
    const QString names[] = {QStringLiteral("客厅.xml"), QStringLiteral("卧室.XML"), QStringLiteral("plain.xml")};
    makeFile(gb18030(names[0]), "gb");
    makeFile(names[1].toUtf8(), "utf8");
    makeFile(names[2].toUtf8(), "ascii");
    makeFile("notes.txt", "other");
    ::mkdir((root + "/folder.xml").constData(), 0755);

    QStringList expected{names[0], names[1], names[2]};
    expected.sort();
    const QStringList listed = NativePath::fileNames(dir.path(), {QStringLiteral(".xml")});
    EXPECT_EQ(listed, expected);
    for (const QString& name : listed)
        EXPECT_TRUE(NativePath::isFile(dir.path() + '/' + name)) << name.toStdString();
    EXPECT_EQ(NativePath::fileNames(dir.path() + QStringLiteral("/none"), {}), QStringList());
}

TEST_F(NativePathTest, ANameQtSpelledWithReplacementCharactersFindsItsFile)
{
    const QByteArray bytes = gb18030(QStringLiteral("户型")) + "/" + gb18030(QStringLiteral("新房.xml"));
    makeFile(bytes, "house");
    // What Qt's file dialog gives back for this file.
    const QString qtSpelling = QFile::decodeName(root + '/' + bytes);
    ASSERT_TRUE(qtSpelling.contains(QChar::ReplacementCharacter));
    ASSERT_FALSE(QFile::exists(qtSpelling));
    const QString found = NativePath::fromQtName(qtSpelling);
    EXPECT_EQ(found, dir.path() + QStringLiteral("/户型/新房.xml"));
    EXPECT_EQ(NativePath::encode(found), root + '/' + bytes);
    // Names that exist as spelled, and names that match nothing, stay as they are.
    const QString plain = QString::fromUtf8(makeFile("plain.xml", "p"));
    EXPECT_EQ(NativePath::fromQtName(plain), plain);
    const QString nothing = dir.path() + QStringLiteral("/\uFFFD.xml");
    EXPECT_EQ(NativePath::fromQtName(nothing), nothing);
}

TEST_F(NativePathTest, ReadingStopsAtTheBound)
{
    makeFile("big.bin", QByteArray(4096, 'x'));
    const QString path = dir.path() + QStringLiteral("/big.bin");
    struct Case
    {
        qint64 bound;
        bool read;
    };
    for (const Case& c : {Case{4096, true}, Case{4095, false}, Case{0, false}}) {
        SCOPED_TRACE(c.bound);
        QByteArray out("stale");
        QString error;
        qint64 size = -1;
        EXPECT_EQ(NativePath::readFile(path, c.bound, &out, &error, &size), c.read);
        EXPECT_EQ(size, 4096);
        EXPECT_EQ(out.size(), c.read ? 4096 : 0);
        // Beyond the bound is not an error of the file: the caller says why.
        EXPECT_TRUE(error.isEmpty());
    }
    QByteArray out;
    QString error;
    EXPECT_FALSE(NativePath::readFile(dir.path() + QStringLiteral("/none"), 10, &out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(NativePath::readFile(dir.path(), 10, &out, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(NativePathTest, SavingOverAFileWithAGb18030NameReplacesThatFile)
{
    const QString name = QStringLiteral("设计.xml");
    const QByteArray onDisk = makeFile(gb18030(name), "old");
    const QStringList before = bytesNamesIn(root);
    ASSERT_TRUE(AtomicFileWriter::write(dir.path() + '/' + name, "new"));
    EXPECT_EQ(contentsAt(onDisk), QByteArray("new"));
    // No second file with the UTF-8 name, no temporary file left.
    EXPECT_EQ(bytesNamesIn(root), before);

    // A new file is named in UTF-8.
    const QString fresh = QStringLiteral("新设计.xml");
    ASSERT_TRUE(AtomicFileWriter::write(dir.path() + '/' + fresh, "fresh"));
    EXPECT_EQ(contentsAt(root + '/' + fresh.toUtf8()), QByteArray("fresh"));
}

TEST_F(NativePathTest, ArgumentsKeepNamesThatAreNotUtf8)
{
    QByteArray program("tessaly");
    QByteArray option("--open-house");
    QByteArray file = root + '/' + gb18030(QStringLiteral("旧房.xml"));
    char* argv[] = {program.data(), option.data(), file.data()};
    const QStringList args = NativePath::arguments(3, argv);
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[1], QStringLiteral("--open-house"));
    EXPECT_EQ(args[2], dir.path() + QStringLiteral("/旧房.xml"));
    makeFile(gb18030(QStringLiteral("旧房.xml")), "x");
    EXPECT_EQ(NativePath::encode(args[2]), file);
}

TEST_F(NativePathTest, FilesBelowAFolderOfAnyBytesAreFoundByTheirNamesIgnoringCase)
{
    // Folders whose names no text spells back (Latin-1) or that are GB18030, with pictures named
    // in either encoding and in either case.
    const QByteArray latin1Folder("caf\xe9");
    const QByteArray gbFolder = gb18030(QStringLiteral("家具"));
    makeFile(latin1Folder + "/wood.jpg", "latin1 wood");
    makeFile(gbFolder + "/maps/" + gb18030(QStringLiteral("红木.PNG")), "gb red");
    makeFile(gbFolder + "/maps/" + QStringLiteral("白.png").toUtf8(), "utf8 white");

    struct Case {
        QByteArray folder;
        QString relative;
        QByteArray expected;   // below root; empty: not found
    };
    const Case cases[] = {
        {latin1Folder, QStringLiteral("WOOD.JPG"), latin1Folder + "/wood.jpg"},
        {latin1Folder + '/', QStringLiteral("wood.jpg"), latin1Folder + "/wood.jpg"},
        {gbFolder, QStringLiteral("MAPS/红木.png"), gbFolder + "/maps/" + gb18030(QStringLiteral("红木.PNG"))},
        {gbFolder, QStringLiteral("maps/白.PNG"), gbFolder + "/maps/" + QStringLiteral("白.png").toUtf8()},
        {latin1Folder, QStringLiteral("stone.jpg"), QByteArray()},
        // A folder is not a file.
        {gbFolder, QStringLiteral("maps"), QByteArray()},
        {latin1Folder, QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        const QByteArray found = NativePath::findFileBelow(root + '/' + c.folder, c.relative);
        EXPECT_EQ(found, c.expected.isEmpty() ? QByteArray() : root + '/' + c.expected);
    }
    EXPECT_EQ(contentsAt(NativePath::findFileBelow(root + '/' + latin1Folder, QStringLiteral("Wood.Jpg"))),
              QByteArray("latin1 wood"));
}

} // namespace

// A name in neither UTF-8 nor GB18030 (Latin-1, from a European machine) keeps every byte:
// it is listed as its Latin-1 text, that text names the same file, and a save replaces it.
TEST_F(NativePathTest, ALatin1NameKeepsItsBytesFromListingToSaving)
{
    const QByteArray bytes("caf\xe9.xml");
    const QByteArray onDisk = makeFile(bytes, "old");
    const QString text = dir.path() + QStringLiteral("/café.xml");
    EXPECT_EQ(NativePath::decode(onDisk), text);
    EXPECT_EQ(NativePath::fileNames(dir.path(), {QStringLiteral(".xml")}), QStringList{QStringLiteral("café.xml")});
    EXPECT_EQ(NativePath::encode(text), onDisk);
    EXPECT_TRUE(NativePath::isFile(text));

    const QStringList before = bytesNamesIn(root);
    ASSERT_TRUE(AtomicFileWriter::write(text, "new"));
    EXPECT_EQ(contentsAt(onDisk), QByteArray("new"));
    EXPECT_EQ(bytesNamesIn(root), before);
}
