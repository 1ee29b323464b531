/*
 * Checks that DataFolders::createMissing() makes four folders, two in the working folder and two
 * beside it, and leaves existing ones untouched. Each test works in its own temporary tree, which
 * is removed afterwards.
 */
#include "app/DataFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A working folder "work" inside a fresh temporary folder, so that the folders one
// level up land in the temporary folder too.
struct WorkFolder
{
    QTemporaryDir root;
    QDir work;
    WorkFolder()
    {
        // A constructor cannot use ASSERT, so the tests check root.isValid() themselves.
        QDir(root.path()).mkdir(QStringLiteral("work"));
        work = QDir(root.filePath(QStringLiteral("work")));
    }
};

} // namespace

TEST(DataFolders, AnEmptyWorkingFolderGetsAllFour)
{
    WorkFolder f;
    ASSERT_TRUE(f.root.isValid());
    DataFolders::createMissing(f.work);
    // The two User folders belong one level up, next to work.
    EXPECT_TRUE(QFileInfo(f.root.filePath(QStringLiteral("UserHouseTmpl"))).isDir());
    EXPECT_TRUE(QFileInfo(f.root.filePath(QStringLiteral("UserModel"))).isDir());
    EXPECT_TRUE(QFileInfo(f.work.filePath(QStringLiteral("model"))).isDir());
    EXPECT_TRUE(QFileInfo(f.work.filePath(QStringLiteral("HouseTmpl"))).isDir());
    // Forward slashes only: no folder named after a Windows path.
    for (const QString& name : QDir(f.root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.contains(QLatin1Char('\\'))) << name.toStdString();
    // Where a backslash is an ordinary character, a path written with it would become one oddly
    // named folder.
    for (const QString& name : f.work.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.contains(QLatin1Char('\\'))) << name.toStdString();
}

TEST(DataFolders, ExistingFoldersAndTheirFilesAreLeftAlone)
{
    WorkFolder f;
    ASSERT_TRUE(f.root.isValid());
    DataFolders::createMissing(f.work);
    QFile kept(f.work.filePath(QStringLiteral("model/title.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("a 1 2\n");
    kept.close();
    // Taken after title.txt is written, because adding a file changes the folder's time. A later
    // change would mean the folder was made again or its entries altered.
    const QDateTime before = QFileInfo(f.work.filePath(QStringLiteral("model"))).lastModified();
    DataFolders::createMissing(f.work);
    EXPECT_EQ(QFileInfo(f.work.filePath(QStringLiteral("model"))).lastModified(), before);
    EXPECT_TRUE(QFileInfo::exists(f.work.filePath(QStringLiteral("model/title.txt"))));
}
