/*
 * Finds the surface a hit names and lays products on it, or restores the products a house file
 * stored for it. For a hit, lay sends a floor straight to SurfaceMaterials, and widens a wall side
 * to a run of walls before doing the same; its outcome then decides whether the brush is disarmed.
 * The stored paths work on one given wall or floor, compute the quantities, and then copy the list
 * to the surface and the bill. The public functions that touch g_house take the document lock
 * themselves.
 */
#include "document/SurfaceLaying.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "records/ProductCategories.h"
#include "walledit/WallChains.h"

#include <QDebug>

namespace SurfaceLaying {

namespace {

// The piece counts in list order. computeQuantities works on the product records themselves, so it
// gets the counts as a separate list made before the call.
QList<int> piecesOf(const QList<MaterialInfo>& products)
{
    QList<int> pieces;
    for (const MaterialInfo& m : products)
        pieces.append(m.count);
    return pieces;
}

} // namespace

CWall* wallOf(const Target& target)
{
    DocumentLock lock;
    if (!g_house)
        return nullptr;
    const CHouse& house = *g_house;
    if (target.kind == Target::RoomSide) {
        // Indexes from an earlier hit may no longer fit the house, so both room and edge are
        // checked against the current lists.
        if (target.room < 0 || target.room >= house.rooms.size() || !house.rooms[target.room])
            return nullptr;
        const CRoom& room = *house.rooms[target.room];
        if (target.edge < 0 || target.edge >= room.relatedWalls.size())
            return nullptr;
        return room.relatedWalls[target.edge];
    }
    if (target.kind == Target::WallSide && target.wall >= 0 && target.wall < house.walls.size())
        return house.walls[target.wall];
    return nullptr;
}

SurfaceMaterials::Result lay(const Target& target, QList<MaterialInfo>& products, const SurfaceTexture& texture)
{
    SurfaceMaterials::Result result;
    DocumentLock lock;
    if (!g_house || target.kind == Target::Nothing)
        return result;
    CHouse& house = *g_house;
    if (target.kind == Target::Floor) {
        result = SurfaceMaterials::applyToFloor(house, target.room, products, texture, house.brushAngle);
        if (result.outcome == SurfaceMaterials::Outcome::Applied)
            qInfo("laid %s on the floor of room %d", qUtf8Printable(texture.path), target.room);
    } else {
        CWall* wall = wallOf(target);
        QVector<CWall*> walls;
        QVector<int> sides;
        // For any other face both lists stay empty, which the branch below uses to tell a wall's
        // top or end from a hit without a wall.
        if (wall && (target.face == 1 || target.face == 2)) {
            if (target.kind == Target::RoomSide)
                WallChains::collectRoomSideWalls(walls, sides, target.room, target.edge);
            else
                WallChains::collectCollinearWalls(walls, sides, target.wall, target.face);
        }
        if (!walls.isEmpty()) {
            result = SurfaceMaterials::applyToWallRun(house, walls, sides, products, texture, house.brushAngle);
            if (result.outcome == SurfaceMaterials::Outcome::Applied)
                qInfo("laid %s on %d wall sides", qUtf8Printable(texture.path), int(walls.size()));
        } else if (wall) {
            // A wall's top or end: no side to lay on, and the brush stays armed.
            return result;
        } else {
            result.outcome = SurfaceMaterials::Outcome::Applied;  // a hit that names nothing
        }
    }
    // A refusal keeps the brush texture and angle, so the user can try another surface with them.
    if (result.outcome == SurfaceMaterials::Outcome::Refused)
        return result;
    // Anything hit disarms the brush.
    house.brushTextureId = 0;
    house.brushAngle = 0.0;
    return result;
}

QList<MaterialInfo> dropped(MaterialInfo product)
{
    const bool boards = product.categoryname == ProductCategories::floorBoards();
    product.count = boards ? 2 : 1;
    product.spliceType = boards ? -1 : 0;
    return {product};
}

bool layStoredOnWall(CWall& wall, int face, QList<MaterialInfo> products)
{
    DocumentLock lock;
    if (!g_house)
        return false;
    CHouse& house = *g_house;
    // Rebuilt before the area and tile counts are read below, and also when the face is no side.
    wall.buildMesh();
    const bool onSide = face == 1 || face == 2;
    if (onSide) {
        // Faces count from 1 and the wall's arrays from 0: face 2 uses tileCount[1],
        // faceProducts[1] and spliceType[1].
        const int f = face == 1 ? 0 : 1;
        SurfaceMaterials::computeQuantities(products, piecesOf(products), wall.area, wall.tileCount[f], false,
                                            house.spliceShape);
        wall.faceProducts[f] = products;
        if (products.size() > 1)
            wall.spliceType[f] = house.spliceShape.type();
    }
    house.surfaceBill.add(products);
    return onSide;
}

void layStoredOnFloor(CFloor& floor, QList<MaterialInfo> products)
{
    DocumentLock lock;
    if (!g_house)
        return;
    CHouse& house = *g_house;
    SurfaceMaterials::computeQuantities(products, piecesOf(products), floor.area, floor.tileCount, true,
                                        house.spliceShape);
    if (products.size() > 1)
        floor.spliceType = house.spliceShape.type();
    // Booked after computeQuantities, so the bill and the floor hold the same computed quantities.
    house.surfaceBill.add(products);
    floor.products = products;
}

} // namespace SurfaceLaying
