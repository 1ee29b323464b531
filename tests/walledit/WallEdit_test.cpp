#include "Scene/WallFixtures.h"

#include "Scene/Utils.h"
#include "support/TestPaths.h"
#include "walledit/WallSplitting.h"
#include "walledit/WallTrimming.h"

#include <cmath>
#include <cstdlib>

using fixtures::bounds;
using fixtures::HouseTest;
using fixtures::inDrawingList;
using fixtures::makeWall;

namespace {

using Bounds = std::vector<double>;

MaterialInfo billItem(const char* id)
{
    MaterialInfo info = fixtures::product(id, 1);
    info.area = 1.0;
    return info;
}

bool nearPoint(const CPlanPoint& p, int x, int y)
{
    return std::abs(p.x - x) <= 1 && std::abs(p.y - y) <= 1;
}

// The cut of one end runs along dir (either sense).
bool cutAlong(const CWall& wall, int end, double dx, double dy)
{
    const double* s = wall.sideSlope[end];
    const double norm = std::hypot(dx, dy);
    return std::fabs(s[0] * dy / norm - s[1] * dx / norm) < 1e-9 &&
           std::fabs(std::hypot(s[0], s[1]) - 1.0) < 1e-9;
}

// A square cut at one end: the cut is the face-1 normal and the corners sit half a
// thickness to either side of the end point.
void expectSquareEnd(const CWall& wall, int end)
{
    const double* d = wall.direction;
    EXPECT_DOUBLE_EQ(wall.sideSlope[end][0], d[1]);
    EXPECT_DOUBLE_EQ(wall.sideSlope[end][1], -d[0]);
    const CPlanPoint p = end == 0 ? wall.startPoint : wall.endPoint;
    const int h = wall.getHalfThickness();
    const CPlanPoint face1 = wall.cornerPoints[end == 0 ? 0 : 3];
    const CPlanPoint face2 = wall.cornerPoints[end == 0 ? 1 : 2];
    EXPECT_TRUE(nearPoint(face1, int(p.x + h * d[1]), int(p.y - h * d[0])));
    EXPECT_TRUE(nearPoint(face2, int(p.x - h * d[1]), int(p.y + h * d[0])));
}

class WallEditTest : public HouseTest
{
protected:
    // A wall with square cuts listed in the house (which owns it).
    CWall* addWall(int x0, int y0, int x1, int y1)
    {
        CWall* wall = makeWall(x0, y0, x1, y1).release();
        house->walls.append(wall);
        return wall;
    }

    // A house of its own for each row of a table.
    void freshHouse()
    {
        house = nullptr;
        session.reset();
        session = std::make_unique<DocumentSession>();
        house = &session->house();
    }
};

// ---- Trimming ----

TEST_F(WallEditTest, TrimWallStartPullsAShortOvershootOntoTheCrossedWall)
{
    addWall(0, 0, 500, 0);
    const struct {
        int overshoot;
        CPlanPoint start;
    } rows[] = {
        {80, CPlanPoint(250, 0)},
        {110, CPlanPoint(250, 0)},
        {120, CPlanPoint(250, -120)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.overshoot);
        auto w = makeWall(250, -row.overshoot, 250, 300);
        WallTrimming::trimWallStart(w.get());
        EXPECT_EQ(w->startPoint, row.start);
        EXPECT_EQ(w->endPoint, CPlanPoint(250, 300));
    }
}

TEST_F(WallEditTest, TrimWallStartLeavesAStartThatAlreadyLiesOnAWall)
{
    // The crossing 80 cm ahead would qualify, but the start lies inside the second wall.
    addWall(0, 0, 500, 0);
    addWall(0, -80, 500, -80);
    auto w = makeWall(250, -80, 250, 300);
    WallTrimming::trimWallStart(w.get());
    EXPECT_EQ(w->startPoint, CPlanPoint(250, -80));
}

TEST_F(WallEditTest, TrimWallEndCutsAtTheFirstCrossingAtLeastOneThicknessFromTheStart)
{
    // Listed first: crossed beyond the winning crossing, its start within w's half
    // thickness of the crossing is pulled onto w's axis while it is the best so far.
    CWall* early = addWall(450, -10, 450, 300);
    addWall(20, -200, 20, 200); // 20 cm from the start: closer than one thickness
    addWall(300, -200, 300, 200);
    addWall(600, -200, 600, 200);
    addWall(900, -200, 900, 200);
    auto w = makeWall(0, 0, 1000, 0);
    WallTrimming::trimWallEnd(w.get());
    EXPECT_EQ(w->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(w->endPoint, CPlanPoint(300, 0));
    EXPECT_EQ(early->startPoint, CPlanPoint(450, 0));
    EXPECT_EQ(early->endPoint, CPlanPoint(450, 300));
}

TEST_F(WallEditTest, TrimWallsAtWallPullsOnlyShortFreeEnds)
{
    CWall* startOver = addWall(200, -80, 200, 400);
    CWall* farOver = addWall(500, -150, 500, 400);
    CWall* endOver = addWall(350, -400, 350, 60);
    // Both ends continue into other walls.
    CWall* covered = addWall(800, -80, 800, 400);
    addWall(700, -90, 900, -90);
    addWall(700, 410, 900, 410);
    const unsigned int startOverVersion = startOver->meshVersion;
    const unsigned int endOverVersion = endOver->meshVersion;

    auto w = makeWall(0, 0, 1000, 0);
    WallTrimming::trimWallsAtWall(w.get());

    EXPECT_EQ(startOver->startPoint, CPlanPoint(200, 0));
    EXPECT_EQ(startOver->endPoint, CPlanPoint(200, 400));
    EXPECT_GT(startOver->meshVersion, startOverVersion);
    EXPECT_EQ(endOver->startPoint, CPlanPoint(350, -400));
    EXPECT_EQ(endOver->endPoint, CPlanPoint(350, 0));
    EXPECT_GT(endOver->meshVersion, endOverVersion);
    EXPECT_EQ(farOver->startPoint, CPlanPoint(500, -150));
    EXPECT_EQ(covered->startPoint, CPlanPoint(800, -80));
    EXPECT_EQ(covered->endPoint, CPlanPoint(800, 400));
    EXPECT_EQ(w->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(w->endPoint, CPlanPoint(1000, 0));
}

TEST_F(WallEditTest, TrimWallsAtWallKeepsAnOvershootHoldingADoorOrWindow)
{
    // Overshoots of 100 past the drawn wall at y = 0, one holding a door, one a window.
    CWall* withDoor = addWall(200, -100, 200, 400);
    ASSERT_NE(withDoor->addDoor(50, 40), nullptr);
    CWall* withWindow = addWall(600, 400, 600, -100);
    ASSERT_NE(withWindow->addWindow(450, 40, false), nullptr);
    CWall* bare = addWall(400, -100, 400, 400);

    auto w = makeWall(0, 0, 1000, 0);
    WallTrimming::trimWallsAtWall(w.get());

    EXPECT_EQ(withDoor->startPoint, CPlanPoint(200, -100));
    EXPECT_EQ(withDoor->openingCount(), 1);
    EXPECT_EQ(withWindow->endPoint, CPlanPoint(600, -100));
    EXPECT_EQ(withWindow->openingCount(), 1);
    EXPECT_EQ(bare->startPoint, CPlanPoint(400, 0));
}

// ---- Joints ----

TEST_F(WallEditTest, FindJoinedWallsAndCollectWallsAtEndsListTheWallsAtEachEnd)
{
    CWall* w = addWall(0, 0, 400, 0);
    CWall* up = addWall(400, 0, 400, 300);     // starts at w's end
    CWall* left = addWall(0, 300, 0, 0);       // ends at w's start
    CWall* on = addWall(400, 0, 800, 0);       // starts at w's end
    addWall(1000, 0, 1200, 0);                 // touches nothing
    CWall* back = addWall(400, 0, 0, 0);       // w reversed: touches both ends

    QVector<CWall*> joined{nullptr};
    QVector<int> joinedEnds{9};
    EXPECT_EQ(Utils::findJoinedWalls(w, joined, joinedEnds), 5);
    EXPECT_EQ(joined, (QVector<CWall*>{nullptr, up, left, on, back}));
    EXPECT_EQ(joinedEnds, (QVector<int>{9, 0, 1, 0, 0}));

    QVector<CWall*> startWalls;
    QVector<int> startEnds;
    QVector<CWall*> endWalls;
    QVector<int> endEnds;
    Utils::collectWallsAtEnds(w, startWalls, startEnds, endWalls, endEnds);
    EXPECT_EQ(startWalls, (QVector<CWall*>{left, back}));
    EXPECT_EQ(startEnds, (QVector<int>{1, 1}));
    EXPECT_EQ(endWalls, (QVector<CWall*>{up, on, back}));
    EXPECT_EQ(endEnds, (QVector<int>{0, 0, 0}));
}

TEST_F(WallEditTest, PickMitrePairChoosesTheMostOpposedPair)
{
    auto ending = makeWall(0, 0, 400, 0);        // ends at the joint
    auto up = makeWall(400, 0, 400, 400);        // right angle
    auto ahead = makeWall(400, 0, 800, 0);       // straight on
    auto slanted = makeWall(400, 0, 700, 300);   // 135 degrees
    auto nearlyAhead = makeWall(400, 0, 800, 4); // within the straight tolerance
    const struct {
        const char* name;
        QVector<CWall*> walls;
        QVector<int> ends;
        int a;
        int b;
    } rows[] = {
        {"right angle", {ending.get(), up.get()}, {1, 0}, 1, 0},
        {"slanted", {ending.get(), slanted.get()}, {1, 0}, 1, 0},
        {"straight pair and a third", {ending.get(), up.get(), ahead.get()}, {1, 0, 0}, -1, -100},
        {"nearly straight", {ending.get(), nearlyAhead.get()}, {1, 0}, -1, -100},
        {"third wall first", {up.get(), ending.get(), slanted.get()}, {0, 1, 0}, 2, 1},
        {"one wall", {ending.get()}, {1}, -100, -100},
        {"the same wall twice", {ending.get(), ending.get()}, {1, 1}, -100, -100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int a = -100;
        int b = -100;
        Utils::pickMitrePair(&a, &b, row.walls, row.ends);
        EXPECT_EQ(a, row.a);
        EXPECT_EQ(b, row.b);
    }
}

TEST_F(WallEditTest, WallsAtARightAngleGetMitredCornersOnTheFaceCrossings)
{
    // Faces of the first wall lie at y = -15 (face 1) and y = 15 (face 2); the second
    // wall turns either way at (400, 0).
    const struct {
        int turnTo;
        CPlanPoint face1Crossing;
        CPlanPoint face2Crossing;
    } rows[] = {
        {400, CPlanPoint(415, -15), CPlanPoint(385, 15)},
        {-400, CPlanPoint(385, -15), CPlanPoint(415, 15)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.turnTo);
        freshHouse();
        CWall* first = addWall(0, 0, 400, 0);
        CWall* second = addWall(400, 0, 400, row.turnTo);
        // A free end keeps whatever cut it has.
        second->setMitreSlope(0.6, -0.8, 1);
        const double freeCut[2] = {second->sideSlope[1][0], second->sideSlope[1][1]};
        const CPlanPoint freeCorners[2] = {second->cornerPoints[2], second->cornerPoints[3]};
        const CPlanPoint firstStart[2] = {first->cornerPoints[0], first->cornerPoints[1]};

        Utils::updateWallJoints(second);

        const CPlanPoint x1 = row.face1Crossing;
        const CPlanPoint x2 = row.face2Crossing;
        EXPECT_TRUE(nearPoint(first->cornerPoints[3], x1.x, x1.y));
        EXPECT_TRUE(nearPoint(first->cornerPoints[2], x2.x, x2.y));
        EXPECT_TRUE(nearPoint(second->cornerPoints[0], x1.x, x1.y));
        EXPECT_TRUE(nearPoint(second->cornerPoints[1], x2.x, x2.y));
        // The cut runs diagonally.
        EXPECT_TRUE(cutAlong(*first, 1, x1.x - x2.x, x1.y - x2.y));
        EXPECT_TRUE(cutAlong(*second, 0, x1.x - x2.x, x1.y - x2.y));

        EXPECT_EQ(second->sideSlope[1][0], freeCut[0]);
        EXPECT_EQ(second->sideSlope[1][1], freeCut[1]);
        EXPECT_EQ(second->cornerPoints[2], freeCorners[0]);
        EXPECT_EQ(second->cornerPoints[3], freeCorners[1]);
        EXPECT_EQ(first->cornerPoints[0], firstStart[0]);
        EXPECT_EQ(first->cornerPoints[1], firstStart[1]);
    }
}

TEST_F(WallEditTest, AStraightPairAndAThirdWallGetSquareCuts)
{
    CWall* left = addWall(0, 0, 400, 0);
    CWall* right = addWall(400, 0, 800, 0);
    CWall* branch = addWall(400, 0, 400, 300);
    // Start from mitred cuts, as left by an earlier corner.
    const double diagonal[2] = {std::sqrt(0.5), -std::sqrt(0.5)};
    left->setSideSlope(diagonal, 1);
    right->setSideSlope(diagonal, 0);
    branch->setSideSlope(diagonal, 0);
    const unsigned int versions[3] = {left->meshVersion, right->meshVersion, branch->meshVersion};

    Utils::updateWallJoints(branch);

    expectSquareEnd(*left, 1);
    expectSquareEnd(*right, 0);
    expectSquareEnd(*branch, 0);
    EXPECT_GT(left->meshVersion, versions[0]);
    EXPECT_GT(right->meshVersion, versions[1]);
    EXPECT_GT(branch->meshVersion, versions[2]);
}

// ---- Splitting ----

class WallSplitTest : public WallEditTest
{
protected:
    // A 500 cm wall 24 cm thick with its surfaces laid, a door at 100 (with a real model
    // file), a door at 250 and a window at 400, all in the drawing list and the bill;
    // an unrelated wall is listed before it.
    void buildHost()
    {
        listedBefore = CSceneMan::instance()->objects();
        other = addWall(0, 1000, 500, 1000);
        host = addWall(0, 0, 500, 0);
        host->setHalfThickness(12);
        host->setHeight(280);
        host->baseMaterial.setName("base");
        host->faceMaterial[0].setName("paint-1");
        host->faceMaterial[1].setName("paper-2");
        host->stripMaterial.setName("strip");
        host->faceProducts[0] = {billItem("tile-1")};
        host->faceProducts[1] = {billItem("paper-2"), billItem("paper-3")};
        host->usageItems = {billItem("tile-1")};
        host->texWidth[0] = 60;
        host->texHeight[0] = 30;
        host->texOffset[1] = 5;
        host->texOffsetAux[1] = 7;
        host->textureAngle[1] = 1.5;
        host->materialApplied = true;
        host->textureCount = 2;
        host->buildMesh(0, 0, 0);

        CSceneMan* scene = CSceneMan::instance();
        scene->addObject(host);
        scene->addObject(other);

        keptDoor = host->addDoor(100, 70);
        keptDoor->setFilePath(testpaths::testData("models/cube_with_diffuse_texture.3DS"));
        keptDoor->setHeight(200);
        keptDoor->setBottom(3);
        droppedDoor = host->addDoor(250, 70);
        keptWindow = host->addWindow(400, 60, false);
        keptWindow->setTop(220);
        keptWindow->setBottom(90);
        const char* ids[3] = {"door-a", "door-b", "window-c"};
        CWallOpening* openings[3] = {keptDoor, droppedDoor, keptWindow};
        for (int i = 0; i < 3; ++i) {
            openings[i]->usageItems = {billItem(ids[i])};
            house->modelBill.add(openings[i]->usageItems);
            scene->addObject(openings[i]);
        }
    }

    bool billHolds(const char* id) const
    {
        for (const MaterialInfo& item : house->modelBill.items())
            if (item.id == QLatin1String(id))
                return true;
        return false;
    }

    // Objects listed for drawing since buildHost.
    std::vector<CObject*> drawnSinceBuilt() const
    {
        std::vector<CObject*> found;
        for (CObject* obj : CSceneMan::instance()->objects())
            if (std::find(listedBefore.begin(), listedBefore.end(), obj) == listedBefore.end())
                found.push_back(obj);
        return found;
    }

    // Openings in the drawing list.
    std::vector<CWallOpening*> drawnOpenings() const
    {
        std::vector<CWallOpening*> found;
        for (CObject* obj : drawnSinceBuilt())
            if (obj->getCategory() == CategoryBuildingElement &&
                (obj->getKind() == KindDoor || obj->getKind() == KindWindow))
                found.push_back(static_cast<CWallOpening*>(obj));
        return found;
    }

    std::list<CObject*> listedBefore;
    CWall* other = nullptr;
    CWall* host = nullptr;
    CWallDoor* keptDoor = nullptr;
    CWallDoor* droppedDoor = nullptr;
    CWallWindow* keptWindow = nullptr;
};

TEST_F(WallSplitTest, AWallEndingOnTheSideOfAnotherSplitsItAndMovesItsOpenings)
{
    buildHost();
    const double doorTop = keptDoor->getTop();
    // Ends 20 cm inside the side at y = 12.
    auto w = makeWall(250, 300, 250, -8);
    ASSERT_TRUE(WallSplitting::splitWallsAtEnds(w.get(), true));

    // The end snaps onto the host's axis; the new wall is not added here.
    EXPECT_EQ(w->startPoint, CPlanPoint(250, 300));
    EXPECT_EQ(w->endPoint, CPlanPoint(250, 0));
    ASSERT_EQ(house->walls.size(), 3);
    EXPECT_EQ(house->walls[0], other);
    EXPECT_FALSE(house->walls.contains(w.get()));
    CWall* first = house->walls[1];
    CWall* second = house->walls[2];
    EXPECT_EQ(first->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(first->endPoint, CPlanPoint(250, 0));
    EXPECT_EQ(second->startPoint, CPlanPoint(250, 0));
    EXPECT_EQ(second->endPoint, CPlanPoint(500, 0));

    for (CWall* part : {first, second}) {
        SCOPED_TRACE(part == first ? "first" : "second");
        EXPECT_EQ(part->getHalfThickness(), 12);
        EXPECT_EQ(part->getHeight(), 280);
        EXPECT_EQ(part->baseMaterial.name, "base");
        EXPECT_EQ(part->faceMaterial[0].name, "paint-1");
        EXPECT_EQ(part->faceMaterial[1].name, "paper-2");
        EXPECT_EQ(part->stripMaterial.name, "strip");
        ASSERT_EQ(part->faceProducts[0].size(), 1);
        EXPECT_EQ(part->faceProducts[0][0].id, QStringLiteral("tile-1"));
        EXPECT_EQ(part->faceProducts[1].size(), 2);
        EXPECT_EQ(part->usageItems.size(), 1);
        EXPECT_EQ(part->texWidth[0], 60);
        EXPECT_EQ(part->texHeight[0], 30);
        EXPECT_EQ(part->texOffset[1], 5);
        EXPECT_EQ(part->texOffsetAux[1], 7);
        EXPECT_EQ(part->textureAngle[1], 1.5);
        EXPECT_TRUE(part->materialApplied);
        EXPECT_EQ(part->textureCount, 2);
        EXPECT_TRUE(inDrawingList(part));
        EXPECT_FALSE(part->vertices.empty());
        EXPECT_EQ(part->openingCount(), 1);
    }
    // The parts continue each other in a line: square cuts where they meet.
    expectSquareEnd(*first, 1);
    expectSquareEnd(*second, 0);

    // The door wholly in the first part is recreated there, with its model file read.
    EXPECT_EQ(bounds(*first), (Bounds{0, 30, 170, 250}));
    auto* door = dynamic_cast<CWallDoor*>(first->openingAt(0));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->getWall(), first);
    EXPECT_EQ(door->getPosition(), 100.0);
    EXPECT_EQ(door->getHalfWidth(), 70.0);
    EXPECT_EQ(door->getTop(), doorTop);
    EXPECT_EQ(door->bottom, 3.0);
    EXPECT_EQ(door->getHostHalfThickness(), 12.0);
    EXPECT_FALSE(door->vertices.empty());
    int centre[2];
    door->getCentre(centre);
    EXPECT_EQ(centre[0], 100);
    EXPECT_EQ(centre[1], 0);

    // The window beyond the split point moves to the second part, shifted by its start.
    EXPECT_EQ(bounds(*second), (Bounds{0, 90, 210, 250}));
    auto* window = dynamic_cast<CWallWindow*>(second->openingAt(0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getWall(), second);
    EXPECT_EQ(window->getPosition(), 150.0);
    EXPECT_EQ(window->getHalfWidth(), 60.0);
    EXPECT_EQ(window->getTop(), 220.0);
    EXPECT_EQ(window->getBottom(), 90.0);
    window->getCentre(centre);
    EXPECT_EQ(centre[0], 400);

    // The door across the split point has left the scene and the bill; the others stay.
    std::vector<CWallOpening*> drawn = drawnOpenings();
    std::sort(drawn.begin(), drawn.end());
    std::vector<CWallOpening*> expected{door, window};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_FALSE(billHolds("door-b"));
    EXPECT_TRUE(billHolds("door-a"));
    EXPECT_TRUE(billHolds("window-c"));
    EXPECT_EQ(house->modelBill.items().size(), 2);

    // Every wall drawn is a wall of the house (the host has gone).
    for (CObject* obj : drawnSinceBuilt()) {
        if (obj->getKind() == KindWall) {
            EXPECT_TRUE(house->walls.contains(static_cast<CWall*>(obj)));
        }
    }
}

TEST_F(WallSplitTest, ADoorOrWindowASplitWouldDeleteIsForeseen)
{
    // The host's openings span 30-170, 180-320 and 340-460; the wall drawn ends 20 cm into
    // the host's side at x.
    const struct {
        int x;
        bool snap;
        bool drops;
    } cases[] = {{250, true, true}, {250, false, true}, {100, true, true},
                 {330, true, false}, {330, false, false}, {480, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << (c.snap ? ", snapped" : ""));
        TearDown();
        SetUp();
        buildHost();
        auto w = makeWall(c.x, 300, c.x, -8);
        const auto openingsInHouse = [this] {
            int n = 0;
            for (const CWall* wall : house->walls)
                n += wall->openingCount();
            return n;
        };
        ASSERT_EQ(openingsInHouse(), 3);
        EXPECT_EQ(WallSplitting::splitWouldDropOpenings(w.get(), c.snap), c.drops);
        // Asking changed nothing.
        EXPECT_EQ(w->endPoint, CPlanPoint(c.x, -8));
        EXPECT_EQ(house->walls.size(), 2);
        // The split does what was foreseen.
        ASSERT_TRUE(WallSplitting::splitWallsAtEnds(w.get(), c.snap));
        EXPECT_EQ(house->walls.size(), 3);
        EXPECT_EQ(openingsInHouse(), c.drops ? 2 : 3);
    }
}

TEST_F(WallSplitTest, TheSplitPointIsOnTheHostsAxisSnappedOrNot)
{
    const struct {
        const char* name;
        CPlanPoint from;
        CPlanPoint to;
        bool snap;
        CPlanPoint start;
        CPlanPoint end;
        CPlanPoint split;
    } rows[] = {
        {"end, snapped", {250, 300}, {250, -8}, true, {250, 300}, {250, 0}, {250, 0}},
        // Not snapped, the wall keeps its end, but the host is still split on its axis
        // (where the wall's line meets it), so that its parts stay in line.
        {"end, as drawn", {250, 300}, {250, -8}, false, {250, 300}, {250, -8}, {250, 0}},
        {"slanted end, as drawn", {140, 207}, {240, 7}, false, {140, 207}, {240, 7}, {243, 0}},
        {"start, snapped", {250, -8}, {250, 300}, true, {250, 0}, {250, 300}, {250, 0}},
        {"slanted start, snapped", {240, 7}, {140, 207}, true, {243, 0}, {140, 207}, {243, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshHouse();
        buildHost();
        auto w = makeWall(row.from.x, row.from.y, row.to.x, row.to.y);
        ASSERT_TRUE(WallSplitting::splitWallsAtEnds(w.get(), row.snap));
        EXPECT_EQ(w->startPoint, row.start);
        EXPECT_EQ(w->endPoint, row.end);
        ASSERT_EQ(house->walls.size(), 3);
        EXPECT_EQ(house->walls[1]->startPoint, CPlanPoint(0, 0));
        EXPECT_EQ(house->walls[1]->endPoint, row.split);
        EXPECT_EQ(house->walls[2]->startPoint, row.split);
        EXPECT_EQ(house->walls[2]->endPoint, CPlanPoint(500, 0));
        // The door at 250 lies across every one of these points.
        EXPECT_FALSE(billHolds("door-b"));
        EXPECT_EQ(drawnOpenings().size(), 2u);
    }
}

TEST_F(WallSplitTest, ASplitClearsASelectionOfTheHostOrItsOpenings)
{
    enum Target { Host, Dropped, MovedDoor, MovedWindow, Other };
    const struct {
        const char* name;
        Target target;
        bool cleared;
    } rows[] = {
        {"host", Host, true},
        {"door across the split", Dropped, true},
        {"moved door", MovedDoor, true},
        {"moved window", MovedWindow, true},
        {"another wall", Other, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshHouse();
        buildHost();
        CObject* targets[] = {host, droppedDoor, keptDoor, keptWindow, other};
        CObject* selected = targets[row.target];
        house->selection = selected;
        CSceneMan::instance()->setSelectedObject(selected);

        auto w = makeWall(250, 300, 250, -8);
        ASSERT_TRUE(WallSplitting::splitWallsAtEnds(w.get(), true));
        EXPECT_EQ(house->selection, row.cleared ? nullptr : selected);
        EXPECT_EQ(CSceneMan::instance()->getSelectedObject(), row.cleared ? nullptr : selected);
        CSceneMan::instance()->setSelectedObject(nullptr);
    }
}

TEST_F(WallSplitTest, AWallLyingInsideAnotherIsRefusedAndNothingChanges)
{
    buildHost();
    for (bool snap : {false, true}) {
        SCOPED_TRACE(snap);
        auto w = makeWall(100, 0, 300, 5);
        EXPECT_FALSE(WallSplitting::splitWallsAtEnds(w.get(), snap));
        EXPECT_EQ(house->walls, (QVector<CWall*>{other, host}));
        EXPECT_EQ(w->startPoint, CPlanPoint(100, 0));
        EXPECT_EQ(w->endPoint, CPlanPoint(300, 5));
        EXPECT_EQ(host->openingCount(), 3);
        EXPECT_EQ(host->openingAt(1), droppedDoor);
        EXPECT_TRUE(billHolds("door-b"));
    }
}

TEST_F(WallSplitTest, AWallMeetingAHostAtItsEndSplitsNothing)
{
    buildHost();
    auto w = makeWall(500, 0, 500, 300);
    EXPECT_TRUE(WallSplitting::splitWallsAtEnds(w.get(), true));
    EXPECT_EQ(house->walls, (QVector<CWall*>{other, host}));
    EXPECT_EQ(host->openingCount(), 3);
}

} // namespace
