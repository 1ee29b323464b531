// Surface products laid in a room without any widget, from each road that lays them: a
// catalogue drop, the material brush, a house file. Whichever road laid them, the surface
// lists them, the surface bill counts exactly what the surfaces list, and a refusal leaves
// everything as it was.
#include "document/SurfaceLaying.h"

#include "Scene/DrawnWalls.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "records/ProductCategories.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using SurfaceLaying::Target;

// Builds a product record 600 long, 100 wide and 80 high, in millimetres. The count and pattern
// are left unset here, so a test that depends on them sets them itself. The picture path is
// derived from the id alone, and the category is the only other thing that varies.
MaterialInfo product(const QString& id, const QString& category)
{
    MaterialInfo m;
    m.id = id;
    m.name = id;
    m.categoryname = category;
    m.filePath = QStringLiteral("model/") + id + QLatin1Char('/') + id + QStringLiteral(".jpg");
    m.length = 600;
    m.width = 100;
    m.height = 80;
    return m;
}

// What the house's surfaces list of a product, counted over every wall side and shown floor.
int listedCount(const CHouse& house, const QString& id)
{
    // Sums the pieces, not the list entries, so one entry with a count of 12 weighs as much as
    // twelve entries of one piece. Rooms that are null or have no floor add nothing.
    int count = 0;
    for (const CWall* wall : house.walls)
        for (const QList<MaterialInfo>& side : wall->faceProducts)
            for (const MaterialInfo& m : side)
                if (m.id == id)
                    count += m.count;
    for (const CRoom* room : house.rooms)
        if (room && room->floor)
            for (const MaterialInfo& m : room->floor->products)
                if (m.id == id)
                    count += m.count;
    return count;
}

// Adds up the counts of every bill row with this id, so the comparison with listedCount holds
// whether the bill keeps a product in one row or in several.
int billedCount(const CHouse& house, const QString& id)
{
    int count = 0;
    for (const MaterialInfo& m : house.surfaceBill.items())
        if (m.id == id)
            count += m.count;
    return count;
}

} // namespace

// Runs one table of cases through three roads. Drops and the brush go through SurfaceLaying::lay,
// while a house file uses the two layStored functions. The checks after that are shared, so the
// roads are held to the same rule: the billed count equals the listed count.
TEST(SurfaceLaying, EachRoadListsWhatItLaysAndBooksExactlyThat)
{
    enum class Road { Drop, Brush, HouseFile };
    struct Case
    {
        const char* what;
        Road road;
        Target::Kind surface;
        QString category;
        bool laid;
    };
    // The last column is the expected outcome. The three refusals pair a category with a surface
    // that does not take it, and one of them comes from the brush so that its armed state can be
    // checked after a refusal.
    const Case cases[] = {
        {"tiles dropped on the floor", Road::Drop, Target::Floor, ProductCategories::tiles(), true},
        {"floor boards dropped on the floor", Road::Drop, Target::Floor, ProductCategories::floorBoards(), true},
        {"wallpaper dropped on a wall side", Road::Drop, Target::WallSide, ProductCategories::wallpaper(), true},
        {"wallpaper dropped on the room's side", Road::Drop, Target::RoomSide, ProductCategories::wallpaper(), true},
        {"skirting dropped on a wall side", Road::Drop, Target::WallSide, ProductCategories::skirting(), true},
        {"wallpaper dropped on the floor is refused", Road::Drop, Target::Floor, ProductCategories::wallpaper(), false},
        {"floor boards dropped on a wall are refused", Road::Drop, Target::WallSide, ProductCategories::floorBoards(), false},
        {"the brush lays wallpaper on a wall side", Road::Brush, Target::WallSide, ProductCategories::wallpaper(), true},
        {"the brush lays tiles on the floor", Road::Brush, Target::Floor, ProductCategories::tiles(), true},
        {"the brush's boards are refused on a wall", Road::Brush, Target::WallSide, ProductCategories::woodBoards(), false},
        {"a house file's wallpaper on a wall side", Road::HouseFile, Target::WallSide, ProductCategories::wallpaper(), true},
        {"a house file's tiles on the floor", Road::HouseFile, Target::Floor, ProductCategories::tiles(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case starts it with an empty bill and an unarmed brush, so
        // nothing laid in one case is counted in the next.
        DocumentSession session;
        CHouse& house = session.house();
        // A room of 400 x 300 inside four drawn walls.
        CWall* front = fixtures::drawWall(house, {0, 0}, {400, 0});
        ASSERT_NE(fixtures::drawWall(house, {400, 0}, {400, 300}), nullptr);
        ASSERT_NE(fixtures::drawWall(house, {400, 300}, {0, 300}), nullptr);
        ASSERT_NE(fixtures::drawWall(house, {0, 300}, {0, 0}), nullptr);
        ASSERT_NE(front, nullptr);
        // The four walls run end to end and return to the origin, and that closed outline is what
        // gives the single room whose index the target uses.
        ASSERT_EQ(house.rooms.size(), 1);
        ASSERT_NE(house.rooms[0]->floor, nullptr);
        // The wall's side 1 is tiled in 60 cm squares already (a skirting line is counted by them).
        front->texWidth[0] = 60.0;
        // Sides are numbered from 1 in a target but stored from 0, so face 1 below is index 0 here
        // and in faceProducts and tileCount. Both sizes are set before the mesh is built from
        // them.
        front->texHeight[0] = 60.0;
        front->buildMesh(0, 0.0, 0.0);

        Target target;
        target.kind = c.surface;
        // Room, edge, wall and face are filled in for every case, so one target serves whichever
        // kind the case names. Wall 0 is the front wall, which was drawn first.
        target.room = 0;
        target.edge = 0;
        target.wall = 0;
        target.face = 1;
        const SurfaceTexture texture{7, 60.0, 60.0, product(QStringLiteral("3000001"), c.category).filePath};
        const MaterialInfo laidProduct = product(QStringLiteral("3000001"), c.category);
        // A drop and a brush stroke make the same call to lay below. What differs is this armed
        // state, which carries the same texture id as the texture passed in.
        if (c.road == Road::Brush) {
            house.brushTextureId = texture.id;
            house.brushAngle = 0.5;
        }

        bool laid = false;
        if (c.road == Road::HouseFile) {
            // The reader has set the surface's picture and tile size before: 60 cm tiles.
            QList<MaterialInfo> list{laidProduct};
            list.first().count = 1;
            if (c.surface == Target::Floor) {
                house.rooms[0]->floorTexWidth = 60.0;
                house.rooms[0]->floorTexHeight = 60.0;
                // The tile size has to be in place before the floor material is applied, and the
                // stored list is laid last, because its count is compared with the floor's tile
                // count further down.
                house.rooms[0]->applyFloorMaterial();
                SurfaceLaying::layStoredOnFloor(*house.rooms[0]->floor, list);
                // No result is taken from the floor call, so the counts checked below are what
                // show that the product was really laid.
                laid = true;
            } else {
                laid = SurfaceLaying::layStoredOnWall(*front, target.face, list);
            }
        } else {
            QList<MaterialInfo> list = SurfaceLaying::dropped(laidProduct);
            const SurfaceMaterials::Result result = SurfaceLaying::lay(target, list, texture);
            laid = result.outcome == SurfaceMaterials::Outcome::Applied;
            EXPECT_EQ(result.message.isEmpty(), c.laid) << result.message.toStdString();
            // Anything laid disarms the brush; a refusal keeps it.
            EXPECT_EQ(house.brushTextureId == 0, c.laid || c.road != Road::Brush);
        }

        DocumentLock lock;
        EXPECT_EQ(laid, c.laid);
        const int listed = listedCount(house, laidProduct.id);
        EXPECT_EQ(billedCount(house, laidProduct.id), listed);
        if (!c.laid) {
            EXPECT_EQ(listed, 0);
            // Stronger than the count check above: a refusal may not leave a row for any product,
            // not even one with a count of zero.
            EXPECT_TRUE(house.surfaceBill.items().isEmpty());
            continue;
        }
        // Without this, a road that laid nothing and booked nothing would pass the equality above
        // as 0 == 0.
        EXPECT_GT(listed, 0);
        if (c.surface == Target::RoomSide)
            continue;  // the sides along the room's edge, whichever walls they are
        const QList<MaterialInfo>& surfaceList = c.surface == Target::Floor ? house.rooms[0]->floor->products
                                                                            : front->faceProducts[0];
        ASSERT_EQ(surfaceList.size(), 1);
        EXPECT_EQ(surfaceList.first().id, laidProduct.id);
        EXPECT_GT(surfaceList.first().area, 0.0);
        if (c.category == ProductCategories::floorBoards()) {
            // Boards on a floor are counted from their own size: 100 mm x 600 mm.
            EXPECT_EQ(surfaceList.first().count, int(surfaceList.first().area / (100 * 60.0 / 10.0)));
        } else if (c.surface == Target::Floor) {
            EXPECT_EQ(surfaceList.first().count, house.rooms[0]->floor->tileCount);
        } else {
            // This branch also covers skirting, which is why the wall was given its 60 cm tiles
            // before anything was laid on it.
            EXPECT_EQ(surfaceList.first().count, front->tileCount[0]);
        }
    }
}

TEST(SurfaceLaying, ADroppedProductIsOnePieceATileAndFloorBoardsTwoLaidAsBoards)
{
    struct Case
    {
        QString category;
        int count;
        int pattern;
    };
    // Floor boards are the one category here expected to start with two pieces and pattern -1. The
    // others start with one piece and pattern 0.
    const Case cases[] = {{ProductCategories::floorBoards(), 2, -1},
                          {ProductCategories::tiles(), 1, 0},
                          {ProductCategories::wallpaper(), 1, 0},
                          {ProductCategories::cornice(), 1, 0}};
    for (const Case& c : cases) {
        MaterialInfo p = product(QStringLiteral("3000002"), c.category);
        // Neither 7 nor 5 is an expected result in the table, so a count or pattern merely copied
        // from the product would fail the checks.
        p.count = 7;
        p.spliceType = 5;
        const QList<MaterialInfo> list = SurfaceLaying::dropped(p);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first().count, c.count) << c.category.toStdString();
        EXPECT_EQ(list.first().spliceType, c.pattern) << c.category.toStdString();
        EXPECT_EQ(list.first().id, p.id);
    }
}

// Covers targets that lead to no wall side. The outcome differs between them, but the bill and
// both sides of the wall must stay empty in every case.
TEST(SurfaceLaying, AHitThatNamesNoSideLaysNothingAndKeepsTheBrush)
{
    DocumentSession session;
    CHouse& house = session.house();
    ASSERT_NE(fixtures::drawWall(house, {0, 0}, {400, 0}), nullptr);
    house.brushTextureId = 7;
    const SurfaceTexture texture{7, 60.0, 60.0, QStringLiteral("model/3000001/3000001.jpg")};
    struct Case
    {
        const char* what;
        Target target;
        SurfaceMaterials::Outcome outcome;
        bool brushKept;
    };
    Target top;
    top.kind = Target::WallSide;
    top.wall = 0;
    top.face = 3;
    // Copied from the wall top so that it stays a wall side target. Face 1 is a real side, which
    // leaves the index 5, in a house with one wall, as the only thing that cannot be found.
    Target gone = top;
    gone.wall = 5;
    gone.face = 1;
    const Case cases[] = {
        {"nothing under the point", Target{}, SurfaceMaterials::Outcome::NoSurface, true},
        {"the wall's top", top, SurfaceMaterials::Outcome::NoSurface, true},
        {"a wall that is no more", gone, SurfaceMaterials::Outcome::Applied, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Armed again for each case, because a case that ends as Applied clears the id and would
        // otherwise decide the next case's brush check.
        house.brushTextureId = 7;
        QList<MaterialInfo> list{product(QStringLiteral("3000001"), ProductCategories::wallpaper())};
        EXPECT_EQ(SurfaceLaying::lay(c.target, list, texture).outcome, c.outcome);
        EXPECT_EQ(house.brushTextureId != 0, c.brushKept);
        EXPECT_TRUE(house.surfaceBill.items().isEmpty());
        EXPECT_TRUE(house.walls[0]->faceProducts[0].isEmpty());
        EXPECT_TRUE(house.walls[0]->faceProducts[1].isEmpty());
    }
}
