/*
 * Pins down how numbers, text encodings and whole documents pass through HouseXml and tinyxml2.
 * Formatters are checked against exact text and then against the parser, so a written value must
 * come back equal. Document tests feed raw bytes to parseDocument or loadDocument and read values
 * back through text() and normalisePath(). The logging test shares one global list with a Qt
 * message handler, which has to be set before the load and taken down after it.
 */
#include "housefile/HouseXml.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

TEST(HouseXml, NumbersAreWrittenAsTheShortestTextThatReadsBackExactly)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The shorter form wins for small fractions: 0.0001 would take six characters, "1e-04" takes
    // five. 100000 stays in plain digits although "1e+05" is shorter. Negative zero loses its
    // sign, and NaN and infinity become "0", because parseDouble refuses "nan" and "inf" and the
    // value could not be read again.
    const Case cases[] = {
        {0.0, "0"},          {-0.0, "0"},          {12.0, "12"},         {2.5, "2.5"},
        {45.5, "45.5"},      {-0.5, "-0.5"},       {400.0, "400"},       {0.785398163, "0.785398163"},
        {1234567.0, "1234567"}, {1234321.5, "1234321.5"}, {10000000.0, "10000000"},
        {-30000000.0, "-30000000"}, {100000.0, "100000"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"},
        {0.0001, "1e-04"},   {0.00001, "1e-05"},   {1e300, "1e+300"},   {0.7071067811865476, "0.7071067811865476"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HouseXml::formatDouble(c.value), QByteArray(c.text)) << c.value;
    EXPECT_EQ(HouseXml::formatInt(-42), QByteArray("-42"));

    // A value the program holds in float is written as that float: read back through a
    // double and narrowed, it is the same float.
    const struct
    {
        // 0.1f widened to double is about 0.10000000149, so formatting it as a double would give a
        // long tail of digits. formatFloat needs only enough digits to pick out the float.
        // 16777216 is 2^24, where float stops holding every whole number.
        float value;
        const char* text;
    } floats[] = {{0.1f, "0.1"}, {-0.0f, "0"}, {1234321.5f, "1234321.5"}, {33.3f, "33.3"}, {16777216.0f, "16777216"}};
    for (const auto& c : floats)
        EXPECT_EQ(HouseXml::formatFloat(c.value), QByteArray(c.text)) << c.value;
}

// Every finite double and float, at any size, reads back to exactly itself.
TEST(HouseXml, EveryWrittenNumberReadsBackToTheSameValue)
{
    // The fixed seed repeats the same engine output on each run, so a failing value can be
    // reproduced with the same build.
    std::mt19937_64 random(76);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        // Scaling by a power of two spreads the samples over many magnitudes: 0.75 with exponent 3
        // gives 6, and the largest stay within 2^30.
        const double value = std::ldexp(unit(random), exponent(random));
        double read = 0.0;
        const QByteArray text = HouseXml::formatDouble(value);
        ASSERT_TRUE(HouseXml::parseDouble(text.constData(), &read)) << text.constData();
        ASSERT_EQ(read, value) << text.constData();

        const float narrow = float(value);
        const QByteArray floatText = HouseXml::formatFloat(narrow);
        ASSERT_TRUE(HouseXml::parseDouble(floatText.constData(), &read)) << floatText.constData();
        // Compared only after narrowing: "0.1" read as a double differs from 0.1f widened, yet
        // both narrow to the same float.
        ASSERT_EQ(float(read), narrow) << floatText.constData();
    }
    // Every bit pattern of a finite double, including the smallest and largest.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity are written as "0" and cannot round-trip, so those bit patterns are
        // skipped.
        if (!std::isfinite(value))
            continue;
        double read = 0.0;
        const QByteArray text = HouseXml::formatDouble(value);
        ASSERT_TRUE(HouseXml::parseDouble(text.constData(), &read)) << text.constData();
        ASSERT_EQ(read, value == 0.0 ? 0.0 : value) << text.constData();
    }
    // Whole numbers are written as whole numbers.
    for (double whole : {1.0, -7.0, 123456789.0, 30000000.0, 4503599627370496.0}) {
        const QByteArray text = HouseXml::formatDouble(whole);
        // 30000000 would be shorter as "3e+07" but must keep its plain digits. This does not hold
        // at every size: 1e300 is written with an exponent.
        EXPECT_FALSE(text.contains('e') || text.contains('.')) << text.constData();
    }
}

// What older versions wrote (six digits, seventeen digits, exponents) keeps reading.
TEST(HouseXml, NumbersOtherVersionsWroteStillRead)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {{"1.23432e+06", 1234320.0}, {"1.23457e+06", 1234570.0}, {"0.785398", 0.785398},
                 {"0.70710678118654757", 0.70710678118654757}, {"1e+07", 1e7}, {"-1.5E-3", -0.0015},
                 {"12.000", 12.0}};
    for (const auto& c : cases) {
        double read = 0.0;
        EXPECT_TRUE(HouseXml::parseDouble(c.text, &read)) << c.text;
        // Exact equality is fair here, since the literal and the parsed text both round to the
        // nearest double. Digits lost to six-digit writing stay lost: 1234321.5 written as
        // "1.23432e+06" reads as 1234320.
        EXPECT_EQ(read, c.value) << c.text;
    }
}

TEST(HouseXml, NumbersAreReadStrictly)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // Surrounding whitespace and one leading sign are accepted, and blank text counts as a
    // successful 0. Decimal commas, hex, trailing letters and values beyond the double range, such
    // as 1e400, are refused.
    const Case doubles[] = {
        {"12", true, 12.0},      {" 2.5\n", true, 2.5},   {"-3e2", true, -300.0},
        {"+7", true, 7.0},       {"", true, 0.0},         {"   ", true, 0.0},
        {"1a", false, 0.0},      {"abc", false, 0.0},     {"nan", false, 0.0},
        {"inf", false, 0.0},     {"1e400", false, 0.0},   {"1,5", false, 0.0},
        {"0x10", false, 0.0},    {"--1", false, 0.0},     {"+-1", false, 0.0},
    };
    for (const Case& c : doubles) {
        // -99 is no row's expected value, so it shows that a refused text leaves the output
        // untouched.
        double v = -99.0;
        EXPECT_EQ(HouseXml::parseDouble(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99.0) << c.text;
    }
    // tinyxml2 returns null for an absent attribute, and null reads as 0 just like empty text.
    // Starting at -1 proves the 0 was really stored.
    double nullText = -1.0;
    EXPECT_TRUE(HouseXml::parseDouble(nullptr, &nullText));
    EXPECT_EQ(nullText, 0.0);

    struct IntCase
    {
        const char* text;
        bool ok;
        int value;
    };
    // Unlike doubles, empty text is refused here. 2147483647 is the largest 32-bit int, one more
    // fails instead of wrapping, and "1.5" is not truncated.
    const IntCase ints[] = {
        {"15", true, 15},   {" -20 ", true, -20},     {"2147483647", true, 2147483647},
        {"", false, 0},     {"2147483648", false, 0}, {"1.5", false, 0},
        {"x", false, 0},    {"12 13", false, 0},
    };
    for (const IntCase& c : ints) {
        int v = -99;
        EXPECT_EQ(HouseXml::parseInt(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

TEST(HouseXml, OldFilesInTheChineseCodePageAreDecoded)
{
    const QString text = QStringLiteral("<a p=\"model\\门\\1.3ds\"/>");
    const QByteArray gbk = QTextCodec::codecForName("GB18030")->fromUnicode(text);
    // Guards the sample itself: if both encodings gave equal bytes, the checks below would prove
    // nothing. 门 is C3 C5 in GB18030, and C5 cannot follow C3 in UTF-8.
    ASSERT_NE(gbk, text.toUtf8());
    EXPECT_EQ(HouseXml::toUtf8(gbk), text.toUtf8());
    // Valid UTF-8 is kept byte for byte.
    EXPECT_EQ(HouseXml::toUtf8(text.toUtf8()), text.toUtf8());

    tinyxml2::XMLDocument doc;
    QString error;
    ASSERT_TRUE(HouseXml::parseDocument(gbk, doc, &error)) << error.toStdString();
    // Separators are swapped on decoded text, because the second byte of a GB18030 character can
    // itself be 0x5C, the backslash.
    EXPECT_EQ(HouseXml::normalisePath(HouseXml::text(doc.RootElement()->Attribute("p"))),
              QStringLiteral("model/门/1.3ds"));
}

namespace {

// Qt takes a plain function pointer as handler, which cannot carry a list of its own, hence the
// global. It is null except while a test is capturing.
QStringList* g_capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_capturedMessages)
        g_capturedMessages->append(message);
}

} // namespace

// One stray byte must not change how the other values of a file read: each text and attribute
// value is decided on its own, and what was read as GB18030 is logged.
TEST(HouseXml, EachValueIsDecodedOnItsOwn)
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    const QString texture = QStringLiteral("贴图/墙纸一号.jpg");
    const QString legacy = QStringLiteral("model\\门\\1.3ds");
    // The lone E9 byte makes the file as a whole invalid UTF-8 despite its declaration. Judging
    // the file in one piece would garble the valid texture path and name.
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
                       "<!-- written by caf\xe9 -->\n<Wall name=\"";
    bytes += QStringLiteral("客厅").toUtf8() + "\" old=\"" + gb->fromUnicode(legacy) + "\">\n<texture>"
             + texture.toUtf8() + "</texture>\n<note>" + gb->fromUnicode(QStringLiteral("旧墙")) + "</note>\n"
             + "</Wall>\n</TessalyProject>\n";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("house.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes, so the load below sees the full file.
    file.close();

    QStringList messages;
    g_capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    tinyxml2::XMLDocument doc;
    QString error;
    const bool loaded = HouseXml::loadDocument(path, doc, &error);
    // Restored before the assertion on the result, since a failing ASSERT returns at once and
    // would leave the handler pointing at a destroyed list.
    qInstallMessageHandler(previous);
    g_capturedMessages = nullptr;
    ASSERT_TRUE(loaded) << error.toStdString();

    const tinyxml2::XMLElement* wall = doc.RootElement()->FirstChildElement("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(HouseXml::text(wall->FirstChildElement("texture")->GetText()), texture);
    EXPECT_EQ(HouseXml::text(wall->Attribute("name")), QStringLiteral("客厅"));
    // text() decodes but keeps the backslashes; only normalisePath changes them.
    EXPECT_EQ(HouseXml::text(wall->Attribute("old")), legacy);
    EXPECT_EQ(HouseXml::text(wall->FirstChildElement("note")->GetText()), QStringLiteral("旧墙"));

    // The two legacy values are logged, the valid ones and the comment are not.
    const QStringList logged = messages.filter(QStringLiteral("GB18030"));
    ASSERT_EQ(logged.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged.join(QLatin1Char(' ')).contains(legacy));
    EXPECT_TRUE(logged.join(QLatin1Char(' ')).contains(QStringLiteral("旧墙")));
}

TEST(HouseXml, ANewDocumentHasTheDeclarationAndTheRoot)
{
    tinyxml2::XMLDocument doc;
    // The document owns the returned root, so the pointer is valid only as long as doc lives.
    tinyxml2::XMLElement* root = initHouseDocument(&doc);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, doc.RootElement());
    EXPECT_EQ(HouseXml::printDocument(doc),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                         "<TessalyProject xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                         "xsi:noNamespaceSchemaLocation=\"index1.xsd\"/>\n"));
}

TEST(HouseXml, BrokenDocumentsAreRefusedWithAReason)
{
    // The last two inputs hold no element. Refusing them lets callers use RootElement() without a
    // null check after a successful parse.
    const char* inputs[] = {"", "<TessalyProject>", "<a><b></a>", "just text", "<?xml version=\"1.0\"?>"};
    for (const char* input : inputs) {
        tinyxml2::XMLDocument doc;
        QString error;
        EXPECT_FALSE(HouseXml::parseDocument(QByteArray(input), doc, &error)) << input;
        EXPECT_FALSE(error.isEmpty()) << input;
    }
    tinyxml2::XMLDocument doc;
    QString error;
    EXPECT_FALSE(HouseXml::loadDocument(QStringLiteral("/nonexistent/house.xml"), doc, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/house.xml")));
}
