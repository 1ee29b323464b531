#include "Scene/WallFixtures.h"
#include "rooms/PlanPicture.h"

#include "rooms/PlanRebuild.h"
#include "rooms/RoomDetection.h"

#include <functional>

using fixtures::HouseTest;
using fixtures::PlanPicture;

namespace {

// After each change of the walls, the operation its road calls must leave the house as a
// fresh build gives it: the rooms a detection finds (when the change asks for one) and every
// wall's and room's mesh made from the house as it is then.
class PlanRebuildTest : public HouseTest
{
protected:
    // 2 x 2 square rooms of 300 x 300. Wall 0 runs along the outside, wall 3 between the
    // two upper rooms.
    void grid() { roomGrid(2); }

    // The grid with its rooms found and every mesh built, as the editor leaves it.
    void builtGrid()
    {
        SetUp();
        grid();
        RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
    }
};

struct RebuildCase
{
    const char* name;
    std::function<void(CHouse&)> edit;
    void (*operation)();
    bool findsRooms;   // the change asks for the rooms to be found again
    bool buildsWalls;  // ... and for the walls' meshes again
};

void moveWall(CHouse& h, int index, CPlanPoint a, CPlanPoint b)
{
    const CPlanPoint ends[2] = {a, b};
    h.walls[index]->setEndPoints(ends, 2);
}

TEST_F(PlanRebuildTest, EachChangeLeavesThePlanAsAFreshBuildGivesIt)
{
    const RebuildCase cases[] = {
        {"a wall between rooms moved", [](CHouse& h) { moveWall(h, 3, {250, 0}, {250, 300}); },
         PlanRebuild::afterWallPlanChanged, true, true},
        {"a wall between rooms removed", [](CHouse& h) { h.removeWall(h.walls[3]); },
         PlanRebuild::afterWallPlanChanged, true, true},
        {"a wall across a room added",
         [](CHouse& h) {
             auto* w = new CWall();
             const CPlanPoint ends[2] = {CPlanPoint(0, 150), CPlanPoint(300, 150)};
             w->setEndPoints(ends, 2);
             h.walls.append(w);
         },
         PlanRebuild::afterWallPlanChanged, true, true},
        {"a wall between rooms thicker", [](CHouse& h) { h.walls[3]->setHalfThickness(25); },
         PlanRebuild::afterWallFacesChanged, false, true},
        {"an outside wall thinner by an opening's road", [](CHouse& h) { h.walls[0]->setHalfThickness(5); },
         PlanRebuild::afterOpeningChanged, false, true},
        // A height in place: the rooms beside the wall take its height as their ceiling's.
        {"a wall between rooms raised in place", [](CHouse& h) { h.walls[3]->setHeight(350); },
         +[] { PlanRebuild::afterWallChangedInPlace(*g_house->walls[3]); }, true, true},
        {"every wall lowered in place",
         [](CHouse& h) {
             for (CWall* w : h.walls)
                 w->setHeight(250);
         },
         PlanRebuild::afterEveryWallChangedInPlace, true, true},
        // Only the rooms: a wall changed meanwhile keeps the mesh it had.
        {"the rooms alone", [](CHouse& h) { h.walls[0]->setHalfThickness(5); },
         PlanRebuild::afterRoomOutlinesChanged, false, false},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlanPicture want;
        if (c.findsRooms) {
            SetUp();
            grid();
            c.edit(*house);
            RoomDetection::detectRooms();
            fixtures::buildEveryMesh(*house);
        } else {
            builtGrid();
            c.edit(*house);
            if (c.buildsWalls)
                fixtures::buildEveryMesh(*house);
        }
        want = PlanPicture::of(*house);

        builtGrid();
        const PlanPicture before = PlanPicture::of(*house);
        c.edit(*house);
        c.operation();
        const PlanPicture got = PlanPicture::of(*house);
        fixtures::expectSamePlan(got, want);
        // The edit is one the walls' meshes show, so a wall left unbuilt would be seen.
        if (c.buildsWalls) {
            EXPECT_FALSE(want.walls == before.walls);
        }
    }
}

TEST_F(PlanRebuildTest, WithoutAHouseNothingHappens)
{
    session.reset();
    house = nullptr;
    ASSERT_EQ(g_house, nullptr);
    PlanRebuild::afterWallFacesChanged();
    PlanRebuild::afterRoomOutlinesChanged();
    PlanRebuild::afterOpeningChanged();
    PlanRebuild::afterWallPlanChanged();
    CWall stray;
    PlanRebuild::afterWallChangedInPlace(stray);
    PlanRebuild::afterEveryWallChangedInPlace();
    EXPECT_EQ(g_house, nullptr);
}

} // namespace
