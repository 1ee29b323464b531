/*
 * Checks the state a house holds for itself: its starting values, the numbering of walls, what its
 * destruction leaves behind, its ground texture, its views and the document lock. The texture
 * tests write a small picture to a temporary folder and make a local CTextureMan, which keeps the
 * textures that the surfaces ask for. The house comes from the fixture and outlives that manager,
 * so a test has to release the ground texture before it ends.
 */
#include "WallFixtures.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/Carpet.h"
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Room.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <utility>

using fixtures::HouseTest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class HouseRecordTest : public HouseTest
{
};

TEST_F(HouseRecordTest, NewHouseIsEmptyWithAGroundSlab)
{
    EXPECT_TRUE(house->walls.isEmpty());
    EXPECT_TRUE(house->rooms.isEmpty());
    EXPECT_TRUE(house->roomFloors.isEmpty());
    EXPECT_TRUE(house->roomCeilings.isEmpty());
    EXPECT_TRUE(house->shownFloors.isEmpty());
    EXPECT_TRUE(house->shownCeilings.isEmpty());
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_TRUE(house->furnitureOutside.isEmpty());
    EXPECT_TRUE(house->openingsOutside.isEmpty());
    EXPECT_TRUE(house->views.isEmpty());
    EXPECT_TRUE(house->surfaceBill.records.isEmpty());
    EXPECT_TRUE(house->modelBill.records.isEmpty());
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_EQ(house->wallIdCounter, 0);
    EXPECT_EQ(house->patternCounter, 0);
    EXPECT_EQ(house->viewMode, 0);
    EXPECT_EQ(house->brushTextureId, 0u);
    EXPECT_EQ(house->brushAngle, 0.0);
    EXPECT_EQ(house->workTexture, nullptr);
    EXPECT_TRUE(house->workTexturePath.isEmpty());
    EXPECT_TRUE(house->filePath.isEmpty());
    EXPECT_EQ(house->ownerWidget, nullptr);
    EXPECT_EQ(house->patternTexture, nullptr);
    EXPECT_EQ(house->viewCentreX, 0.0);
    EXPECT_EQ(house->viewCentreY, 0.0);
    EXPECT_EQ(house->spareMaterials[0].diffuse[0], 1.0f);

    // The slab is the one element a new house already has, so it is checked apart from the empty
    // lists.
    ASSERT_NE(house->groundFloor, nullptr);
    EXPECT_EQ(house->groundFloor->getCategory(), 11115);
    EXPECT_EQ(house->groundFloor->getKind(), 19);
}

TEST_F(HouseRecordTest, WallsTakeTheHouseNumbers)
{
    house->walls.append(new CWall());
    house->walls.append(new CWall());
    // The test sets no id itself: the walls get 0 and 1 in the order they are made, and the
    // counter is left at 2, the next free number.
    EXPECT_EQ(house->walls[0]->id, 0);
    EXPECT_EQ(house->walls[1]->id, 1);
    EXPECT_EQ(house->wallIdCounter, 2);
}

TEST_F(HouseRecordTest, DestroyingTheHouseTakesItsElementsOutOfTheDrawingList)
{
    auto* wall = new CWall();
    const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(400, 0)};
    wall->setEndPoints(ends, 2);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    house->walls.append(wall);
    CSceneMan::instance()->addObject(wall);
    CSceneMan::instance()->addObject(door);
    CSceneMan::instance()->addObject(house->groundFloor);
    CRoom* room = fixtures::addRectRoom(*house, 0, 15, 400, 300);
    CSceneMan::instance()->addObject(room);
    // Attaching and selecting the door adds more references to it, so destruction has to cope with
    // an element that is held in several places.
    house->attachOpening(door);
    house->selection = door;

    // The fixture's pointer is cleared first so that it does not go on pointing at the destroyed
    // house; resetting the session is what destroys it.
    house = nullptr;
    session.reset();
    EXPECT_TRUE(CSceneMan::instance()->objects().empty());
}

// Every surface that takes a texture for a product tiles it for that product; without one
// it has the default tiles.
TEST_F(HouseRecordTest, TheProductAppliedDecidesTextureTiles)
{
    CTextureMan manager;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("wallpaper.png");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(path));

    // Wallpaper 530 wide: 53 x 53 tiles.
    MaterialInfo wallpaper;
    wallpaper.categoryname = QString::fromUtf8("墙纸");
    wallpaper.width = 530;
    // The length must not affect the result: both sides of the tile come from the width, 530 / 10
    // = 53.
    wallpaper.length = 10000;

    // Each surface is made afresh for each product; the registry keeps its textures.
    using Tiles = std::pair<int, int>;
    // A missing texture gives (-1, -1), which shows up as a failed comparison instead of a null
    // access.
    const auto tilesOf = [](const CTexture* t) { return t ? Tiles(t->tileWidth(), t->tileHeight()) : Tiles(-1, -1); };
    // Each function applies the texture and reads the tiles before returning, because most of
    // these surfaces are locals that end with the call. The ground is the exception and belongs to
    // the house.
    struct Surface
    {
        const char* name;
        std::function<Tiles(const MaterialInfo*)> apply;
    } surfaces[] = {
        {"ground", [&](const MaterialInfo* p) { house->setGroundTexture(path, p); return tilesOf(house->workTexture); }},
        {"floor", [&](const MaterialInfo* p) { CFloor s; s.setTexture(path, p); return tilesOf(s.texture()); }},
        {"ceiling", [&](const MaterialInfo* p) { CCeiling s; s.setTexture(path, p); return tilesOf(s.texture()); }},
        {"room", [&](const MaterialInfo* p) { CRoom s; s.setTexturePath(path, p); return tilesOf(s.getTexture()); }},
        {"carpet", [&](const MaterialInfo* p) { CCarpet s; s.setTexture(path, p); return tilesOf(s.texture()); }},
    };
    for (const Surface& s : surfaces) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.apply(&wallpaper), Tiles(53, 53));
        // The same picture is used again straight after the wallpaper, so tiles carried over from
        // the earlier texture of that path would show here.
        EXPECT_EQ(s.apply(nullptr), Tiles(50, 50));
    }
    // Done while the local manager still exists.
    house->releaseGroundTexture();
}

TEST_F(HouseRecordTest, WorkingTexture)
{
    CTextureMan manager;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("floor.png");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path));

    house->setGroundTexture(path);
    EXPECT_EQ(house->workTexturePath, path);
    CTexture* first = house->workTexture;
    ASSERT_NE(first, nullptr);
    // Every request makes a texture of its own.
    house->setGroundTexture(path);
    EXPECT_NE(house->workTexture, first);
    // The replaced texture is not released: the manager still holds it beside the new one.
    EXPECT_EQ(manager.textureCount(), 2);

    house->releaseGroundTexture();
    EXPECT_TRUE(house->workTexturePath.isEmpty());
    EXPECT_EQ(house->workTexture, nullptr);
    // Release drops only the current texture, so the count goes from 2 to 1 and the first one
    // stays.
    EXPECT_EQ(manager.textureCount(), 1);
    // A second release finds no texture and must do nothing.
    house->releaseGroundTexture();

    // Without a path no texture is made.
    house->setGroundTexture(QString());
    EXPECT_EQ(house->workTexture, nullptr);
}

TEST_F(HouseRecordTest, ViewsWithoutWidgets)
{
    // With no registered view nothing happens.
    house->updateViewsExcept(nullptr);
    // Removing a view that was never registered is harmless.
    house->removeView(nullptr);
    EXPECT_TRUE(house->views.isEmpty());
}

TEST_F(HouseRecordTest, DocumentLockIsRecursive)
{
    std::recursive_mutex& lock = CHouse::documentMutex();
    std::lock_guard<std::recursive_mutex> outer(lock);
    // The guard already holds the lock on this thread, so a second lock succeeds only because the
    // mutex is recursive. The unlock() below balances this one, and the guard gives back its own.
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

} // namespace
