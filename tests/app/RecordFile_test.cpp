/*
 * Checks how record text is split into ObjectInfo entries and how a file's records reach a
 * ModelInfoList. Most tests pass text straight to parseRecordFile; the last goes through
 * readRecordFile with a real file and then a missing one.
 */
#include "app/RecordFile.h"

#include "records/ModelInfoList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

namespace {

const std::string kName = "名称";

} // namespace

TEST(RecordFile, RecordsStartAtEachNameLine)
{
    // A name line opens a record, even as the last line. A line starting with # is skipped, so
    // "#名称 床" opens none.
    const struct { const char* text; std::size_t records; } cases[] = {
        {"名称 床\n价格 100\n名称 椅\n价格 50\n", 2},
        {"品牌 A\n名称 床\n价格 100\n", 1},
        {"名称 床\n", 1},
        {"# 注释\n\n#名称 床\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseRecordFile(c.text).size(), c.records) << c.text;
}

TEST(RecordFile, PairsBeforeTheFirstNameBelongToTheFirstRecord)
{
    // Covers CRLF line ends as well; words after the value are dropped, and an absent key reads as
    // an empty string.
    std::vector<ObjectInfo> records = parseRecordFile("品牌 A\r\n名称 床 多余\r\n价格 100\r\n名称 椅\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].getValue("品牌"), "A");
    EXPECT_EQ(records[0].getValue(kName), "床");
    EXPECT_EQ(records[0].getValue("价格"), "100");
    EXPECT_EQ(records[1].getValue(kName), "椅");
    EXPECT_EQ(records[1].getValue("价格"), "");
}

TEST(RecordFile, ALineWithoutAValueAndAnIndentedHashAreHandled)
{
    // The key without a value is not stored, and only an unindented # marks a comment.
    std::vector<ObjectInfo> records = parseRecordFile("名称 床\n价格\n  #键 值\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].keys(), (std::vector<std::string>{"#键", kName}));
}

TEST(RecordFile, OldGbkFilesAreRead)
{
    QTextCodec* gbk = QTextCodec::codecForName("GB18030");
    ASSERT_NE(gbk, nullptr);
    const QByteArray bytes = gbk->fromUnicode(QStringLiteral("名称 床\n价格 100\n"));
    std::vector<ObjectInfo> records = parseRecordFile(bytes.toStdString());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].getValue(kName), "床");
}

TEST(RecordFile, ReadingReplacesTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("名称 床\n名称 椅\n");
    file.close();
    ModelInfoList list;
    ObjectInfo old;
    old.setValue("id", "1");
    list.append(old);
    readRecordFile(path.toStdString(), list);
    EXPECT_EQ(list.size(), 2u);
    // An unreadable path still empties the list, so old records do not survive a failed read.
    readRecordFile("/nonexistent/records.txt", list);
    EXPECT_EQ(list.size(), 0u);
}
