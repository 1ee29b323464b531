/*
 * Checks how a house deletes, clears and cross-references its walls, openings, rooms and
 * furniture. An element can sit in several places at once: a list of the house, the scene
 * manager's drawing list, the lists of rooms or of things outside them, and a bill of materials.
 * The tests fill those places through the helpers or by hand, run one operation on the house and
 * then look for leftovers in each place. Openings and furniture get into the room lists through
 * room detection or an attach call, so a test that looks for them there does one of these first.
 */
#include "WallFixtures.h"

#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/Utils.h"
#include "records/ModelInfoList.h"
#include "rooms/RoomDetection.h"

using fixtures::HouseTest;
using fixtures::inDrawingList;

namespace {

// The helpers enter each element in the house's list and in the drawing list, because the
// operations under test have to take it out of both.
class HouseOperationsTest : public HouseTest
{
protected:
    // A test that needs mitred corners calls Utils::updateWallJoints() after its walls are made.
    CWall* wall(int x0, int y0, int x1, int y1)
    {
        auto* w = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        w->setEndPoints(ends, 2);
        house->walls.append(w);
        CSceneMan::instance()->addObject(w);
        return w;
    }

    // The 400 x 400 square split in two by a wall at x = 200 (the last wall), with its
    // rooms detected.
    void splitSquare()
    {
        // Each outer wall starts where the one before it ends, which closes the outline. The order
        // matters to the callers: walls[0] is an outer wall and walls[4] the dividing one.
        wall(0, 0, 400, 0);
        wall(400, 0, 400, 400);
        wall(400, 400, 0, 400);
        wall(0, 400, 0, 0);
        wall(200, 0, 200, 400);
        RoomDetection::detectRooms();
        // A failed ASSERT in a helper leaves the helper only; the calling test goes on.
        ASSERT_EQ(house->rooms.size(), 2);
    }

    // Position on the plan is x and z; the height above the floor is the separate elevation field.
    // Each call raises the count of its path in g_modelUseCounts by one, so two pieces of one
    // model give 2.
    CFurniture* piece(const QString& path, double x, double z)
    {
        auto* f = new CFurniture();
        f->setModelPath(path);
        f->x = x;
        f->z = z;
        house->furniture.append(f);
        CSceneMan::instance()->addObject(f);
        return f;
    }

    // Compares addresses and never reads the object, so a test can ask about an opening that has
    // already been destroyed. The const_cast is there because the list holds non-const pointers;
    // nothing is changed through it.
    bool listedInAnyRoom(const CHomeObject* op) const
    {
        for (const CRoom* room : house->rooms)
            if (room->openings.contains(const_cast<CHomeObject*>(op)))
                return true;
        return false;
    }
};

TEST_F(HouseOperationsTest, DeletingNothingOrARoomOrAFloorChangesNothing)
{
    splitSquare();
    // Both lists are copied by value, so the comparisons in the loop are with the state before the
    // first deletion.
    const std::list<CObject*> drawn = CSceneMan::instance()->objects();
    const QVector<CWall*> walls = house->walls;
    CObject* selections[] = {nullptr, house->rooms[0], house->roomFloors[0], house->roomCeilings[0],
                             house->groundFloor};
    for (CObject* selected : selections) {
        house->selection = selected;
        house->deleteSelection();
        // The selection stays as it was; a deletion that succeeds sets it to null.
        EXPECT_EQ(house->selection, selected);
        EXPECT_EQ(CSceneMan::instance()->objects(), drawn);
        EXPECT_EQ(house->walls, walls);
        EXPECT_EQ(house->rooms.size(), 2);
    }
    house->selection = nullptr;
}

TEST_F(HouseOperationsTest, DeletingAWallTakesItsDoorsEverywhere)
{
    splitSquare();
    CWall* middle = house->walls[4];
    // The door is added after the first detection, so no room lists it until detectRooms() runs
    // again below.
    CWallDoor* door = middle->addDoor(200, 45);
    ASSERT_NE(door, nullptr);
    // The same items go into the element and into the house's bill. Deletion has to subtract what
    // the element holds, and the bills end up empty only if the two agree.
    door->usageItems = {fixtures::product("door-1", 1)};
    house->modelBill.add(door->usageItems);
    CSceneMan::instance()->addObject(door);
    middle->faceProducts[0] = {fixtures::product("paint", 3)};
    house->surfaceBill.add(middle->faceProducts[0]);
    RoomDetection::detectRooms();
    ASSERT_TRUE(listedInAnyRoom(door));
    // The scene manager keeps a selected object of its own, apart from house->selection. Both
    // point at the wall here, and both must be null once it is destroyed.
    CSceneMan::instance()->setSelectedObject(middle);

    house->selection = middle;
    house->deleteSelection();
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_EQ(CSceneMan::instance()->getSelectedObject(), nullptr);
    EXPECT_EQ(house->walls.size(), 4);
    EXPECT_FALSE(house->walls.contains(middle));
    EXPECT_TRUE(house->modelBill.records.isEmpty());
    EXPECT_TRUE(house->surfaceBill.records.isEmpty());
    // Neither the wall nor its door is drawn or listed anywhere (both are destroyed).
    EXPECT_FALSE(inDrawingList(middle));
    EXPECT_FALSE(inDrawingList(door));
    // The door is reached from the rooms on both sides of the wall, so one list missed would leave
    // a pointer to a destroyed door.
    EXPECT_FALSE(listedInAnyRoom(door));
    EXPECT_FALSE(house->openingsOutside.contains(door));
    for (const CRoom* room : house->rooms)
        EXPECT_FALSE(room->relatedWalls.contains(middle));

    // The caller runs detection: one room again.
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 1);
    // The axis area follows the centre lines of the walls: 400 x 400 = 160000. The net area is a
    // square with sides of 368, which is 16 less at each edge.
    EXPECT_EQ(house->rooms[0]->getAxisArea(), 160000.0);
    EXPECT_EQ(house->rooms[0]->getArea(), 368.0 * 368.0);
}

TEST_F(HouseOperationsTest, DeletingAWallSquaresTheEndsOfTheWallsJoinedToIt)
{
    // The three walls form a chain, (0, 400) to (0, 0) to (400, 0) to (400, 400), so the middle
    // one has a neighbour at each end.
    CWall* before = wall(0, 400, 0, 0);
    CWall* gone = wall(0, 0, 400, 0);
    CWall* after = wall(400, 0, 400, 400);
    Utils::updateWallJoints(gone);
    for (CWall* w : house->walls)
        w->buildMesh(0, 0.0, 0.0);
    // Mitred at both corners.
    ASSERT_NE(after->cornerPoints[0].y, after->cornerPoints[1].y);
    // Corner points 0 and 1 lie at the start of a wall, 2 and 3 at its end. A mitred end is
    // slanted, so its two corners differ in y; without this check the square ends below would
    // prove nothing.
    ASSERT_NE(before->cornerPoints[2].y, before->cornerPoints[3].y);
    // Taken after the meshes are built, so a higher version afterwards can only come from the
    // deletion, which has to rebuild the neighbours with their new corners.
    const unsigned int versions[2] = {before->meshVersion, after->meshVersion};

    house->selection = gone;
    house->deleteSelection();
    EXPECT_EQ(house->walls, (QVector<CWall*>{before, after}));
    // Square ends where the wall was: both corners on the line y = 0.
    EXPECT_EQ(after->cornerPoints[0], CPlanPoint(415, 0));
    // The wall runs along x = 400 and its corners lie 15 to either side: 415 and 385.
    EXPECT_EQ(after->cornerPoints[1], CPlanPoint(385, 0));
    EXPECT_EQ(before->cornerPoints[2].y, 0);
    EXPECT_EQ(before->cornerPoints[3].y, 0);
    EXPECT_GT(before->meshVersion, versions[0]);
    EXPECT_GT(after->meshVersion, versions[1]);
    // A wall that is not in the house is not deleted.
    CWall stray;
    // The wall lives on the stack, so destroying it through the selection would be an error in
    // itself. The unchanged selection shows that the call turned it down.
    house->selection = &stray;
    house->deleteSelection();
    EXPECT_EQ(house->selection, &stray);
    // The house outlives the local wall, so it must not keep a pointer to it.
    house->selection = nullptr;
}

TEST_F(HouseOperationsTest, DeletingADoorOrAWindow)
{
    splitSquare();
    CWall* middle = house->walls[4];
    CWall* outer = house->walls[0];
    CWallDoor* door = middle->addDoor(200, 45);
    CWallWindow* window = outer->addWindow(100, 40, false);
    ASSERT_TRUE(door && window);
    door->usageItems = {fixtures::product("door-1", 1)};
    window->usageItems = {fixtures::product("window-1", 1)};
    house->modelBill.add(door->usageItems);
    house->modelBill.add(window->usageItems);
    CSceneMan::instance()->addObject(door);
    CSceneMan::instance()->addObject(window);
    RoomDetection::detectRooms();
    // One side of an outer wall faces no room, so its window is listed outside as well as in a
    // room. The door in the dividing wall has a room on each side.
    ASSERT_TRUE(house->openingsOutside.contains(window));

    house->selection = door;
    house->deleteSelection();
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_EQ(middle->openingCount(), 0);
    EXPECT_FALSE(listedInAnyRoom(door));
    EXPECT_FALSE(inDrawingList(door));
    // Only the record of the door goes; the window's use is still billed.
    ASSERT_EQ(house->modelBill.records.size(), 1);
    EXPECT_EQ(house->modelBill.records[0].id, QStringLiteral("window-1"));

    house->selection = window;
    house->deleteSelection();
    EXPECT_EQ(outer->openingCount(), 0);
    EXPECT_FALSE(house->openingsOutside.contains(window));
    EXPECT_FALSE(listedInAnyRoom(window));
    EXPECT_TRUE(house->modelBill.records.isEmpty());
}

TEST_F(HouseOperationsTest, DeletingFurnitureGivesItsModelUseBack)
{
    bool pickerCleared = false;
    // The hooks belong to the class and outlive this test, while the lambda refers to a local
    // variable. That is why the hook is taken out again after the deletion.
    CHouse::viewHooks().clearPickerSelection = [&pickerCleared] { pickerCleared = true; };
    const QString path = QStringLiteral("chair-test.3ds");
    CFurniture* first = piece(path, 100, 100);
    CFurniture* second = piece(path, 200, 100);
    ASSERT_EQ(g_modelUseCounts.value(path), 2);
    MaterialInfo chair = fixtures::product("chair", 1);
    // Subtracting drops a record when its count or its area reaches 0. With 0.5 for each chair the
    // merged record holds count 2 and area 1.0, and taking one chair leaves 1 and 0.5, so the
    // record stays.
    chair.area = 0.5;
    first->usageItems = {chair};
    second->usageItems = {chair};
    house->modelBill.add(first->usageItems);
    house->modelBill.add(second->usageItems);
    // Listed by hand, with no attach call, to give the deletion an entry to remove.
    house->furnitureOutside.append(first);

    house->selection = first;
    house->deleteSelection();
    CHouse::viewHooks().clearPickerSelection = nullptr;
    EXPECT_TRUE(pickerCleared);
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_EQ(house->furniture, QList<CFurniture*>{second});
    EXPECT_TRUE(house->furnitureOutside.isEmpty());
    EXPECT_EQ(g_modelUseCounts.value(path), 1);
    ASSERT_EQ(house->modelBill.records.size(), 1);
    EXPECT_EQ(house->modelBill.records[0].count, 1);

    // A piece that was never drawn is destroyed all the same.
    CSceneMan::instance()->removeObject(second, false);
    house->selection = second;
    house->deleteSelection();
    EXPECT_TRUE(house->furniture.isEmpty());
    // When the last piece goes, the path loses its entry altogether and does not stay with a count
    // of 0.
    EXPECT_FALSE(g_modelUseCounts.contains(path));
}

TEST_F(HouseOperationsTest, RemovingAWallDestroysItsOpeningsOnce)
{
    splitSquare();
    CWall* middle = house->walls[4];
    CWallDoor* door = middle->addDoor(100, 45);
    // Unlike the door, the window is never put in the drawing list, so its destruction cannot
    // depend on being drawn.
    CWallWindow* window = middle->addWindow(300, 40, false);
    ASSERT_TRUE(door && window);
    door->usageItems = {fixtures::product("door-1", 1)};
    house->modelBill.add(door->usageItems);
    CSceneMan::instance()->addObject(door);
    RoomDetection::detectRooms();

    // Takes the wall directly, without going through the selection.
    house->removeWall(middle);
    EXPECT_EQ(house->walls.size(), 4);
    EXPECT_FALSE(inDrawingList(middle));
    EXPECT_FALSE(inDrawingList(door));
    EXPECT_FALSE(listedInAnyRoom(door));
    EXPECT_FALSE(listedInAnyRoom(window));
    EXPECT_FALSE(house->openingsOutside.contains(window));
    EXPECT_TRUE(house->modelBill.records.isEmpty());
    for (const CRoom* room : house->rooms)
        EXPECT_FALSE(room->relatedWalls.contains(middle));
}

TEST_F(HouseOperationsTest, ClearEmptiesTheDocumentButKeepsTheGroundSlab)
{
    bool panelReset = false;
    CHouse::viewHooks().resetSurfacePanel = [&panelReset] { panelReset = true; };
    splitSquare();
    house->walls[0]->addDoor(100, 45);
    piece(QStringLiteral("table-test.3ds"), 100, 100);
    house->modelBill.add({fixtures::product("table", 1)});
    house->surfaceBill.add({fixtures::product("tile", 4)});
    house->selection = house->walls[1];
    house->filePath = QStringLiteral("house.xml");
    house->brushAngle = 1.5;
    house->patternCounter = 4;
    house->brushTextureId = 9;
    house->patternTexture = std::make_unique<QObject>();
    ObjectInfo info;
    g_modelInfoList.append(info);
    // The slab is put in the drawing list to show that clear() takes it out of there without
    // destroying it: the list ends up empty while groundFloor is still the same object.
    CSceneMan::instance()->addObject(house->groundFloor);
    CFloor* slab = house->groundFloor;

    house->clear();
    CHouse::viewHooks().resetSurfacePanel = nullptr;
    EXPECT_TRUE(panelReset);
    EXPECT_TRUE(CSceneMan::instance()->objects().empty());
    EXPECT_TRUE(house->walls.isEmpty());
    EXPECT_TRUE(house->rooms.isEmpty());
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_TRUE(house->roomFloors.isEmpty());
    EXPECT_TRUE(house->roomCeilings.isEmpty());
    EXPECT_TRUE(house->shownFloors.isEmpty());
    EXPECT_TRUE(house->shownCeilings.isEmpty());
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_TRUE(house->modelBill.records.isEmpty());
    EXPECT_TRUE(house->surfaceBill.records.isEmpty());
    EXPECT_EQ(house->selection, nullptr);
    // Numbering starts again, so the next walls count from 0.
    EXPECT_EQ(house->wallIdCounter, 0);
    EXPECT_EQ(house->patternCounter, 0);
    EXPECT_EQ(house->brushAngle, 0.0);
    EXPECT_EQ(house->brushTextureId, 0u);
    EXPECT_EQ(house->patternTexture, nullptr);
    EXPECT_EQ(g_modelInfoList.size(), 0u);
    EXPECT_FALSE(g_modelUseCounts.contains(QStringLiteral("table-test.3ds")));
    EXPECT_EQ(house->groundFloor, slab);
    // The file path survives, unlike the other fields set above.
    EXPECT_EQ(house->filePath, QStringLiteral("house.xml"));

    // The cleared house works as a new one.
    splitSquare();
}

TEST_F(HouseOperationsTest, OpeningsWithASideInNoRoom)
{
    // A lone wall: a door in it opens into no room on either side.
    CWall* lone = wall(0, 0, 400, 0);
    CWallDoor* door = lone->addDoor(200, 45);
    ASSERT_NE(door, nullptr);
    house->attachOpening(door);
    // Both sides are in no room, yet the door is listed once and not once for each side.
    EXPECT_EQ(house->openingsOutside.count(door), 1);
    EXPECT_EQ(door->rooms[0], nullptr);
    EXPECT_EQ(door->rooms[1], nullptr);
    // Detaching only removes the list entry; the door stays in its wall.
    house->detachOpening(door);
    EXPECT_EQ(house->openingsOutside.count(door), 0);
}

TEST_F(HouseOperationsTest, FurnitureIsRecordedInTheRoomThatHoldsIt)
{
    splitSquare();
    // The point (100, 200) is in the half of the square left of x = 200, while (1000, 1000) is
    // beyond every wall.
    CFurniture* inside = piece(QStringLiteral("a.3ds"), 100, 200);
    CFurniture* outside = piece(QStringLiteral("b.3ds"), 1000, 1000);
    house->attachFurniture(inside);
    house->attachFurniture(outside);
    ASSERT_NE(inside->room, nullptr);
    EXPECT_TRUE(inside->room->containsPoint(100, 200));
    EXPECT_TRUE(inside->room->furniture.contains(inside));
    EXPECT_EQ(outside->room, nullptr);
    EXPECT_TRUE(house->furnitureOutside.contains(outside));

    // Kept in a local because detachFurniture() sets inside->room to null.
    CRoom* room = inside->room;
    house->detachFurniture(inside);
    house->detachFurniture(outside);
    EXPECT_FALSE(room->furniture.contains(inside));
    EXPECT_EQ(inside->room, nullptr);
    EXPECT_TRUE(house->furnitureOutside.isEmpty());
}

TEST_F(HouseOperationsTest, OverlapTests)
{
    CWall* w = wall(0, 0, 400, 0);
    // The regions are set by hand, so the results depend on the rectangles given here and not on
    // the models. The wall covers y from -15 to 15.
    w->region.deleteObject();
    w->region.createRectRgn(0, -15, 400, 15);
    CFurniture* a = piece(QStringLiteral("a.3ds"), 0, 0);
    CFurniture* b = piece(QStringLiteral("b.3ds"), 0, 0);
    // Gives a piece its outline on the plan and its vertical span, which runs from elevation to
    // elevation + height.
    const auto place = [](CFurniture* f, int l, int t, int r, int btm, double elevation, double height) {
        f->region.deleteObject();
        f->region.createRectRgn(l, t, r, btm);
        f->elevation = elevation;
        f->height = height;
    };
    struct Case
    {
        const char* name;
        QRect a;
        double aElevation, aHeight;
        QRect b;
        double bElevation, bHeight;
        // objectCollides takes height into account, while overlapsFurniture looks at the plan
        // alone. For "one above the other" the spans are 0 to 80 and 100 to 150: the outlines
        // overlap, but nothing collides.
        bool objectCollides, overlapsWall, overlapsFurniture;
    };
    const Case cases[] = {
        {"apart", QRect(100, 100, 50, 50), 0, 80, QRect(300, 100, 50, 50), 0, 80, false, false, false},
        {"into the wall", QRect(100, 0, 50, 50), 0, 80, QRect(300, 100, 50, 50), 0, 80, true, true, false},
        {"on each other", QRect(100, 100, 50, 50), 0, 80, QRect(120, 120, 50, 50), 0, 80, true, false, true},
        {"one above the other", QRect(100, 100, 50, 50), 0, 80, QRect(120, 120, 50, 50), 100, 50, false, false, true},
        {"touching edges", QRect(100, 100, 50, 50), 0, 80, QRect(150, 100, 50, 50), 0, 80, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The far edges are left + width and top + height, since QRect::right() and bottom() give
        // one less. In "touching edges" the first piece ends at 100 + 50 = 150, exactly where the
        // second begins, and sharing that edge is no overlap.
        place(a, c.a.left(), c.a.top(), c.a.left() + c.a.width(), c.a.top() + c.a.height(), c.aElevation, c.aHeight);
        place(b, c.b.left(), c.b.top(), c.b.left() + c.b.width(), c.b.top() + c.b.height(), c.bElevation, c.bHeight);
        EXPECT_EQ(house->objectCollides(a), c.objectCollides);
        // Given the piece's own region, the region test must agree with the object test.
        EXPECT_EQ(house->regionCollides(a, &a->region), c.objectCollides);
        EXPECT_EQ(house->overlapsWall(a), c.overlapsWall);
        EXPECT_EQ(house->overlapsFurniture(a), c.overlapsFurniture);
    }
    // The wall itself is not an obstacle to itself.
    EXPECT_FALSE(house->overlapsWall(w));
}

} // namespace
