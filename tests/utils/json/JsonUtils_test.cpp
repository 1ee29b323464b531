/*
 * Pins down how JsonUtils flattens JSON text and files into two string maps: values() keeps one
 * text per name, allValues() keeps every one. Members are visited in sorted name order, so a later
 * text replaces an earlier one in values() and is listed before it in allValues(). Successful
 * documents accumulate in the same object, while a rejected one leaves the maps as they were. The
 * text tests feed literals straight to parseText(); the file tests write their input into a
 * temporary folder first and add missing files and encodings.
 */
#include "utils/json/JsonUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class JsonUtilsFiles : public ::testing::Test {
protected:
    // Returns the path so that a call can stand directly inside loadFile(). The local QFile closes
    // on return, which flushes the bytes before anyone reads them.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so each gets its own folder, which is removed
    // with it.
    QTemporaryDir dir;
};

// Uses a new object each time, so nothing from an earlier document can show through.
QMap<QString, QString> flat(const char* json)
{
    JsonUtils utils;
    utils.parseText(QString::fromUtf8(json));
    return utils.values();
}

} // namespace

TEST(JsonUtils, FlattensLeavesUnderTheirOwnNames)
{
    JsonUtils utils;
    EXPECT_TRUE(utils.parseText(R"({"b":1, "a":[1,2], "c":null, "d":true, "f":"x"})"));
    const QMap<QString, QString> values = utils.values();
    // Array elements have no name of their own and land under the empty one, where 2 replaces 1.
    // The names "a" and the root itself leave no entry.
    const QMap<QString, QString> expected{
        {"", "2"}, {"b", "1"}, {"c", "NULL"}, {"d", "true"}, {"f", "x"}};
    EXPECT_EQ(values, expected);

    const QMultiMap<QString, QString> all = utils.allValues();
    // Two array elements plus b, c, d and f.
    EXPECT_EQ(all.size(), 6);
    EXPECT_EQ(all.values(""), (QList<QString>{"2", "1"}));  // the later text first
    // A JSON null differs between the maps: the text NULL in values(), an empty string here.
    EXPECT_EQ(all.values("c"), QList<QString>{QString()});
    EXPECT_EQ(all.values("b"), QList<QString>{"1"});
    EXPECT_EQ(all.values("d"), QList<QString>{"true"});
    EXPECT_EQ(all.values("f"), QList<QString>{"x"});
}

TEST(JsonUtils, NestedMembersFollowSortedNameOrder)
{
    // z sorts after "name": the nested text is written last and wins.
    JsonUtils zLast;
    zLast.parseText(R"({"name":"top", "z":{"name":"inner"}})");
    EXPECT_EQ(zLast.values().value("name"), "inner");
    EXPECT_EQ(zLast.allValues().values("name"), (QList<QString>{"inner", "top"}));

    // a sorts before "name": the top-level text wins.
    JsonUtils aFirst;
    aFirst.parseText(R"({"name":"top", "a":{"name":"inner"}})");
    EXPECT_EQ(aFirst.values().value("name"), "top");
    EXPECT_EQ(aFirst.allValues().values("name"), (QList<QString>{"top", "inner"}));

    // Sorting is by bytes: capitals before lower case, ASCII before Chinese.
    JsonUtils bytes;
    bytes.parseText(R"({"名称":"中", "b":{"k":"lower"}, "B":{"k":"upper"}})");
    // B is byte 0x42 and b is 0x62, so "upper" is stored first and "lower" then replaces it.
    EXPECT_EQ(bytes.values().value("k"), "lower");
    EXPECT_EQ(bytes.values().value(QString::fromUtf8("名称")), QString::fromUtf8("中"));
}

// Integers keep their plain digits, up to the limits of signed and unsigned 64 bits. Reals show 16
// significant digits with the trailing zeros cut back to one: 2.500000000000000 becomes 2.50, and
// 600.0 stays distinct from 600.
TEST(JsonUtils, NumberTexts)
{
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"v":2.5})", "2.50"},
        {R"({"v":600.0})", "600.0"},
        {R"({"v":600})", "600"},
        {R"({"v":-2.5})", "-2.50"},
        {R"({"v":0.0})", "0.0"},
        {R"({"v":0.1})", "0.10"},
        {R"({"v":1234.5678})", "1234.56780"},
        {R"({"v":0.3333333333333333})", "0.3333333333333333"},  // nothing to trim
        {R"({"v":0.5})", "0.50"},
        {R"({"v":1e20})", "1.000000000000000e+20"},  // exponent forms are kept whole
        {R"({"v":1.5e-7})", "1.500000000000000e-07"},
        {R"({"v":-9223372036854775808})", "-9223372036854775808"},
        {R"({"v":18446744073709551615})", "18446744073709551615"},
        {R"({"v":false})", "false"},
        {R"({"v":"中文 text"})", "中文 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(flat(c.json).value("v"), QString::fromUtf8(c.text));
    }
}

TEST(JsonUtils, RealFormatting)
{
    EXPECT_EQ(JsonUtils::formatReal(2.5), "2.50");
    EXPECT_EQ(JsonUtils::formatReal(600.0), "600.0");
    EXPECT_EQ(JsonUtils::formatReal(100.25), "100.250");
    // 1e16 has 17 digits before the point, more than the 16 kept, so it takes the exponent form
    // and is not trimmed.
    EXPECT_EQ(JsonUtils::formatReal(1e16), "1.000000000000000e+16");
    EXPECT_EQ(JsonUtils::formatReal(1.0 / 3.0), "0.3333333333333333");
}

TEST(JsonUtils, ArraysOfObjectsAndComments)
{
    JsonUtils utils;
    EXPECT_TRUE(utils.parseText(R"(
        // a reply listing two products
        [ {"id":"1", "price":"10.5"}, /* second */ {"id":"2", "price":"20"} ])"));
    // Objects in one array share the flat names, so values() keeps only the last product;
    // allValues() is needed to see both.
    EXPECT_EQ(utils.values().value("id"), "2");
    EXPECT_EQ(utils.allValues().values("price"), (QList<QString>{"20", "10.5"}));
    EXPECT_EQ(utils.allValues().values("id").size(), 2);
}

// Runs all bad texts through one object that already holds an entry, so a parse that cleared the
// maps or stored part of a broken document would show at once.
TEST(JsonUtils, InvalidTextLeavesTheMapsAlone)
{
    JsonUtils utils;
    utils.parseText(R"({"keep":"me"})");
    const char* bad[] = {"", "   ", "{", "{\"a\":}", "[1,2", "nul", "{\"a\" 1}"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(utils.parseText(QString::fromUtf8(text)));
        EXPECT_EQ(utils.values(), (QMap<QString, QString>{{"keep", "me"}}));
        EXPECT_EQ(utils.allValues().size(), 1);
    }
}

// A product description is an object: downloads check this before a description replaces
// the one on disk.
TEST(JsonUtils, TellsWhetherTheLastDocumentWasAnObject)
{
    // Separates valid JSON from valid JSON with an object at the root: arrays, strings and numbers
    // parse but must not pass as a description.
    struct Case
    {
        const char* text;
        bool parsed;
        bool object;
    };
    const Case cases[] = {
        {"{\"name\":\"椅\"}", true, true},   {"// note\n{}", true, true}, {"[1, 2]", true, false},
        {"\"text\"", true, false},              {"3", true, false},           {"<html>502</html>", false, false},
        {"{\"name\": \"cut", false, false},
    };
    for (const Case& c : cases) {
        JsonUtils json;
        EXPECT_EQ(json.parseText(QString::fromUtf8(c.text)), c.parsed) << c.text;
        EXPECT_EQ(json.rootIsObject(), c.object) << c.text;
    }
    // A failed document after an object leaves no object behind.
    JsonUtils json;
    // Uses one object for both calls, because the flag has to be reset by the failed parse and not
    // just start out false.
    ASSERT_TRUE(json.parseText(QStringLiteral("{}")));
    EXPECT_FALSE(json.parseText(QStringLiteral("not json")));
    EXPECT_FALSE(json.rootIsObject());
}

TEST(JsonUtils, DeepNestingIsRefusedNotFollowed)
{
    JsonUtils utils;
    // The brackets balance, so the text is refused for its 200000 levels alone; following them by
    // recursion could exhaust the stack.
    const QString deep = QString(200000, QLatin1Char('[')) + QString(200000, QLatin1Char(']'));
    EXPECT_FALSE(utils.parseText(deep));
    EXPECT_TRUE(utils.values().isEmpty());
}

TEST_F(JsonUtilsFiles, EmptyMissingAndInvalidFilesGiveEmptyMaps)
{
    // In order: a file with no bytes, one with a doubled comma, a path where nothing was written,
    // and a null path.
    const QString paths[] = {write("empty.json", ""), write("bad.json", "{\"a\":1,,}"),
                             dir.filePath("missing.json"), QString()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        JsonUtils utils;
        EXPECT_FALSE(utils.loadFile(path));
        EXPECT_TRUE(utils.values().isEmpty());
        EXPECT_TRUE(utils.allValues().isEmpty());
        // The name is recorded even when loading fails.
        EXPECT_EQ(utils.fileName(), path);
    }
}

TEST_F(JsonUtilsFiles, TwoFilesAccumulate)
{
    JsonUtils utils;
    EXPECT_TRUE(utils.loadFile(write("one.json", R"({"name":"椅子", "width":450})")));
    EXPECT_TRUE(utils.loadFile(write("two.json", R"({"name":"桌子", "length":1200.0})")));
    const QMap<QString, QString> values = utils.values();
    EXPECT_EQ(values.value("name"), QString::fromUtf8("桌子"));
    // Only the first file has a width, so its survival shows that the second load adds to the maps
    // and does not start afresh.
    EXPECT_EQ(values.value("width"), "450");
    EXPECT_EQ(values.value("length"), "1200.0");
    EXPECT_EQ(utils.allValues().values("name").size(), 2);
    EXPECT_TRUE(utils.fileName().endsWith("two.json"));
}

TEST_F(JsonUtilsFiles, OlderFilesInGb18030AndByteOrderMarks)
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    ASSERT_NE(gb, nullptr);
    const QString text = QString::fromUtf8(R"({"categoryname":"墙地砖", "name":"仿古砖"})");
    const QByteArray gbBytes = gb->fromUnicode(text);
    ASSERT_NE(gbBytes, text.toUtf8());  // really a different encoding

    // The caller passes no encoding, so loadFile() has to recognise by itself that these bytes are
    // not UTF-8.
    JsonUtils gbUtils;
    EXPECT_TRUE(gbUtils.loadFile(write("gb.json", gbBytes)));
    EXPECT_EQ(gbUtils.values().value("categoryname"), QString::fromUtf8("墙地砖"));
    EXPECT_EQ(gbUtils.values().value("name"), QString::fromUtf8("仿古砖"));

    JsonUtils bomUtils;
    // EF BB BF is the UTF-8 byte order mark; it must be dropped before parsing, as it is not part
    // of the JSON text.
    EXPECT_TRUE(bomUtils.loadFile(write("bom.json", QByteArray("\xEF\xBB\xBF") + text.toUtf8())));
    EXPECT_EQ(bomUtils.values().value("categoryname"), QString::fromUtf8("墙地砖"));
}
