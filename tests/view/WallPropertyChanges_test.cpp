/*
 * These tests call WallPropertyChanges on walls placed in a small house and check the WallChange
 * outcome it returns together with what the house holds afterwards. A change that is made must
 * also show in the wall's footprint, in the rooms and ceilings and in the doors, while a refused
 * one must leave the checked dimensions and openings as they were. The table-driven tests run
 * TearDown and SetUp for each row, so wall pointers are good for one row only and have to be
 * placed again after SetUp.
 */
#include "ViewHouseFixture.h"
#include "rooms/PlanPicture.h"

#include "Scene/Ceiling.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/WallOpening.h"
#include "view/WallPropertyChanges.h"
#include "rooms/RoomDetection.h"

#include <cmath>
#include <vector>

namespace {

class WallPropertyChangesTest : public viewtest::HouseFixture
{
};

TEST_F(WallPropertyChangesTest, ALengthMovesTheFreeEnd)
{
    struct Case
    {
        const char* name;
        // Walls placed after the changed one, each as start and end. With a half thickness of 15,
        // the one at x 310 covers x 295 to 325, so the end at (300, 0) lies inside it without
        // touching its axis.
        std::vector<std::pair<CPlanPoint, CPlanPoint>> others;
        int length;
        CPlanPoint start;
        CPlanPoint end;
        // When both ends are joined, the same length still gives AlreadySo, so an unchanged length
        // is reported ahead of BothEndsJoined.
        WallChange outcome;
    };
    // The changed wall runs from (0, 0) to (300, 0).
    const std::vector<Case> cases = {
        {"free standing: the end moves", {}, 200, {0, 0}, {200, 0}, WallChange::Made},
        {"joined at the start: the end moves", {{{0, 0}, {0, 300}}}, 200, {0, 0}, {200, 0}, WallChange::Made},
        {"joined at the end: the start moves back", {{{300, 0}, {300, 300}}}, 200, {100, 0}, {300, 0}, WallChange::Made},
        {"an end inside another wall counts as joined", {{{310, -100}, {310, 100}}}, 200, {100, 0}, {300, 0},
         WallChange::Made},
        {"joined at both ends: nothing", {{{0, 0}, {0, 300}}, {{300, 0}, {300, 300}}}, 200, {0, 0}, {300, 0},
         WallChange::BothEndsJoined},
        {"joined at both ends, the same length: nothing to tell", {{{0, 0}, {0, 300}}, {{300, 0}, {300, 300}}}, 300,
         {0, 0}, {300, 0}, WallChange::AlreadySo},
        {"below 20: nothing", {}, 19, {0, 0}, {300, 0}, WallChange::BelowMinimum},
        {"the same length: nothing", {}, 300, {0, 0}, {300, 0}, WallChange::AlreadySo},
        {"longer", {}, 450, {0, 0}, {450, 0}, WallChange::Made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CWall* wall = placeWall({0, 0}, {300, 0});
        for (const auto& o : c.others)
            placeWall(o.first, o.second);
        // Counts the calls to the function handed to WallPropertyChanges, which receives the wall
        // that was refitted.
        int refits = 0;
        WallPropertyChanges changes([&refits](CWall*) { ++refits; });
        EXPECT_EQ(changes.changeWallLength(wall, c.length), c.outcome);
        // The wall must be changed in place. If it had been replaced, the pointer could not be
        // read below, so the test stops here.
        ASSERT_TRUE(house->walls.contains(wall));
        EXPECT_EQ(wall->startPoint, c.start);
        EXPECT_EQ(wall->endPoint, c.end);
        // One refit is expected exactly when an end has moved. Refusals and an unchanged length
        // leave (0, 0) to (300, 0) and must not call the function at all.
        EXPECT_EQ(refits, wall->startPoint == CPlanPoint(0, 0) && wall->endPoint == CPlanPoint(300, 0) ? 0 : 1);
    }
}

TEST_F(WallPropertyChangesTest, ALengthChangeFindsTheRoomsAgain)
{
    // A room whose fourth wall is too short to close it, until it is lengthened.
    placeWall({0, 0}, {400, 0});
    placeWall({400, 0}, {400, 300});
    placeWall({400, 300}, {0, 300});
    // Its start is joined to the first wall, so the end at (0, 200) is the one that moves. At
    // length 300 it reaches (0, 300), where the third wall ends.
    CWall* open = placeWall({0, 0}, {0, 200});
    RoomDetection::detectRooms();
    ASSERT_TRUE(house->rooms.isEmpty());
    // Built without a refit function, which is optional. The test does not call detectRooms after
    // this, so the room counted below was found by the length change itself.
    WallPropertyChanges().changeWallLength(open, 300);
    EXPECT_EQ(open->endPoint, CPlanPoint(0, 300));
    EXPECT_EQ(house->rooms.size(), 1);
}

TEST_F(WallPropertyChangesTest, AHeightOrTheLoadBearingFlagLeavesThePlanAsARebuildGivesIt)
{
    struct Case
    {
        const char* name;
        int height;      // 0: no height change
        bool allWalls;
        bool loadBearing;
        // The middle wall borders both rooms, so raising it alone to 350 gives 350 for each. The
        // load-bearing row keeps the 300 that walls are placed with.
        int tallest;     // the tallest wall of each room afterwards
    };
    const Case cases[] = {
        {"the middle wall raised", 350, false, false, 350},
        {"every wall raised", 350, true, false, 350},
        {"every wall lowered", 260, true, false, 260},
        {"the middle wall made load-bearing", 0, false, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Two rooms side by side; the middle wall between them has a door.
        placeWall({0, 0}, {600, 0});
        placeWall({600, 0}, {600, 300});
        placeWall({600, 300}, {0, 300});
        placeWall({0, 300}, {0, 0});
        CWall* middle = placeWall({300, 0}, {300, 300});
        // The door's centre is 150 along the wall and its half width is 45, so it spans 105 to 195
        // of 300.
        ASSERT_NE(middle->addDoor(150, 45), nullptr);
        RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
        ASSERT_EQ(house->rooms.size(), 2);
        // Taken after the rooms and meshes exist, so that it differs from the later picture only
        // by what the change did.
        const fixtures::PlanPicture before = fixtures::PlanPicture::of(*house);

        WallPropertyChanges changes;
        if (c.height)
            EXPECT_EQ(changes.changeWallHeight(middle, c.height, c.allWalls), WallChange::Made);
        if (c.loadBearing)
            EXPECT_EQ(changes.changeWallFlag(middle, true), WallChange::Made);

        // The rooms were found again and the changed walls built again: finding and building
        // once more changes nothing.
        const fixtures::PlanPicture got = fixtures::PlanPicture::of(*house);
        RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
        fixtures::expectSamePlan(got, fixtures::PlanPicture::of(*house));
        // Without this check the comparison above would also pass if the change had never reached
        // the wall.
        EXPECT_FALSE(got.walls[4] == before.walls[4]) << "the middle wall shows its change";
        ASSERT_EQ(house->rooms.size(), 2);
        // Both rooms list the same door, because it stands in the wall they share. That is why
        // each expects one opening although the house has a single door.
        for (const CRoom* room : house->rooms) {
            ASSERT_NE(room->ceiling, nullptr);
            // A room's ceiling lies a centimetre below its tallest wall's top.
            EXPECT_EQ(room->ceiling->height, c.tallest - 1);
            // A load-bearing wall takes no doors: the rooms on its sides no longer list one.
            EXPECT_EQ(room->openings.size(), c.loadBearing ? 0 : 1);
        }
        // The flag removes the door from the wall as well as from the rooms' lists.
        EXPECT_EQ(middle->openingCount(), c.loadBearing ? 0 : 1);
    }
}

TEST_F(WallPropertyChangesTest, WidthsAndHeightsKeepTheirMinimums)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        // The width is halved in whole centimetres: 25 gives 12, so the footprint is 24 across,
        // and 5 gives 2, so it is 4 across. A refused width leaves 15.
        int halfThickness;
        int wallHeight;
        WallChange widthOutcome;
        WallChange heightOutcome;
    };
    const WallChange made = WallChange::Made, same = WallChange::AlreadySo, below = WallChange::BelowMinimum;
    const Case cases[] = {
        {"25 cm gives 12", 25, 300, 12, 300, made, same},
        {"4 cm is refused", 4, 300, 15, 300, below, same},
        {"5 cm gives 2", 5, 300, 2, 300, made, same},
        {"height 250", 30, 250, 15, 250, same, made},
        {"height 9 is refused", 30, 9, 15, 300, same, below},
        {"height 10", 30, 10, 15, 10, same, made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CWall* wall = placeWall({0, 0}, {300, 0});
        // A second wall, to show that a change with the last argument false stays with the wall it
        // was asked for.
        CWall* other = placeWall({0, 200}, {300, 200});
        WallPropertyChanges changes;
        EXPECT_EQ(changes.changeWallWidth(wall, c.width, false), c.widthOutcome);
        EXPECT_EQ(changes.changeWallHeight(wall, c.height, false), c.heightOutcome);
        EXPECT_EQ(wall->getHalfThickness(), c.halfThickness);
        EXPECT_EQ(wall->getHeight(), c.wallHeight);
        EXPECT_EQ(other->getHalfThickness(), 15);
        EXPECT_EQ(other->getHeight(), 300);
        // The footprint follows the thickness.
        EXPECT_EQ(std::abs(wall->cornerPoints[0].y - wall->cornerPoints[1].y), 2 * c.halfThickness);
    }
}

TEST_F(WallPropertyChangesTest, NoWallIsMadeLowerThanItsDoorsAndWindows)
{
    CWall* withDoor = placeWall({0, 0}, {400, 0});
    CWall* bare = placeWall({0, 300}, {400, 300});
    ASSERT_NE(withDoor->addDoor(200, 45), nullptr);
    const double doorTop = dynamic_cast<CWallOpening*>(withDoor->openingAt(0))->getTop();
    // Keeps top - 1 far above the minimum height of 10, so a refusal below can only come from the
    // door.
    ASSERT_GT(doorTop, 100.0);
    // Rounded up to the lowest whole height that still holds the door. A head at 200.5 would give
    // 201, making 200 the first height to be refused.
    const int top = int(std::ceil(doorTop));
    WallPropertyChanges changes;

    // For all walls: the door's wall would be too low, so no wall changes.
    EXPECT_EQ(changes.changeWallHeight(bare, top - 1, true), WallChange::OpeningsInTheWay);
    // The request named the bare wall, yet neither wall may change: the check covers all walls
    // before the first one is altered.
    EXPECT_EQ(withDoor->getHeight(), 300);
    EXPECT_EQ(bare->getHeight(), 300);
    // Each wall alone: the bare one may go lower, the door's wall down to the door's head.
    EXPECT_EQ(changes.changeWallHeight(bare, top - 1, false), WallChange::Made);
    EXPECT_EQ(changes.changeWallHeight(withDoor, top - 1, false), WallChange::OpeningsInTheWay);
    EXPECT_EQ(withDoor->getHeight(), 300);
    EXPECT_EQ(changes.changeWallHeight(withDoor, top, false), WallChange::Made);
    EXPECT_EQ(withDoor->getHeight(), top);
    EXPECT_EQ(withDoor->openingCount(), 1);
}

TEST_F(WallPropertyChangesTest, NoWallIsMadeTooShortForItsDoorsAndWindows)
{
    struct Case
    {
        const char* name;
        bool joinedAtTheEnd;
        // Distance of the door's centre from the wall's start. At 300 the door covers 255 to 345,
        // so a length of 360 holds it and 320 does not. With the end joined, a length of 320 moves
        // the start to 80, past the near edge of the door at 55, while 360 moves it only to 40.
        double doorAt;
        int length;
        WallChange outcome;
    };
    // A 4 m wall with a door 90 cm wide; the free end moves (the start, when the end is joined).
    const Case cases[] = {
        {"the door fits", false, 300, 360, WallChange::Made},
        {"the door would be past the end", false, 300, 320, WallChange::OpeningsInTheWay},
        {"the start moves past the door", true, 100, 320, WallChange::OpeningsInTheWay},
        {"the start stops short of it", true, 100, 360, WallChange::Made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CWall* wall = placeWall({0, 0}, {400, 0});
        if (c.joinedAtTheEnd)
            placeWall({400, 0}, {400, 300});
        ASSERT_NE(wall->addDoor(c.doorAt, 45), nullptr);
        EXPECT_EQ(WallPropertyChanges().changeWallLength(wall, c.length), c.outcome);
        EXPECT_EQ(wall->openingCount(), 1);
        // The length is rounded before comparing because it is not held as a whole number. A
        // refusal leaves 400.
        EXPECT_EQ(int(std::lround(wall->getLength())), c.outcome == WallChange::Made ? c.length : 400);
    }
}

TEST_F(WallPropertyChangesTest, NoWallIsLengthenedToEndInAnotherWallsDoor)
{
    // A free wall pointing at the side of a long wall with a door at x 155-245.
    CWall* across = placeWall({0, 0}, {800, 0});
    ASSERT_NE(across->addDoor(200, 45), nullptr);
    CWall* toDoor = placeWall({200, 300}, {200, 100});
    CWall* besideIt = placeWall({500, 300}, {500, 100});
    WallPropertyChanges changes;
    // At length 300 the end would come to (200, 0), in the middle of the door.
    EXPECT_EQ(changes.changeWallLength(toDoor, 300), WallChange::EndsOnAnOpening);
    EXPECT_EQ(toDoor->endPoint, CPlanPoint(200, 100));
    EXPECT_EQ(across->openingCount(), 1);
    // Beside the door the wall reaches the long one, which is split there.
    EXPECT_EQ(changes.changeWallLength(besideIt, 300), WallChange::Made);
    // The split replaces the long wall by its parts, so the door is counted over the whole house.
    // The old pointer is only compared with the list afterwards, not read.
    int openings = 0;
    for (const CWall* w : house->walls)
        openings += w->openingCount();
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(house->walls.contains(across));
}

TEST_F(WallPropertyChangesTest, HeightForAllWallsAndWallsOutsideTheHouse)
{
    CWall* a = placeWall({0, 0}, {300, 0});
    CWall* b = placeWall({0, 200}, {300, 200});
    WallPropertyChanges changes;
    // Both walls already have this height. The call must not keep the next one from lowering them.
    changes.changeWallHeight(a, 300, true);
    changes.changeWallHeight(a, 260, true);
    EXPECT_EQ(a->getHeight(), 260);
    EXPECT_EQ(b->getHeight(), 260);

    // A wall that is not (or no longer) the house's is not touched.
    CWall stray;
    const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(100, 0)};
    stray.setEndPoints(ends, 2);
    // Each value asked for here would be a valid change for a wall of the house, so the outcome
    // rests on membership alone. A null wall gets the same answer.
    EXPECT_EQ(changes.changeWallLength(&stray, 50), WallChange::NotInHouse);
    EXPECT_EQ(changes.changeWallWidth(&stray, 40, false), WallChange::NotInHouse);
    EXPECT_EQ(changes.changeWallHeight(&stray, 100, false), WallChange::NotInHouse);
    EXPECT_EQ(changes.changeWallFlag(&stray, true), WallChange::NotInHouse);
    EXPECT_EQ(changes.changeWallLength(nullptr, 50), WallChange::NotInHouse);
    EXPECT_EQ(stray.getLength(), 100.0);
    EXPECT_EQ(stray.getHalfThickness(), 15);
    EXPECT_EQ(stray.getHeight(), 300);
    EXPECT_FALSE(stray.isMainWall);
}

} // namespace
