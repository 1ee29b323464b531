// Joints that keep the walls' thickness: every corner of a joint lies where the faces of
// the walls meeting there cross, walls of unequal thickness included, and recomputing the
// joints any number of times leaves the corners where they are.
#include "DrawnWalls.h"
#include "WallFixtures.h"

#include "Scene/Utils.h"

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

using fixtures::alongWall;
using fixtures::drawWall;
using fixtures::HouseTest;
using fixtures::offFace;

namespace {

// Face of each corner: c0 and c3 on face 1, c1 and c2 on face 2.
int faceOfCorner(int k)
{
    return k == 0 || k == 3 ? 1 : 2;
}

class WallJointTest : public HouseTest
{
protected:
    CWall* addWall(CPlanPoint a, CPlanPoint b, int halfThickness)
    {
        auto* wall = new CWall();
        wall->setHalfThickness(halfThickness);
        const CPlanPoint ends[2] = {a, b};
        wall->setEndPoints(ends, 2);
        house->walls.append(wall);
        return wall;
    }

    // Adds a wall and joins it to the walls already there, as drawing does.
    CWall* addJoined(CPlanPoint a, CPlanPoint b, int halfThickness)
    {
        CWall* wall = addWall(a, b, halfThickness);
        Utils::updateWallJoints(wall);
        return wall;
    }

    void updateEveryJoint(int rounds)
    {
        for (int r = 0; r < rounds; ++r)
            for (CWall* w : house->walls)
                Utils::updateWallJoints(w);
    }

    std::vector<CWall*> wallsEndingAt(const CPlanPoint& p, const CWall* except) const
    {
        std::vector<CWall*> found;
        for (CWall* w : house->walls)
            if (w != except && (w->startPoint == p || w->endPoint == p))
                found.push_back(w);
        return found;
    }

    // Every corner lies on its own face line; a corner at a joint lies also on a face line
    // of another wall of the joint (a mitre) or on the square cut through the joint point.
    // Returns the faults found, one a line.
    std::string cornerFaults(double tolerance) const
    {
        std::ostringstream faults;
        for (int i = 0; i < house->walls.size(); ++i) {
            const CWall& w = *house->walls[i];
            for (int k = 0; k < 4; ++k) {
                const CPlanPoint c = w.cornerPoints[k];
                const int end = k < 2 ? 0 : 1;
                const CPlanPoint endPoint = end == 0 ? w.startPoint : w.endPoint;
                const double own = offFace(w, c, faceOfCorner(k));
                bool onCut = std::fabs(alongWall(w, c) - (end == 0 ? 0.0 : w.getLength())) <= tolerance;
                const std::vector<CWall*> others = wallsEndingAt(endPoint, &w);
                for (const CWall* o : others)
                    for (int face = 1; face <= 2; ++face)
                        onCut = onCut || std::fabs(offFace(*o, c, face)) <= tolerance;
                if (others.empty())
                    onCut = true; // a free end keeps whatever cut it has
                if (std::fabs(own) > tolerance || !onCut)
                    faults << "wall " << i << " (" << w.startPoint.x << "," << w.startPoint.y << ")-("
                           << w.endPoint.x << "," << w.endPoint.y << ") half " << w.getHalfThickness()
                           << " corner " << k << " at (" << c.x << "," << c.y << "): " << own
                           << " off its face" << (onCut ? "" : ", on no face of the joint nor on the cut")
                           << "\n";
            }
        }
        return faults.str();
    }

    std::vector<CPlanPoint> cornersOf(const CWall* w) const
    {
        return std::vector<CPlanPoint>(w->cornerPoints, w->cornerPoints + 4);
    }
};

TEST_F(WallJointTest, ASquareDrawnWallByWallKeepsItsThicknessAtEveryCorner)
{
    ASSERT_NE(drawWall(*house, {0, 0}, {400, 0}), nullptr);
    ASSERT_NE(drawWall(*house, {400, 0}, {400, 400}), nullptr);
    ASSERT_NE(drawWall(*house, {400, 400}, {0, 400}), nullptr);
    ASSERT_NE(drawWall(*house, {0, 400}, {0, 0}), nullptr);
    ASSERT_EQ(house->walls.size(), 4);
    const CWall* bottom = house->walls[0];
    const CWall* left = house->walls[3];
    const auto expectCorners = [&](const char* when) {
        SCOPED_TRACE(when);
        // The outer faces cross at (-15, -15), the inner ones at (15, 15).
        EXPECT_EQ(bottom->cornerPoints[0], CPlanPoint(-15, -15));
        EXPECT_EQ(bottom->cornerPoints[1], CPlanPoint(15, 15));
        EXPECT_EQ(left->cornerPoints[3], CPlanPoint(-15, -15));
        EXPECT_EQ(left->cornerPoints[2], CPlanPoint(15, 15));
        EXPECT_EQ(bottom->cornerPoints[3], CPlanPoint(415, -15));
        EXPECT_EQ(bottom->cornerPoints[2], CPlanPoint(385, 15));
        EXPECT_EQ(cornerFaults(0.0), "");
    };
    expectCorners("as drawn");
    updateEveryJoint(3);
    expectCorners("after three more rounds");
    updateEveryJoint(7);
    expectCorners("after ten more rounds");
}

TEST_F(WallJointTest, WallsOfUnequalThicknessMeetWhereTheirFacesCross)
{
    // Half thicknesses 20 (bottom), 10 (right), 5 (top) and 15 (left), drawn either way.
    CWall* bottom = addJoined({0, 0}, {400, 0}, 20);
    CWall* right = addJoined({400, 300}, {400, 0}, 10);
    CWall* top = addJoined({400, 300}, {0, 300}, 5);
    CWall* left = addJoined({0, 0}, {0, 300}, 15);
    const struct {
        const char* name;
        CWall* wall;
        std::vector<CPlanPoint> corners;
    } rows[] = {
        {"bottom", bottom, {{-15, -20}, {15, 20}, {390, 20}, {410, -20}}},
        {"right", right, {{390, 295}, {410, 305}, {410, -20}, {390, 20}}},
        {"top", top, {{410, 305}, {390, 295}, {15, 295}, {-15, 305}}},
        {"left", left, {{15, 20}, {-15, -20}, {-15, 305}, {15, 295}}},
    };
    for (int round : {0, 1, 10}) {
        updateEveryJoint(round == 0 ? 0 : (round == 1 ? 1 : 9));
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " after round " + std::to_string(round));
            EXPECT_EQ(cornersOf(row.wall), row.corners);
        }
        EXPECT_EQ(cornerFaults(0.0), "");
    }
    // The cut of an unequal mitre runs from corner to corner (through the joint point,
    // about which the two face crossings lie symmetrically).
    const double* cut = bottom->sideSlope[0];
    EXPECT_NEAR(cut[0] * -40.0 - cut[1] * -30.0, 0.0, 1e-9); // parallel to (-30, -40)
    EXPECT_NEAR(std::hypot(cut[0], cut[1]), 1.0, 1e-12);
}

TEST_F(WallJointTest, TheFootprintOfAMitredWallReachesItsFullFace)
{
    // The host's face is at x = 13; every point up to it lies in the wall, at each end of
    // the wall and along it, however often its joints are recomputed.
    addJoined({0, 0}, {600, 0}, 13);
    addJoined({600, 0}, {600, 400}, 13);
    addJoined({600, 400}, {0, 400}, 13);
    CWall* left = addJoined({0, 400}, {0, 0}, 13);
    for (int rounds : {0, 1, 5}) {
        updateEveryJoint(rounds);
        SCOPED_TRACE(rounds);
        // The inner face runs between the mitres' inner corners, the outer one between
        // the outer corners.
        for (int y : {13, 14, 200, 386, 387})
            EXPECT_TRUE(left->containsPoint(13, y)) << y;
        for (int y : {-13, 0, 200, 400, 413})
            EXPECT_TRUE(left->containsPoint(-13, y)) << y;
        EXPECT_FALSE(left->containsPoint(14, 200));
    }
}

TEST_F(WallJointTest, APartitionEndingAnywhereInTheHostSplitsTheBox)
{
    // A 600 x 400 box of walls 26 thick, and a partition from the right wall at mid height
    // to x, which lies inside the left wall's footprint (its face is at x = 13).
    for (int x : {0, 5, 11, 12, 13}) {
        SCOPED_TRACE(x);
        SetUp();
        ASSERT_NE(drawWall(*house, {0, 0}, {600, 0}, 13), nullptr);
        ASSERT_NE(drawWall(*house, {600, 0}, {600, 400}, 13), nullptr);
        ASSERT_NE(drawWall(*house, {600, 400}, {0, 400}, 13), nullptr);
        ASSERT_NE(drawWall(*house, {0, 400}, {0, 0}, 13), nullptr);
        CWall* partition = drawWall(*house, {600, 200}, {x, 200}, 13);
        ASSERT_NE(partition, nullptr);
        // Drawn as it was; the walls it ends on are split on their axes, so they stay
        // straight.
        EXPECT_EQ(partition->startPoint, CPlanPoint(600, 200));
        EXPECT_EQ(partition->endPoint, CPlanPoint(x, 200));
        for (const CWall* w : house->walls) {
            const bool straight = w->startPoint.x == w->endPoint.x || w->startPoint.y == w->endPoint.y;
            EXPECT_TRUE(straight) << "(" << w->startPoint.x << "," << w->startPoint.y << ")-(" << w->endPoint.x
                                  << "," << w->endPoint.y << ")";
        }
        ASSERT_EQ(house->rooms.size(), 2);
        for (const CRoom* room : house->rooms) {
            EXPECT_EQ(room->nodeCount, 4);
            EXPECT_EQ(fixtures::axisArea(*room), 120000.0);
        }
        EXPECT_EQ(cornerFaults(0.0), "");
        TearDown();
    }
    SetUp();
}

// Random rectangles of walls, some with a partition across them that ends on two walls
// split there (T-junctions), walls 10 to 40 thick, each wall drawn either way; after one
// round of joint updates and after ten, every corner lies on its face lines.
TEST_F(WallJointTest, CornersStayOnTheFaceLinesOfRandomRectanglesAndTJunctions)
{
    std::mt19937 random(20240523);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int plan = 0; plan < 150; ++plan) {
        SCOPED_TRACE("plan " + std::to_string(plan));
        SetUp();
        const int x0 = pick(-3000, 3000);
        const int y0 = pick(-3000, 3000);
        const int w = pick(150, 900);
        const int h = pick(150, 900);
        const bool partition = plan % 3 != 0;
        const bool acrossX = pick(0, 1) == 1;
        // The partition runs from bottom to top (or left to right) at this offset.
        const int cut = pick(60, (acrossX ? w : h) - 60);
        std::vector<std::pair<CPlanPoint, CPlanPoint>> walls;
        const CPlanPoint corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
        for (int k = 0; k < 4; ++k) {
            const CPlanPoint a = corners[k];
            const CPlanPoint b = corners[(k + 1) % 4];
            const bool split = partition && (acrossX ? (k == 0 || k == 2) : (k == 1 || k == 3));
            if (split) {
                // The split point along this side.
                const CPlanPoint m = acrossX ? CPlanPoint(x0 + cut, a.y) : CPlanPoint(a.x, y0 + cut);
                walls.emplace_back(a, m);
                walls.emplace_back(m, b);
            } else {
                walls.emplace_back(a, b);
            }
        }
        if (partition) {
            const CPlanPoint from = acrossX ? CPlanPoint(x0 + cut, y0) : CPlanPoint(x0, y0 + cut);
            const CPlanPoint to = acrossX ? CPlanPoint(x0 + cut, y0 + h) : CPlanPoint(x0 + w, y0 + cut);
            walls.emplace_back(from, to);
        }
        for (const auto& ends : walls) {
            const bool reversed = pick(0, 1) == 1;
            addJoined(reversed ? ends.second : ends.first, reversed ? ends.first : ends.second, pick(5, 20));
        }
        updateEveryJoint(1);
        ASSERT_EQ(cornerFaults(0.5), "") << "after one round";
        std::vector<std::vector<CPlanPoint>> after1;
        for (const CWall* wall : house->walls)
            after1.push_back(cornersOf(wall));
        updateEveryJoint(9);
        ASSERT_EQ(cornerFaults(0.5), "") << "after ten rounds";
        for (int i = 0; i < house->walls.size(); ++i)
            EXPECT_EQ(cornersOf(house->walls[i]), after1[size_t(i)]) << "wall " << i;
        TearDown();
    }
    SetUp();
}

} // namespace

// Walls put in place without joints (square ends, as a file with only end points leaves
// them) and joined in one batch end up as joining each wall in list order would leave them:
// rectangles, T-junctions, straight runs and a free end, walls drawn either way and of
// unequal thickness. Only the walls whose corners move are rebuilt.
TEST_F(WallJointTest, JoiningAllEndsAtOnceMatchesJoiningWallByWall)
{
    std::mt19937 random(77031);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int plan = 0; plan < 60; ++plan) {
        SCOPED_TRACE("plan " + std::to_string(plan));
        struct Segment
        {
            CPlanPoint a, b;
            int half;
        };
        std::vector<Segment> segments;
        const int x0 = pick(-2000, 2000);
        const int y0 = pick(-2000, 2000);
        const int w = pick(200, 800);
        const int h = pick(200, 800);
        const CPlanPoint corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
        const int sides = plan % 4 == 0 ? 2 : 4;  // an open L now and then
        for (int k = 0; k < sides; ++k) {
            const CPlanPoint a = corners[k];
            const CPlanPoint b = corners[(k + 1) % 4];
            if (k == 0 && plan % 2 == 1) {
                // A side in two parts in a line, with a partition from the middle (a T).
                const CPlanPoint m(x0 + w / 2, y0);
                segments.push_back({a, m, pick(5, 20)});
                segments.push_back({m, b, pick(5, 20)});
                segments.push_back({m, CPlanPoint(x0 + w / 2, y0 + h), pick(5, 20)});
            } else {
                segments.push_back({a, b, pick(5, 20)});
            }
        }
        for (Segment& s : segments)
            if (pick(0, 1) == 1)
                std::swap(s.a, s.b);

        // One by one, as updateWallJoints on each wall in list order.
        SetUp();
        for (const Segment& s : segments)
            addWall(s.a, s.b, s.half);
        updateEveryJoint(1);
        std::vector<std::vector<CPlanPoint>> oneByOne;
        for (const CWall* wall : house->walls)
            oneByOne.push_back(cornersOf(wall));

        // All at once.
        SetUp();
        for (const Segment& s : segments)
            addWall(s.a, s.b, s.half);
        std::vector<std::vector<CPlanPoint>> square;
        for (CWall* wall : house->walls) {
            wall->buildMesh(0, 0.0, 0.0);
            square.push_back(cornersOf(wall));
        }
        std::vector<size_t> vertexCounts;
        for (CWall* wall : house->walls) {
            // An empty mesh marks the walls the batch must not rebuild (their corners stay).
            vertexCounts.push_back(wall->vertices.size());
            wall->vertices.clear();
        }
        Utils::joinWallEnds(house->walls);
        ASSERT_EQ(house->walls.size(), int(oneByOne.size()));
        for (int i = 0; i < house->walls.size(); ++i) {
            CWall* wall = house->walls[i];
            SCOPED_TRACE("wall " + std::to_string(i));
            EXPECT_EQ(cornersOf(wall), oneByOne[size_t(i)]);
            if (cornersOf(wall) != square[size_t(i)])
                EXPECT_EQ(wall->vertices.size(), vertexCounts[size_t(i)]) << "moved corners, mesh not rebuilt";
            else
                EXPECT_TRUE(wall->vertices.empty()) << "unchanged corners, mesh rebuilt";
        }
        EXPECT_EQ(cornerFaults(0.5), "");
        // An L or a rectangle always moves some corner: the batch did join.
        EXPECT_NE(square, oneByOne);
        TearDown();
    }
    SetUp();
}
