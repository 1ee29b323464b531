/*
 * Checks laying materials on walls and floors, from the figures of one product to the state of a
 * house and its bill. The first tests call the calculations alone: areas and piece counts, pieces
 * per tile, and the material made from a path. The fixture tests draw walls, apply products and
 * compare places that have to agree: the wall or floor itself, the products kept with a wall and
 * the house's surface bill. A refused request must leave the recorded products alone.
 */
#include "DrawnWalls.h"
#include "WallFixtures.h"

#include "Scene/Floor.h"
#include "Scene/SurfaceMaterials.h"
#include "Scene/Utils.h"

#include <algorithm>
#include <vector>

using fixtures::drawWall;
using fixtures::HouseTest;

namespace {

MaterialInfo product(const QString& id, const char* category, int piecesPerTile)
{
    MaterialInfo m;
    m.id = id;
    m.name = id;
    m.categoryname = QString::fromUtf8(category);
    m.filePath = "model/" + id + "/" + id + ".jpg";
    m.count = piecesPerTile;
    return m;
}

// Null means that the product isn't billed, which is how the tests see that an entry was taken
// out.
const MaterialInfo* billed(const CHouse& house, const QString& id)
{
    for (const MaterialInfo& m : house.surfaceBill.items())
        if (m.id == id)
            return &m;
    return nullptr;
}

class SurfaceMaterialsTest : public HouseTest
{
protected:
    // A closed box of drawn walls; its room detected.
    void box(int x0, int y0, int x1, int y1)
    {
        ASSERT_NE(drawWall(*house, {x0, y0}, {x1, y0}), nullptr);
        ASSERT_NE(drawWall(*house, {x1, y0}, {x1, y1}), nullptr);
        ASSERT_NE(drawWall(*house, {x1, y1}, {x0, y1}), nullptr);
        ASSERT_NE(drawWall(*house, {x0, y1}, {x0, y0}), nullptr);
    }

    int roomIndexAt(int x, int y)
    {
        // Rooms without a floor are passed over and the first match wins, so with nested rooms the
        // point has to lie where a single region holds it.
        for (int i = 0; i < house->rooms.size(); ++i)
            if (house->rooms[i]->floor && house->rooms[i]->innerRegion.ptInRegion(x, y))
                return i;
        return -1;
    }

    SurfaceTexture texture{7, 60.0, 60.0, "model/1000001/1000001.jpg"};
};

}  // namespace

TEST(SurfaceQuantities, PatternSharesBoardsAndPiecesPerTile)
{
    SpliceShape kind1;
    kind1.setShape(1);
    SpliceShape kind4;  // no shares: entry 0 stays 0
    kind4.setShape(4);

    struct Row
    {
        const char* name;
        QList<MaterialInfo> products;
        double area;
        int tiles;
        bool onFloor;
        const SpliceShape* pattern;
        std::vector<double> areas;
        std::vector<int> counts;
    };
    // Boards on a floor are counted from their width and length: 4 here, and not 3 tiles * 2
    // pieces = 6, which is the figure on a wall. A width of 0 can't be divided by, and the count
    // is then 0.
    MaterialInfo boards = product("2000001", "地板", 2);
    boards.width = 100;
    boards.length = 200;
    MaterialInfo flatBoards = boards;
    flatBoards.width = 0;
    // Kind 1 splits the area by its shares 5, 4, 1: 100000 * 4 / 5 = 80000 and 100000 / 5 = 20000,
    // while each product counts 40 tiles * 5 pieces = 200. A single product takes the whole area
    // even with this pattern. For kind 4 the whole, entry 0, is 0, so several products get area 0.
    const std::vector<Row> rows = {
        {"two tiles of kind 1", {product("1", "墙地砖", 5), product("2", "墙地砖", 5)},
         100000, 40, true, &kind1, {80000, 20000}, {200, 200}},
        {"boards counted from their size", {boards}, 900, 3, true, &kind1, {900}, {4}},
        {"boards of no size", {flatBoards}, 900, 3, true, &kind1, {900}, {0}},
        {"boards on a wall count per tile", {boards}, 900, 3, false, &kind1, {900}, {6}},
        {"one wallpaper", {product("3", "墙纸", 1)}, 1200, 12, false, &kind1, {1200}, {12}},
        {"several products, kind without shares", {product("1", "墙地砖", 0), product("2", "墙地砖", 0)},
         5000, 10, true, &kind4, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<MaterialInfo> list = row.products;
        // The result overwrites count, which holds the pieces per tile until then, so those
        // figures are passed in a list of their own.
        QList<int> pieces;
        for (const MaterialInfo& m : list)
            pieces.append(m.count);
        SurfaceMaterials::computeQuantities(list, pieces, row.area, row.tiles, row.onFloor, *row.pattern);
        ASSERT_EQ(list.size(), static_cast<int>(row.areas.size()));
        for (int i = 0; i < list.size(); ++i) {
            EXPECT_DOUBLE_EQ(list[i].area, row.areas[static_cast<size_t>(i)]) << "product " << i;
            EXPECT_EQ(list[i].count, row.counts[static_cast<size_t>(i)]) << "product " << i;
        }
    }
}

// Types 0 and -1 give one piece per tile. Types 4 and 99 give 0, with which a count of tiles *
// pieces comes out as 0.
TEST(SurfaceQuantities, PiecesPerTileByPatternType)
{
    const std::vector<std::pair<int, int>> rows = {
        {0, 1}, {-1, 1}, {1, 5}, {2, 3}, {3, 1}, {7, 1}, {8, 3}, {11, 3}, {21, 2}, {4, 0}, {99, 0}};
    for (const auto& [type, pieces] : rows)
        EXPECT_EQ(SurfaceMaterials::piecesPerTile(type), pieces) << "type " << type;
}

TEST(SurfaceQuantities, MaterialIsNamedAfterTheProductsOwnPath)
{
    const MATERIAL3D m = SurfaceMaterials::makeMaterial(QString::fromUtf8("model/地板/1234567.jpg"));
    EXPECT_EQ(m.texture, "model/地板/1234567.jpg");
    EXPECT_TRUE(m.hasTexture);
    EXPECT_EQ(std::string(m.name).rfind("Mtl_", 0), 0u);
    // This character takes three bytes in UTF-8, so 300 of them make 900 bytes and have to be cut.
    // A character cut in half would decode to U+FFFD.
    const MATERIAL3D longName = SurfaceMaterials::makeMaterial(QString(300, QChar(0x5730)));
    const QString kept = QString::fromUtf8(longName.texture);
    EXPECT_FALSE(kept.contains(QChar(0xFFFD)));
    // 85 characters of three bytes fill the 255 bytes kept.
    EXPECT_LE(longName.texture.size(), MATERIAL3D::maxTextBytes);
    EXPECT_EQ(kept, QString(85, QChar(0x5730)));
}

TEST_F(SurfaceMaterialsTest, AWallRunGetsRunningOffsetsAndItsSidesLeaveTheBillWhenRecovered)
{
    // Three collinear walls of 300, 200 and 400 along x, drawn out of order.
    CWall* middle = drawWall(*house, {300, 0}, {500, 0});
    CWall* last = drawWall(*house, {500, 0}, {900, 0});
    CWall* first = drawWall(*house, {0, 0}, {300, 0});
    ASSERT_TRUE(first && middle && last);
    const QVector<CWall*> run{middle, last, first};
    // Side numbers and array slots are swapped: side 1 is kept in slot 0, and side 0, used in the
    // next test, in slot 1.
    const QVector<int> sides{1, 1, 1};

    QList<MaterialInfo> old{product("3000001", "墙纸", 1)};
    auto result = SurfaceMaterials::applyToWallRun(*house, run, sides, old, texture, 0.0);
    ASSERT_EQ(result.outcome, SurfaceMaterials::Outcome::Applied);
    // The run was passed as middle, last, first, yet the offsets follow the position along the
    // line: 0, then the first length, then the first two lengths added. The pattern so continues
    // across the joints.
    EXPECT_DOUBLE_EQ(first->texOffset[0], 0.0);
    EXPECT_DOUBLE_EQ(middle->texOffset[0], first->getLength());
    EXPECT_DOUBLE_EQ(last->texOffset[0], first->getLength() + middle->getLength());
    EXPECT_EQ(first->textureIds.at(0), texture.id);
    EXPECT_TRUE(last->materialApplied);
    const int tiles = first->tileCount[0] + middle->tileCount[0] + last->tileCount[0];
    // With no tiles the comparisons of counts below would hold at 0 and prove nothing.
    ASSERT_GT(tiles, 0);
    ASSERT_NE(billed(*house, "3000001"), nullptr);
    EXPECT_EQ(billed(*house, "3000001")->count, tiles);
    EXPECT_EQ(first->faceProducts[0].first().count, first->tileCount[0]);

    // Covering the same sides again must take the old product off the bill; the tile total stays,
    // as walls and texture size are unchanged.
    QList<MaterialInfo> fresh{product("3000002", "墙纸", 1)};
    SurfaceMaterials::applyToWallRun(*house, run, sides, fresh, texture, 0.0);
    EXPECT_EQ(billed(*house, "3000001"), nullptr);
    ASSERT_NE(billed(*house, "3000002"), nullptr);
    EXPECT_EQ(billed(*house, "3000002")->count, tiles);
}

// Side 0 uses slot 1 of the per-side arrays, and slot 3 of textureIds is its skirting band.
// Texture 9 goes there, while the wall face keeps the wallpaper's texture 7 and its offset. The
// height 80.6 is cut to 80.
TEST_F(SurfaceMaterialsTest, SkirtingGoesToTheBandAndRefusalsChangeNothing)
{
    CWall* wall = drawWall(*house, {0, 0}, {400, 0});
    ASSERT_NE(wall, nullptr);
    QList<MaterialInfo> paper{product("3000001", "墙纸", 1)};
    SurfaceMaterials::applyToWallRun(*house, {wall}, {0}, paper, texture, 0.0);
    const double offsetBefore = wall->texOffset[1];

    MaterialInfo line = product("4000001", "踢脚线", 1);
    line.height = 80.6;
    QList<MaterialInfo> skirting{line};
    SurfaceTexture lineTexture{9, 100.0, 8.0, line.filePath};
    auto result = SurfaceMaterials::applyToWallRun(*house, {wall}, {0}, skirting, lineTexture, 0.0);
    ASSERT_EQ(result.outcome, SurfaceMaterials::Outcome::Applied);
    EXPECT_EQ(wall->skirtingHeight[1], 80);
    EXPECT_EQ(wall->textureIds.at(3), 9u);
    EXPECT_EQ(wall->textureIds.at(1), texture.id);
    EXPECT_DOUBLE_EQ(wall->texOffset[1], offsetBefore);
    EXPECT_EQ(wall->faceProducts[1].first().id, "4000001");

    // Wood boards, tiles and floor boards are refused on a wall, with a message ending in "cannot
    // be laid on walls". The skirting must still head the product list afterwards.
    for (const char* category : {"木板", "墙地砖", "地板"}) {
        QList<MaterialInfo> refused{product("5000001", category, 1)};
        result = SurfaceMaterials::applyToWallRun(*house, {wall}, {0}, refused, texture, 0.0);
        EXPECT_EQ(result.outcome, SurfaceMaterials::Outcome::Refused) << category;
        EXPECT_TRUE(result.message.endsWith(QString::fromUtf8("不能铺设墙壁"))) << category;
    }
    EXPECT_EQ(wall->faceProducts[1].first().id, "4000001");

    // A wall deleted meanwhile is skipped.
    CWall* gone = reinterpret_cast<CWall*>(0x10);
    // The address belongs to no object, so the call has to look the pointer up among the house's
    // walls before reading through it. With no wall left, the outcome is NoSurface.
    result = SurfaceMaterials::applyToWallRun(*house, {gone}, {1}, paper, texture, 0.0);
    EXPECT_EQ(result.outcome, SurfaceMaterials::Outcome::NoSurface);
}

TEST_F(SurfaceMaterialsTest, FloorsTakeTilesRefuseWallpaperAndGuardTheRoomIndex)
{
    QList<MaterialInfo> tiles{product("1000001", "墙地砖", 1)};
    // No rooms: nothing to lay on, nothing touched.
    EXPECT_EQ(SurfaceMaterials::applyToFloor(*house, 0, tiles, texture, 0.0).outcome,
              SurfaceMaterials::Outcome::NoSurface);

    box(0, 0, 600, 400);
    const int room = roomIndexAt(300, 200);
    ASSERT_GE(room, 0);
    EXPECT_EQ(SurfaceMaterials::applyToFloor(*house, room + 5, tiles, texture, 0.0).outcome,
              SurfaceMaterials::Outcome::NoSurface);
    QList<MaterialInfo> paper{product("3000001", "墙纸", 1)};
    auto result = SurfaceMaterials::applyToFloor(*house, room, paper, texture, 0.0);
    EXPECT_EQ(result.outcome, SurfaceMaterials::Outcome::Refused);
    EXPECT_EQ(result.message, QString::fromUtf8("墙纸不能铺设地板"));
    EXPECT_TRUE(house->surfaceBill.items().isEmpty());

    result = SurfaceMaterials::applyToFloor(*house, room, tiles, texture, 0.5);
    ASSERT_EQ(result.outcome, SurfaceMaterials::Outcome::Applied);
    CFloor* floor = house->rooms[room]->floor;
    EXPECT_TRUE(house->shownFloors.contains(floor));
    EXPECT_EQ(floor->textureIds.at(0), texture.id);
    EXPECT_DOUBLE_EQ(floor->tileAngle(), 0.5);
    EXPECT_GT(floor->tileCount, 0);
    // With one piece per tile and a single product, the bill's count equals the floor's tiles and
    // its area the whole floor.
    ASSERT_NE(billed(*house, "1000001"), nullptr);
    EXPECT_EQ(billed(*house, "1000001")->count, floor->tileCount);
    EXPECT_DOUBLE_EQ(billed(*house, "1000001")->area, floor->area);

    // Laying another product replaces the floor's bill entry.
    QList<MaterialInfo> other{product("1000002", "墙地砖", 1)};
    SurfaceMaterials::applyToFloor(*house, room, other, texture, 0.0);
    EXPECT_EQ(billed(*house, "1000001"), nullptr);
    EXPECT_NE(billed(*house, "1000002"), nullptr);
}

// The inner floor has to be laid first, or there would be nothing to take out. Laying the outer
// floor then removes it from shownFloors, the drawing list and the bill.
TEST_F(SurfaceMaterialsTest, LayingTheOuterRoomsFloorTakesOutTheInnerRoomsFloor)
{
    box(0, 0, 1200, 1000);
    box(400, 300, 800, 700);
    // The outer room's region may enclose the inner one's: the inner room is the one that
    // holds its middle but not the outer ring.
    int inner = -1;
    for (int i = 0; i < house->rooms.size(); ++i) {
        const CRgn& region = house->rooms[i]->innerRegion;
        if (house->rooms[i]->floor && region.ptInRegion(600, 500) && !region.ptInRegion(100, 100))
            inner = i;
    }
    const int outer = roomIndexAt(100, 100);
    ASSERT_GE(inner, 0);
    ASSERT_GE(outer, 0);
    ASSERT_NE(inner, outer);
    QList<MaterialInfo> innerTiles{product("1000001", "墙地砖", 1)};
    SurfaceMaterials::applyToFloor(*house, inner, innerTiles, texture, 0.0);
    CFloor* innerFloor = house->rooms[inner]->floor;
    // Without this, the checks for absence below could pass on a floor that was not shown in the
    // first place.
    ASSERT_TRUE(house->shownFloors.contains(innerFloor));

    QList<MaterialInfo> outerTiles{product("1000002", "墙地砖", 1)};
    SurfaceMaterials::applyToFloor(*house, outer, outerTiles, texture, 0.0);
    EXPECT_FALSE(house->shownFloors.contains(innerFloor));
    EXPECT_FALSE(fixtures::inDrawingList(innerFloor));
    EXPECT_EQ(billed(*house, "1000001"), nullptr);
    EXPECT_NE(billed(*house, "1000002"), nullptr);
}
