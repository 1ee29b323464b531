/*
 * Checks a hash-to-index table by pairing it with a plain list of strings that owns the items. The
 * table is given a hash and a list position, and a callback compares the real strings, so equal
 * hashes cannot pass for equal items. The test repeats the same steps for three hash functions and
 * three reserved sizes.
 */
#include "plan/FlatIndexTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Items kept by the caller, found through the table by a hash that may collide on purpose.
struct Items
{
    std::vector<std::string> list;
    FlatIndexTable table;
    std::uint64_t (*hash)(const std::string&);

    int find(const std::string& s) const
    {
        return table.find(hash(s), [&](int i) { return list[std::size_t(i)] == s; });
    }
    int add(const std::string& s)
    {
        const int found = find(s);
        if (found >= 0)
            return found;
        // The string goes into the list first, so the position given to the table already exists
        // when a lookup compares against it.
        list.push_back(s);
        table.insert(hash(s), int(list.size()) - 1);
        return int(list.size()) - 1;
    }
};

std::uint64_t spread(const std::string& s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s)
        h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    return h;
}
std::uint64_t same(const std::string&) { return 42; }
// The 300 test names share just three hashes: 10 have length 5, 90 have length 6 and 200 have
// length 7.
std::uint64_t byLength(const std::string& s) { return s.size(); }

} // namespace

TEST(FlatIndexTableTest, FindsEveryItemAddedAndNoOtherThroughGrowthAndCollisions)
{
    for (auto hash : {&spread, &same, &byLength}) {
        for (std::size_t reserved : {std::size_t(0), std::size_t(3), std::size_t(500)}) {
            SCOPED_TRACE(testing::Message() << "reserved " << reserved);
            Items items{{}, {}, hash};
            items.table.reserve(reserved);
            EXPECT_EQ(items.find("absent"), -1);
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ(items.add("item" + std::to_string(i)), i);
            // Adding again finds the first.
            for (int i = 0; i < 300; i += 7)
                EXPECT_EQ(items.add("item" + std::to_string(i)), i);
            for (int i = 0; i < 300; ++i)
                EXPECT_EQ(items.find("item" + std::to_string(i)), i);
            EXPECT_EQ(items.find("item300"), -1);
            EXPECT_EQ(items.find(""), -1);
            // The list still holds "item1", so the -1 can come only from the emptied table.
            items.table.clear();
            EXPECT_EQ(items.find("item1"), -1);
        }
    }
}
