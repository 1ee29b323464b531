/*
 * Checks the shared list of product records: how a record is put together from a product number, a
 * JSON description and a model path, and how a product already listed is refused. Descriptions are
 * written as real files in a temporary directory and read back by recordProduct. The last test
 * records from several threads while another reads, and expects one whole record for each product.
 */
#include "records/ModelInfoList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>

namespace {

// Every test gets its own empty list and its own directory, which is removed with the fixture.
class ModelInfoListTest : public ::testing::Test {
protected:
    // Writes the JSON to a file and returns its path. The file is closed when the function
    // returns, so the content is on disk before recordProduct reads it.
    QString describe(const QString& number, const QByteArray& json)
    {
        const QString path = dir.filePath(number + ".json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }
    QTemporaryDir dir;
    ModelInfoList list;
};

} // namespace

TEST_F(ModelInfoListTest, RecordsDescriptionBetweenIdAndFilePath)
{
    const QString json = describe("1234567", R"({"name":"餐椅", "price":199.0, "width":450,
                                                 "spec":null, "tags":["a","b"]})");
    EXPECT_TRUE(list.recordProduct("1234567", json, "./model/1234567/1234567.3ds"));
    ASSERT_EQ(list.size(), 1u);
    ObjectInfo info = list.at(0);
    // Keys come in byte order, the empty key first and the Chinese one last. The array's elements
    // are stored under the empty key, each replacing the one before, so only "b" is left of "a"
    // and "b".
    EXPECT_EQ(info.keys(), (std::vector<std::string>{"", "id", "name", "price", "spec", "width", "文件路径"}));
    EXPECT_EQ(info.getValue("id"), "1234567");
    EXPECT_EQ(info.getValue("name"), "餐椅");
    EXPECT_EQ(info.getValue("price"), "199.0");
    EXPECT_EQ(info.getValue("spec"), "NULL");
    EXPECT_EQ(info.getValue(""), "b");
    EXPECT_EQ(info.getValue("文件路径"), "./model/1234567/1234567.3ds");
}

TEST_F(ModelInfoListTest, SameProductTwiceKeepsTheFirst)
{
    EXPECT_TRUE(list.recordProduct("42", describe("42", R"({"name":"first"})"), "a/42.3ds"));
    // The number alone decides: another description and another path do not make it a new product,
    // and the first record stays unchanged.
    EXPECT_FALSE(list.recordProduct("42", describe("42b", R"({"name":"second"})"), "b/42.3ds"));
    EXPECT_TRUE(list.recordProduct("420", QString(), "c/420.jpg"));  // not a prefix match
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).getValue("name"), "first");
    EXPECT_EQ(list.at(0).getValue("文件路径"), "a/42.3ds");
    EXPECT_EQ(list.at(1).getValue("id"), "420");
}

TEST_F(ModelInfoListTest, UnreadableDescriptionStillRecordsIdAndPath)
{
    // A missing file, malformed JSON and an empty file are all treated alike: the product is still
    // recorded, with nothing but its number and path.
    const QString descriptions[] = {dir.filePath("absent.json"), describe("bad", "{not json"),
                                    describe("empty", "")};
    int n = 0;
    for (const QString& description : descriptions) {
        const QString number = QString::number(700 + n);
        EXPECT_TRUE(list.recordProduct(number, description, "./model/x.jpg"));
        ObjectInfo info = list.at(n++);
        EXPECT_EQ(info.keys(), (std::vector<std::string>{"id", "文件路径"}));
        EXPECT_EQ(info.getValue("id"), number.toStdString());
    }
}

TEST_F(ModelInfoListTest, DescriptionIdReplacesTheNumber)
{
    EXPECT_TRUE(list.recordProduct("5", describe("5", R"({"id":"5-A"})"), "5.3ds"));
    EXPECT_EQ(list.at(0).getValue("id"), "5-A");
    // Later look-ups compare with the stored "id".
    EXPECT_FALSE(list.recordProduct("5-A", QString(), "other.3ds"));
}

TEST_F(ModelInfoListTest, ArrayOperations)
{
    ObjectInfo a;
    a.setValue("id", "1");
    list.append(a);
    list.append(a);  // plain append does not look
    EXPECT_EQ(list.size(), 2u);
    // An index past the end gives an empty record.
    EXPECT_TRUE(list.at(5).keys().empty());
    EXPECT_FALSE(list.appendIfNew(a, "1"));
    // The number passed in is compared with the stored ids, not the record's own id, so "2" counts
    // as new although the record added says "1".
    EXPECT_TRUE(list.appendIfNew(a, "2"));
    EXPECT_EQ(list.snapshot().size(), 3u);
    list.assign({a});
    EXPECT_EQ(list.size(), 1u);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
}

TEST(ModelInfoList, ProductNumberFromFileName)
{
    EXPECT_EQ(ModelInfoList::productNumberFromFileName("./model/1234567/1234567.jpg"), "1234567");
    // Backslashes separate folders too, and the name is cut at its first dot, so "77.v2.3ds" gives
    // "77". Dots in folder names do not count.
    EXPECT_EQ(ModelInfoList::productNumberFromFileName(".\\model\\77\\77.v2.3ds"), "77");
    EXPECT_EQ(ModelInfoList::productNumberFromFileName("99"), "99");
    EXPECT_EQ(ModelInfoList::productNumberFromFileName("./model.d/12/12.3ds"), "12");
}

TEST(ModelInfoList, ProcessListExistsAndStartsEmpty)
{
    EXPECT_EQ(g_modelInfoList.size(), 0u);
    ObjectInfo info;
    info.setValue("id", "1");
    EXPECT_TRUE(g_modelInfoList.appendIfNew(info, "1"));
    // This list outlives the test, so it is emptied again for whatever runs later in the same
    // process.
    g_modelInfoList.clear();
    EXPECT_EQ(g_modelInfoList.size(), 0u);
}

// The GUI thread, the download worker and the two house loaders record at the same time.
TEST_F(ModelInfoListTest, FourThreadsLeaveOneRecordPerProduct)
{
    constexpr int kProducts = 60;
    QStringList descriptions;
    for (int i = 0; i < kProducts; ++i)
        descriptions << describe(QString::number(i), QStringLiteral(R"({"name":"p%1"})").arg(i).toUtf8());

    std::atomic<int> appended{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<int> order(kProducts);
            for (int i = 0; i < kProducts; ++i)
                order[i] = i;
            // Each thread has its own seed and so its own order, which makes the threads meet on
            // different products. Together they try 4 x 3 x 60 = 720 times, and only 60 tries may
            // succeed.
            std::shuffle(order.begin(), order.end(), std::mt19937(t + 1));
            for (int round = 0; round < 3; ++round) {
                for (int i : order) {
                    if (list.recordProduct(QString::number(i), descriptions[i], "./model/x.3ds"))
                        ++appended;
                }
            }
        });
    }
    // A reader walking the list meanwhile, as the price lookup does.
    std::thread reader([&] {
        while (!stop) {
            // The size may be outdated at once, but the list only grows during this test, so each
            // index below it stays valid.
            const std::size_t n = list.size();
            for (std::size_t i = 0; i < n; ++i)
                list.at(i).getValue("name");
        }
    });
    for (std::thread& thread : threads)
        thread.join();
    // Set only after the writers have ended, so the reader can run alongside them until the last
    // record.
    stop = true;
    reader.join();

    EXPECT_EQ(appended.load(), kProducts);
    ASSERT_EQ(list.size(), std::size_t(kProducts));
    std::map<std::string, int> seen;
    for (ObjectInfo info : list.snapshot()) {
        ++seen[info.getValue("id")];
        // The name was written from the same number as the id, so a record mixed from two products
        // would fail here.
        EXPECT_EQ(info.getValue("name"), "p" + info.getValue("id"));
    }
    EXPECT_EQ(seen.size(), std::size_t(kProducts));
    for (const auto& entry : seen)
        EXPECT_EQ(entry.second, 1) << entry.first;
}
