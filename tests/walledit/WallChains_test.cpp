#include "Scene/WallFixtures.h"

#include "Scene/Utils.h"
#include "walledit/WallChains.h"

#include <QVector>

using fixtures::HouseTest;

namespace {

class WallChainTest : public HouseTest
{
};

TEST_F(WallChainTest, CollinearityLooksAtTheLineBetweenTheStarts)
{
    struct Case
    {
        const char* name;
        std::array<int, 4> a;
        std::array<int, 4> b;
        bool collinear;
    };
    const Case cases[] = {
        {"end to start in line", {0, 0, 300, 0}, {300, 0, 600, 0}, true},
        {"parallel, 14 degrees off", {0, 0, 300, 0}, {400, 100, 700, 100}, true},
        {"parallel, 26.6 degrees off", {0, 0, 300, 0}, {200, 100, 500, 100}, false},
        {"meeting at 10 degrees", {0, 0, 300, 0}, {300, 0, 595, 52}, true},
        {"at right angles", {0, 0, 300, 0}, {300, 0, 300, 300}, false},
        {"same start, reversed", {0, 0, 300, 0}, {0, 0, -300, 0}, true},
        {"same start and end", {0, 0, 300, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWall* a = wall(c.a[0], c.a[1], c.a[2], c.a[3]);
        CWall* b = wall(c.b[0], c.b[1], c.b[2], c.b[3]);
        EXPECT_EQ(WallChains::areWallsCollinear(a, b), c.collinear);
    }
}

TEST_F(WallChainTest, ThreeWallsEndToEndFormOneRun)
{
    // The left neighbour runs the other way round; the right one the same way.
    CWall* left = wall(300, 0, 0, 0);
    CWall* middle = wall(300, 0, 600, 0);
    CWall* right = wall(600, 0, 900, 0);
    wall(600, 0, 600, 300); // a corner wall joining the run, not in line

    QVector<CWall*> walls;
    QVector<int> sides;
    WallChains::collectCollinearWalls(walls, sides, 1, 1);
    EXPECT_EQ(walls, (QVector<CWall*>{middle, left, right}));
    EXPECT_EQ(sides, (QVector<int>{1, 0, 1}));

    WallChains::collectCollinearWalls(walls, sides, 1, 2);
    EXPECT_EQ(walls, (QVector<CWall*>{middle, left, right}));
    EXPECT_EQ(sides, (QVector<int>{0, 1, 0}));

    // Starting from the reversed wall, the run comes back in the other order.
    WallChains::collectCollinearWalls(walls, sides, 0, 1);
    EXPECT_EQ(walls, (QVector<CWall*>{left, middle, right}));
    EXPECT_EQ(sides, (QVector<int>{1, 0, 0}));
}

TEST_F(WallChainTest, ARoomFaceStopsTheRun)
{
    CWall* left = wall(0, 0, 300, 0);
    CWall* middle = wall(300, 0, 600, 0);
    CWall* right = wall(600, 0, 900, 0);
    // A room lies on face 1 of the right wall.
    CRoom* room = fixtures::addRectRoom(*house, 600, 0, 900, 300);
    room->relatedWalls = {right};
    room->sideFlags = {1};

    QVector<CWall*> walls;
    QVector<int> sides;
    WallChains::collectCollinearWalls(walls, sides, 1, 1);
    EXPECT_EQ(walls, (QVector<CWall*>{middle, left}));
    EXPECT_EQ(sides, (QVector<int>{1, 1}));
    // Face 2 of the right wall is free.
    WallChains::collectCollinearWalls(walls, sides, 1, 2);
    EXPECT_EQ(walls, (QVector<CWall*>{middle, left, right}));
    EXPECT_TRUE(WallChains::isWallSideInAnyRoom(right, 1));
    EXPECT_FALSE(WallChains::isWallSideInAnyRoom(right, 0));
    EXPECT_FALSE(WallChains::isWallSideInAnyRoom(middle, 1));
}

TEST_F(WallChainTest, RoomSideWallsFollowTheRoomEdges)
{
    // A room whose bottom side is three walls in a line.
    CWall* a = wall(0, 0, 200, 0);
    CWall* b = wall(200, 0, 400, 0);
    CWall* c = wall(400, 0, 600, 0);
    CWall* right = wall(600, 0, 600, 400);
    CWall* top = wall(600, 400, 0, 400);
    CWall* leftWall = wall(0, 400, 0, 0);
    CRoom* room = fixtures::addRectRoom(*house, 0, 0, 600, 400);
    room->relatedWalls = {a, b, c, right, top, leftWall};
    room->sideFlags = {0, 0, 0, 0, 0, 0};

    QVector<CWall*> walls;
    QVector<int> sides;
    WallChains::collectRoomSideWalls(walls, sides, 0, 1);
    EXPECT_EQ(walls, (QVector<CWall*>{b, a, c}));
    EXPECT_EQ(sides, (QVector<int>{0, 0, 0}));

    // Bad indices leave the lists as they are.
    for (const auto& bad : {std::pair<int, int>{-1, 0}, {1, 0}, {0, 6}, {0, -1}}) {
        QVector<CWall*> kept{a};
        QVector<int> keptSides{7};
        WallChains::collectRoomSideWalls(kept, keptSides, bad.first, bad.second);
        EXPECT_EQ(kept, QVector<CWall*>{a});
        EXPECT_EQ(keptSides, QVector<int>{7});
    }
    QVector<CWall*> kept{a};
    QVector<int> keptSides{7};
    WallChains::collectCollinearWalls(kept, keptSides, 6, 1);
    EXPECT_EQ(kept, QVector<CWall*>{a});
    WallChains::collectCollinearWalls(kept, keptSides, -1, 1);
    EXPECT_EQ(keptSides, QVector<int>{7});
}

TEST_F(WallChainTest, MergingFusesTheParallelWallsThatHoldTheEnds)
{
    // Two walls in a line with a gap; w bridges the gap, reaching into both.
    CWall* r = wall(0, 0, 300, 0);
    CWall* s = wall(500, 0, 800, 0);
    CWall* inner = wall(350, 0, 450, 0); // wholly inside w: removed
    CWall* w = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(250, 0), CPlanPoint(550, 0)};
    w->setEndPoints(ends, 2);
    (void)inner;

    CWall* result = nullptr;
    EXPECT_FALSE(WallChains::mergeCollinearWall(w, &result));
    EXPECT_EQ(result, r);
    // r now runs from 0 to 800 and s is gone.
    EXPECT_EQ(r->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(r->endPoint, CPlanPoint(800, 0));
    EXPECT_EQ(house->walls, QVector<CWall*>{r});
    (void)s;

    // Nothing parallel holds either end.
    CWall* lone = new CWall();
    const CPlanPoint far[2] = {CPlanPoint(0, 1000), CPlanPoint(300, 1000)};
    lone->setEndPoints(far, 2);
    EXPECT_TRUE(WallChains::mergeCollinearWall(lone, &result));
    EXPECT_EQ(result, nullptr);
    // One wall holds both ends.
    CWall* within = new CWall();
    const CPlanPoint in[2] = {CPlanPoint(100, 0), CPlanPoint(200, 0)};
    within->setEndPoints(in, 2);
    EXPECT_FALSE(WallChains::mergeCollinearWall(within, &result));
    EXPECT_EQ(result, nullptr);
    delete w;
    delete lone;
    delete within;
}

TEST_F(WallChainTest, MergingIntoOneNeighbourStretchesIt)
{
    CWall* r = wall(0, 0, 300, 0);
    CWall* w = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(250, 0), CPlanPoint(550, 0)};
    w->setEndPoints(ends, 2);
    CWall* result = nullptr;
    EXPECT_FALSE(WallChains::mergeCollinearWall(w, &result));
    EXPECT_EQ(result, r);
    EXPECT_EQ(r->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(r->endPoint, CPlanPoint(550, 0));

    // The same from the other side: the neighbour holds w's end and reaches back to
    // w's start.
    CWall* s = wall(1500, 100, 1800, 100);
    CWall* v = new CWall();
    const CPlanPoint vEnds[2] = {CPlanPoint(1200, 100), CPlanPoint(1550, 100)};
    v->setEndPoints(vEnds, 2);
    EXPECT_FALSE(WallChains::mergeCollinearWall(v, &result));
    EXPECT_EQ(result, s);
    EXPECT_EQ(s->startPoint, CPlanPoint(1200, 100));
    EXPECT_EQ(s->endPoint, CPlanPoint(1800, 100));
    delete w;
    delete v;
}

} // namespace
