/*
 * Builds walls and checks the flat vertex, normal and texture streams that CWall leaves behind.
 * quadsOf cuts the vertex stream back into quads, which are compared with literal quads in
 * emission order or sorted by their normals. Full builds go through buildMesh, which emits the two
 * end caps and the top first, then the middle, skirting and cornice bands. runPass instead drives
 * buildFaceMesh alone for one band, between resetMesh and the begin and end of a primitive. Fields
 * set directly on a wall or an opening take effect at the next build, so tests set them first and
 * read the streams afterwards.
 */
#include "WallFixtures.h"

#include <array>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using fixtures::HouseTest;
using fixtures::makeWall;

namespace {

// Compared exactly, without a tolerance: the expected coordinates are whole numbers that a float
// holds exactly. A NaN coordinate would never compare equal, so it fails a test instead of passing
// unnoticed.
struct Point
{
    float x, y, z;
    bool operator==(const Point& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Lets GoogleTest print coordinates in a failed EXPECT_EQ instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Point& p)
{
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

using Quad = std::array<Point, 4>;

// One normal stands for the quad, taken from its first vertex; differing normals on the other
// three vertices would go unseen here.
struct MeshQuad
{
    Quad points;
    Point normal;
};

// The mesh's quads in the order they were emitted (four stream vertices each).
std::vector<MeshQuad> quadsOf(const CWall& wall)
{
    std::vector<MeshQuad> out;
    // Twelve floats make a quad, four vertices of three coordinates. The division drops an
    // incomplete last quad, so a test that cares about a broken stream has to check the size
    // itself.
    const size_t count = wall.vertices.size() / 12;
    for (size_t q = 0; q < count; ++q) {
        MeshQuad quad;
        for (size_t j = 0; j < 4; ++j) {
            // Vertex j of quad q is stream vertex 4q + j, and each vertex takes three floats: quad
            // 2, vertex 1 is vertex 9 and starts at float 27.
            const size_t v = 3 * (4 * q + j);
            quad.points[j] = {wall.vertices[v], wall.vertices[v + 1], wall.vertices[v + 2]};
        }
        const size_t n = 12 * q;
        quad.normal = {wall.normals[n], wall.normals[n + 1], wall.normals[n + 2]};
        out.push_back(quad);
    }
    return out;
}

// Takes a stream vertex, not a quad, so callers pass 4 * q + j. There are two floats per vertex
// here, against three in the position and normal streams.
std::array<float, 2> texCoordAt(const CWall& wall, size_t vertex)
{
    return {wall.texCoords[2 * vertex], wall.texCoords[2 * vertex + 1]};
}

// Quads of the 400 x 30 wall along the x axis (face 1 at z = -15, face 2 at z = 15).
Quad face1(float l, float r, float y0, float y1)
{
    // Runs up the start edge first and then along the wall, which by the right-hand rule gives the
    // outward normal (0, 0, -1). Vertices 0 and 3 are therefore the start and end at the bottom
    // edge, which the texture tests rely on.
    return {{{l, y0, -15}, {l, y1, -15}, {r, y1, -15}, {r, y0, -15}}};
}

// Runs along the bottom first, the opposite turn to face 1, so that its normal points to +z. The
// end at the bottom edge is vertex 1 here, not vertex 3.
Quad face2(float l, float r, float y0, float y1)
{
    return {{{l, y0, 15}, {r, y0, 15}, {r, y1, 15}, {l, y1, 15}}};
}

// The caps and the top are wound the same way, outward by the right-hand rule: -x, +x and +y. They
// reach the full wall height of 300 whatever openings the wall has.
const Quad startCap = {{{0, 0, -15}, {0, 0, 15}, {0, 300, 15}, {0, 300, -15}}};
const Quad endCap = {{{400, 0, 15}, {400, 0, -15}, {400, 300, -15}, {400, 300, 15}}};
const Quad top = {{{0, 300, -15}, {0, 300, 15}, {400, 300, 15}, {400, 300, -15}}};

// The size check comes first because the loop indexes both lists by the same q. ASSERT_EQ leaves
// only this helper, so the calling test still runs its later checks after a mismatch.
void expectQuads(const CWall& wall, const std::vector<Quad>& expected)
{
    const std::vector<MeshQuad> quads = quadsOf(wall);
    ASSERT_EQ(quads.size(), expected.size());
    for (size_t q = 0; q < quads.size(); ++q)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(quads[q].points[j], expected[q][j]) << "quad " << q << " vertex " << j;
}

// Stops at the first list whose material has the name and returns 0 when none has, so a missing
// material and an empty list look alike.
size_t indexCount(const CWall& wall, const char* materialName)
{
    for (const auto& [material, list] : wall.indexLists)
        if (std::string(material.name) == materialName)
            return list.size();
    return 0;
}

// Adds nothing to HouseTest; it only gives these tests a suite name of their own.
class WallMeshTest : public HouseTest
{
};

TEST_F(WallMeshTest, WallWithoutOpeningsHasCapsTopAndTwoQuadsPerPass)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->buildMesh(0, 10000.0, 1000.0);

    // Skirting and cornice bands of height 0 are still emitted, at 0 and at the top.
    expectQuads(*wall, {startCap, endCap, top, face1(0, 400, 0, 300), face2(0, 400, 0, 300),
                        face1(0, 400, 0, 0), face2(0, 400, 0, 0), face1(0, 400, 300, 300),
                        face2(0, 400, 300, 300)});
    // Nine quads of four vertices make 36: two caps, the top and two faces in each of three bands.
    EXPECT_EQ(wall->vertices.size(), 36u * 3);
    EXPECT_EQ(wall->normals.size(), 36u * 3);
    EXPECT_EQ(wall->texCoords.size(), 36u * 2);

    // Caps and top under the base material; the bands under the (default) face materials.
    EXPECT_EQ(indexCount(*wall, "walldefmat"), 12u);
    // Six band quads of four vertices. Both faces are counted together because they use the same
    // default material.
    EXPECT_EQ(indexCount(*wall, "defmat"), 24u);

    const std::vector<MeshQuad> quads = quadsOf(*wall);
    // In emission order: start cap, end cap, top, face 1, face 2.
    const Point normals[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int q = 0; q < 5; ++q)
        EXPECT_EQ(quads[q].normal, normals[q]) << "quad " << q;
    // Vertices 0 to 11 belong to the first three quads, the caps and the top, which get no texture
    // position.
    for (size_t v = 0; v < 12; ++v)
        EXPECT_EQ(texCoordAt(*wall, v), (std::array<float, 2>{0, 0})) << "cap vertex " << v;
    // The area is that of one face, 300 high and 400 long, not the sum of both.
    EXPECT_EQ(wall->area, 300.0 * 400.0);
}

TEST_F(WallMeshTest, OneDoorIsCutFromEveryPassWithItsReveals)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    // Guards the literals below: the vertices hold whole numbers cut off from the exact value, so
    // 209.99... becomes 209, while a top of 210 would shift every expected head and upper piece.
    ASSERT_LT(door->getTop(), 210.0);  // 300 x 0.7 in single precision: top 209
    wall->buildMesh(0, 10000.0, 1000.0);

    // The door is centred at 100 with half width 70, so it spans 30 to 170. The reveals are wound
    // to face into the opening: the start jamb to +x, the head down, the end jamb to -x.
    const Quad startJamb = {{{30, 0, -15}, {30, 209, -15}, {30, 209, 15}, {30, 0, 15}}};
    const Quad head = {{{30, 209, -15}, {170, 209, -15}, {170, 209, 15}, {30, 209, 15}}};
    const Quad endJamb = {{{170, 0, 15}, {170, 209, 15}, {170, 209, -15}, {170, 0, -15}}};
    // Within a band the order is the pieces before and over the opening, face 1 then face 2, next
    // the reveals, and last the faces after the opening. The jambs are not clipped to the band:
    // each pass emits them again at full height 0 to 209, so the same quad occurs three times.
    expectQuads(*wall, {
                           startCap, endCap, top,
                           // middle band 0..300
                           face1(0, 30, 0, 300), face1(30, 170, 209, 300), face2(0, 30, 0, 300),
                           face2(30, 170, 209, 300), startJamb, head, endJamb,
                           face1(170, 400, 0, 300), face2(170, 400, 0, 300),
                           // skirting band 0..0: nothing over the door, no head
                           face1(0, 30, 0, 0), face2(0, 30, 0, 0), startJamb, endJamb,
                           face1(170, 400, 0, 0), face2(170, 400, 0, 0),
                           // cornice band 300..300
                           face1(0, 30, 300, 300), face1(30, 170, 300, 300), face2(0, 30, 300, 300),
                           face2(30, 170, 300, 300), startJamb, head, endJamb,
                           face1(170, 400, 300, 300), face2(170, 400, 300, 300),
                       });

    const std::vector<MeshQuad> quads = quadsOf(*wall);
    // Three quads for caps and top and four face pieces come first, so the reveals of the middle
    // band are quads 7, 8 and 9.
    EXPECT_EQ(quads[7].normal, (Point{1, 0, 0}));
    EXPECT_EQ(quads[8].normal, (Point{0, -1, 0}));
    EXPECT_EQ(quads[9].normal, (Point{-1, 0, 0}));
    // Reveals are untextured and belong to the base material: caps, top and 8 reveals.
    EXPECT_EQ(indexCount(*wall, "walldefmat"), 11u * 4);
    // 27 quads in all less the 11 above: six face pieces in the middle band, four in the skirting
    // band and six in the cornice band.
    EXPECT_EQ(indexCount(*wall, "defmat"), 16u * 4);
}

// Face-1 pieces over an opening and its reveal quads, for one pass over the band
// [bottom, top] on both faces.
struct Pass
{
    std::vector<std::array<float, 2>> overPieces;  // (y0, y1) of face-1 pieces over it
    std::vector<std::string> reveals;
};

// Builds a single band and sorts its quads by normal. Caps and top are not built here, so a normal
// along x can only be a jamb and one pointing up can only be a sill. The reveals keep their
// emission order, and the expected lists depend on it.
Pass runPass(CWall& wall, int bottom, int top, float openingStart, float openingEnd)
{
    // Without the reset, the quads of the previous case would be counted again, since callers run
    // several cases on one wall.
    wall.resetMesh();
    wall.beginPrimitive(GL_QUADS);
    wall.buildFaceMesh(bottom, top, bottom, top, wall.faceMaterial[0], wall.faceMaterial[1], 50, 50,
                       50, 50, 0, 0);
    wall.endPrimitive();
    Pass pass;
    for (const MeshQuad& q : quadsOf(wall)) {
        const Point& n = q.normal;
        if (n == Point{0, 0, -1}) {
            // Points 0 and 2 are opposite corners of a face-1 quad, so this keeps just the pieces
            // spanning the opening exactly. Those before and after it have a different start or
            // end. Face 2 is built too but matches no branch.
            if (q.points[0].x == openingStart && q.points[2].x == openingEnd)
                pass.overPieces.push_back({q.points[0].y, q.points[1].y});
        } else if (n == Point{1, 0, 0}) {
            // The conversion to int only drops the decimals from the label; the positions are
            // already whole numbers in the cases used here.
            pass.reveals.push_back("start jamb " + std::to_string(int(q.points[0].y)) + ".." +
                                   std::to_string(int(q.points[1].y)));
        } else if (n == Point{-1, 0, 0}) {
            pass.reveals.push_back("end jamb " + std::to_string(int(q.points[0].y)) + ".." +
                                   std::to_string(int(q.points[1].y)));
        } else if (n == Point{0, -1, 0}) {
            pass.reveals.push_back("head " + std::to_string(int(q.points[0].y)));
        } else if (n == Point{0, 1, 0}) {
            pass.reveals.push_back("sill " + std::to_string(int(q.points[0].y)));
        }
    }
    return pass;
}

TEST_F(WallMeshTest, PiecesAroundAWindowFollowTheBand)
{
    struct Case
    {
        int bottom, top;     // band
        // Kept as doubles to cover the cut to whole numbers: 96.5 gives an edge at 96 and 246.9
        // one at 246, not the nearest 247.
        double w0, w1;       // window bottom and top
        std::vector<std::array<float, 2>> over;
        std::vector<std::string> reveals;
    };
    // A window's reveals come as start jamb, end jamb, head, sill, unlike a door's, where the head
    // stands between the jambs. As with doors, the jambs keep the opening's whole height even
    // where the band covers only part of it.
    const Case cases[] = {
        // Inside the band: a lower and an upper piece.
        {0, 300, 96.5, 246.9, {{0, 96}, {246, 300}},
         {"start jamb 96..246", "end jamb 96..246", "head 246", "sill 96"}},
        {100, 250, 120, 200, {{100, 120}, {200, 250}},
         {"start jamb 120..200", "end jamb 120..200", "head 200", "sill 120"}},
        // Bottom exactly at the band's top: the full lower piece.
        {0, 100, 100, 200, {{0, 100}}, {"start jamb 100..200", "end jamb 100..200", "sill 100"}},
        // Top exactly at the band's bottom: the full upper piece.
        {200, 300, 96, 200, {{200, 300}},
         {"start jamb 96..200", "end jamb 96..200", "head 200", "sill 96"}},
        // Reaching the floor (or below): no lower piece and no sill.
        {0, 300, 0, 200, {{200, 300}}, {"start jamb 0..200", "end jamb 0..200", "head 200"}},
        {0, 300, -20, 200, {{200, 300}}, {"start jamb -20..200", "end jamb -20..200", "head 200"}},
        // No height (a French window too tall for its wall): the face runs through.
        {0, 300, 0, 0, {{0, 300}}, {"head 0"}},
    };
    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(200, 60, false);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        // Written straight into the fields after placing, so the cases can use heights that
        // addWindow would not choose. The window keeps its position, 200 with half width 60, hence
        // the 140 and 260 passed below.
        window->bottom = c.w0;
        window->top = c.w1;
        const Pass pass = runPass(*wall, c.bottom, c.top, 140, 260);
        EXPECT_EQ(pass.overPieces, c.over) << "band " << c.bottom << ".." << c.top << " window "
                                           << c.w0 << ".." << c.w1;
        EXPECT_EQ(pass.reveals, c.reveals) << "band " << c.bottom << ".." << c.top << " window "
                                           << c.w0 << ".." << c.w1;
    }
}

TEST_F(WallMeshTest, PiecesOverADoorFollowTheBand)
{
    struct Case
    {
        int bottom, top;
        std::vector<std::array<float, 2>> over;
        std::vector<std::string> reveals;
    };
    const std::string jambs[] = {"start jamb 0..209", "end jamb 0..209"};
    // The head appears where the band's top lies above the door's top: 300 is above 209, while 209
    // and 100 are not, and those bands have no piece over the door either.
    const Case cases[] = {
        {0, 300, {{209, 300}}, {jambs[0], "head 209", jambs[1]}},
        // Top exactly at the band's bottom: the full piece.
        {209, 300, {{209, 300}}, {jambs[0], "head 209", jambs[1]}},
        {0, 209, {}, {jambs[0], jambs[1]}},
        {0, 100, {}, {jambs[0], jambs[1]}},
    };
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    for (const Case& c : cases) {
        const Pass pass = runPass(*wall, c.bottom, c.top, 30, 170);
        EXPECT_EQ(pass.overPieces, c.over) << "band " << c.bottom << ".." << c.top;
        EXPECT_EQ(pass.reveals, c.reveals) << "band " << c.bottom << ".." << c.top;
    }
}

// The opening farther along is added first, so the faces come out right only if the list is sorted
// by position and not by insertion.
TEST_F(WallMeshTest, TwoOpeningsCutTheFacesInListOrder)
{
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addWindow(300, 60, false), nullptr);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    wall->texWidth[0] = wall->texHeight[0] = 1.0;  // u = texture position
    wall->buildMesh(0, 10000.0, 1000.0);

    // Face-1 pieces of the middle band at full height, with their texture positions.
    std::vector<std::array<float, 4>> pieces;
    const std::vector<MeshQuad> quads = quadsOf(*wall);
    // Starts after the caps and the top. The window's lower piece starts at height 0 but ends
    // below 300, and upper pieces do not start at 0, so the height test below leaves only the
    // uncut stretches.
    for (size_t q = 3; q < quads.size(); ++q) {
        const MeshQuad& m = quads[q];
        if (m.normal == Point{0, 0, -1} && m.points[0].y == 0 && m.points[1].y == 300)
            pieces.push_back({m.points[0].x, m.points[3].x, texCoordAt(*wall, 4 * q)[0],
                              texCoordAt(*wall, 4 * q + 3)[0]});
    }
    // With tiles 1 wide, u equals the distance from the wall's start. The pattern therefore runs
    // on behind an opening (170 follows 30) instead of starting again with each piece.
    EXPECT_EQ(pieces, (std::vector<std::array<float, 4>>{
                          {0, 30, 0, 30}, {170, 240, 170, 240}, {360, 400, 360, 400}}));
}

TEST_F(WallMeshTest, TileCounts)
{
    struct Case
    {
        int length;
        double width, height;
        int skirting, cornice;
        int expected;
    };
    // The count is tiles along times tiles up, each cut to a whole number after adding 0.9, so a
    // remainder of a tenth of a tile or more counts as a full one. The height is 300 less skirting
    // and cornice: 300 - 20 - 10 = 270.
    const Case cases[] = {
        {100, 30, 30, 20, 10, 4 * 9},  // 3.33 + 0.9 -> 4 along; 270 / 30 + 0.9 -> 9 up
        {310, 100, 300, 0, 0, 4},      // 3.1 + 0.9 = 4.0
        {305, 100, 300, 0, 0, 3},      // 3.95
        {100, 10000, 30, 0, 0, 0},     // not tiled, whatever the height
        {400, 1e-300, 1e-300, 0, 0, INT_MAX},  // absurd tiles saturate
    };
    for (const Case& c : cases) {
        auto wall = makeWall(0, 0, c.length, 0);
        for (int f = 0; f < 2; ++f) {
            wall->texWidth[f] = c.width;
            wall->texHeight[f] = c.height;
            wall->skirtingHeight[f] = c.skirting;
            wall->corniceHeight[f] = c.cornice;
        }
        wall->buildMesh(0, 10000.0, 1000.0);
        EXPECT_EQ(wall->tileCount[0], c.expected) << c.length << " / " << c.width;
        EXPECT_EQ(wall->tileCount[1], c.expected) << c.length << " / " << c.width;
    }

    // Each face has its own; a zero tile size keeps the previous count.
    auto wall = makeWall(0, 0, 100, 0);
    wall->texWidth[0] = 30;
    wall->texHeight[0] = 30;
    wall->texWidth[1] = 30;
    wall->texHeight[1] = 0;
    // A value no calculation here would give, so finding it again shows that the count was left
    // alone.
    wall->tileCount[1] = 77;
    wall->buildMesh(0, 10000.0, 1000.0);
    // 100 / 30 + 0.9 gives 4 along and 300 / 30 + 0.9 gives 10 up.
    EXPECT_EQ(wall->tileCount[0], 40);
    EXPECT_EQ(wall->tileCount[1], 77);
}

TEST_F(WallMeshTest, TextureCoordinatesTurnAndShiftTheTiles)
{
    // Face 1's middle piece is quad 3; its vertices run (start, bottom), (start, top),
    // (end, top), (end, bottom). Face 2's is quad 4: (start, bottom), (end, bottom), ...
    auto wall = makeWall(0, 0, 100, 0);
    wall->skirtingHeight[0] = 50;  // the middle band starts at 50
    wall->texWidth[0] = wall->texHeight[0] = 50;
    wall->skirtingTexWidth[0] = wall->skirtingTexHeight[0] = 50;
    wall->buildMesh(0, 10000.0, 1000.0);
    // The end at the bottom of the band: 100 / 50 = 2 and 50 / 50 = 1. The height is measured from
    // the floor, not from the start of the band, so v is 1 and not 0.
    EXPECT_EQ(texCoordAt(*wall, 4 * 3 + 3), (std::array<float, 2>{2, 1}));

    wall->turnSide1Texture();
    wall->buildMesh(0, 10000.0, 1000.0);
    const std::array<float, 2> turned = texCoordAt(*wall, 4 * 3 + 3);
    // (2, 1) turned by 45 degrees: (2 - 1) x 0.7071 and (2 + 1) x 0.7071. The turn goes through
    // rounded sines and cosines, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(turned[0], 0.70710673f);
    EXPECT_FLOAT_EQ(turned[1], 2.12132036f);
    // The texture position 0 at height 0 stays at the origin (skirting piece, vertex 0).
    EXPECT_EQ(texCoordAt(*wall, 4 * 5), (std::array<float, 2>{0, 0}));
    // The skirting band keeps angle 0: its (end, top) vertex at position 100, height 50.
    EXPECT_EQ(texCoordAt(*wall, 4 * 5 + 2), (std::array<float, 2>{2, 1}));

    auto shifted = makeWall(0, 0, 100, 0);
    for (int f = 0; f < 2; ++f) {
        shifted->texOffset[f] = 20;
        shifted->texWidth[f] = 60;
        shifted->texHeight[f] = 30;
    }
    shifted->buildMesh(0, 10000.0, 1000.0);
    // The offset is added to the position along the wall before dividing: (100 + 20) / 60 = 2. It
    // leaves the height alone, so v stays 0 at the floor.
    EXPECT_EQ(texCoordAt(*shifted, 4 * 3 + 3), (std::array<float, 2>{2, 0}));
    EXPECT_EQ(texCoordAt(*shifted, 4 * 4 + 1), (std::array<float, 2>{2, 0}));
    EXPECT_EQ(texCoordAt(*shifted, 4 * 4 + 0), (std::array<float, 2>{20.0f / 60, 0}));

    // Untiled faces stay within a small part of one repeat.
    auto plain = makeWall(0, 0, 500, 0);
    plain->buildMesh(0, 10000.0, 1000.0);
    // Covers every vertex and takes absolute values, so a large negative coordinate fails as well.
    for (size_t v = 0; v < plain->texCoords.size() / 2; ++v) {
        EXPECT_LE(std::fabs(texCoordAt(*plain, v)[0]), 0.05f);
        EXPECT_LE(std::fabs(texCoordAt(*plain, v)[1]), 0.05f);
    }
}

TEST_F(WallMeshTest, TexturePositionsIgnoreMitredCorners)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->setMitreSlope(1, -1, 0);  // 45 degree cut at the start
    // Makes sure the slope really moved the corner; otherwise the texture checks below would hold
    // for a square end too.
    ASSERT_NE(wall->cornerPoints[0].x, 0);
    wall->texWidth[0] = wall->texHeight[0] = 1.0;
    wall->buildMesh(0, 10000.0, 1000.0);

    const std::vector<MeshQuad> quads = quadsOf(*wall);
    // Geometry and texture part here: the vertex sits on the moved corner, yet its u is still 0
    // and the far end's 400, as on an uncut wall.
    EXPECT_EQ(quads[3].points[0].x, float(wall->cornerPoints[0].x));
    EXPECT_EQ(texCoordAt(*wall, 4 * 3)[0], 0.0f);
    EXPECT_EQ(texCoordAt(*wall, 4 * 3 + 3)[0], 400.0f);
    // The start cap faces along the cut.
    EXPECT_FLOAT_EQ(quads[0].normal.x, float(wall->sideSlope[0][1]));
    // The normal is the side's direction (s0, s1) turned a quarter to (s1, -s0), which is at right
    // angles to the cut.
    EXPECT_FLOAT_EQ(quads[0].normal.z, float(-wall->sideSlope[0][0]));
}

TEST_F(WallMeshTest, RebuildReplacesTheWholeMesh)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    wall->buildMesh(0, 10000.0, 1000.0);
    // Copies, since the next build overwrites the wall's own streams.
    const std::vector<float> first = wall->vertices;
    const std::vector<float> firstTex = wall->texCoords;
    wall->buildMesh(0, 10000.0, 1000.0);
    EXPECT_EQ(wall->vertices, first);
    EXPECT_EQ(wall->texCoords, firstTex);

    // Passing true also deletes the door, so the pointer must not be used after this line.
    wall->removeOpening(door, true);
    wall->buildMesh(0, 10000.0, 1000.0);
    EXPECT_EQ(wall->vertices.size(), 36u * 3);
    // Summed over every material, because indices left from the door's reveals could sit in any
    // list, not just those used by a plain wall.
    size_t indices = 0;
    for (const auto& entry : wall->indexLists)
        indices += entry.second.size();
    EXPECT_EQ(indices, 36u);
}

TEST_F(WallMeshTest, AbsurdFieldsFromAFileBuildWithoutFault)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    CWallWindow* window = wall->addWindow(300, 60, false);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(window, nullptr);
    // The fields are set after placing, so that values placement would never produce reach the
    // mesh code: huge, negative, NaN and both ends of the int range.
    door->doorHeight = 1e300;
    window->bottom = -1e300;
    window->top = std::nan("");
    wall->skirtingHeight[0] = INT_MAX;
    wall->corniceHeight[0] = INT_MIN;
    wall->corniceHeight[1] = INT_MAX;
    wall->texWidth[0] = std::nan("");
    wall->texHeight[1] = -0.0;
    wall->buildMesh(0, 10000.0, 1000.0);

    // Whatever the values, the stream holds whole quads and one texture pair for each vertex; the
    // number of quads is left open.
    EXPECT_EQ(wall->vertices.size() % 12, 0u);
    EXPECT_EQ(wall->texCoords.size() / 2, wall->vertices.size() / 3);
    // A NaN width ends as a count of 0, the same as an untiled face.
    EXPECT_EQ(wall->tileCount[0], 0);
    ASSERT_TRUE(wall->model);
    EXPECT_EQ(wall->model->objects.front().vertexCount, int(wall->vertices.size() / 3) + 12);
    // Nothing is checked after this call; it is enough that it returns with the absurd fields
    // still in place.
    wall->setShadowEnabled(true);
}

} // namespace
