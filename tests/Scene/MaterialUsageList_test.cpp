/*
 * Checks the list that adds up material use by id. Adding merges an item into the record with the
 * same id or appends a new one; subtracting lowers a record and drops it once its count or area is
 * used up. Each test builds a list from item() and compares it with the rows expected, order
 * included, through expectRows().
 */
#include "Scene/MaterialUsageList.h"

#include <gtest/gtest.h>

namespace {

MaterialInfo item(const char* id, int count, double area, const char* name = "")
{
    MaterialInfo info;
    info.id = QString::fromUtf8(id);
    info.count = count;
    info.area = area;
    info.name = QString::fromUtf8(name);
    return info;
}

struct Row {
    const char* id;
    int count;
    double area;
};

// Rows are compared by position, so a change of order fails too. The size is asserted first, which
// keeps the loop from indexing past the end of the records.
void expectRows(const CMaterialUsageList& list, std::initializer_list<Row> rows)
{
    ASSERT_EQ(list.records.size(), qsizetype(rows.size()));
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.records[i].id, QString::fromUtf8(row.id));
        EXPECT_EQ(list.records[i].count, row.count);
        EXPECT_DOUBLE_EQ(list.records[i].area, row.area);
        ++i;
    }
}

} // namespace

TEST(MaterialUsageList, AddMergesById)
{
    CMaterialUsageList list;
    EXPECT_EQ(list.intValue(), 0);
    list.add({item("7", 3, 2.5, "first")});
    list.add({item("7", 2, 1.0, "second")});
    // The sums are 3 + 2 = 5 and 2.5 + 1.0 = 3.5.
    expectRows(list, {{"7", 5, 3.5}});
    EXPECT_EQ(list.records[0].name, "first");  // other fields stay those of the first item

    // Several items in one call, repeats inside the call merge too; ids compare as whole texts.
    list.add({item("8", 1, 1.0), item("70", 1, 1.0), item("8", 4, 2.0)});
    // Id 8 adds up to 1 + 4 = 5 and 1.0 + 2.0 = 3.0 and keeps the place of its first appearance,
    // ahead of 70. Id 70 is not taken for 7.
    expectRows(list, {{"7", 5, 3.5}, {"8", 5, 3.0}, {"70", 1, 1.0}});
}

TEST(MaterialUsageList, SubtractKeepsOrRemoves)
{
    // The count and area expected are read only when the record stays; for a removed one they are
    // fillers.
    struct Case {
        const char* what;
        MaterialInfo taken;
        bool removed;
        int count;
        double area;
    };
    // A record goes as soon as either figure is 0 or less, even if the other is not. Taking 4 and
    // 9.0 from 5 and 10.0 leaves 1 and 1.0, so it stays.
    const Case cases[] = {
        {"unknown id changes nothing", item("99", 5, 5.0), false, 5, 10.0},
        {"part of it", item("7", 4, 9.0), false, 1, 1.0},
        {"exactly what was added", item("7", 5, 10.0), true, 0, 0.0},
        {"count to 0, area stays", item("7", 5, 1.0), true, 0, 0.0},
        {"area to 0, count stays", item("7", 1, 10.0), true, 0, 0.0},
        {"area below 0", item("7", 1, 12.0), true, 0, 0.0},
        {"count below 0", item("7", 9, 1.0), true, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMaterialUsageList list;
        // The neighbours on both sides show whether the wrong record was touched or the order
        // changed.
        list.add({item("3", 1, 1.0), item("7", 5, 10.0), item("9", 2, 2.0)});
        list.subtract({c.taken});
        if (c.removed) {
            expectRows(list, {{"3", 1, 1.0}, {"9", 2, 2.0}});
        } else {
            expectRows(list, {{"3", 1, 1.0}, {"7", c.count, c.area}, {"9", 2, 2.0}});
        }
    }
}

TEST(MaterialUsageList, SameIdTwiceRemovesThatRecordOnly)
{
    CMaterialUsageList list;
    list.add({item("1", 1, 1.0), item("2", 2, 2.0), item("3", 3, 3.0)});
    // The first item uses up the record, so the second finds no id 2 and must not hit the record
    // that moved into its place.
    list.subtract({item("2", 2, 2.0), item("2", 2, 2.0)});
    expectRows(list, {{"1", 1, 1.0}, {"3", 3, 3.0}});

    // Several exhausted records in one call go, the others stay in order.
    list.add({item("4", 4, 4.0)});
    // Ids 4 and 1 are used up, while 3 drops from 3 and 3.0 to 2 and 2.0.
    list.subtract({item("4", 4, 4.0), item("1", 1, 1.0), item("3", 1, 1.0)});
    expectRows(list, {{"3", 2, 2.0}});
}

TEST(MaterialUsageList, ClearAndAt)
{
    CMaterialUsageList list;
    list.add({item("5", 1, 1.0, "tile")});
    EXPECT_EQ(list.at(0).name, "tile");
    // An index past the end or below 0 gives an empty record.
    EXPECT_TRUE(list.at(1).id.isEmpty());
    EXPECT_TRUE(list.at(-1).id.isEmpty());
    list.items()[0].memberPrice = "9.9";  // the price lookup fills prices in place
    EXPECT_EQ(list.at(0).memberPrice, "9.9");
    // Set to something other than 0 so that the check after clear() does not merely see the
    // starting value.
    list.flagValue = 3;
    list.clear();
    EXPECT_TRUE(list.records.isEmpty());
    EXPECT_EQ(list.intValue(), 0);
}
