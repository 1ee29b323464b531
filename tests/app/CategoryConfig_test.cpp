/*
 * Checks the reading of the category file in two steps: readCategoryConfig() parses the text into
 * nested vectors of strings, and buildCategoryLists() turns these into Qt lists. Each test writes
 * a small file and compares names, sub-entries and items by index.
 */
#include "app/CategoryConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The QFile is closed by its destructor on return, so the text is on disk before the reader opens
// the path.
std::string writeFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("config20120515.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path.toStdString();
}

using Words = std::vector<std::string>;

} // namespace

TEST(CategoryConfig, AMissingFileGivesEmptyLists)
{
    const CategoryLists lists = buildCategoryLists(readCategoryConfig("/nonexistent/config20120515.txt"));
    EXPECT_TRUE(lists.names.isEmpty());
    EXPECT_TRUE(lists.subNames.isEmpty());
    EXPECT_TRUE(lists.items.isEmpty());
}

TEST(CategoryConfig, OneCategoryWithOneSubEntryOfTwoItems)
{
    QTemporaryDir dir;
    // One category; Bed with one sub-entry; Single with two items and the text S; then one line
    // per item.
    const CategoryConfig c = readCategoryConfig(writeFile(dir, "1\nBed 1\nSingle 2 S\na\nb\n"));
    EXPECT_EQ(c.names, Words{"Bed"});
    ASSERT_EQ(c.subNames.size(), 1u);
    EXPECT_EQ(c.subNames[0], Words{"Single"});
    EXPECT_EQ(c.subTexts[0], Words{"S"});
    ASSERT_EQ(c.items.size(), 1u);
    ASSERT_EQ(c.items[0].size(), 1u);
    EXPECT_EQ(c.items[0][0], (Words{"a", "b"}));
    EXPECT_EQ(c.itemsAgain, c.items);

    const CategoryLists lists = buildCategoryLists(c);
    EXPECT_EQ(lists.names, QStringList{QStringLiteral("Bed")});
    EXPECT_EQ(lists.items.value(0).value(0), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(lists.itemsAgain, lists.items);
}

TEST(CategoryConfig, RestsOfLinesAndCarriageReturnsAreIgnored)
{
    QTemporaryDir dir;
    // Only the first word of an item line counts, so "  a  b" gives a.
    const CategoryConfig c =
        readCategoryConfig(writeFile(dir, "2 categories\r\n床 1 extra\r\n单人 1 S more\r\n  a  b\r\n椅 0\r\n"));
    EXPECT_EQ(c.names, (Words{"床", "椅"}));
    EXPECT_EQ(c.items[0][0], Words{"a"});
    EXPECT_TRUE(c.items[1].empty());
    EXPECT_EQ(buildCategoryLists(c).names.value(0), QStringLiteral("床"));
}

TEST(CategoryConfig, AFileThatEndsEarlyKeepsWhatWasRead)
{
    QTemporaryDir dir;
    // The counts promise three categories, two sub-entries and five items, but one of each is
    // present and kept.
    const CategoryConfig c = readCategoryConfig(writeFile(dir, "3\nBed 2\nSingle 5 S\na\n"));
    EXPECT_EQ(c.names, Words{"Bed"});
    EXPECT_EQ(c.items[0][0], Words{"a"});
}
