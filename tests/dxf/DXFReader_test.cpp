// The DXF reader: which entities it takes from which section, their geometry and bookkeeping,
// and what it makes of files that are not what they claim to be.
#include "DxfFixtures.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFCircle.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFInput.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFPloyLine.h"
#include "dxf/DXFReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace dxftest;

namespace {

// What the reader keeps of hand_plan.dxf, in file order. Tests below rely on the positions too:
// the lines are entities 0 and 3, the circle is 1 and the arc is 2.
const std::vector<std::string> kHandPlanTypes = {"LINE", "CIRCLE", "ARC", "LINE"};

// Puts the body into a single ENTITIES section with its ENDSEC and EOF. The body must consist of
// whole pairs and end with a line feed. The closing "  0" also completes the last entity, which
// the reader would otherwise leave out.
std::string minimalEntities(const std::string& body)
{
    return "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

} // namespace

TEST(DXFReader, TakesLinesCirclesAndArcsOfTheEntitiesSectionOnly)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, fixture("hand_plan.dxf"))) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.errorString().isEmpty());
    // The ARC and LINE of the BLOCKS section, the POLYLINE and the TEXT are not taken.
    EXPECT_EQ(typeNames(doc), kHandPlanTypes);
    ASSERT_EQ(doc.getLines().size(), 2u);
    ASSERT_EQ(doc.getArcs().size(), 1u);
    // The pointers are compared, not the values: the line and arc lists refer to the very objects
    // of the entity list, so a change made through one list is seen through the other.
    EXPECT_EQ(doc.getLines()[0].get(), doc.getEntities()[0].get());
    EXPECT_EQ(doc.getLines()[1].get(), doc.getEntities()[3].get());
    EXPECT_EQ(doc.getArcs()[0].get(), doc.getEntities()[2].get());

    // getPoints writes three coordinates to each array; the two arrays are filled again for the
    // second line.
    double s[3], e[3];
    doc.getLines()[0]->getPoints(s, e);
    EXPECT_EQ(std::vector<double>(s, s + 3), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(std::vector<double>(e, e + 3), (std::vector<double>{400, 0, 0}));
    doc.getLines()[1]->getPoints(s, e);
    EXPECT_EQ(std::vector<double>(s, s + 3), (std::vector<double>{400, 0, 0}));
    EXPECT_EQ(std::vector<double>(e, e + 3), (std::vector<double>{400, 300, 0}));

    auto* circle = dynamic_cast<DXFCircle*>(doc.getEntities()[1].get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->center()[0], 200);
    EXPECT_EQ(circle->center()[1], 150);
    EXPECT_EQ(circle->getRadius(), 50);

    double c[3], r, a0, a1;
    doc.getArcs()[0]->getArc(c, &r, &a0, &a1);
    EXPECT_EQ(std::vector<double>(c, c + 3), (std::vector<double>{400, 300, 0}));
    EXPECT_EQ(r, 80);
    // Both angles come back in degrees, exactly as written in the file.
    EXPECT_EQ(a0, 90);
    EXPECT_EQ(a1, 180);
}

// Builds spellings of one drawing that differ only in line ends, leading blanks and blank lines.
// Types and extents must be the same for each, so neither counting nor pairing of lines may depend
// on the spelling.
TEST(DXFReader, LineEndsLeadingBlanksAndBlankLinesGiveTheSameDrawing)
{
    const std::string lf = fixture("hand_plan.dxf");
    // Codes without their leading blanks, and a blank line before every code of the entities.
    std::string unpadded;
    std::string blankBeforeCodes;
    {
        std::size_t pos = 0;
        // A DXF file alternates code lines and value lines, so one flag turned over at each line
        // tells them apart. Only code lines are trimmed, since blanks in a value can be part of
        // its text.
        bool codeLine = true;
        bool inEntities = false;
        while (pos < lf.size()) {
            // The walk relies on the text ending with a line feed: without one, end would be npos,
            // and npos + 1 wraps to 0 and starts the walk over.
            const std::size_t end = lf.find('\n', pos);
            std::string line = lf.substr(pos, end - pos);
            // The name of the section is a value line, so the blank lines start with the code line
            // right after it and the earlier sections stay as they were.
            if (line == "ENTITIES")
                inEntities = true;
            std::string trimmed = codeLine ? DXFInput::trimmed(line) : line;
            unpadded += trimmed + "\n";
            // Adds an empty line and a line of two blanks, so both kinds of blank line are tried.
            if (codeLine && inEntities)
                blankBeforeCodes += "\n  \n";
            blankBeforeCodes += line + "\n";
            codeLine = !codeLine;
            pos = end + 1;
        }
    }
    const struct {
        const char* name;
        std::string text;
    } variants[] = {
        {"LF", lf},
        {"CR LF", withCrLf(lf)},
        {"codes without leading blanks", unpadded},
        {"blank lines before codes", blankBeforeCodes},
        {"blank lines and CR LF", withCrLf(blankBeforeCodes)},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, v.text)) << reader.errorString().toStdString();
        EXPECT_EQ(typeNames(doc), kHandPlanTypes);
        const DXFExtents box = reader.computeExtents();
        // The arc gives the top: its centre is at y = 300 with radius 80, and it starts at 90
        // degrees, so it reaches 380. It sweeps to the left from there, so the right edge stays at
        // the wall, x = 400.
        EXPECT_EQ(box.top, 380);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.bottom, 0);
        EXPECT_EQ(box.right, 400);
    }
}

// Checks the byte offsets and line numbers that each entity records about its place in the file.
// The byte offsets are true positions, but the line numbers run behind after each circle or arc,
// and the expected values keep that shift.
TEST(DXFReader, BookkeepingFollowsTheFileWithCirclesAndArcsCountedTwoShort)
{
    const std::string text = fixture("hand_plan.dxf");
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, text));
    ASSERT_EQ(doc.getEntities().size(), 4u);
    // The occurrences are counted from 0 and the BLOCKS section holds a LINE and an ARC of its
    // own, so the first LINE and the only ARC of the drawing are number 1 and its second LINE is
    // number 2.
    const std::size_t line1 = lineOffset(text, "LINE", 1);
    const std::size_t polyline = lineOffset(text, "POLYLINE");
    const std::size_t circle = lineOffset(text, "CIRCLE");
    const std::size_t textEntity = lineOffset(text, "TEXT");
    const std::size_t arc = lineOffset(text, "ARC", 1);
    const std::size_t line2 = lineOffset(text, "LINE", 2);
    const std::size_t endsec = lineOffset(text, "ENDSEC", 2);
    // Only this last offset is checked for being found; the entity count above already vouches for
    // the entities themselves.
    ASSERT_NE(endsec, std::string::npos);
    const auto zeroLineBefore = [](std::size_t typeLine) { return typeLine - 4; }; // "  0\n"
    // The search starts at the line feed before the code line, so that "110" or the like can't
    // match; adding 1 steps over it to the first byte of the " 10" line.
    const auto firstTen = [&](std::size_t from) { return text.find("\n 10\n", from) + 1; };

    struct Expect {
        // seekByte is where the entity starts reading: at its "0" line for a LINE, but after the
        // type line for a CIRCLE (7 bytes on) or an ARC (4 bytes on). headerSize runs from there
        // to the first " 10" line. In the line numbers, -1 goes from the type line to its "0"
        // line, -2 to the last line before that, and a further -2 or -4 is the shift left by the
        // circle and the arc.
        int seekByte, endByte, startLine, endLine, headerSize;
    };
    // Each entity ends where the group-code-0 pair after it starts. A circle or an arc counts
    // its lines from before its "0" line although it starts reading after its type line, so its
    // end line, and every line number after it, comes out two short.
    const Expect expected[] = {
        {int(zeroLineBefore(line1)), int(zeroLineBefore(polyline)),
         lineNumberAt(text, line1) - 1, lineNumberAt(text, polyline) - 2,
         int(firstTen(line1) - zeroLineBefore(line1))},
        {int(circle + 7), int(zeroLineBefore(textEntity)), lineNumberAt(text, circle) - 1,
         lineNumberAt(text, textEntity) - 2 - 2, int(firstTen(circle) - (circle + 7))},
        {int(arc + 4), int(zeroLineBefore(line2)), lineNumberAt(text, arc) - 1 - 2,
         lineNumberAt(text, line2) - 2 - 4, int(firstTen(arc) - (arc + 4))},
        {int(zeroLineBefore(line2)), int(zeroLineBefore(endsec)), lineNumberAt(text, line2) - 1 - 4,
         lineNumberAt(text, endsec) - 2 - 4, int(firstTen(line2) - zeroLineBefore(line2))},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DXFMeta& e = *doc.getEntities()[i];
        EXPECT_EQ(e.getSeekByte(), expected[i].seekByte);
        EXPECT_EQ(e.getEndByte(), expected[i].endByte);
        EXPECT_EQ(e.getStartLine(), expected[i].startLine);
        EXPECT_EQ(e.getEndLine(), expected[i].endLine);
        EXPECT_EQ(e.getHeaderSize(), expected[i].headerSize);
        // The text forms are empty, so the info sizes are the header sizes.
        EXPECT_EQ(e.getCurInfoSize(), expected[i].headerSize);
        EXPECT_EQ(e.getOrgInfoSize(), expected[i].headerSize);
    }
}

TEST(DXFReader, WritesTheBookkeepingOfEveryEntityToStandardOutput)
{
    // Line 10 holds the "0" of the LINE: a comment pair, a blank line and another comment pair
    // come before it. The LINE's header is its "0" and type lines (9 bytes) before its 10; the
    // CIRCLE starts reading at its 10.
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n999\na\n\n999\nb\n  0\nLINE\n 10\n1\n 20\n2\n"
                             " 11\n3\n 21\n4\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n1\n  0\nENDSEC\n  0\nEOF\n";
    DXFDocument doc;
    DXFReader reader(&doc);
    // Text still waiting in the buffer would otherwise come out during the capture and be taken
    // for the reader's.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    // Reads directly instead of through readQuietly, as the printed text is what is being tested.
    const bool ok = reader.readData(text);
    // Pushes the reader's buffered text out while the capture is still on; without it the captured
    // string could be short.
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << reader.errorString().toStdString();
    const std::string expected =
        "Meta Info:\n----------------------------------\n\tMeta Name:LINE\n"
        "\tOrgInfo Byte Size:9\tCurInfo Byte Size:9\n\tStart At Line No:10\tEnd At Line No:19\n"
        "\tSeek Byte:" + std::to_string(text.find("  0\nLINE")) + "\n"
        "Meta Info:\n----------------------------------\n\tMeta Name:CIRCLE\n"
        "\tOrgInfo Byte Size:0\tCurInfo Byte Size:0\n\tStart At Line No:20\tEnd At Line No:25\n"
        "\tSeek Byte:" + std::to_string(text.find("CIRCLE\n") + 7) + "\n";
    EXPECT_EQ(out, expected);
}

// A section is judged by its name each time one opens, so the reader must go back to taking
// entities after the BLOCKS section, and the second ENTITIES section adds to the first instead of
// replacing it.
TEST(DXFReader, SecondEntitiesSectionIsReadAndBlockEntitiesAreNot)
{
    const std::string text =
        "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nBLOCKS\n  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n5\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nARC\n 10\n0\n 20\n0\n 40\n5\n 50\n0\n 51\n45\n  0\nENDSEC\n"
        "  0\nEOF\n";
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, text));
    EXPECT_EQ(typeNames(doc), (std::vector<std::string>{"LINE", "ARC"}));
}

TEST(DXFReader, EntityWithoutGroupCode10TakesTheNextOnesPairs)
{
    // The circle has no centre: it reads on through the LINE up to the LINE's 10, takes that
    // point, and the LINE is lost. Its radius came before any 10, so it was passed over too.
    const std::string text = minimalEntities("  0\nCIRCLE\n  8\n0\n 40\n7\n  0\nLINE\n  8\n0\n"
                                             " 10\n11\n 20\n12\n 11\n13\n 21\n14\n");
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, text));
    ASSERT_EQ(typeNames(doc), (std::vector<std::string>{"CIRCLE"}));
    auto* circle = dynamic_cast<DXFCircle*>(doc.getEntities()[0].get());
    // The point (11, 12) is the start of the swallowed LINE. Its codes 11 and 21 mean nothing to a
    // circle and are passed over.
    EXPECT_EQ(circle->center()[0], 11);
    EXPECT_EQ(circle->center()[1], 12);
    // 1 is the radius a circle has when no radius is read after its centre; the 7 of the file
    // stood before the 10.
    EXPECT_EQ(circle->getRadius(), 1);
    EXPECT_TRUE(doc.getLines().empty());
}

// toNumber takes the longest number at the start of the line and ignores the rest, so "1,5" is 1
// and "7 8" is 7. Where there is no number, or one that is not finite or too large, it gives 0.
// Hexadecimal is not read: "-0x10" stops after "-0", and minus zero compares equal to 0.
TEST(DXFReader, ValueLinesAsNumbers)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5},     {"  -3", -3},   {"+4.25\r", 4.25}, {"1e3", 1000}, {"2.5E-1", 0.25},
        {"abc", 0},         {"", 0},        {"1,5", 1},        {"7 8", 7},    {"inf", 0},
        {"nan", 0},         {"1e999", 0},   {"+-2", 0},        {"-0x10", -0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DXFInput::toNumber(c.text), c.value);
    }
}

TEST(DXFReader, LongValueLinesAreCountedWhole)
{
    // The long value belongs to a TEXT, which is skipped but still has to be counted. If a line
    // were read in pieces of limited length, the pairs would fall out of step and the offset of
    // the LINE behind it would be wrong.
    const std::string longText(3000, 'x');
    const std::string text = minimalEntities("  0\nTEXT\n 10\n0\n 20\n0\n  1\n" + longText +
                                             "\n  0\nLINE\n 10\n5\n 20\n6\n 11\n7\n 21\n8\n");
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, text));
    ASSERT_EQ(doc.getLines().size(), 1u);
    EXPECT_EQ(doc.getLines()[0]->getSeekByte(), int(text.find("  0\nLINE")));
    double s[3], e[3];
    doc.getLines()[0]->getPoints(s, e);
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(e[1], 8);
}

// An entity is stored once the group-code-0 pair after it has been seen. A fault therefore loses
// the entity being read, while those completed before it stay in the document although the read as
// a whole fails.
TEST(DXFReader, FaultyFilesGiveAChineseMessageAndKeepWhatWasWhole)
{
    const std::string good = fixture("hand_plan.dxf");
    // The handle 2F picks the ARC of the ENTITIES section; the one in BLOCKS comes earlier in the
    // file.
    const std::size_t arcAt = good.find("ARC\n  5\n2F");
    ASSERT_NE(arcAt, std::string::npos);
    const std::size_t endsecAt = good.rfind("  0\nENDSEC");
    const struct {
        const char* name;
        // The binary samples contain NUL bytes, so they are built with an explicit length, 24 and
        // 16; a plain literal would stop at the first NUL. The xyz case skips 11 bytes, the length
        // of "ARC", "  5" and "2F" with their line feeds, to put a bad code in place of the 5.
        std::string bytes;
        bool ok;
        const char* message; // part of the error text
        std::vector<std::string> types;
    } cases[] = {
        {"empty", "", false, "DXF文件为空", {}},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\x01\x02", 24), false, "二进制", {}},
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, "第1行的组码不是数字", {}},
        {"group code that is no number",
         good.substr(0, arcAt) + "ARC\nxyz\n2F\n" + good.substr(arcAt + 11), false,
         "的组码“xyz”不是整数", {"LINE", "CIRCLE"}},
        {"cut inside an arc", good.substr(0, arcAt + 40), false, "不完整", {"LINE", "CIRCLE"}},
        {"cut inside a code line", good.substr(0, arcAt + 2), false, "不完整", {"LINE", "CIRCLE"}},
        // The last LINE is not ended by a group-code-0 pair, so it is left out.
        {"no end of section or file", good.substr(0, endsecAt), false, "不完整",
         {"LINE", "CIRCLE", "ARC"}},
        // Every section closed: the drawing is whole without its EOF.
        {"no end of file", good.substr(0, good.rfind("  0\nEOF")), true, "",
         {"LINE", "CIRCLE", "ARC", "LINE"}},
        {"no entities section", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", true, "", {}},
        {"no line feed at the end", good.substr(0, good.size() - 1), true, "",
         {"LINE", "CIRCLE", "ARC", "LINE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFDocument doc;
        DXFReader reader(&doc);
        EXPECT_EQ(readQuietly(reader, c.bytes), c.ok);
        // An empty message is found in any text, so for the cases that succeed this line proves
        // nothing; the next one demands that the error text is empty exactly when the read
        // succeeds.
        EXPECT_NE(reader.errorString().toStdString().find(c.message), std::string::npos)
            << reader.errorString().toStdString();
        EXPECT_EQ(reader.errorString().isEmpty(), c.ok);
        EXPECT_EQ(typeNames(doc), c.types);
    }
}

TEST(DXFReader, NamesTheLineOfAMalformedGroupCode)
{
    // The bad code is a 2 followed by the capital letter O. It starts with a digit, so a reader
    // that took the leading number alone would accept it as code 2.
    const std::string text = minimalEntities("  0\nLINE\n 10\n1\n2O\n2\n");
    DXFDocument doc;
    DXFReader reader(&doc);
    EXPECT_FALSE(readQuietly(reader, text));
    const int line = lineNumberAt(text, text.find("2O\n"));
    EXPECT_EQ(reader.errorString(), QStringLiteral("DXF文件格式错误：第%1行的组码“2O”不是整数").arg(line));
}

// The message quotes a group-code line only when its text prints, as UTF-8; the bytes of a
// binary or damaged file are never quoted, only the line and that it holds no number. A long
// text is cut to its first 40 characters.
TEST(DXFReader, QuotesAMalformedGroupCodeOnlyWhenItPrints)
{
    // The cut is made after 40 characters, not bytes: the Chinese text is 300 characters of three
    // bytes each, and 40 whole characters must remain.
    const QString x40(40, QLatin1Char('x'));
    const QString walls40(40, QChar(0x5899));  // 墙
    std::string walls300;
    for (int i = 0; i < 300; ++i)
        walls300 += "\xE5\xA2\x99";
    const struct {
        const char* name;
        // Some literals are split, as in "1\0" "2", because an escape would otherwise run on into
        // the next character: \0 followed by 2 reads as a single octal escape. Lines holding a NUL
        // are given with their length.
        std::string line;  // the group-code line
        // The whole line is checked before it is cut, so 50 letters followed by a control
        // character are not quoted, even though the first 40 would print. Exactly 40 characters
        // stay as they are; from 41 on an ellipsis follows.
        QString shown;     // what the message quotes of it; null: nothing
    } cases[] = {
        {"binary bytes", std::string("\x89PNG\x1a\0\x01\x02", 8), QString()},
        {"a NUL inside digits", std::string("1\0" "2", 3), QString()},
        {"control characters", "AB\x01\x7f", QString()},
        {"a terminal escape", "\x1b[31mred", QString()},
        {"a C1 control", "a\xC2\x85" "b", QString()},
        {"a direction override", "\xE2\x80\xAE" "cba", QString()},
        {"invalid UTF-8", "\xC3\x28", QString()},
        {"an over-long encoding", "\xC0\xAF", QString()},
        {"a stray continuation byte", "\x80" "abc", QString()},
        {"an encoded surrogate", "\xED\xA0\x80", QString()},
        {"a character cut off", "ab\xE5\xA2", QString()},
        {"Latin-1 text", "caf\xE9", QString()},
        {"unprintable after 40 printable characters", std::string(50, 'x') + "\x01", QString()},
        {"a word", "xyz", QStringLiteral("xyz")},
        {"a decimal", "1.5", QStringLiteral("1.5")},
        {"words with a space", "  a b  ", QStringLiteral("a b")},
        {"Chinese", "\xE5\x9B\xBE\xE5\xB1\x82", QStringLiteral("图层")},
        {"a character beyond 16 bits", "\xF0\x9D\x84\x9E", QString::fromUcs4(U"\U0001D11E", 1)},
        {"40 characters", std::string(40, 'x'), x40},
        {"41 characters", std::string(41, 'x'), x40 + QStringLiteral("…")},
        {"a long line", std::string(5000, 'x'), x40 + QStringLiteral("…")},
        {"a long Chinese line", walls300, walls40 + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tested line stands where a group code is due, after the complete pair 10 and 1; the
        // 2 after it would be its value.
        const std::string text = minimalEntities("  0\nLINE\n 10\n1\n" + c.line + "\n2\n");
        DXFDocument doc;
        DXFReader reader(&doc);
        EXPECT_FALSE(readQuietly(reader, text));
        // Finds the value line "1" and steps over its three bytes to the start of the tested line.
        // The position is taken from the text before the line, so odd bytes in the line can't
        // shift the number.
        const int line = lineNumberAt(text, text.find("\n1\n") + 3);
        // A null string, not an empty one, chooses the message without a quotation. The quoted
        // text is filled in last, so a percent sign and digit in it could not be mistaken for a
        // place marker.
        const QString expected =
            c.shown.isNull()
                ? QStringLiteral("DXF文件格式错误：第%1行的组码不是数字（该行含有无法显示的字符，文件可能已损坏）").arg(line)
                : QStringLiteral("DXF文件格式错误：第%1行的组码“%2”不是整数").arg(line).arg(c.shown);
        EXPECT_EQ(reader.errorString().toStdString(), expected.toStdString());
    }
}

TEST(DXFReader, ReadFileReplacesTheDocumentAndReportsMissingFiles)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    // readFile prints the bookkeeping of the entities as well, so its output is captured and
    // thrown away.
    const bool ok = reader.readFile(testpaths::testData("dxf/hand_plan.dxf"));
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_EQ(doc.getEntities().size(), 4u);

    // The directory is new and empty, so the file is certain to be missing; its name is Chinese so
    // that the path must pass into the message unharmed.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("缺少.dxf"));
    EXPECT_FALSE(reader.readFile(missing));
    EXPECT_EQ(reader.errorString(), QStringLiteral("无法打开DXF文件：%1").arg(missing));
    // The four entities of the first read must be gone: a failed read leaves an empty document,
    // not the previous drawing under a new error message.
    EXPECT_TRUE(doc.getEntities().empty());
    EXPECT_TRUE(doc.getLines().empty());
    EXPECT_TRUE(doc.getArcs().empty());
}

// A drawing read aside replaces the one on show whole, and counts as a new drawing for both.
TEST(DXFReader, ADrawingReadAsideTakesThePlaceOfTheOneOnShow)
{
    DXFDocument shown;
    DXFReader shownReader(&shown);
    ASSERT_TRUE(readQuietly(shownReader, fixture("hand_plan.dxf")));
    DXFDocument aside;
    DXFReader asideReader(&aside);
    ASSERT_TRUE(readQuietly(asideReader, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
                                            "  0\nENDSEC\n  0\nEOF\n"));
    // Taken after both reads, so that a rise can only come from takeDrawingOf.
    const unsigned long shownRevision = shown.revision();
    const unsigned long asideRevision = aside.revision();

    // The entities move over instead of being copied, which leaves the other document empty. Its
    // revision must rise too, since its contents have changed as well.
    shown.takeDrawingOf(aside);
    EXPECT_EQ(typeNames(shown), (std::vector<std::string>{"LINE"}));
    EXPECT_EQ(shown.getLines().size(), 1u);
    EXPECT_TRUE(shown.getArcs().empty());
    EXPECT_TRUE(aside.getEntities().empty());
    EXPECT_TRUE(aside.getLines().empty());
    EXPECT_GT(shown.revision(), shownRevision);
    EXPECT_GT(aside.revision(), asideRevision);
}

// A reader made without a document works on the program's shared one. That document outlives the
// test, so what is read here has to be cleared again at the end.
TEST(DXFReader, TheDefaultDocumentIsTheProgramsOne)
{
    DXFReader reader;
    EXPECT_EQ(reader.document(), DXFDocument::instance());
    ASSERT_TRUE(readQuietly(reader, fixture("hand_plan.dxf")));
    EXPECT_EQ(typeNames(*g_dxfDocument), kHandPlanTypes);
    // Emptying the entity list, as the DXF import does before reading, leaves the line and arc
    // lists holding live entities.
    g_dxfDocument->getEntities().clear();
    double s[3], e[3];
    // The second line ends at (400, 300) and can still be read, which shows that the line list
    // keeps its entities alive by itself.
    g_dxfDocument->getLines().at(1)->getPoints(s, e);
    EXPECT_EQ(e[1], 300);
    // Unlike clearing the entity list, this empties the line list too, and it keeps the drawing
    // from reaching tests that run later.
    g_dxfDocument->clear();
    EXPECT_TRUE(g_dxfDocument->getLines().empty());
}

TEST(DXFReader, ExtentsOfADrawingAndOfNone)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    // With no entities the box stays inverted, its lowest values at DBL_MAX and its highest at
    // -DBL_MAX. Widening such a box by a first point gives exactly that point, so callers must
    // recognise the inverted box as "nothing" before they fit a view to it.
    DXFExtents empty;
    reader.computeExtents(&empty);
    EXPECT_EQ(empty.top, -DBL_MAX);
    EXPECT_EQ(empty.left, DBL_MAX);
    EXPECT_EQ(empty.bottom, DBL_MAX);
    EXPECT_EQ(empty.right, -DBL_MAX);

    ASSERT_TRUE(readQuietly(reader, minimalEntities("  0\nLINE\n 10\n-5\n 20\n7\n 11\n3\n 21\n-2\n"
                                                    "  0\nCIRCLE\n 10\n10\n 20\n10\n 40\n4\n")));
    const DXFExtents box = reader.computeExtents();
    // The circle reaches 10 + 4 = 14 upwards and to the right; the line from (-5, 7) to (3, -2)
    // gives the left and bottom edges, so each entity supplies two sides.
    EXPECT_EQ(box.top, 14);
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.bottom, -2);
    EXPECT_EQ(box.right, 14);
}

// Coordinates that are not finite, or far beyond any plan, leave their entity out and are
// counted; the ordinary lines around them give the extents, so the drawing is still fitted.
TEST(DXFReader, EntitiesWithUnusableCoordinatesAreLeftOutAndCounted)
{
    // A frame of 1000 x 500 drawing units: what every case must still show.
    const std::string frame = "  0\nLINE\n 10\n0\n 20\n0\n 11\n1000\n 21\n0\n"
                              "  0\nLINE\n 10\n1000\n 20\n500\n 11\n0\n 21\n500\n";
    // The order of the fields is top, left, bottom, right.
    const DXFExtents frameBox{500, 0, 0, 1000};
    const struct {
        const char* name;
        // The limit is 1e9 in size and still counts as usable, so -1e9 is kept and 1000000001 is
        // not. 1e-999 is too small for a double, becomes 0 and is kept. With the extrusion (0, 1,
        // 0) the object z turns into the y of the plan, so a huge z alone spoils that circle. A
        // finite angle has no limit.
        std::string entities;
        std::vector<std::string> kept; // after the frame's two lines
        // Counts only model entities of the types the reader takes; those of a sheet and those
        // never read don't add to it.
        int leftOut;
        // The entities that are kept lie within the frame, except the line at the limit, which
        // moves the left edge to -1e9.
        DXFExtents box;
    } cases[] = {
        {"line start x NaN", "  0\nLINE\n 10\nnan\n 20\n0\n 11\n5\n 21\n5\n", {}, 1, frameBox},
        {"line end y inf", "  0\nLINE\n 10\n0\n 20\n0\n 11\n5\n 21\ninf\n", {}, 1, frameBox},
        {"line end z -inf", "  0\nLINE\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n 31\n-inf\n", {}, 1, frameBox},
        {"line start y 1e308", "  0\nLINE\n 10\n0\n 20\n1e308\n 11\n5\n 21\n5\n", {}, 1, frameBox},
        {"line end x -1e308", "  0\nLINE\n 10\n0\n 20\n0\n 11\n-1e308\n 21\n5\n", {}, 1, frameBox},
        {"line beyond double", "  0\nLINE\n 10\n1e999\n 20\n0\n 11\n5\n 21\n5\n", {}, 1, frameBox},
        {"line just beyond the limit", "  0\nLINE\n 10\n0\n 20\n0\n 11\n1000000001\n 21\n0\n", {}, 1, frameBox},
        {"line at the limit", "  0\nLINE\n 10\n0\n 20\n0\n 11\n-1e9\n 21\n0\n", {"LINE"}, 0,
         DXFExtents{500, -1e9, 0, 1000}},
        {"line below double's range", "  0\nLINE\n 10\n1e-999\n 20\n0\n 11\n5\n 21\n5\n", {"LINE"}, 0,
         frameBox},
        {"circle centre NaN", "  0\nCIRCLE\n 10\n5\n 20\nNaN\n 40\n3\n", {}, 1, frameBox},
        {"circle radius 1e308", "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n1e308\n", {}, 1, frameBox},
        {"circle radius inf", "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\ninf\n", {}, 1, frameBox},
        {"circle tilted, object z 1e308", "  0\nCIRCLE\n 10\n5\n 20\n5\n 30\n1e308\n 40\n3\n"
                                           "210\n0\n220\n1\n230\n0\n", {}, 1, frameBox},
        {"arc centre -inf", "  0\nARC\n 10\n-inf\n 20\n5\n 40\n3\n 50\n0\n 51\n90\n", {}, 1, frameBox},
        {"arc radius NaN", "  0\nARC\n 10\n5\n 20\n5\n 40\nnan\n 50\n0\n 51\n90\n", {}, 1, frameBox},
        {"arc start angle NaN", "  0\nARC\n 10\n5\n 20\n5\n 40\n3\n 50\nnan\n 51\n90\n", {}, 1, frameBox},
        {"arc end angle inf", "  0\nARC\n 10\n5\n 20\n5\n 40\n3\n 50\n0\n 51\ninf\n", {}, 1, frameBox},
        {"arc with a large but finite angle", "  0\nARC\n 10\n5\n 20\n5\n 40\n3\n 50\n0\n 51\n1e300\n",
         {"ARC"}, 0, frameBox},
        {"three broken among sound ones",
         "  0\nLINE\n 10\nnan\n 20\n0\n 11\n5\n 21\n5\n  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n2\n"
         "  0\nCIRCLE\n 10\n5\n 20\n5\n 40\n1e308\n  0\nARC\n 10\n5\n 20\n5\n 40\n3\n 50\n0\n 51\n90\n"
         "  0\nARC\n 10\n1e308\n 20\n5\n 40\n3\n 50\n0\n 51\n90\n",
         {"CIRCLE", "ARC"}, 3, frameBox},
        {"a broken line of a paper-space sheet is passed over, not counted",
         "  0\nLINE\n 67\n1\n 10\nnan\n 20\n0\n 11\n5\n 21\n5\n", {}, 0, frameBox},
        // Polylines are not drawn: not read, so not counted.
        {"a polyline with a NaN vertex", "  0\nLWPOLYLINE\n 90\n2\n 10\nnan\n 20\n0\n 10\n1\n 20\n1\n", {}, 0,
         frameBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, minimalEntities(frame + c.entities))) << reader.errorString().toStdString();
        std::vector<std::string> kept = {"LINE", "LINE"};
        kept.insert(kept.end(), c.kept.begin(), c.kept.end());
        EXPECT_EQ(typeNames(doc), kept);
        EXPECT_EQ(reader.unusableEntityCount(), c.leftOut);
        // What was kept must also pass the entity's own check, so the reader and the entities
        // agree on what is usable.
        for (const auto& entity : doc.getEntities())
            EXPECT_TRUE(entity->hasUsableCoordinates());
        const DXFExtents box = reader.computeExtents();
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(box.right, c.box.right);
    }

    // The frame is fitted into a view just as it is alone.
    const auto fittedFrame = [&](const std::string& entities) {
        DXFDocument doc;
        DXFReader reader(&doc);
        EXPECT_TRUE(readQuietly(reader, minimalEntities(entities)));
        const QRect rect(0, 0, 800, 600);
        // Each entity gets the same rectangle and the extents of the whole drawing, so one
        // entity's mapping can speak for the rest.
        for (const auto& entity : doc.getEntities())
            entity->setViewport(rect, reader.computeExtents());
        const DXFMeta& first = *doc.getEntities().front();
        // The pixel positions of two opposite corners of the frame, (0, 0) and (1000, 500), fix
        // both scale and offset of the fit.
        return std::vector<int>{first.mapX(0), first.mapY(0), first.mapX(1000), first.mapY(500)};
    };
    const std::vector<int> alone = fittedFrame(frame);
    // The frame must fill most of the 800 pixels; without this, two equally collapsed fits would
    // pass as equal in the next comparison.
    EXPECT_GT(alone[2] - alone[0], 700);
    // Cases 3, 10 and 13 are a line, a circle and an arc with unusable values. They are picked by
    // position, so a case inserted above them changes what is tested here.
    EXPECT_EQ(fittedFrame(frame + cases[3].entities + cases[10].entities + cases[13].entities), alone);

    DXFDocument doc;
    DXFReader reader(&doc);

    // A drawing of broken entities only keeps none, and says how many there were; the next
    // read counts afresh.
    ASSERT_TRUE(readQuietly(reader, minimalEntities(cases[0].entities + cases[9].entities)));
    EXPECT_TRUE(doc.getEntities().empty());
    EXPECT_TRUE(doc.getLines().empty());
    EXPECT_EQ(reader.unusableEntityCount(), 2);
    ASSERT_TRUE(readQuietly(reader, minimalEntities(frame)));
    EXPECT_EQ(reader.unusableEntityCount(), 0);
}

// Unlike toNumber, toCoordinate lets infinity and NaN through and turns an overflow into infinity
// of the right sign, so that the entity can be recognised as unusable. As 0, such a value would
// pass for a real point at the origin. Text without a number still gives 0.
TEST(DXFReader, CoordinateValuesKeepWhatIsWrongWithThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {" -3", -3},      {"inf", inf},   {"-inf", -inf}, {"+infinity", inf}, {"1e999", inf},
        {"-1e999", -inf}, {"1e-999", 0}, {"abc", 0},     {"+-2", 0},     {"", 0},
        {"1e400", inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DXFInput::toCoordinate(c.text), c.value);
    }
    // 400 digits without an exponent overflow too; 400 zeros after the point do not.
    EXPECT_EQ(DXFInput::toCoordinate("1" + std::string(400, '0')), inf);
    // This is 1e-401, below the smallest double, so it ends as 0 and not as an error.
    EXPECT_EQ(DXFInput::toCoordinate("0." + std::string(400, '0') + "1"), 0.0);
    // NaN is unequal even to itself, so these two can't stand in the table above.
    EXPECT_TRUE(std::isnan(DXFInput::toCoordinate("nan")));
    EXPECT_TRUE(std::isnan(DXFInput::toCoordinate("  -NaN")));
}

// The reader doesn't take polylines, so the entity's own read is called on the text. A bad vertex
// is still stored, which is why the count is 2 in each case, and hasUsableCoordinates reports it
// afterwards.
TEST(DXFEntities, APolylineWithAnUnusableVertexSaysSo)
{
    const struct {
        const char* name;
        const char* x;
        bool usable;
    } cases[] = {{"ordinary", "80", true}, {"NaN", "nan", false}, {"inf", "inf", false}, {"1e308", "1e308", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n20\n 20\n20\n"
                                             "  0\nVERTEX\n 10\n") + c.x + "\n 20\n20\n  0\nSEQEND\n";
        DXFInput in(text);
        // The second argument is the byte offset at which reading starts: 9 bytes after the start
        // of "POLYLINE", just past its line feed.
        DXFPloyLine poly(0, int(text.find("POLYLINE\n") + 9));
        DXFPloyLine::read(in, poly);
        ASSERT_EQ(poly.vertexCount(), 2);
        EXPECT_EQ(poly.hasUsableCoordinates(), c.usable);
    }
    EXPECT_TRUE(DXFPloyLine(0, 0).hasUsableCoordinates()) << "no vertex, nothing wrong";
}

// An arc's box holds its two end points and those of the directions 0, 90, 180 and 270 that it
// sweeps over. From 350 to 10 degrees it passes 0, so the right edge is the full radius 10, while
// the left edge is 10 * cos(10°) = 9.848 at its ends. An end below the start means that the sweep
// goes on past 360.
TEST(DXFEntities, ArcExtentsFollowTheSweep)
{
    const struct {
        double start, end;
        double top, left, bottom, right; // centre (0, 0), radius 10
    } cases[] = {
        {0, 90, 10, 0, 0, 10},
        {90, 180, 10, -10, 0, 0},
        {350, 10, 1.7364817766693, 9.8480775301221, -1.7364817766693, 10}, // passes 0 degrees
        {270, 90, 10, 0, -10, 10},
        {90, 0, 10, -10, -10, 10}, // three quarters, ending at 0 degrees
        {0, 360, 10, -10, -10, 10},
        {-90, 0, 0, 0, -10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        DXFArc arc(0, 0);
        const double centre[3] = {0, 0, 0};
        arc.setArc(centre, 10, c.start, c.end);
        const DXFExtents box = arc.getExtents();
        // A tolerance is needed because the cosine of 90 degrees computed from radians is a tiny
        // number and not quite 0.
        EXPECT_NEAR(box.top, c.top, 1e-9);
        EXPECT_NEAR(box.left, c.left, 1e-9);
        EXPECT_NEAR(box.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(box.right, c.right, 1e-9);
    }
}

TEST(DXFEntities, TypeNamesAndTextForms)
{
    DXFLine line(0, 0);
    DXFCircle circle(0, 0);
    DXFArc arc(0, 0);
    DXFPloyLine poly(0, 0);
    const struct {
        // The pointers are to the base type, so the type number and names must come from each
        // entity's own class. The number doubles as the index into g_dxfTypeNames, so numbers and
        // table have to be changed together.
        DXFMeta* entity;
        int type;
        const char* name;
    } cases[] = {{&line, 1, "LINE"}, {&circle, 2, "CIRCLE"}, {&arc, 5, "ARC"}, {&poly, 3, "POLYLINE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entity->getType(), c.type);
        EXPECT_EQ(c.entity->getTypeName(), c.name);
        EXPECT_EQ(c.entity->typeName(), c.name);
        EXPECT_EQ(g_dxfTypeNames[c.type], std::string(c.name));
        EXPECT_EQ(c.entity->getScale(), 1.0);
        EXPECT_FALSE(c.entity->isSelected());
    }
    EXPECT_EQ(std::string(g_dxfTypeNames[0]), "OTHER");
    EXPECT_EQ(std::string(g_dxfTypeNames[4]), "TEXT");
    EXPECT_TRUE(line.toString().isEmpty());
    // Asking a polyline for its text throws, whereas a line returns an empty string, so code that
    // calls toString on a mixed list must be ready for the exception.
    try {
        poly.toString();
        ADD_FAILURE() << "a polyline has no text form";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The method or operation is not implemented.");
    }
}

TEST(DXFEntities, PolylineReadsItsVertices)
{
    const std::string text = fixture("hand_plan.dxf");
    const std::size_t at = text.find("POLYLINE\n") + 9;
    DXFInput in(text);
    DXFPloyLine poly(0, int(at));
    // Reading starts after the type line, goes through the VERTEX entities that follow and stops
    // at the SEQEND.
    DXFPloyLine::read(in, poly);
    ASSERT_TRUE(in.good());
    ASSERT_EQ(poly.vertexCount(), 2);
    EXPECT_EQ(poly.vertices()[0], (DXFPloyLine::Point{20, 20, 0}));
    EXPECT_EQ(poly.vertices()[1], (DXFPloyLine::Point{80, 20, 0}));
    // The end is the first byte of the "  0" line before SEQEND, 4 bytes ahead of the name, so
    // that pair is left for whoever reads on.
    EXPECT_EQ(poly.getEndByte(), int(text.find("SEQEND")) - 4);
    const DXFExtents box = poly.getExtents();
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 80);
    // Without vertices a polyline adds nothing to a drawing's extents.
    DXFPloyLine none(0, 0);
    // The inverted box leaves other extents unchanged when they are merged with it.
    const DXFExtents nothing = none.getExtents();
    EXPECT_EQ(nothing.left, DBL_MAX);
    EXPECT_EQ(nothing.top, -DBL_MAX);
}

TEST(DXFEntities, DumpsOfTheirOwn)
{
    const std::string text = minimalEntities("  0\nLINE\n 10\n1.5\n 20\n2\n 30\n3\n 11\n4\n 21\n5\n 31\n6\n"
                                             "  0\nARC\n 10\n7\n 20\n8\n 40\n9\n 50\n10\n 51\n11\n");
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, text));
    std::ostringstream lineOut, arcOut, base;
    // dump is chosen by the static type: through the cast it writes the common part and then the
    // points, while the call through the entity list below writes the common part alone. The
    // expected text builds on that difference, so making dump virtual would break it.
    static_cast<DXFLine&>(*doc.getEntities()[0]).dump(lineOut);
    doc.getEntities()[0]->dump(base);
    EXPECT_EQ(lineOut.str(), base.str() + "\n\nStart Point[x=1.5,y=2,z=3]\nEnd Point[x=4,y=5,z=6]");
    static_cast<DXFArc&>(*doc.getEntities()[1]).dump(arcOut);
    // The ARC gives no code 30, so its z is 0. The angles are printed in degrees, as in the file.
    EXPECT_NE(arcOut.str().find("\nCenter[x=7,y=8,z=0]\nradius=9\nstartAngle=10\nendAngle=11"),
              std::string::npos);
}

TEST(DXFEntities, AccountLineCountsAndReports)
{
    DXFLine line(4, 100);
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int bytes = DXFMeta::accountLine(&line, "abcdef");
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ReadLine at:5\tEndPos:107\n");
    EXPECT_EQ(bytes, 7);
}
