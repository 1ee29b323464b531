#include "view/MaterialAtPoint.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"

#include <QtDebug>

namespace {

// Pick names of rooms and walls: 11115, then 20 and the room index with 1000 for the floor
// or the edge index for a wall side along it, or 13 and the wall index.
constexpr int kRoomName = 20;
constexpr int kWallName = 13;
constexpr int kFloorName = 1000;

}  // namespace

SurfaceMaterials::Outcome MaterialAtPoint::applyMaterialAt(QList<MaterialInfo>* products, QPoint point,
                                                           const SurfaceTexture& texture)
{
    CHouseEditor* editor = CHouseEditor::instance();
    if (!products || !editor || !g_house)
        return SurfaceMaterials::Outcome::NoSurface;
    CHouseEditor::PickNames names{};
    CVector3 hit(0.f, 0.f, 0.f);
    const int count = editor->hitTest(point.x(), point.y(), names, &hit,
                                      CHouseEditor::PickRooms | CHouseEditor::PickWalls);

    DocumentLock lock;
    CHouse& house = *g_house;
    SurfaceMaterials::Result result;
    if (count >= 1 && names[1] == kRoomName && names[3] == kFloorName) {
        result = SurfaceMaterials::applyToFloor(house, names[2], *products, texture, house.brushAngle);
        if (result.outcome == SurfaceMaterials::Outcome::Applied)
            qInfo("laid %s on the floor of room %d", qUtf8Printable(texture.path), names[2]);
    } else if (count >= 1 && (names[1] == kRoomName || names[1] == kWallName)) {
        QVector<CWall*> walls;
        QVector<int> sides;
        CWall* wall = nullptr;
        int face = -1;
        if (names[1] == kRoomName) {
            const int room = names[2], edge = names[3];
            if (room >= 0 && room < house.rooms.size() && house.rooms[room] && edge >= 0 &&
                edge < house.rooms[room]->relatedWalls.size()) {
                wall = house.rooms[room]->relatedWalls[edge];
                face = wall ? editor->getWallFaceRegion(wall, hit, nullptr) : -1;
                if (wall && (face == 1 || face == 2))
                    Utils::collectRoomSideWalls(walls, sides, room, edge);
            }
        } else if (names[2] >= 0 && names[2] < house.walls.size()) {
            wall = house.walls[names[2]];
            face = wall ? editor->getWallFaceRegion(wall, hit, nullptr) : -1;
            // Only a hit on side 1 or 2 names a side; the top and the ends take nothing.
            if (wall && (face == 1 || face == 2))
                Utils::collectCollinearWalls(walls, sides, names[2], face);
        }
        if (!walls.isEmpty()) {
            result = SurfaceMaterials::applyToWallRun(house, walls, sides, *products, texture,
                                                      house.brushAngle);
            if (result.outcome == SurfaceMaterials::Outcome::Applied)
                qInfo("laid %s on %d wall sides", qUtf8Printable(texture.path), int(walls.size()));
        } else if (wall)
            return SurfaceMaterials::Outcome::NoSurface;
        else
            result.outcome = SurfaceMaterials::Outcome::Applied;  // a hit that names nothing
    } else {
        if (house.brushTextureId == 0)
            m_view.showErrorInfo(QObject::tr("选择区域不是房间地板或者墙壁"));
        return SurfaceMaterials::Outcome::NoSurface;
    }

    if (result.outcome == SurfaceMaterials::Outcome::Refused) {
        m_view.showErrorInfo(result.message);
        return result.outcome;
    }
    // Anything hit disarms the brush.
    house.brushTextureId = 0;
    house.brushAngle = 0.0;
    return result.outcome;
}
