// The tile list file: what the downloads append is what the tile-laying dialog reads back,
// and a damaged file gives the records before the damage, never a hang or an overrun.
#include "catalogue/ModelFolder.h"
#include "catalogue/TileList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The path is a bare pointer to UTF-8 bytes, so whatever it points to must live until the
// comparison is done.
struct Expected
{
    const char* path;
    int length;
    int width;
};

void expectRecords(const QList<TileList::Record>& got, const std::vector<Expected>& want)
{
    // Stops before the loop can index past a shorter list. The ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(got.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[qsizetype(i)].path, QString::fromUtf8(want[i].path));
        EXPECT_EQ(got[qsizetype(i)].length, want[i].length);
        EXPECT_EQ(got[qsizetype(i)].width, want[i].width);
    }
}

QByteArray repeated(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

TEST(TileListTest, WhatTheDownloadsAppendIsReadBackInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("title.txt"));
    ASSERT_TRUE(ModelFolder::appendTileLine(list, QStringLiteral("./model/1001/1001.jpg"), 600.0, 300.0));
    // Sizes are cut to whole numbers, not rounded: 605.9 comes back as 605. The path also checks
    // that non-ASCII names survive writing and reading.
    ASSERT_TRUE(ModelFolder::appendTileLine(list, QStringLiteral("./model/1002/瓷砖.jpg"), 605.9, 299.2));
    ASSERT_TRUE(ModelFolder::appendTileLine(list, QStringLiteral("./model/1003/1003.jpg"), 8.0, 800.0));
    expectRecords(TileList::read(list), {{"./model/1001/1001.jpg", 600, 300},
                                         {"./model/1002/瓷砖.jpg", 605, 299},
                                         {"./model/1003/1003.jpg", 8, 800}});
}

TEST(TileListTest, AMissingOrUnreadableFileIsAnEmptyList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(TileList::read(dir.filePath(QStringLiteral("title.txt"))).isEmpty());
    // A folder where the file should be.
    EXPECT_TRUE(TileList::read(dir.path()).isEmpty());
}

TEST(TileListTest, DamagedTextGivesTheRecordsBeforeTheDamage)
{
    const QByteArray longPath = "./model/" + repeated('a', 200) + ".jpg";
    // Exactly as long as the limit allows, so it must be kept. It has to outlive the cases, since
    // the expected record points into its bytes.
    const QByteArray longest = repeated('b', TileList::maxPathBytes);
    struct Case
    {
        const char* name;
        QByteArray text;
        std::vector<Expected> want;
    };
    // Two kinds of trouble end differently. A missing, malformed or too large number ends the
    // reading, so a sound c.jpg line after it is lost as well. A path over the limit costs only
    // its own record, and the c.jpg after it is still read. Backslashes in paths come back as
    // forward slashes.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"blanks only", " \n\t\r\n", {}},
        {"windows line ends and separators", "a\\b.jpg 600 300\r\nc.jpg 10 20\r\n", {{"a/b.jpg", 600, 300}, {"c.jpg", 10, 20}}},
        {"no line end at the end", "a.jpg 600 300\nb.jpg 1 2", {{"a.jpg", 600, 300}, {"b.jpg", 1, 2}}},
        {"a path without numbers stops", "a.jpg 600 300\nb.jpg\nc.jpg 1 2\n", {{"a.jpg", 600, 300}}},
        {"one number stops", "a.jpg 600 300\nb.jpg 400\n", {{"a.jpg", 600, 300}}},
        {"a word for a number stops", "a.jpg 600 300\nb.jpg 400 wide\nc.jpg 1 2\n", {{"a.jpg", 600, 300}}},
        {"digits with a tail stop", "a.jpg 600 300\nb.jpg 400x 300\n", {{"a.jpg", 600, 300}}},
        {"a number beyond int stops", "a.jpg 600 300\nb.jpg 99999999999 300\n", {{"a.jpg", 600, 300}}},
        {"signed numbers are numbers", "a.jpg -600 +300\n", {{"a.jpg", -600, 300}}},
        {"a path over the limit is left out", "a.jpg 600 300\n" + longPath + " 400 400\nc.jpg 1 2\n",
         {{"a.jpg", 600, 300}, {"c.jpg", 1, 2}}},
        {"a path at the limit is kept", longest + " 5 6\n", {{longest.constData(), 5, 6}}},
        {"a line of one endless token", repeated('x', 100000), {}},
        {"a long line of blanks before a record", repeated(' ', 5000) + "a.jpg 1 2", {{"a.jpg", 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRecords(TileList::parse(c.text), c.want);
    }
}

TEST(TileListTest, ALongFileIsReadToItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("title.txt"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each record's values derive from its index, so a lost or shifted record shows at the end:
    // index 1999 gives folder 1001999, length 1999 and width 3998.
    for (int i = 0; i < 2000; ++i)
        file.write(QByteArray("./model/") + QByteArray::number(1000000 + i) + "/t.jpg " + QByteArray::number(i) + " "
                   + QByteArray::number(2 * i) + "\n");
    // Closing flushes the buffered writes; without it the reader could find the file cut short.
    file.close();
    const QList<TileList::Record> got = TileList::read(list);
    ASSERT_EQ(got.size(), 2000);
    EXPECT_EQ(got.last().path, QStringLiteral("./model/1001999/t.jpg"));
    EXPECT_EQ(got.last().length, 1999);
    EXPECT_EQ(got.last().width, 3998);
}
