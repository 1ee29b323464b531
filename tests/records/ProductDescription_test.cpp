/*
 * Checks how a product's description becomes sizes, a placement scale and a MaterialInfo record.
 * The first test feeds ready-made descriptions and compares the sizes taken from the description
 * with those carried by the record, which must agree. The second starts from a JSON file on disk,
 * finds it through the path of the model beside it and follows its values into the record.
 */
#include "records/ProductDescription.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a description from UTF-8 literals, in the form that readBeside returns.
QMap<QString, QString> described(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QMap<QString, QString> map;
    for (const auto& [key, value] : values)
        map.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return map;
}

} // namespace

TEST(ProductDescription, SizesComeFromOneKeySetAndOnlyFiniteNumbersCount)
{
    struct Case {
        const char* what;
        QMap<QString, QString> description;
        double width, height, length;
        int scale;
    };
    // The scale is a tenth of the largest size, cut to a whole number: 2100 gives 210, and 99.9
    // gives 9. If a size is missing or unusable, or the result would be 0 as for 9, the scale is
    // 100. A huge size is held to the largest int, so 2147483647 gives 214748364.
    const Case cases[] = {
        {"the sofa", described({{"width", "900"}, {"height", "850"}, {"length", "2100"}}), 900, 850, 2100, 210},
        {"height the largest", described({{"width", "1200"}, {"height", "800"}, {"length", "1500"}}), 1200, 800, 1500,
         150},
        {"blanks around", described({{"width", " 600 "}, {"height", "750\n"}, {"length", "\t2000"}}), 600, 750, 2000,
         200},
        {"fractions truncated", described({{"width", "99.9"}, {"height", "10.9"}, {"length", "59.99"}}), 99.9, 10.9,
         59.99, 9},
        {"the short key is not a size", described({{"width", "900"}, {"height", "850"}, {"len", "2100"}}), 900, 850, 0,
         100},
        {"a missing height", described({{"width", "600"}, {"length", "2000"}}), 600, 0, 2000, 100},
        {"not a number", described({{"width", "abc"}, {"height", "850"}, {"length", "2100"}}), 0, 850, 2100, 100},
        {"infinite", described({{"width", "inf"}, {"height", "850"}, {"length", "2100"}}), 0, 850, 2100, 100},
        {"not a number at all", described({{"width", "nan"}, {"height", "850"}, {"length", "2100"}}), 0, 850, 2100,
         100},
        {"huge", described({{"width", "1e300"}, {"height", "850"}, {"length", "2100"}}), 1e300, 850, 2100, 214748364},
        {"too small to scale", described({{"width", "5"}, {"height", "5"}, {"length", "9"}}), 5, 5, 9, 100},
        {"nothing", described({}), 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProductSizes sizes = ProductSizes::of(c.description);
        // Exact comparison is fine here, as the text and the literal stand for the same double.
        EXPECT_EQ(sizes.width, c.width);
        EXPECT_EQ(sizes.height, c.height);
        EXPECT_EQ(sizes.length, c.length);
        EXPECT_EQ(sizes.placementScale(), c.scale);
        // The record carries the same sizes, and gives the same scale.
        const MaterialInfo record = ProductDescription::record(QStringLiteral("2000001"), c.description,
                                                               QStringLiteral("./model/2000001/2000001.3DS"));
        EXPECT_EQ(record.width, c.width);
        EXPECT_EQ(record.height, c.height);
        EXPECT_EQ(record.length, c.length);
        EXPECT_EQ(ProductSizes::of(record).placementScale(), c.scale);
    }
}

TEST(ProductDescription, TheRecordTakesTheTextsAndTheDescriptionIsReadBesideItsModel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.filePath(QStringLiteral("2000001.3DS"));
    QFile file(dir.filePath(QStringLiteral("2000001.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Width and length are JSON numbers while height and position are texts, and position ends in
    // a blank; all must arrive as numbers in the record.
    file.write(QStringLiteral("{\"name\":\"三人布艺沙发\",\"categoryname\":\"家具\",\"unit\":\"件\",\"position\":\"4 \","
                              "\"width\":900,\"height\":\"850\",\"length\":2100}")
                   .toUtf8());
    // Closing flushes the buffered text, without which readBeside could find an incomplete file.
    file.close();
    // The model file itself is never created: only its path is needed to find the description.
    const QMap<QString, QString> description = ProductDescription::readBeside(model);
    const MaterialInfo record = ProductDescription::record(QStringLiteral("2000001"), description, model);
    EXPECT_EQ(record.id, QStringLiteral("2000001"));
    EXPECT_EQ(record.name, QStringLiteral("三人布艺沙发"));
    EXPECT_EQ(record.categoryname, QStringLiteral("家具"));
    EXPECT_EQ(record.unit, QStringLiteral("件"));
    EXPECT_EQ(record.position, 4);
    EXPECT_EQ(record.filePath, model);
    EXPECT_EQ(record.length, 2100.0);
    EXPECT_EQ(record.width, 900.0);
    EXPECT_EQ(record.height, 850.0);
    // The description says nothing of a count, so the record keeps its starting zero.
    EXPECT_EQ(record.count, 0);
    // No description beside a model: nothing.
    EXPECT_TRUE(ProductDescription::readBeside(dir.filePath(QStringLiteral("other.3DS"))).isEmpty());
}
