/*
 * Checks three path helpers of Utils: one rewrites separators in place, one makes a C string the
 * caller owns, and one finds a file by name whatever its case, tried on real entries in a
 * temporary folder.
 */
#include "Scene/Utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(UtilsPaths, ToForwardSlashesChangesTheStringItselfAndReturnsACopy)
{
    QString path = QStringLiteral("..\\UserModel\\a\\b.3ds");
    const QString copy = Utils::toForwardSlashes(path);
    EXPECT_EQ(path, QStringLiteral("../UserModel/a/b.3ds"));
    EXPECT_EQ(copy, path);
}

TEST(UtilsPaths, ToLocal8BitCopyGivesAStringToFree)
{
    // A null QString must still give an allocated, empty C string. The non-ASCII name is compared
    // with Qt's own local conversion, so the check holds under any locale encoding.
    for (const QString& s : {QString(), QStringLiteral("model/椅子.3ds")}) {
        char* copy = Utils::toLocal8BitCopy(s);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy, s.toLocal8Bit().constData());
        std::free(copy);
    }
}

TEST(UtilsPaths, FindsAFileWhoseNameDiffersOnlyInCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("wood.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Differs from the "sub" looked up below only in case, so that lookup comes back empty because
    // of the entry's type, not its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("SUB")));

    const QString exact = dir.filePath(QStringLiteral("wood.jpg"));
    EXPECT_EQ(Utils::findFileIgnoringCase(exact), exact);
    // The result carries the spelling on disk, not the one asked for.
    EXPECT_EQ(Utils::findFileIgnoringCase(dir.filePath(QStringLiteral("WOOD.JPG"))), exact);
    EXPECT_EQ(Utils::findFileIgnoringCase(dir.filePath(QStringLiteral("Wood.Jpg"))), exact);
    EXPECT_TRUE(Utils::findFileIgnoringCase(dir.filePath(QStringLiteral("oak.jpg"))).isEmpty());
    // Folders are not files, and only the last part is matched loosely.
    EXPECT_TRUE(Utils::findFileIgnoringCase(dir.filePath(QStringLiteral("sub"))).isEmpty());
    EXPECT_TRUE(Utils::findFileIgnoringCase(QString()).isEmpty());
}

} // namespace
