/*
 * Checks a record of texts by key: keys are listed in byte order, so upper case precedes lower
 * case, and copies are independent.
 */
#include "records/ObjectInfo.h"

#include <gtest/gtest.h>

TEST(ObjectInfo, KeysInByteOrder)
{
    ObjectInfo info;
    info.setValue("文件路径", "./model/1/1.3ds");
    info.setValue("name", "chair");
    info.setValue("id", "1");
    info.setValue("Name", "upper");
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"Name", "id", "name", "文件路径"}));
}

TEST(ObjectInfo, SettingReplacesAndReadingInserts)
{
    ObjectInfo info;
    info.setValue("price", "10");
    info.setValue("price", "12.5");
    EXPECT_EQ(info.getValue("price"), "12.5");
    EXPECT_EQ(info.keys().size(), 1u);

    // Reading an absent key gives an empty text and also adds the key, so reading changes the
    // record.
    EXPECT_EQ(info.getValue("customcode"), "");
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"customcode", "price"}));

    ObjectInfo copy = info;
    copy.setValue("price", "1");
    EXPECT_EQ(info.getValue("price"), "12.5");

    info.clear();
    EXPECT_TRUE(info.keys().empty());
}
