/*
 * Places, moves, resizes and removes doors and windows on walls and checks what the wall and the
 * house remember of them. Most checks read the wall's bounds: 0, the start and end of each opening
 * in order, then the wall's length. Openings keep 10 clear of each other and of the wall's ends,
 * and many of the numbers follow from that. An opening can also be known to the scene's drawing
 * list, the house's bill, its rooms and the list of openings outside. Placing fills only the wall,
 * so tests register an opening elsewhere first and then check that removal clears each place.
 */
#include "WallFixtures.h"

#include <cmath>

using fixtures::bounds;
using fixtures::HouseTest;
using fixtures::inDrawingList;
using fixtures::makeWall;
using fixtures::product;

namespace {

using Bounds = std::vector<double>;

// Shares the house and the scene of HouseTest, so whatever a test registers there is seen by its
// later steps.
class WallOpeningsTest : public HouseTest
{
protected:
    // A door listed in the drawing list and the bill, as the editor leaves a placed door.
    CWallDoor* placedDoor(CWall& wall, double pos)
    {
        // The wall may refuse the door; then nothing is registered and the caller gets null. The
        // items are given to the door before they go to the bill, because removal subtracts what
        // the door itself carries.
        CWallDoor* door = wall.addDoor(pos, 70);
        if (!door)
            return nullptr;
        door->usageItems.append(product("door-1", 1));
        house->modelBill.add(door->usageItems);
        CSceneMan::instance()->addObject(door);
        return door;
    }
};

TEST_F(WallOpeningsTest, PlacingDoorsOnAFourMetreWall)
{
    auto wall = makeWall(0, 0, 400, 0);
    double pos = 0;
    // Half width 70 plus the gap of 10 keeps the centre between 80 and 320 on this wall. Positions
    // 50 and 390 are moved to those limits, and the distance off the axis (3 and -4) is dropped by
    // the projection.
    EXPECT_TRUE(wall->canPlaceOpening(100, 0, 70, &pos));
    EXPECT_EQ(pos, 100.0);
    EXPECT_TRUE(wall->canPlaceOpening(50, 3, 70, &pos));
    EXPECT_EQ(pos, 80.0);
    EXPECT_TRUE(wall->canPlaceOpening(390, -4, 70, &pos));
    EXPECT_EQ(pos, 320.0);

    CWallDoor prototype;
    // The prototype stays with the caller and takes over the position found; the wall gets a new
    // door with the standard half width of 70.
    CWallDoor* first = prototype.placeOnWall(wall.get(), 100, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(prototype.getPosition(), 100.0);
    EXPECT_EQ(first->getWall(), wall.get());
    EXPECT_EQ(first->getHalfWidth(), 70.0);
    // This is 300 times 0.7 rounded to single precision, which is why it falls just short of 210.
    EXPECT_DOUBLE_EQ(first->getHeight(), 209.9999964237213);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 400}));

    CWallDoor* second = prototype.placeOnWall(wall.get(), 300, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 230, 370, 400}));
    ASSERT_EQ(wall->openingCount(), 2);
    EXPECT_EQ(wall->openingAt(0), first);
    EXPECT_EQ(wall->openingAt(1), second);
    // An index past the last opening gives null instead of reading beyond the list.
    EXPECT_EQ(wall->openingAt(2), nullptr);

    // On the first door: refused, and pos holds the projection only.
    EXPECT_FALSE(wall->canPlaceOpening(100, 0, 70, &pos));
    EXPECT_EQ(pos, 100.0);
    EXPECT_EQ(prototype.placeOnWall(wall.get(), 100, 0), nullptr);
    // Between the doors the span (60) holds an opening of half width 20 but not 21;
    // beyond the end nothing is free.
    EXPECT_TRUE(wall->canPlaceOpening(200, 0, 20, &pos));
    EXPECT_EQ(pos, 200.0);
    EXPECT_FALSE(wall->canPlaceOpening(200, 0, 21, &pos));
    EXPECT_FALSE(wall->canPlaceOpening(450, 0, 10, &pos));

    // Insertion keeps the list in order along the wall.
    CWallWindow* between = wall->addWindow(200, 20, false);
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(wall->openingAt(1), between);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 180, 220, 230, 370, 400}));
}

TEST_F(WallOpeningsTest, ShortWallTakesAWindowButNoDoor)
{
    auto wall = makeWall(0, 0, 150, 0);
    CWallDoor doorPrototype;
    CWallWindow windowPrototype;
    // A door needs 140 + 20 = 160 of wall and gets 150; a window needs only 120 + 20 = 140.
    EXPECT_EQ(doorPrototype.placeOnWall(wall.get(), 75, 0), nullptr);
    CWallWindow* window = windowPrototype.placeOnWall(wall.get(), 75, 0, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getHalfWidth(), 60.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 15, 135, 150}));

    // French windows take their size from the house.
    auto other = makeWall(0, 0, 169, 0);
    // Set before placing, since the size is read from the house then. A width of 150 needs 170
    // with the gaps, so 169 is refused and 170 fits at exactly one position, 85.
    house->frenchWindowWidth = 150;
    house->frenchWindowHeight = 220;
    EXPECT_EQ(windowPrototype.placeOnWall(other.get(), 80, 0, true), nullptr);
    auto wide = makeWall(0, 0, 170, 0);
    CWallWindow* french = windowPrototype.placeOnWall(wide.get(), 85, 0, true);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->getHalfWidth(), 75.0);
    EXPECT_EQ(french->getTop(), 220.0);
    // The opening starts 1 above the floor, not at 0.
    EXPECT_EQ(french->getBottom(), 1.0);
}

TEST_F(WallOpeningsTest, FrenchWindowTallerThanTheWallCutsNoHole)
{
    // Equal to the wall's height of 300, so the limit itself already counts as too tall. The
    // window is still placed, but with top and bottom both 0.
    house->frenchWindowHeight = 300;
    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(200, 75, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTop(), 0.0);
    EXPECT_EQ(window->getBottom(), 0.0);
    EXPECT_EQ(window->getHeight(), 0.0);
}

TEST_F(WallOpeningsTest, OrdinaryWindowHeights)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(200, 60, false);
    ASSERT_NE(window, nullptr);
    // 300 times 0.82 rounded to single precision. The bottom lies 150 below it and the centre
    // halfway between, so all of them carry the same small shortfall.
    EXPECT_EQ(window->getTop(), 245.9999978542328);
    EXPECT_EQ(window->getBottom(), 95.99999785423279);
    EXPECT_DOUBLE_EQ(window->getHeight(), 150.0);
    EXPECT_DOUBLE_EQ(window->centre[1], 170.9999978542328);
}

TEST_F(WallOpeningsTest, EleventhOpeningIsRefused)
{
    auto wall = makeWall(0, 0, 3000, 0);
    // Doors and windows count towards the same limit. They stand 250 apart and the last is centred
    // at 2400, so the stretch around 2800 is free and the refusals below come from the number
    // alone.
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0)
            ASSERT_NE(wall->addDoor(150 + 250 * i, 70), nullptr) << i;
        else
            ASSERT_NE(wall->addWindow(150 + 250 * i, 60, false), nullptr) << i;
    }
    const Bounds full = bounds(*wall);
    // Two bounds for each of ten openings, plus the wall's start and end.
    EXPECT_EQ(full.size(), 22u);
    EXPECT_EQ(wall->addDoor(2800, 70), nullptr);
    EXPECT_EQ(wall->addWindow(2800, 60, false), nullptr);
    CWallDoor loose;
    // Given a normal width so that width is no reason to refuse it. A refused insertion leaves the
    // door without a wall and with its owner, here the stack.
    loose.setHalfWidth(70);
    EXPECT_FALSE(wall->insertDoor(2800, &loose));
    EXPECT_EQ(loose.getWall(), nullptr);
    EXPECT_EQ(bounds(*wall), full);
}

TEST_F(WallOpeningsTest, PositionsOutsideTheWallAreRefused)
{
    auto wall = makeWall(0, 0, 400, 0);
    // addDoor does not move a position into range as canPlaceOpening does: the ends themselves, 0
    // and 400, are refused like points beyond them.
    EXPECT_EQ(wall->addDoor(0, 70), nullptr);
    EXPECT_EQ(wall->addDoor(400, 70), nullptr);
    EXPECT_EQ(wall->addWindow(-5, 60, false), nullptr);
    EXPECT_EQ(wall->openingCount(), 0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 400}));
}

TEST_F(WallOpeningsTest, ShorteningAtTheEndDeletesOpeningsPastIt)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = placedDoor(*wall, 300);
    ASSERT_NE(door, nullptr);
    // Lies against face 1 only. The other side has no room, so attaching lists the door both in
    // this room and outside, and the deletion has two places to clear.
    CRoom* room = fixtures::addRectRoom(*house, 0, -300, 400, -15);
    house->attachOpening(door);
    ASSERT_TRUE(room->openings.contains(door));
    ASSERT_EQ(house->modelBill.records.size(), 1);

    // The door reaches to 370, more than 350 - 10 = 340, so it no longer fits.
    const CPlanPoint shorter[2] = {CPlanPoint(0, 0), CPlanPoint(350, 0)};
    wall->setEndPoints(shorter, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 350}));
    EXPECT_EQ(wall->openingCount(), 0);
    // The door is gone everywhere (it was deleted: AddressSanitizer reports any later use).
    EXPECT_FALSE(inDrawingList(door));
    EXPECT_FALSE(room->openings.contains(door));
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_TRUE(house->modelBill.records.isEmpty());
}

TEST_F(WallOpeningsTest, ShorteningKeepsOpeningsThatStillFit)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* near = wall->addDoor(100, 70);
    CWallDoor* far = wall->addDoor(300, 70);
    // The steps below build on each other: each new length applies to the openings the one before
    // has left.
    ASSERT_TRUE(near && far);
    // 370 > 380 - 10 is false: both stay, the last bound follows the end.
    const CPlanPoint shorter[2] = {CPlanPoint(0, 0), CPlanPoint(380, 0)};
    wall->setEndPoints(shorter, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 230, 370, 380}));
    // 370 > 379 - 10: the far door goes, the near one stays.
    const CPlanPoint shorter2[2] = {CPlanPoint(0, 0), CPlanPoint(379, 0)};
    wall->setEndPoints(shorter2, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 379}));
    EXPECT_EQ(wall->openingAt(0), near);
    // Lengthening moves only the last bound.
    const CPlanPoint longer[2] = {CPlanPoint(0, 0), CPlanPoint(500, 0)};
    wall->setEndPoints(longer, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 500}));
    EXPECT_EQ(near->getPosition(), 100.0);
}

TEST_F(WallOpeningsTest, MovingTheStartKeepsOpeningsInPlace)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(300, 70);
    ASSERT_NE(door, nullptr);
    // The start moves by 50, so the door's position drops from 300 to 250 while its centre on the
    // plan stays at 300. Positions are distances from the start and have to be shifted whenever it
    // moves.
    const CPlanPoint moved[2] = {CPlanPoint(50, 0), CPlanPoint(400, 0)};
    wall->setEndPoints(moved, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 180, 320, 350}));
    EXPECT_EQ(door->getPosition(), 250.0);
    int centre[2];
    door->getCentre(centre);
    EXPECT_EQ(centre[0], 300);

    // Moving the start past the start of an opening (within 10 of it) deletes it.
    CWallDoor* second = placedDoor(*wall, 90);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 20, 160, 180, 320, 350}));
    const CPlanPoint moved2[2] = {CPlanPoint(65, 0), CPlanPoint(400, 0)};
    wall->setEndPoints(moved2, 2);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 165, 305, 335}));
    ASSERT_EQ(wall->openingCount(), 1);
    EXPECT_EQ(wall->openingAt(0), door);
    EXPECT_FALSE(inDrawingList(second));
    // Only the second door was ever entered in the bill, so an empty bill shows that its items
    // were subtracted.
    EXPECT_TRUE(house->modelBill.records.isEmpty());

    // Lengthening at the start moves the openings with the end point.
    const CPlanPoint longer[2] = {CPlanPoint(-35, 0), CPlanPoint(400, 0)};
    wall->setEndPoints(longer, 2);
    // The start moved out by 100, so 165 and 305 become 265 and 405 and the length 435.
    EXPECT_EQ(bounds(*wall), (Bounds{0, 265, 405, 435}));
}

TEST_F(WallOpeningsTest, OpeningsALengthWouldTakeAreCountedAsTheLengthTakesThem)
{
    struct Case
    {
        const char* name;
        CPlanPoint start;
        CPlanPoint end;
        int lost;
    };
    // Doors at 100 and 300 on a 4 m wall: bounds 30-170 and 230-370, kept 10 clear of an end.
    const Case cases[] = {
        {"the end to 380", {0, 0}, {380, 0}, 0},
        {"the end to 379", {0, 0}, {379, 0}, 1},
        {"the end to 180", {0, 0}, {180, 0}, 1},
        {"the end to 179", {0, 0}, {179, 0}, 2},
        {"the end to 500", {0, 0}, {500, 0}, 0},
        {"the start to 20", {20, 0}, {400, 0}, 0},
        {"the start to 21", {21, 0}, {400, 0}, 1},
        {"the start to 221", {221, 0}, {400, 0}, 2},
        {"the start to -50", {-50, 0}, {400, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wall = makeWall(0, 0, 400, 0);
        ASSERT_NE(wall->addDoor(100, 70), nullptr);
        ASSERT_NE(wall->addDoor(300, 70), nullptr);
        // Every case moves one end only, so an end still at 400 means that the start moved. The
        // same length can cost different openings depending on the end that moves.
        const bool startMoves = c.end == CPlanPoint(400, 0);
        const double length = std::hypot(double(c.end.x - c.start.x), double(c.end.y - c.start.y));
        // Asked before the change, because setEndPoints deletes the openings and the count would
        // then be taken from the shortened list.
        EXPECT_EQ(wall->openingsLostToLength(length, startMoves), c.lost);
        const CPlanPoint ends[2] = {c.start, c.end};
        // The index names the end that moves: 0 for the start, 1 for the end.
        wall->setEndPoints(ends, startMoves ? 0 : 1);
        EXPECT_EQ(wall->openingCount(), 2 - c.lost);
    }
}

TEST_F(WallOpeningsTest, ZeroLengthDeletesEveryOpening)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = placedDoor(*wall, 100);
    ASSERT_NE(door, nullptr);
    house->attachOpening(door);
    ASSERT_EQ(house->openingsOutside.size(), 1);
    // Both ends on one point leave the wall without a direction as well as without length, so no
    // opening can be projected onto it.
    const CPlanPoint same[2] = {CPlanPoint(7, 7), CPlanPoint(7, 7)};
    wall->setEndPoints(same, 2);
    EXPECT_EQ(wall->openingCount(), 0);
    EXPECT_FALSE(inDrawingList(door));
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_TRUE(house->modelBill.records.isEmpty());
}

TEST_F(WallOpeningsTest, DraggingStaysClearOfTheNeighbours)
{
    auto wall = makeWall(0, 0, 600, 0);
    CWallDoor* first = wall->addDoor(100, 70);
    CWallWindow* second = wall->addWindow(400, 60, false);
    ASSERT_TRUE(first && second);

    // Only the projection onto the axis counts; the 40 across the wall is ignored. The corner
    // points follow the move at once, as the check on (130, -15) shows.
    wall->moveDoor(first, 200, 40);
    EXPECT_EQ(first->getPosition(), 200.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 130, 270, 340, 460, 600}));
    EXPECT_EQ(first->cornerPoints[0], CPlanPoint(130, -15));

    // Beyond the next opening: stops 10 before it.
    wall->moveDoor(first, 500, 0);
    // The window starts at 340, so the centre stops at 340 - 10 - 70 = 260.
    EXPECT_EQ(first->getPosition(), 260.0);
    // Behind the start (projection -1): 10 after the start.
    wall->moveDoor(first, -50, 0);
    EXPECT_EQ(first->getPosition(), 80.0);
    // Past the end.
    wall->moveWindow(second, 900, 0);
    // The same at the wall's end: 600 - 10 - 60 = 530.
    EXPECT_EQ(second->getPosition(), 530.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 10, 150, 470, 590, 600}));

    // Openings of other walls, and the wrong kind of move, change nothing.
    auto other = makeWall(0, 0, 600, 0);
    // This wall has the same ends as the first, so position 300 would be possible here; the call
    // has no effect because the door is not in this wall's list.
    other->moveDoor(first, 300, 0);
    EXPECT_EQ(first->getPosition(), 80.0);
}

TEST_F(WallOpeningsTest, ResizingWithinTheLimits)
{
    auto wall = makeWall(0, 0, 1000, 0);
    CWallDoor* door = wall->addDoor(500, 70);
    CWallWindow* window = wall->addWindow(850, 60, false);
    ASSERT_TRUE(door && window);

    // The half width is the distance from the centre to the dragged point: 600 - 500 = 100. Both
    // sides grow together and the centre stays.
    wall->resizeDoor(door, 600, 0);
    EXPECT_EQ(door->getHalfWidth(), 100.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 400, 600, 790, 910, 1000}));
    // Below the lower limit.
    wall->resizeDoor(door, 510, 0);
    EXPECT_EQ(door->getHalfWidth(), 70.0);
    // Outside the free span: as wide as the room allows (280 to the window), at most 250.
    wall->resizeDoor(door, 950, 0);
    EXPECT_EQ(door->getHalfWidth(), 250.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 250, 750, 790, 910, 1000}));

    // A window grows evenly, so the nearer neighbour holds it: 10 after the door.
    wall->resizeWindow(window, 960, 0);
    // 110 was asked for. The door's end at 750 allows 850 - 760 = 90, while the wall's end would
    // allow 140, so the smaller room decides.
    EXPECT_EQ(window->getHalfWidth(), 90.0);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 250, 750, 760, 940, 1000}));
    // A distance of 1 is raised to the window's lower limit of 60; a door's is 70.
    wall->resizeWindow(window, 851, 0);
    EXPECT_EQ(window->getHalfWidth(), 60.0);
}

TEST_F(WallOpeningsTest, RemovingOpenings)
{
    auto wall = makeWall(0, 0, 800, 0);
    CWallDoor* a = placedDoor(*wall, 100);
    CWallDoor* b = placedDoor(*wall, 400);
    CWallDoor* c = placedDoor(*wall, 700);
    ASSERT_TRUE(a && b && c);
    // The three doors use the same product, so the bill keeps one record and counts up.
    ASSERT_EQ(house->modelBill.records.size(), 1);
    EXPECT_EQ(house->modelBill.records[0].count, 3);

    // With false the door is only taken off the wall, the drawing list and the bill. It stays
    // alive and belongs to the caller until another wall accepts it.
    wall->removeOpening(b, false);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 630, 770, 800}));
    EXPECT_FALSE(inDrawingList(b));
    EXPECT_EQ(house->modelBill.records[0].count, 2);
    // Still alive: the editor moves it to another wall.
    auto other = makeWall(0, 0, 400, 0);
    EXPECT_TRUE(other->insertDoor(250, b));
    EXPECT_EQ(b->getWall(), other.get());
    EXPECT_EQ(bounds(*other), (Bounds{0, 180, 320, 400}));
    // Inserting it twice is refused.
    EXPECT_FALSE(other->insertDoor(100, b));

    // Removing an opening that is not listed does nothing.
    wall->removeOpening(b, true);
    EXPECT_EQ(wall->openingCount(), 2);
    EXPECT_EQ(b->getWall(), other.get());

    // With deletion it also leaves its rooms and the selection.
    CRoom* room = fixtures::addRectRoom(*house, 0, 15, 800, 400);
    house->attachOpening(c);
    ASSERT_TRUE(room->openings.contains(c));
    // The selection is a plain pointer to the door and has to be cleared when the door is deleted,
    // just like the two entries in the drawing list made below.
    house->selection = c;
    CSceneMan::instance()->addObject(c); // listed twice
    wall->removeOpening(c, true);
    EXPECT_FALSE(inDrawingList(c));
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_TRUE(room->openings.isEmpty());
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 800}));

    // Even one that never reached the drawing list is deleted (no leak).
    CWallWindow* neverDrawn = wall->addWindow(500, 60, false);
    ASSERT_NE(neverDrawn, nullptr);
    wall->removeOpening(neverDrawn, true);
    EXPECT_EQ(bounds(*wall), (Bounds{0, 30, 170, 800}));
}

TEST_F(WallOpeningsTest, RemoveAllAndDeleteAllDetachAndSubtract)
{
    // Made once and kept for both rounds, so a leftover from the first would show up in the second
    // as more than two openings.
    CRoom* inside = fixtures::addRectRoom(*house, 0, 15, 800, 400);
    for (int variant = 0; variant < 2; ++variant) {
        auto wall = makeWall(0, 0, 800, 0);
        CWallDoor* a = placedDoor(*wall, 100);
        CWallDoor* b = placedDoor(*wall, 400);
        ASSERT_TRUE(a && b);
        house->attachOpening(a);
        house->attachOpening(b);
        ASSERT_EQ(inside->openings.size(), 2);
        // Each door has a room on one side only, so it is listed outside as well.
        ASSERT_EQ(house->openingsOutside.size(), 2);

        if (variant == 0)
            wall->removeAllOpenings();
        else
            wall->deleteAllOpenings();
        EXPECT_EQ(wall->openingCount(), 0);
        EXPECT_EQ(bounds(*wall), (Bounds{0, 800}));
        EXPECT_TRUE(inside->openings.isEmpty());
        EXPECT_TRUE(house->openingsOutside.isEmpty());
        EXPECT_TRUE(house->modelBill.records.isEmpty());
        EXPECT_FALSE(inDrawingList(a));
        EXPECT_FALSE(inDrawingList(b));
    }
}

TEST_F(WallOpeningsTest, DestroyingAWallTakesItsOpeningsEverywhere)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = placedDoor(*wall, 100);
    ASSERT_NE(door, nullptr);
    house->attachOpening(door);
    // Destroys the wall while the house and the scene live on, so the entries have to be removed
    // by the wall itself. Only the address of the door is used afterwards.
    wall.reset();
    EXPECT_FALSE(inDrawingList(door));
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_TRUE(house->modelBill.records.isEmpty());
}

TEST_F(WallOpeningsTest, ThicknessChangeReplacesOpenings)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    wall->setHalfThickness(20);
    // The corner lies on face 1 at the opening's start: x = 100 - 70 and y = minus the new half
    // thickness. The opening keeps its own copy of that thickness, so both must be brought up to
    // date.
    EXPECT_EQ(door->cornerPoints[0], CPlanPoint(30, -20));
    EXPECT_EQ(door->hostHalfThickness, 20.0);
}

TEST_F(WallOpeningsTest, OpeningAtPointAndFootprints)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    CWallWindow* window = wall->addWindow(300, 60, false);
    ASSERT_TRUE(door && window);
    EXPECT_EQ(wall->openingAtPoint(100, 0), door);
    // The face is at 15, so a point 1 beyond it still hits the window. Along the wall, 200 lies in
    // the gap between 170 and 240 and hits nothing.
    EXPECT_EQ(wall->openingAtPoint(250, 16), window);
    EXPECT_EQ(wall->openingAtPoint(200, 0), nullptr);

    CRgn region;
    region.createRectRgn(0, -15, 400, 15);
    // Cuts the openings out of the caller's region and leaves the rest of the wall in it. The
    // region remains the caller's, who releases it below.
    wall->subtractOpeningFootprints(region);
    EXPECT_FALSE(region.ptInRegion(100, 0));
    EXPECT_FALSE(region.ptInRegion(300, 0));
    EXPECT_TRUE(region.ptInRegion(200, 0));
    region.deleteObject();
}

TEST_F(WallOpeningsTest, ProjectSpanSnapsToTheEnds)
{
    auto wall = makeWall(0, 0, 1000, 0);
    double from = 0;
    double to = 0;
    wall->projectSpan(300, 15, 600, 15, &from, &to);
    EXPECT_EQ(from, 300.0);
    EXPECT_EQ(to, 600.0);
    // The point nearer the start corner c1 comes first; near the ends they snap.
    wall->projectSpan(950, 15, 50, 15, &from, &to);
    EXPECT_EQ(from, 0.0);
    EXPECT_EQ(to, 1000.0);
}

TEST_F(WallOpeningsTest, CollectOpeningsBetweenRelatesThemToTheRoom)
{
    auto wall = makeWall(0, 0, 1000, 0);
    CWallDoor* a = wall->addDoor(200, 70);
    CWallWindow* b = wall->addWindow(500, 60, false);
    CWallDoor* c = wall->addDoor(800, 70);
    ASSERT_TRUE(a && b && c);
    CRoom* room = fixtures::addRectRoom(*house, 0, 15, 1000, 300);
    // The span from 100 to 600 holds the openings centred at 200 and 500 but not the one at 800.
    // Side 0 decides which entry of their rooms is set.
    wall->collectOpeningsBetween(room, 0, 100, 15, 600, 15);
    EXPECT_EQ(room->openings, (QVector<CHomeObject*>{a, b}));
    EXPECT_EQ(a->rooms[0], room);
    EXPECT_EQ(b->rooms[0], room);
    EXPECT_EQ(c->rooms[0], nullptr);
    // Bad side numbers are ignored.
    wall->collectOpeningsBetween(room, 2, 100, 15, 900, 15);
    EXPECT_EQ(room->openings.size(), 2);
}

// ---- The house's record of which rooms an opening opens into ----

TEST_F(WallOpeningsTest, AttachAndDetachOpenings)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);

    // No room on either side: listed once outside.
    house->attachOpening(door);
    EXPECT_EQ(house->openingsOutside.size(), 1);
    EXPECT_EQ(door->rooms[0], nullptr);
    EXPECT_EQ(door->rooms[1], nullptr);
    house->detachOpening(door);
    EXPECT_TRUE(house->openingsOutside.isEmpty());

    // Between two rooms: side A is beyond face 2 (y > 0), side B beyond face 1.
    CRoom* south = fixtures::addRectRoom(*house, 0, 15, 400, 400);
    CRoom* north = fixtures::addRectRoom(*house, 0, -400, 400, -15);
    house->attachOpening(door);
    EXPECT_EQ(door->rooms[0], south);
    EXPECT_EQ(door->rooms[1], north);
    EXPECT_EQ(south->openings, QVector<CHomeObject*>{door});
    EXPECT_EQ(north->openings, QVector<CHomeObject*>{door});
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    house->detachOpening(door);
    EXPECT_TRUE(south->openings.isEmpty());
    EXPECT_TRUE(north->openings.isEmpty());
    EXPECT_EQ(door->rooms[0], nullptr);

    // One side only: the room and once outside.
    house->rooms.removeOne(north);
    delete north;
    house->attachOpening(door);
    EXPECT_EQ(door->rooms[0], south);
    EXPECT_EQ(door->rooms[1], nullptr);
    EXPECT_EQ(house->openingsOutside.size(), 1);
    house->detachOpening(door);
    EXPECT_TRUE(south->openings.isEmpty());
    EXPECT_TRUE(house->openingsOutside.isEmpty());

    // A room destroyed while the opening still names it is not touched.
    house->attachOpening(door);
    house->rooms.removeOne(south);
    delete south;
    // The door still holds the address of the deleted room here; detaching sets the entry to null
    // and clears the outside list.
    house->detachOpening(door);
    EXPECT_EQ(door->rooms[0], nullptr);
    EXPECT_TRUE(house->openingsOutside.isEmpty());

    // Openings without a host and other objects are ignored.
    CWallDoor loose;
    house->attachOpening(&loose);
    house->attachOpening(nullptr);
    // A wall is a scene object like a door but not an opening, so the call leaves the lists
    // unchanged.
    house->detachOpening(wall.get());
    EXPECT_TRUE(house->openingsOutside.isEmpty());
}

} // namespace

namespace {

// Only building elements of the door and window kinds are openings: the kind alone is not
// enough (kind numbers are shared between categories).
TEST_F(WallOpeningsTest, FromTakesDoorsAndWindowsOnly)
{
    CWallDoor door;
    CWallWindow window;
    // Still a CWallDoor in C++, yet turned down below: from goes by the category and kind stored
    // in the object, not by its class. The window with a wall's kind shows the same for the other
    // field.
    CWallDoor doorAsFurniture;
    doorAsFurniture.setCategory(CategoryFurniture);
    CWallWindow windowAsWall;
    windowAsWall.setKind(KindWall);
    auto wall = makeWall(0, 0, 400, 0);

    EXPECT_EQ(CWallOpening::from(&door), &door);
    EXPECT_EQ(CWallOpening::from(&window), &window);
    const CHomeObject& constDoor = door;
    EXPECT_EQ(CWallOpening::from(&constDoor), &door);
    // The casts choose between the plain and the const form; a bare nullptr would fit both.
    EXPECT_EQ(CWallOpening::from(static_cast<CHomeObject*>(nullptr)), nullptr);
    EXPECT_EQ(CWallOpening::from(static_cast<const CHomeObject*>(nullptr)), nullptr);
    EXPECT_EQ(CWallOpening::from(&doorAsFurniture), nullptr);
    EXPECT_EQ(CWallOpening::from(&windowAsWall), nullptr);
    EXPECT_EQ(CWallOpening::from(wall.get()), nullptr);
}

} // namespace
