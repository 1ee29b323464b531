/*
 * Writes small XML house files into a temporary folder, scans them with HousePrescan and checks
 * what the scan reports: missing file paths, the product ids taken from them, the prompt text and
 * the parse error. Most tests hand an XML fragment to the fixture, which wraps it in the root
 * element, saves it and returns the scan result for comparison. The id rule is also checked
 * directly on path strings, with no file involved. Relative paths such as no/a stand for files
 * that do not exist, while a present file is created on demand and named absolutely.
 */
#include "housefile/HousePrescan.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a house file whose root holds `body` and scans it.
class Prescan : public ::testing::Test
{
protected:
    HousePrescan scanBody(const QByteArray& body)
    {
        // One name serves every call: opening with WriteOnly truncates, so a table of cases can
        // rescan without leftovers from the previous row.
        const QString path = dir.filePath(QStringLiteral("house.xml"));
        QFile file(path);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n" + body + "</TessalyProject>\n");
        // QFile buffers writes, so the file must be closed before the scan opens it by name, or
        // the scan could read an incomplete document.
        file.close();
        return HousePrescan::scan(path);
    }

    // A file that exists, named absolutely.
    QString existing(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }

    // Removed with its contents when the fixture is destroyed; each test gets its own fixture, so
    // no test sees another's files.
    QTemporaryDir dir;
};

QByteArray furniture(const QString& path)
{
    // The path goes in unescaped, so it must not contain & or <. An empty path still yields a
    // filePath element, just without text.
    return "<Furniture><filePath>" + path.toUtf8() + "</filePath></Furniture>\n";
}

QStringList paths(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* p : list)
        out << QString::fromUtf8(p);
    return out;
}

} // namespace

TEST_F(Prescan, WhatEachElementContributes)
{
    const QString present = existing(QStringLiteral("1.jpg"));
    // Both comma and semicolon separate paths, and empty pieces are dropped: "no/a,no/a;no/b,"
    // followed by a second wall's "no/b,;" leaves no/a and no/b, each once.
    const struct
    {
        const char* what;
        QByteArray body;
        QStringList missing;
    } cases[] = {
        {"two sides, the second ending in a comma",
         R"(<Wall><WallMaterial matPath="no/a,no/b;no/c,"/></Wall>)", paths({"no/a", "no/b", "no/c"})},
        {"the same path twice in one list and in two walls",
         R"(<Wall><WallMaterial matPath="no/a,no/a;no/b,"/></Wall><Wall><WallMaterial matPath="no/b,;"/></Wall>)",
         paths({"no/a", "no/b"})},
        {"a file that exists is not missing",
         "<Wall><WallMaterial matPath=\"" + present.toUtf8() + ",no/x\"/></Wall>", paths({"no/x"})},
        {"only the first WallMaterial of a wall",
         R"(<Wall><WallMaterial matPath="no/1"/><WallMaterial matPath="no/2"/></Wall>)", paths({"no/1"})},
        {"openings in child order, first filePath each, a window without one adds nothing",
         "<Wall><WallWindow><filePath>no/w.3DS</filePath><filePath>no/w2.3DS</filePath></WallWindow>"
         "<WallWindow><width>9</width></WallWindow><WallDoor><filePath>no/d.3DS</filePath></WallDoor></Wall>",
         paths({"no/w.3DS", "no/d.3DS"})},
        {"walls first, then furniture, then rooms, whatever the document order",
         "<Room><Floor matPath=\" no/f1,no/f2 \"/></Room>" + furniture(QStringLiteral("no/chair.3DS")) +
             "<Wall><WallDoor><filePath>no/d.3DS</filePath></WallDoor></Wall>",
         paths({"no/d.3DS", "no/chair.3DS", "no/f1", "no/f2"})},
        {"an empty filePath adds nothing", furniture(QString()) + furniture(QStringLiteral("no/c.3DS")),
         paths({"no/c.3DS"})},
        {"names match exactly", R"(<wall><WallMaterial matPath="no/a"/></wall><furniture><filePath>no/b</filePath></furniture>)",
         QStringList()},
        {"backslashes become slashes", furniture(QStringLiteral("no\\m\\1.3DS")), paths({"no/m/1.3DS"})},
    };
    for (const auto& c : cases) {
        const HousePrescan scan = scanBody(c.body);
        EXPECT_TRUE(scan.parsed) << c.what;
        // List equality includes order, so this also pins the sequence in which paths are
        // collected.
        EXPECT_EQ(scan.missingFiles, c.missing) << c.what;
    }
}

TEST_F(Prescan, TwelveMissingShowTenAndTheNoteButKeepTwelveIds)
{
    QByteArray body;
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        // One arg call fills both %1 places: i = 0 gives model/3300001/3300001.3DS.
        const QString path = QStringLiteral("model/%1/%1.3DS").arg(3300001 + i);
        body += furniture(path);
        expected << path;
    }
    const HousePrescan scan = scanBody(body);
    ASSERT_EQ(scan.missingFiles, expected);
    // Fatal, because first() and last() below need a non-empty list.
    ASSERT_EQ(scan.productIds.size(), 12);
    EXPECT_EQ(scan.productIds.first(), QStringLiteral("3300001"));
    EXPECT_EQ(scan.productIds.last(), QStringLiteral("3300012"));

    // The limit of ten applies to the text alone; the id list still covers the two paths that are
    // not shown.
    const QString text = scan.promptText();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(text.contains(expected[i] + QLatin1Char('\n'))) << i;
    EXPECT_FALSE(text.contains(expected[10]));
    EXPECT_FALSE(text.contains(expected[11]));
    EXPECT_TRUE(text.startsWith(expected.mid(0, 10).join(QLatin1Char('\n')) +
                                QStringLiteral("\n注:由于缺失模型太多,部分缺失模型未显示 \n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n 是否下载以上缺失模型:\n 选择'是'将下载缺失模型后继续加载户型;\n"
                                             " 选择'否'将忽略缺失模型并继续加载户型.\n 选择'取消'将不加载户型.")));
}

TEST_F(Prescan, TenOrFewerAreAllShownWithoutTheNote)
{
    const HousePrescan scan = scanBody(furniture(QStringLiteral("no/1.3DS")) + furniture(QStringLiteral("no/2.3DS")));
    EXPECT_EQ(scan.promptText(),
              QStringLiteral("no/1.3DS\nno/2.3DS\n 是否下载以上缺失模型:\n 选择'是'将下载缺失模型后继续加载户型;\n"
                             " 选择'否'将忽略缺失模型并继续加载户型.\n 选择'取消'将不加载户型."));
}

TEST(PrescanIds, OnlyProductNumbersBecomeIds)
{
    // The id is the last path component up to its first dot, and only if that is all digits:
    // 45.tar.gz gives 45, while 12a, a leading space or nothing before the dot gives an empty
    // string. Folders do not matter, so %2e%2e/1.3DS still gives 1.
    const struct
    {
        const char* path;
        const char* id;
    } cases[] = {
        {"model/1100001/1100001.3DS", "1100001"},
        {"model/tex/45.tar.gz", "45"},
        {"C:\\models\\77\\77.3DS", "77"},
        {"model/x/../../etc/passwd", ""},
        {"model/12a/12a.3DS", ""},
        {"model/ 12/ 12.3DS", ""},
        {"model/..3DS", ""},
        {"model/%2e%2e/1.3DS", "1"},
        {"http://host/1?x=2", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HousePrescan::productIdOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.id)) << c.path;
}

TEST_F(Prescan, ANameThatIsNoProductNumberIsListedButNotFetched)
{
    const HousePrescan scan =
        scanBody(furniture(QStringLiteral("no/../../x.3DS")) + furniture(QStringLiteral("model/5/5.3DS")));
    EXPECT_EQ(scan.missingFiles, paths({"no/../../x.3DS", "model/5/5.3DS"}));
    // Ids can be fewer than missing files, so the two lists do not match by index: here id 0
    // belongs to missing file 1.
    EXPECT_EQ(scan.productIds, paths({"5"}));
}

TEST_F(Prescan, AFileThatDoesNotParseSaysWhy)
{
    const QString truncated = dir.filePath(QStringLiteral("cut.xml"));
    QFile file(truncated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off inside a tag, before the attribute value, so the XML is not well formed.
    file.write("<?xml version=\"1.0\"?>\n<TessalyProject><Wall><startPoint x=\"0\" y=");
    file.close();
    // Covers both ways to fail: content that cannot be parsed and a file that is not there, since
    // filePath only builds a name.
    for (const QString& path : {truncated, dir.filePath(QStringLiteral("absent.xml"))}) {
        const HousePrescan scan = HousePrescan::scan(path);
        EXPECT_FALSE(scan.parsed) << path.toStdString();
        EXPECT_FALSE(scan.error.isEmpty()) << path.toStdString();
        EXPECT_TRUE(scan.missingFiles.isEmpty());
    }
}
