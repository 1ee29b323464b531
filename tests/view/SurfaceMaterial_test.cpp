// The texture panel's commands on a real house: two rooms side by side with tiled floors and
// a papered wall, in a document session.
#include "ViewHouseFixture.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "view/SurfaceMaterial.h"
#include "rooms/RoomDetection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Runs the panel's remove, turn and copy commands against surfaces named by kind, index and side,
// and checks the scene, the bill and the brush afterwards. The fixture gives two floors and both
// sides of one wall their own product, material name and bill entry, so a command that reaches the
// wrong surface shows. Products are built in memory here and their paths need not exist. A last
// test, which needs no house, checks how many pieces of each product a pattern tile takes.
MaterialInfo product(const QString& id, int spliceType = 0, int count = 10)
{
    MaterialInfo m;
    m.id = id;
    m.name = QStringLiteral("样品") + id;
    m.filePath = QStringLiteral("./model/%1/%1.jpg").arg(id);
    m.spliceType = spliceType;
    m.count = count;
    m.area = 1000.0;
    return m;
}

// Looks for the object by address only.
bool inDrawingList(const CObject* obj)
{
    const std::list<CObject*>& list = g_sceneMan->objectListRef();
    return std::find(list.begin(), list.end(), obj) != list.end();
}

bool billHolds(const CHouse* house, const QString& id)
{
    for (const MaterialInfo& m : house->surfaceBill.items())
        if (m.id == id)
            return true;
    return false;
}

// After SetUp the bill holds four products: 100 and 101 for the floors, 200 and 201 for the two
// sides of the first wall. The tests count on these ids and on that total.
class SurfaceMaterialTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        // Two rooms, 400 x 400 each, sharing the wall at x = 400.
        placeWall({0, 0}, {800, 0});
        placeWall({800, 0}, {800, 400});
        placeWall({800, 400}, {0, 400});
        placeWall({0, 400}, {0, 0});
        placeWall({400, 0}, {400, 400});
        // Held from here to the end of SetUp, so it covers room detection and the dressing of
        // floors and wall.
        DocumentLock lock;
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 2);
        for (int i = 0; i < 2; ++i) {
            CRoom* room = house->rooms[i];
            room->floorMaterial.setName(i == 0 ? "tileA" : "tileB");
            room->floorMaterial.hasTexture = true;
            room->floorTexWidth = 60;
            room->floorTexHeight = 60;
            room->applyFloorMaterial();
            room->floor->products = {product(QStringLiteral("10%1").arg(i), 1)};
            house->surfaceBill.add(room->floor->products);
        }
        // The tests index this list with 0 and 1, so both floors must be shown before any of them
        // starts.
        ASSERT_EQ(house->shownFloors.size(), 2);
        wall = house->walls[0];
        for (int slot = 0; slot < 2; ++slot) {
            wall->faceMaterial[slot].setName(slot == 0 ? "paper1" : "paper2");
            wall->faceMaterial[slot].hasTexture = true;
            wall->faceProducts[slot] = {product(QStringLiteral("20%1").arg(slot), 0)};
            // The sizes differ by slot, 50 x 70 and 51 x 71, so that a mix-up of the two sides is
            // seen when they are copied.
            wall->texWidth[slot] = 50.0 + slot;
            wall->texHeight[slot] = 70.0 + slot;
            house->surfaceBill.add(wall->faceProducts[slot]);
        }
    }

    // Belongs to the house. The test that deletes the wall sets this back to null.
    CWall* wall = nullptr;
};

} // namespace

TEST_F(SurfaceMaterialTest, DeleteOnAFloorTakesItOutOfTheSceneAndTheHouse)
{
    CFloor* first = house->shownFloors[0];
    CFloor* second = house->shownFloors[1];
    // Copied now, because the removal empties the product list it comes from.
    const QString id = first->products.first().id;
    ASSERT_TRUE(inDrawingList(first));
    ASSERT_TRUE(billHolds(house, id));

    // The index counts in shownFloors, which shrinks with this call; that is why both floor
    // pointers were taken beforehand.
    EXPECT_TRUE(SurfaceMaterial::remove(SurfaceTarget::named(SurfaceTarget::RoomFloor, 0, 0)));
    EXPECT_FALSE(inDrawingList(first));
    EXPECT_FALSE(house->shownFloors.contains(first));
    EXPECT_FALSE(first->materialApplied);
    EXPECT_TRUE(first->products.isEmpty());
    EXPECT_FALSE(billHolds(house, id));
    // Its room still owns it; the other floor is untouched.
    EXPECT_TRUE(house->roomFloors.contains(first));
    EXPECT_TRUE(inDrawingList(second));
    EXPECT_EQ(house->shownFloors, QList<CFloor*>{second});
    EXPECT_TRUE(billHolds(house, second->products.first().id));
}

TEST_F(SurfaceMaterialTest, DeleteOnAWallSideLeavesItUntexturedAndTheOtherSideAlone)
{
    // Targets name the sides 1 and 2, while the wall's arrays use slots 0 and 1.
    struct Case
    {
        int side;
        int slot;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.side);
        const QString id = wall->faceProducts[c.slot].first().id;
        // Given a turn first, so that the zero expected below proves a reset.
        wall->textureAngle[c.slot] = M_PI / 2;
        EXPECT_TRUE(SurfaceMaterial::remove(SurfaceTarget::named(SurfaceTarget::WallSide, 0, c.side)));
        EXPECT_TRUE(wall->faceProducts[c.slot].isEmpty());
        EXPECT_EQ(wall->faceMaterial[c.slot].name, "defmat");
        EXPECT_FALSE(wall->faceMaterial[c.slot].hasTexture);
        EXPECT_EQ(wall->textureAngle[c.slot], 0.0);
        EXPECT_FALSE(billHolds(house, id));
    }
    // The first delete left side 2 as it was until its own turn came.
    EXPECT_TRUE(house->surfaceBill.items().size() == 2);
}

TEST_F(SurfaceMaterialTest, AStaleTargetChangesNothing)
{
    // Each target is made, then the list it points into changes before it is used.
    struct Case
    {
        const char* name;
        SurfaceTarget target;
        std::function<void()> change;
    };
    // All targets are made while both floors and the wall are still there.
    const SurfaceTarget firstFloor = SurfaceTarget::named(SurfaceTarget::RoomFloor, 0, 0);
    const SurfaceTarget secondFloor = SurfaceTarget::named(SurfaceTarget::RoomFloor, 1, 0);
    const SurfaceTarget firstWall = SurfaceTarget::named(SurfaceTarget::WallSide, 0, 1);
    CWall* removedWall = wall;
    // The cases share one house and run in order, so each change stays for the next. In the floor
    // case one floor remains and index 1 is out of range. The wall case is harder: other walls
    // remain, so index 0 can still be valid, and the target has to notice that it no longer means
    // the same wall.
    std::vector<Case> cases = {
        {"outside the floors", SurfaceTarget::named(SurfaceTarget::RoomFloor, 2, 0), [] {}},
        {"a negative index", SurfaceTarget::named(SurfaceTarget::WallSide, -1, 1), [] {}},
        // Deleting the first floor moves the second one to index 0 and leaves index 1 empty.
        {"the floor list shrank", secondFloor, [&] { SurfaceMaterial::remove(firstFloor); }},
        {"the wall was deleted", firstWall, [&, removedWall] {
             house->removeWall(removedWall);
             wall = nullptr;
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Taken after the change and before the commands, so only what the commands do is
        // compared.
        const QList<CFloor*> shown = house->shownFloors;
        const qsizetype billSize = house->surfaceBill.items().size();
        std::vector<double> angles;
        for (CFloor* f : shown)
            angles.push_back(f->tileAngle());
        EXPECT_FALSE(SurfaceMaterial::remove(c.target));
        EXPECT_FALSE(SurfaceMaterial::turn(c.target));
        EXPECT_FALSE(SurfaceMaterial::copyIntoBrush(c.target));
        EXPECT_EQ(house->shownFloors, shown);
        EXPECT_EQ(house->surfaceBill.items().size(), billSize);
        EXPECT_EQ(house->brushTextureId, 0u);
        EXPECT_TRUE(house->brushItems.isEmpty());
        for (size_t i = 0; i < angles.size(); ++i)
            EXPECT_EQ(shown[qsizetype(i)]->tileAngle(), angles[i]);
    }
}

TEST_F(SurfaceMaterialTest, EightTurnsMakeAFullTurn)
{
    struct Case
    {
        const char* name;
        SurfaceTarget target;
        // Asks for the angle anew at each check, since floors and wall sides keep theirs in
        // different places.
        std::function<double()> angle;
    };
    CFloor* floor = house->shownFloors[1];
    const std::vector<Case> cases = {
        {"floor", SurfaceTarget::named(SurfaceTarget::RoomFloor, 1, 0), [floor] { return floor->tileAngle(); }},
        {"wall side 1", SurfaceTarget::named(SurfaceTarget::WallSide, 0, 1), [this] { return wall->textureAngle[0]; }},
        {"wall side 2", SurfaceTarget::named(SurfaceTarget::WallSide, 0, 2), [this] { return wall->textureAngle[1]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.angle(), 0.0);
        for (int turn = 1; turn <= 8; ++turn) {
            ASSERT_TRUE(SurfaceMaterial::turn(c.target));
            // Each turn adds an eighth of a circle: 0.785 after the first, 5.498 after the
            // seventh. The eighth must come back to 0, not stand at 6.283.
            const double expected = turn == 8 ? 0.0 : turn * M_PI / 4;
            EXPECT_NEAR(c.angle(), expected, 1e-5) << "after turn " << turn;
        }
        // Exact, unlike the check in the loop: a small remainder left after each full circle would
        // add up as the user keeps turning.
        EXPECT_EQ(c.angle(), 0.0);
    }
    // One side turning leaves the other, and the other floor, where they were.
    EXPECT_EQ(house->shownFloors[0]->tileAngle(), 0.0);
}

TEST_F(SurfaceMaterialTest, CopyArmsTheBrushWithTheSurface)
{
    CFloor* floor = house->shownFloors[0];
    floor->textureIds = CTextureIdTable(1);
    // Plain numbers, with no texture made for them; the test only follows which id reaches the
    // brush.
    floor->textureIds[0] = 31;
    floor->rotateTiles45();
    wall->textureIds = CTextureIdTable(2);
    wall->textureIds[0] = 41;
    wall->textureIds[1] = 42;
    // Side 2 is turned and side 1 is not, so each must hand over its own angle. Both turns come
    // before the table below, which reads the angles when it is built.
    wall->turnSide2Texture();
    struct Case
    {
        const char* name;
        SurfaceTarget target;
        unsigned id;
        double width, height, angle;
        QString product;
    };
    const std::vector<Case> cases = {
        {"floor", SurfaceTarget::named(SurfaceTarget::RoomFloor, 0, 0), 31, 60, 60, floor->tileAngle(), "100"},
        {"wall side 1", SurfaceTarget::named(SurfaceTarget::WallSide, 0, 1), 41, 50, 70, 0.0, "200"},
        {"wall side 2", SurfaceTarget::named(SurfaceTarget::WallSide, 0, 2), 42, 51, 71, wall->textureAngle[1], "201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the id alone disarms the brush, as the next line confirms. The rest of the
        // brush keeps the values of the case before.
        house->brushTextureId = 0;
        ASSERT_FALSE(MaterialBrush::isArmed());
        ASSERT_TRUE(SurfaceMaterial::copyIntoBrush(c.target));
        EXPECT_TRUE(MaterialBrush::isArmed());
        EXPECT_EQ(house->brushTextureId, c.id);
        EXPECT_EQ(house->brushTileWidth, c.width);
        EXPECT_EQ(house->brushTileHeight, c.height);
        EXPECT_EQ(house->brushAngle, c.angle);
        // Still one after the second and third copy, although nothing empties the list in between:
        // a copy replaces the items and does not add to them.
        ASSERT_EQ(house->brushItems.size(), 1);
        EXPECT_EQ(house->brushItems.first().id, c.product);
    }
    MaterialBrush::disarm();
    EXPECT_FALSE(MaterialBrush::isArmed());
    // The textures stay with their surfaces (the tables are shared, not moved).
    EXPECT_EQ(floor->textureIds.at(0), 31u);
}

TEST(MaterialBrushTest, PiecesPerTileFollowThePatternKind)
{
    struct Case
    {
        std::vector<int> kinds;
        std::vector<int> counts;
    };
    // Kind 1 gives 5 to the product at the head of the list and 4 to the others; the remaining
    // kinds listed give the same count at any position. In the last row the first product of kind
    // 1 stands at position 1 and gets 4, so the 5 belongs to the head of the list and not to the
    // first of its kind.
    const Case cases[] = {
        {{1, 1, 1}, {5, 4, 4}},
        {{-1}, {1}},
        {{0, 0}, {1, 1}},
        {{2, 2, 2}, {3, 3, 3}},
        {{3}, {1}},
        {{7, 7}, {1, 1}},
        {{8}, {3}},
        {{11, 11, 11}, {3, 3, 3}},
        {{21, 21}, {2, 2}},
        // Kinds without a rule keep what they had (10 here).
        {{4, 13, 99}, {10, 10, 10}},
        // Position in the list counts for kind 1 only.
        {{2, 1, 1}, {3, 4, 4}},
    };
    for (const Case& c : cases) {
        QList<MaterialInfo> products;
        // All share one id and start at 10, so a changed count can only come from kind and
        // position.
        for (int kind : c.kinds)
            products.append(product(QStringLiteral("1"), kind, 10));
        MaterialBrush::setLayingCounts(products);
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(products[qsizetype(i)].count, c.counts[i]) << "kind " << c.kinds[i] << " at " << i;
    }
}
