// What the underlay shows of a drawing is its model: entities of a paper-space sheet stay out,
// circles and arcs placed with an extrusion direction land where the drawing program shows
// them, and a drawing whose sections are all closed reads even without the final EOF.
#include "DxfFixtures.h"

#include "dxf/DXFArc.h"
#include "dxf/DXFCircle.h"
#include "dxf/DXFDocument.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dxftest;

namespace {

// Wraps the given entities in one closed ENTITIES section followed by EOF. The body must be whole
// pairs of code line and value line, the last one ended by a line feed, because the closing "  0"
// is joined straight on; that same pair is what ends the last entity of the body.
std::string entities(const std::string& body)
{
    return "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

// An arc as the plan shows it: centre, radius and the two angles in degrees, without z. The
// expected values below are brace-initialised in this order, so the fields must not be rearranged.
struct ArcValues
{
    double x, y, radius, start, end;
};

ArcValues arcOf(const DXFArc& arc)
{
    // getArc fills a centre of three coordinates, so the array needs room for z although only x
    // and y are passed on.
    double c[3], r, a0, a1;
    arc.getArc(c, &r, &a0, &a1);
    return {c[0], c[1], r, a0, a1};
}

// Angles compared as directions (a whole turn apart is the same angle).
::testing::AssertionResult sameAngle(double a, double b)
{
    // After fmod the difference is below one turn, and the next line takes the shorter way round.
    // Angles of -170 and 190 differ by 360, which becomes 0; 359.9999999 against 0 becomes
    // 0.0000001 and still passes.
    double d = std::fmod(std::fabs(a - b), 360.0);
    d = std::min(d, 360.0 - d);
    if (d < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " are " << d << " degrees apart";
}

} // namespace

// Both files must give the same seven entities with the same numbers, so a difference between the
// two file formats shows up as a failure under the file's name.
TEST(DXFModelSpace, SheetEntitiesOfRealFilesAreLeftOutAndMirroredOnesLandInTheWorld)
{
    // Facts as ezdxf reports them (tests/data/dxf/README.md).
    for (const char* name : {"ezdxf_layout_r12.dxf", "ezdxf_layout_r2013.dxf"}) {
        SCOPED_TRACE(name);
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, fixture(name))) << reader.errorString().toStdString();
        EXPECT_EQ(typeNames(doc), (std::vector<std::string>{"LINE", "LINE", "LINE", "LINE", "CIRCLE", "ARC", "ARC"}));
        EXPECT_EQ(doc.getLines().size(), 4u);
        ASSERT_EQ(doc.getArcs().size(), 2u);

        const DXFExtents box = reader.computeExtents();
        // The left edge comes from the mirrored arc, not from a line: its centre is at x = -250
        // and it ends at 150 degrees, so it reaches -250 + 60 * cos(150°) = -301.96. An extent
        // taken from the unmirrored arc would miss it.
        EXPECT_NEAR(box.left, -301.9615242270663, 1e-9);
        EXPECT_NEAR(box.bottom, 0, 1e-9);
        EXPECT_NEAR(box.right, 400, 1e-9);
        EXPECT_NEAR(box.top, 300, 1e-9);

        auto* circle = dynamic_cast<DXFCircle*>(doc.getEntities()[4].get());
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->center()[0], -100.0);
        EXPECT_EQ(circle->center()[1], 150.0);
        EXPECT_EQ(circle->getRadius(), 40.0);

        // The angles of the mirrored arc are computed, so they are compared as directions, while
        // the plain arc further down must keep exactly the numbers of the file: its end stays 360
        // and is not folded to 0.
        const ArcValues mirrored = arcOf(*doc.getArcs()[0]);
        EXPECT_EQ(mirrored.x, -250.0);
        EXPECT_EQ(mirrored.y, 150.0);
        EXPECT_EQ(mirrored.radius, 60.0);
        EXPECT_TRUE(sameAngle(mirrored.start, 80.0));
        EXPECT_TRUE(sameAngle(mirrored.end, 150.0));
        // The plain arc is as written.
        const ArcValues plain = arcOf(*doc.getArcs()[1]);
        EXPECT_EQ(plain.x, 200.0);
        EXPECT_EQ(plain.start, 180.0);
        EXPECT_EQ(plain.end, 360.0);
    }
}

// Group code 67 with value 1 puts an entity on the sheet; 0 or no such pair leaves it in the
// model. The flag may come before or after the coordinates, so the reader can't settle whether to
// keep an entity until it has read it to its end.
TEST(DXFModelSpace, TheSpaceFlagDecidesWhereverItStands)
{
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> types;
    } cases[] = {
        {"flag 1 before the coordinates",
         "  0\nLINE\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
         "  0\nLINE\n  8\n0\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n",
         {"LINE"}},
        {"flag 1 after the coordinates",
         "  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n3\n 67\n1\n  0\nARC\n 10\n0\n 20\n0\n 40\n3\n 50\n0\n 51\n90\n",
         {"ARC"}},
        {"flag 0 is the model", "  0\nARC\n 67\n0\n 10\n0\n 20\n0\n 40\n3\n 50\n0\n 51\n90\n", {"ARC"}},
        {"every entity on the sheet",
         "  0\nLINE\n 67\n1\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n  0\nARC\n 67\n1\n 10\n0\n 20\n0\n 40\n3\n 50\n0\n 51\n90\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, entities(c.body))) << reader.errorString().toStdString();
        EXPECT_EQ(typeNames(doc), c.types);
        // The separate line and arc lists must agree with the entity list. A comparison adds 0 or
        // 1, so the second case gives 0 lines and 1 arc; an entity left out of one list but not of
        // the other fails here.
        size_t lines = 0, arcs = 0;
        for (const std::string& t : c.types) {
            lines += t == "LINE";
            arcs += t == "ARC";
        }
        EXPECT_EQ(doc.getLines().size(), lines);
        EXPECT_EQ(doc.getArcs().size(), arcs);
    }
}

TEST(DXFModelSpace, ArcsAndCirclesFollowTheirExtrusionDirection)
{
    // Object coordinates (10, 20), radius 5, from 30 to 100 degrees, under several extrusions.
    const double s = std::sqrt(0.5);
    // Looking from below mirrors the plan in x. For "down" the object axes are (-1, 0, 0) and (0,
    // 1, 0), so x = 10 becomes -10 and an angle a becomes 180 - a: 30 gives 150 and 100 gives 80.
    // Arcs run counter-clockwise, so the ends change places, giving 80 to 150. In the case tilted
    // about x both plan axes are reversed, which keeps the sense, and the ends stay in order.
    const struct {
        const char* name;
        std::string extrusion;
        ArcValues expected;
    } cases[] = {
        {"none", "", {10, 20, 5, 30, 100}},
        {"up", "210\n0\n220\n0\n230\n1\n", {10, 20, 5, 30, 100}},
        {"down", "210\n0\n220\n0\n230\n-1\n", {-10, 20, 5, 80, 150}},
        {"down, not unit length", "210\n0.0\n220\n0.0\n230\n-2.5\n", {-10, 20, 5, 80, 150}},
        // The arbitrary-axis rule: N = (0, 0.6, 0.8) gives the object axes (-1, 0, 0) and
        // (0, -0.8, 0.6); the plan takes x and y of the world points.
        {"tilted about x", "210\n0\n220\n0.6\n230\n0.8\n",
         {-10, -16, 5, std::atan2(-0.8 * std::sin(M_PI / 6), -std::cos(M_PI / 6)) * 180 / M_PI,
          std::atan2(-0.8 * std::sin(100 * M_PI / 180), -std::cos(100 * M_PI / 180)) * 180 / M_PI}},
        // N = (0, -s, -s), facing down: the object axes are (1, 0, 0) and (0, -s, s), and the
        // sense of the sweep turns round.
        {"tilted and facing down", "210\n0\n220\n" + std::to_string(-s) + "\n230\n" + std::to_string(-s) + "\n",
         {10, -20 * s, 5, std::atan2(-s * std::sin(100 * M_PI / 180), std::cos(100 * M_PI / 180)) * 180 / M_PI,
          std::atan2(-s * std::sin(M_PI / 6), std::cos(M_PI / 6)) * 180 / M_PI}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extrusion stands between the radius and the angles, so the angles arrive after the
        // direction that changes them. An arc turned as soon as its extrusion is read would keep
        // 30 and 100 unmirrored.
        const std::string arc = "  0\nARC\n 10\n10\n 20\n20\n 30\n0\n 40\n5\n" + c.extrusion + " 50\n30\n 51\n100\n";
        const std::string circle = "  0\nCIRCLE\n 10\n10\n 20\n20\n 30\n0\n 40\n5\n" + c.extrusion;
        DXFDocument doc;
        DXFReader reader(&doc);
        ASSERT_TRUE(readQuietly(reader, entities(arc + circle))) << reader.errorString().toStdString();
        ASSERT_EQ(doc.getArcs().size(), 1u);
        const ArcValues got = arcOf(*doc.getArcs()[0]);
        EXPECT_NEAR(got.x, c.expected.x, 1e-9);
        // std::to_string writes the square root as 0.707107, so that direction is not quite of
        // unit length. Used without scaling it to length 1, it would put y about 4e-6 off, more
        // than is allowed here.
        EXPECT_NEAR(got.y, c.expected.y, 1e-6);
        EXPECT_EQ(got.radius, c.expected.radius);
        EXPECT_TRUE(sameAngle(got.start, c.expected.start));
        EXPECT_TRUE(sameAngle(got.end, c.expected.end));
        ASSERT_EQ(doc.getEntities().size(), 2u);
        // The circle was written after the arc with the same centre and extrusion, so it must land
        // on the same point; its radius stays 5 even where the plane is tilted.
        auto* round = dynamic_cast<DXFCircle*>(doc.getEntities()[1].get());
        ASSERT_NE(round, nullptr);
        EXPECT_NEAR(round->center()[0], c.expected.x, 1e-9);
        EXPECT_NEAR(round->center()[1], c.expected.y, 1e-6);
        EXPECT_EQ(round->getRadius(), 5.0);
    }
}

// A vector of length 0 can't be scaled to length 1, as the division would give NaN. The arc is
// then expected exactly as if it had no extrusion, hence the exact comparisons.
TEST(DXFModelSpace, AnExtrusionOfNoLengthLeavesTheEntityAsWritten)
{
    const std::string body = "  0\nARC\n 10\n10\n 20\n20\n 40\n5\n210\n0\n220\n0\n230\n0\n 50\n30\n 51\n100\n";
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, entities(body))) << reader.errorString().toStdString();
    ASSERT_EQ(doc.getArcs().size(), 1u);
    const ArcValues got = arcOf(*doc.getArcs()[0]);
    EXPECT_EQ(got.x, 10.0);
    EXPECT_EQ(got.y, 20.0);
    EXPECT_EQ(got.start, 30.0);
    EXPECT_EQ(got.end, 100.0);
}

TEST(DXFModelSpace, ADrawingWhoseSectionsAreClosedReadsWithoutTheFinalEof)
{
    for (const char* name : {"ezdxf_layout_r12.dxf", "ezdxf_layout_r2013.dxf", "hand_plan.dxf"}) {
        SCOPED_TRACE(name);
        const std::string whole = fixture(name);
        // The last match is the closing pair of the file. Cutting in front of it keeps the line
        // feed after the final ENDSEC, so the endings below start on a fresh line.
        const std::size_t eof = whole.rfind("  0\nEOF");
        ASSERT_NE(eof, std::string::npos);
        DXFDocument complete;
        DXFReader first(&complete);
        ASSERT_TRUE(readQuietly(first, whole));
        const std::vector<std::string> types = typeNames(complete);

        // Nothing at all, blank lines, and a code line whose value never comes: after the last
        // closed section none of them may count as damage.
        for (const std::string& ending : {std::string(), std::string("\n\n"), std::string("  0\n")}) {
            SCOPED_TRACE("ending \"" + ending + "\"");
            DXFDocument doc;
            DXFReader reader(&doc);
            EXPECT_TRUE(readQuietly(reader, whole.substr(0, eof) + ending));
            EXPECT_TRUE(reader.errorString().isEmpty()) << reader.errorString().toStdString();
            EXPECT_EQ(typeNames(doc), types);
        }
    }
}

// The counterpart of the test above: what matters is whether a section is still open at the end of
// the text, not how much of the drawing has been read.
TEST(DXFModelSpace, ADrawingCutInsideASectionIsStillRefused)
{
    const std::string whole = fixture("ezdxf_layout_r2013.dxf");
    const std::size_t entitiesAt = whole.find("ENTITIES\n");
    const std::size_t lastEndsec = whole.rfind("  0\nENDSEC");
    const std::size_t objectsAt = whole.find("OBJECTS\n");
    ASSERT_NE(entitiesAt, std::string::npos);
    ASSERT_NE(objectsAt, std::string::npos);
    // The second cut drops only the last ENDSEC and what follows it. The third adds 8, the length
    // of "OBJECTS" and its line feed, so the section has its name but not a single pair.
    const struct {
        const char* name;
        std::size_t cut;
    } cases[] = {
        {"inside the entities", entitiesAt + 400},
        {"inside the last section", lastEndsec},
        {"just after a section is opened", objectsAt + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DXFDocument doc;
        DXFReader reader(&doc);
        EXPECT_FALSE(readQuietly(reader, whole.substr(0, c.cut)));
        EXPECT_NE(reader.errorString().toStdString().find("不完整"), std::string::npos)
            << reader.errorString().toStdString();
    }
    // A file of pairs that never opens a section is no drawing either.
    DXFDocument doc;
    DXFReader reader(&doc);
    // Code 999 is a comment, so this text is well formed pair by pair and fails only because no
    // section is found.
    EXPECT_FALSE(readQuietly(reader, "999\nnothing here\n"));
    EXPECT_FALSE(reader.errorString().isEmpty());
}
