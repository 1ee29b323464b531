/*
 * Exercises the house editor on houses laid out by each test: picking, selecting, deleting, view
 * modes, the wall label and the plan overlay. In a typical picking test the walls are placed, the
 * rooms detected, the view aimed and a frame drawn; scene points are then turned into widget
 * pixels through that same view and handed to the editor. Rooms follow from the walls, and the
 * frame from both the house and the camera, so the order of those steps matters. Results are read
 * from the returned names, the house's selection and lists, the panels the test view recorded, and
 * the pixels.
 */
#include "HouseEditorFixture.h"

#include "camera/CameraLinks.h"
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/ObjectType.h"
#include "mesh/tModel.h"
#include "platform/PlanUnderlay.h"
#include "rooms/PlanPicture.h"
#include "rooms/RoomDetection.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

MaterialInfo product(const char* id, int count)
{
    MaterialInfo info;
    info.id = QString::fromLatin1(id);
    info.count = count;
    return info;
}

int countInDrawingList(const CObject* obj)
{
    const auto& list = g_sceneMan->objectListRef();
    return int(std::count(list.begin(), list.end(), obj));
}

CHouseEditor::PickNames names4(int a, int b, int c, int d)
{
    return {a, b, c, d};
}

} // namespace

// ---- Hit tests on a small house seen from the front ----

class HouseEditorHitTest : public HouseEditorFixture
{
protected:
    // box() adds its walls in a ring, so the front one is number 2 and runs from x = 600 down to
    // 0. The door's place is measured from the wall's start: 150 along it is x = 450, and the half
    // width of 45 makes it span 405 to 495. The frame comes last because it shows what was built
    // and aimed before it.
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        box(0, 0, 600, 400);
        front = house->walls[2]; // (600, 400) -> (0, 400), face toward the eye at z = 415
        frontDoor = door(front, 150, 45);
        ASSERT_NE(frontDoor, nullptr);
        // The door's vertices are centred on its own origin, so it has to be moved to its place in
        // the wall before it is drawn or picked.
        frontDoor->setPosition(float(frontDoor->centre[0]), float(frontDoor->centre[1]), float(frontDoor->centre[2]));
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 1);
        view.lookFrom(VECTOR3D(300.0f, 250.0f, 1400.0f), VECTOR3D(300.0f, 100.0f, 200.0f));
        drawFrame();
    }

    CWall* front = nullptr;
    CWallDoor* frontDoor = nullptr;
};

TEST_F(HouseEditorHitTest, AWallGivesItsNamesAndAPointOnItsFace)
{
    const QPoint at = view.toWidget(200.0, 150.0, 415.0);
    CHouseEditor::PickNames names;
    CVector3 point;
    const int before = view.makeCurrentCalls;
    const int count = editor->hitTest(at.x(), at.y(), names, &point, 0x74);
    EXPECT_GT(view.makeCurrentCalls, before) << "a pick makes the view's context current";
    ASSERT_EQ(count, 3);
    // After the leading 11115 come 13 for a wall and the wall's index in the house's list. The
    // return value says how many names were filled, here three, and the fourth stays 0.
    EXPECT_EQ(names, names4(11115, 13, 2, 0));
    EXPECT_NEAR(point.z, 415.0f, 2.0f);
    EXPECT_NEAR(point.x, 200.0f, 3.0f);
    EXPECT_NEAR(point.y, 150.0f, 3.0f);
    EXPECT_EQ(editor->pickWall(at, &point), 2);
    EXPECT_FALSE(editor->lastPickOverflowed());
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(HouseEditorHitTest, ADoorGivesItsWallAndItsPlaceInTheWall)
{
    // 417 is the face of the door's model: the fixture makes it 2 cm deeper than the wall's half
    // thickness of 15.
    const QPoint at = view.toWidget(450.0, 100.0, 417.0);
    CHouseEditor::PickNames names;
    const int count = editor->hitTest(at.x(), at.y(), names, nullptr, 0x74);
    // A door fills all four names: 14, then the index of its wall, then its own place in that
    // wall.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(names, names4(11115, 14, 2, 0));
    // Walls alone: through the door's hole the back wall is the nearest.
    ASSERT_EQ(editor->hitTest(at.x(), at.y(), names, nullptr, CHouseEditor::PickWalls), 3);
    EXPECT_EQ(names, names4(11115, 13, 0, 0));
    // While the door is dragged its own wall picks as a solid block.
    house->selection = frontDoor;
    // Set together with the selected door. The pixel that gave wall 0 through the hole a moment
    // ago now gives wall 2.
    editor->setDraggingOpening(true);
    ASSERT_EQ(editor->hitTest(at.x(), at.y(), names, nullptr, CHouseEditor::PickWalls), 3);
    EXPECT_EQ(names, names4(11115, 13, 2, 0));
    house->selection = nullptr;
}

TEST_F(HouseEditorHitTest, NothingUnderTheCursorIsNoHit)
{
    // Both outputs are filled beforehand to show how they differ on a miss: the names are cleared
    // to 0, the point is left alone.
    CHouseEditor::PickNames names = names4(7, 7, 7, 7);
    CVector3 point(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(editor->hitTest(5, 5, names, &point, 0x74), -1);
    EXPECT_EQ(names, names4(0, 0, 0, 0));
    EXPECT_EQ(point.x, 1.0f) << "the point is written only on a hit";
}

TEST_F(HouseEditorHitTest, APressSelectsTheWallOrTheDoorAndEmptyGroundClearsIt)
{
    const QPoint onWall = view.toWidget(200.0, 150.0, 415.0);
    EXPECT_TRUE(editor->press(onWall.x(), onWall.y()));
    EXPECT_EQ(house->selection, front);
    ASSERT_EQ(view.wallPanels.size(), 1u);
    EXPECT_EQ(view.wallPanels[0].kind, 13);
    // The pick box around the wall: bottom ring at 0, top ring just above the wall.
    EXPECT_EQ(editor->pickBox().corners[0][1], 0.0);
    EXPECT_EQ(editor->pickBox().corners[4][1], front->getHeight() + 1.0);
    // The order of the corners within a ring is not relied on: the smallest and largest z are the
    // wall's two faces, 400 - 15 and 400 + 15.
    double nearZ = 1e9, farZ = -1e9;
    for (int i = 0; i < 4; ++i) {
        nearZ = std::min(nearZ, editor->pickBox().corners[i][2]);
        farZ = std::max(farZ, editor->pickBox().corners[i][2]);
    }
    EXPECT_EQ(nearZ, 385.0);
    EXPECT_EQ(farZ, 415.0);
    EXPECT_FALSE(editor->release(onWall.x(), onWall.y()));
    EXPECT_TRUE(view.openingPanels.empty());

    const QPoint onDoor = view.toWidget(450.0, 100.0, 417.0);
    EXPECT_TRUE(editor->press(onDoor.x(), onDoor.y()));
    EXPECT_EQ(house->selection, frontDoor);
    EXPECT_EQ(view.wallPanels.size(), 1u) << "no wall panel for a door";
    double centre[3];
    editor->pickBox().getPosition(centre);
    // x = 600 - 150 and z = 400: the box is centred on the door's place in the wall's line, not on
    // the point of the press, which was at z = 417.
    EXPECT_EQ(centre[0], 450.0);
    EXPECT_EQ(centre[2], 400.0);
    editor->release(onDoor.x(), onDoor.y());
    ASSERT_EQ(view.openingPanels.size(), 1u);
    EXPECT_EQ(view.openingPanels[0].kind, 14);

    EXPECT_FALSE(editor->press(5, 5));
    EXPECT_EQ(house->selection, nullptr);
}

// ---- Room floors from above ----

class HouseEditorPlanHitTest : public HouseEditorFixture
{
protected:
    // The view spans x = -100 to 700, 800 cm over 800 pixels, so one pixel is one centimetre and
    // the rows cover z = -100 to 500.
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        box(0, 0, 600, 400);
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 1);
        ASSERT_EQ(house->roomFloors.size(), 1);
        view.lookDownOn(-100.0, 700.0, -100.0);
        drawFrame();
    }
};

TEST_F(HouseEditorPlanHitTest, ARoomFloorGivesTheFloorsNames)
{
    const QPoint inside = view.toWidget(300.0, 1.0, 200.0);
    CHouseEditor::PickNames names;
    CVector3 point;
    ASSERT_EQ(editor->hitTest(inside.x(), inside.y(), names, &point, CHouseEditor::PickRooms), 4);
    EXPECT_EQ(names, names4(11115, 20, 0, 1000));
    EXPECT_NEAR(point.x, 300.0f, 2.0f);
    EXPECT_NEAR(point.z, 200.0f, 2.0f);
    EXPECT_NEAR(point.y, 1.0f, 1.0f);

    // The floor pick mode decides what the same pixel yields: mode 2 gives 19 with the floor's
    // index, mode 1 a miss, and mode 0 gives 19 with 999 in the index's place.
    editor->setFloorPickMode(2);
    ASSERT_EQ(editor->hitTest(inside.x(), inside.y(), names, nullptr, CHouseEditor::PickFloors), 3);
    EXPECT_EQ(names, names4(11115, 19, 0, 0));
    // Mode 1 draws only floors that carry a material: this one has none.
    editor->setFloorPickMode(1);
    EXPECT_EQ(editor->hitTest(inside.x(), inside.y(), names, nullptr, CHouseEditor::PickFloors), -1);
    editor->setFloorPickMode(0);
    ASSERT_EQ(editor->hitTest(inside.x(), inside.y(), names, nullptr, CHouseEditor::PickFloors), 3);
    EXPECT_EQ(names, names4(11115, 19, 999, 0));

    CVector3 ground;
    EXPECT_EQ(editor->pointUnderCursor(inside, &ground), 2);
}

TEST_F(HouseEditorPlanHitTest, WithTheBrushArmedAPressSelectsTheRoomFloorWithoutABox)
{
    house->brushTextureId = 5;
    // A marker that no corner of a box around this house would have; finding it again after the
    // press shows that the pick box was not refitted.
    editor->pickBox().corners[0][0] = -777.0;
    const QPoint inside = view.toWidget(300.0, 1.0, 200.0);
    EXPECT_TRUE(editor->press(inside.x(), inside.y()));
    EXPECT_EQ(house->selection, house->rooms[0]->floor);
    EXPECT_EQ(editor->pickBox().corners[0][0], -777.0);
    EXPECT_TRUE(view.wallPanels.empty());

    // Delete with the room floor selected deletes nothing.
    const QVector<CWall*> walls = house->walls;
    EXPECT_TRUE(editor->deleteSelection());
    EXPECT_EQ(house->walls, walls);
    EXPECT_EQ(house->rooms.size(), 1);
    EXPECT_EQ(house->roomFloors.size(), 1);
    house->brushTextureId = 0;
    house->selection = nullptr;
}

// ---- A large house ----

class HouseEditorLargeHouse : public HouseEditorFixture
{
};

TEST_F(HouseEditorLargeHouse, ThreeHundredWallsAndAHundredRoomsStillHitInTheOrbitView)
{
    // A 10 x 10 grid of 300 cm rooms (220 walls) and a row of 80 short walls behind it.
    int nearest = -1;
    // Eleven lines of ten walls each way make 2 * 11 * 10 = 220. The size before the append is the
    // index the next wall gets, so nearest becomes 10 * 10 + 0 = 100, the first wall of the line z
    // = 3000.
    for (int row = 0; row <= 10; ++row)
        for (int col = 0; col < 10; ++col) {
            if (row == 10 && col == 0)
                nearest = house->walls.size();
            wall(col * 300, row * 300, (col + 1) * 300, row * 300);
        }
    for (int col = 0; col <= 10; ++col)
        for (int row = 0; row < 10; ++row)
            wall(col * 300, row * 300, col * 300, (row + 1) * 300);
    // Free-standing, so they close no room. They run from z = -60 to -3220, 10 cm thick with 30 cm
    // between them, and all lie across x = 150, where the ray passes.
    for (int i = 0; i < 80; ++i)
        wall(100, -60 - 40 * i, 200, -60 - 40 * i, 5);
    ASSERT_EQ(house->walls.size(), 300);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 100);

    // Low, along the first column of rooms: the ray crosses every wall and room face of it.
    view.lookFrom(VECTOR3D(150.0f, 120.0f, 4500.0f), VECTOR3D(150.0f, 120.0f, 0.0f));
    drawFrame();
    const QPoint at = view.toWidget(150.0, 120.0, 3015.0);
    CHouseEditor::PickNames names;
    CVector3 point;
    // A GL selection record is a name count, two depths and the names, so one with three names
    // takes 6 entries and 100 entries hold 16 of them. Eleven grid walls and 80 short ones stand
    // across the ray, far more than that.
    const int count = editor->hitTest(at.x(), at.y(), names, &point, 0x16);
    EXPECT_FALSE(editor->lastPickOverflowed());
    // More records than a selection buffer of 100 names holds.
    EXPECT_GT(editor->lastPickRecords(), 100 / 6);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(names, names4(11115, 13, nearest, 0));
    EXPECT_NEAR(point.z, 3015.0f, 3.0f);
}

// ---- Delete ----

class HouseEditorDelete : public HouseEditorFixture
{
};

TEST_F(HouseEditorDelete, DeletingTheLastWallEmptiesWallsFloorsCeilingsAndTheSurfaceBill)
{
    box(0, 0, 600, 400);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 1);
    ASSERT_EQ(house->roomFloors.size(), 1);
    ASSERT_EQ(house->roomCeilings.size(), 1);
    // A floor, a ceiling and a wall face each get a product that is also entered in the bill, so
    // every kind of surface has something to take out of it again.
    house->roomFloors[0]->products = {product("tile", 4)};
    house->surfaceBill.add(house->roomFloors[0]->products);
    house->roomCeilings[0]->products = {product("board", 2)};
    house->surfaceBill.add(house->roomCeilings[0]->products);
    house->walls[0]->faceProducts[0] = {product("paint", 3)};
    house->surfaceBill.add(house->walls[0]->faceProducts[0]);

    // Nothing selected: nothing goes, still true.
    EXPECT_TRUE(editor->deleteSelection());
    EXPECT_EQ(house->walls.size(), 4);
    EXPECT_FALSE(editor->hasSelection());

    // Taking the last wall each time leaves walls[0], which carries the paint, to the final round.
    // The first round already opens the box, so the room is gone from then on.
    for (int left = 4; left > 0; --left) {
        house->selection = house->walls.last();
        EXPECT_TRUE(editor->hasSelection());
        EXPECT_TRUE(editor->deleteSelection());
        EXPECT_EQ(house->selection, nullptr);
        EXPECT_EQ(house->walls.size(), left - 1);
        EXPECT_TRUE(house->rooms.isEmpty()) << "an open box has no room";
    }
    EXPECT_TRUE(house->walls.isEmpty());
    EXPECT_TRUE(house->roomFloors.isEmpty());
    EXPECT_TRUE(house->shownFloors.isEmpty());
    EXPECT_TRUE(house->roomCeilings.isEmpty());
    EXPECT_TRUE(house->shownCeilings.isEmpty());
    EXPECT_TRUE(house->surfaceBill.records.isEmpty());
    EXPECT_NE(house->groundFloor, nullptr);
}

TEST_F(HouseEditorDelete, DeletingOneWallOfTwoRoomsFindsTheRoomsAgain)
{
    box(0, 0, 800, 400);
    // Splits the 800 x 400 box at x = 400 into two rooms. The long walls stay in one piece, so
    // taking this one out leaves the 4 walls of the box.
    CWall* middle = wall(400, 0, 400, 400);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 2);
    house->selection = middle;
    EXPECT_TRUE(editor->deleteSelection());
    EXPECT_EQ(house->walls.size(), 4);
    EXPECT_EQ(house->rooms.size(), 1);
    EXPECT_EQ(house->roomFloors.size(), 1);
}

TEST_F(HouseEditorDelete, AfterADeleteTheRoomsAndWallsAreAsARebuildGivesThem)
{
    struct Case
    {
        const char* name;
        bool theDoor;  // the door in the middle wall, else the middle wall itself
        int rooms;
    };
    const Case cases[] = {
        {"the wall between two rooms", false, 1},
        {"the door in that wall", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new session and editor by running the fixture's pair by hand. The first
        // call undoes the set-up gtest made and gtest's tear-down undoes the last one, so the
        // calls stay balanced. Pointers into the old house must not be used past this point.
        TearDown();
        SetUp();
        box(0, 0, 800, 400);
        CWall* middle = wall(400, 0, 400, 400);
        CWallDoor* inMiddle = door(middle, 200, 45);
        ASSERT_NE(inMiddle, nullptr);
        RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
        ASSERT_EQ(house->rooms.size(), 2);

        house->selection = c.theDoor ? static_cast<CHomeObject*>(inMiddle) : middle;
        EXPECT_TRUE(editor->deleteSelection());
        EXPECT_EQ(house->rooms.size(), c.rooms);
        // Finding the rooms and building every mesh once more changes nothing: the delete
        // did both.
        const fixtures::PlanPicture got = fixtures::PlanPicture::of(*house);
        // The picture has to be taken before this call; taken later, it would compare the rebuild
        // with itself.
        RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
        fixtures::expectSamePlan(got, fixtures::PlanPicture::of(*house));
        // In both cases the only door is gone, in the first along with its wall, so no room may
        // still list an opening.
        for (const CRoom* room : house->rooms)
            EXPECT_TRUE(room->openings.isEmpty());
    }
}

// ---- View modes ----

class HouseEditorViewModes : public HouseEditorFixture
{
};

TEST_F(HouseEditorViewModes, TheSlabIsAddedOnceAndRemovedWithoutBeingDeleted)
{
    box(0, 0, 600, 400);
    CFloor* slab = house->groundFloor;
    ASSERT_NE(slab, nullptr);
    view.tracking = true;

    editor->setViewMode(0);
    EXPECT_EQ(countInDrawingList(slab), 0);
    editor->setViewMode(1);
    EXPECT_EQ(editor->viewMode(), 1);
    EXPECT_EQ(house->viewMode, 1);
    EXPECT_FALSE(view.tracking) << "the 3D view turns mouse tracking off";
    EXPECT_EQ(countInDrawingList(slab), 1);
    EXPECT_EQ(g_sceneMan->objectListRef().front(), slab);
    ASSERT_TRUE(slab->model);
    EXPECT_EQ(slab->model->filePath, "CFLOOR");
    ASSERT_EQ(slab->model->objects.size(), 1u);
    const t3DObject& mesh = slab->model->objects[0];
    EXPECT_EQ(mesh.vertexCount, 8);
    EXPECT_EQ(mesh.faceCount, 12);
    // The top ring is the bottom ring raised by 10.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i + 4].x, mesh.vertices[i].x);
        EXPECT_EQ(mesh.vertices[i + 4].y, mesh.vertices[i].y + 10.0f);
    }
    EXPECT_EQ(mesh.faces[3].vertexIndex[0], 4);
    EXPECT_EQ(mesh.faces[3].vertexIndex[2], 7);

    editor->setViewMode(2);
    EXPECT_EQ(editor->viewMode(), 2);
    EXPECT_EQ(countInDrawingList(slab), 1) << "3D to walk-through adds no second slab";

    editor->setViewMode(0);
    EXPECT_EQ(editor->viewMode(), 0);
    EXPECT_EQ(countInDrawingList(slab), 0);
    // Still the house's own, alive (the sanitizer would see a use after free).
    EXPECT_EQ(house->groundFloor, slab);
    slab->fitToWalls();
    // One entry for each of the four switches so far, to 0, 1, 2 and 0.
    EXPECT_EQ(view.drawWallPanels, std::vector<bool>(4, false));

    // A value outside 0..2 changes nothing but the panel.
    editor->setViewMode(7);
    EXPECT_EQ(editor->viewMode(), 0);
}

TEST_F(HouseEditorViewModes, ACameraSwitchReachesTheEditorThroughItsHook)
{
    CameraLinks::get().switchEditorViewMode(2);
    EXPECT_EQ(editor->viewMode(), 2);
    EXPECT_EQ(countInDrawingList(house->groundFloor), 1);
    CameraLinks::get().switchEditorViewMode(0);
    EXPECT_EQ(editor->viewMode(), 0);
}

TEST_F(HouseEditorViewModes, TheEditorIsThePlanUnderlayWhileItLives)
{
    EXPECT_EQ(PlanUnderlay::current(), editor.get());
    EXPECT_EQ(editor->getUnderlayPath(), QStringLiteral(" "));
    editor->setUnderlayPath(QStringLiteral("plan.png"));
    editor->setUnderlayFlag(true);
    editor->setUnderlayScale(1.5);
    EXPECT_EQ(PlanUnderlay::current()->getUnderlayPath(), QStringLiteral("plan.png"));
    EXPECT_TRUE(PlanUnderlay::current()->underlayFlag());
    EXPECT_EQ(PlanUnderlay::current()->underlayScale(), 1.5);
    {
        // A second editor takes the role over while it lives. Leaving the block destroys it, and
        // the role has to go back to the first editor instead of staying with a dead object.
        CHouseEditor second;
        EXPECT_EQ(PlanUnderlay::current(), &second);
    }
    EXPECT_EQ(PlanUnderlay::current(), editor.get());
}

// ---- The wall label ----

class HouseEditorLabel : public HouseEditorFixture
{
};

TEST_F(HouseEditorLabel, AThreeMetreWallIsLabelledInMillimetresOnA512By32Picture)
{
    CWall* w = wall(0, 0, 300, 0, 15);
    // Plan units are centimetres: 300 is 3000 mm long, and a half thickness of 15 makes the wall
    // 300 mm thick. The text opens with the Chinese for the length of an inner wall.
    const QString text = CHouseEditor::wallLabelText(w);
    EXPECT_TRUE(text.contains(QStringLiteral(" 3000 mm"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 300 mm"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("内墙长")));

    const QImage picture = CHouseEditor::wallLabelPicture(w, 16384);
    picture.save(QStringLiteral(TESSALY_BUILD_DIR "/test-images/house-editor-label-300.png"));
    EXPECT_EQ(picture.height(), 32);
    // 512 wide, or as wide as the text when that is wider.
    EXPECT_GE(picture.width(), 512);
    int red = 0, background = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                ++red;
            else if (qRed(p) == 250 && qGreen(p) == 250 && qBlue(p) == 250)
                ++background;
        }
    EXPECT_GT(red, 200) << "the text is painted in red";
    EXPECT_GT(background, picture.width() * 4) << "on the light background";
}

TEST_F(HouseEditorLabel, AFiveHundredMetreWallsLabelStaysWithinTheMaximumTextureSize)
{
    CWall* w = wall(0, 0, 50000, 0);
    // 500 m of wall would need a wider picture than the limit passed in, so the width ends exactly
    // at that limit.
    EXPECT_EQ(CHouseEditor::wallLabelPicture(w, 1024).width(), 1024);

    view.lookDownOn(-100.0, 50100.0, -2000.0);
    view.loadMatrices();
    editor->drawWallLabel(w);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_NE(editor->labelTexture(), 0u);
    EXPECT_LE(editor->labelTextureWidth(), maxSize);
    EXPECT_GT(editor->labelTextureWidth(), 0);
    // GL itself is asked for the width it holds, so the editor's own figure is checked against
    // what was really uploaded.
    glBindTexture(GL_TEXTURE_2D, editor->labelTexture());
    GLint uploaded = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploaded);
    EXPECT_EQ(uploaded, editor->labelTextureWidth());
    EXPECT_TRUE(drainErrors().empty());

    // The same wall again keeps its texture; another length makes a new one.
    const GLuint first = editor->labelTexture();
    editor->drawWallLabel(w);
    EXPECT_EQ(editor->labelTexture(), first);
    CWall* shorter = wall(0, 500, 300, 500);
    editor->drawWallLabel(shorter);
    EXPECT_GE(editor->labelTextureWidth(), 512);
    EXPECT_LT(editor->labelTextureWidth(), 4096);
}

// The plan shows 2000 cm of height times its zoom, from 0.01 (closest) to 5 (smallest
// picture); a wall 2.49 m long and 30 cm thick is a few pixels thick there. Its label must
// still be text a person reads: glyphs at least 11 pixels high, not squeezed along the wall.
TEST_F(HouseEditorLabel, TheSelectedWallsLabelReadsAtTheDefaultAndTheSmallestZoom)
{
    CWall* w = wall(0, 0, 249, 0, 15);
    const struct
    {
        const char* what;
        double zoom;
    } cases[] = {{"default", 1.0}, {"smallest", 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At zoom 1 the 600 rows show 2000 cm, 0.3 pixels per cm, so the wall is about 75 pixels
        // long and 9 thick. At zoom 5 that shrinks to about 15 by 2, and a label of 150 by 11 has
        // to be larger than the wall it names. The width follows the frame's aspect, which keeps
        // the scale equal both ways.
        const double height = 2000.0 * c.zoom;
        const double width = height * kWidth / kHeight;
        view.lookDownOn(124.5 - width / 2, 124.5 + width / 2, -height / 2);
        drawFrame();
        view.loadMatrices();
        editor->drawWallLabel(w);
        saveImage(QStringLiteral("house-editor-label-zoom-%1").arg(QLatin1String(c.what)));
        EXPECT_TRUE(drainErrors().empty());

        // The text's rows and columns: its red pixels.
        const QImage frame = image();
        // The bounds start inside out, so the first red pixel sets all four. With none, bottom
        // stays at -1 and the assertion below stops the test.
        int top = frame.height(), bottom = -1, left = frame.width(), right = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                if (qRed(p) > 180 && qGreen(p) < 120 && qBlue(p) < 120) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(bottom, 0) << "no label text on the screen";
        EXPECT_GE(bottom - top + 1, 11) << "text rows " << top << ".." << bottom;
        EXPECT_GE(right - left + 1, 150) << "text columns " << left << ".." << right;
        // Centred on the wall.
        const QPoint centre = view.toWidget(124.5, 0, 0);
        EXPECT_NEAR((top + bottom) / 2.0, centre.y(), 4.0);
        EXPECT_NEAR((left + right) / 2.0, centre.x(), 6.0);
    }
}

// Two walls are each given in both directions. Reversing the ends reverses the wall's direction,
// but the quad must still start at the smaller x, or the text would run from right to left.
TEST(HouseEditorLabelQuad, TheLabelRunsFromTheSmallerToTheLargerPlanX)
{
    struct Case {
        CPlanPoint from, to;
    };
    const Case cases[] = {{{0, 0}, {300, 0}}, {{300, 0}, {0, 0}}, {{0, 0}, {300, 200}}, {{300, 200}, {0, 0}}};
    for (const Case& c : cases) {
        CWall w;
        const CPlanPoint ends[2] = {c.from, c.to};
        w.setEndPoints(ends, 2);
        CPlanPoint corners[4];
        w.getCorners(corners);
        double dir[2];
        w.getDirection(dir);
        QPoint q[4];
        CHouseEditor::wallLabelQuad(q, corners, dir, 30);
        // Texture s = 0 on q[0] and q[3], s = 1 on q[1] and q[2].
        EXPECT_LT(q[0].x(), q[1].x()) << c.from.x << "," << c.from.y;
        EXPECT_LT(q[3].x(), q[2].x()) << c.from.x << "," << c.from.y;
        // The rectangle spans the full thickness: q[0] to q[3] is 30 long.
        EXPECT_NEAR(std::hypot(q[0].x() - q[3].x(), q[0].y() - q[3].y()), 30.0, 1.5);
        // QPoint holds whole numbers, so the corners of the slanting walls lose their fractions.
        // Each coordinate difference can be off by up to 1, the length by up to about 1.4.
        EXPECT_NEAR(std::hypot(q[1].x() - q[2].x(), q[1].y() - q[2].y()), 30.0, 1.5);
    }
}

// ---- The overlay ----

TEST_F(HouseEditorPlanHitTest, ThePlanOverlayOutlinesTheSelectedWallWithItsLabelAndTheDoorsInGreen)
{
    // walls[0] lies on z = 0 from x = 0 to 600. The door goes into walls[2] after the set-up's
    // frame, so the frame is drawn again below, and the pick box is fitted directly because no
    // press does it here.
    CWall* top = house->walls[0];
    CWallDoor* d = door(house->walls[2], 300, 45);
    ASSERT_NE(d, nullptr);
    house->selection = top;
    editor->fitPickBox(top);
    editor->setViewMode(0);
    drawFrame();
    view.loadMatrices();
    // Whatever draws next (the sky, the mini-map) finds the current colour it left.
    const GLfloat before[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    glColor4fv(before);
    editor->drawOverlay(nullptr);
    GLfloat after[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, after);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << "the overlay changed the current colour's channel " << i;
    saveImage(QStringLiteral("house-editor-plan-overlay"));
    EXPECT_TRUE(drainErrors().empty());

    const QImage frame = image();
    // The right and bottom of a QRect belong to it, so both loops include them. The bounds are
    // clamped because a widened rectangle may reach past the frame's edge.
    const auto countPixels = [&frame](QRect r, auto test) {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(frame.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(frame.width() - 1, r.right()); ++x)
                n += test(frame.pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    const auto isGreen = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
    const auto isLabelBackground = [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; };
    const QPoint a = view.toWidget(0, 0, -20), b = view.toWidget(600, 0, 20);
    const QRect topWall(QPoint(a.x(), a.y()), QPoint(b.x(), b.y()));
    EXPECT_GT(countPixels(topWall.adjusted(-3, -3, 3, 3), isRed), 100) << "red outline";
    EXPECT_GT(countPixels(topWall, isLabelBackground), 200) << "label over the wall";
    // The door sits 300 along its wall, at x = 300, and its half width of 45 gives 255 to 345.
    const QPoint d0 = view.toWidget(255, 0, 380), d1 = view.toWidget(345, 0, 420);
    EXPECT_GT(countPixels(QRect(d0, d1).adjusted(-2, -2, 2, 2), isGreen), 40) << "door outline";
    // The walls not selected carry no red.
    const QPoint c = view.toWidget(-20, 0, 100), e = view.toWidget(20, 0, 300);
    // This is the left wall, on x = 0; z = 100 to 300 keeps clear of the corner it shares with the
    // selected wall.
    EXPECT_EQ(countPixels(QRect(c, e), isRed), 0);
    house->selection = nullptr;
}
