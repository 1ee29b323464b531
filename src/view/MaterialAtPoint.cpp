#include "view/MaterialAtPoint.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "document/SurfaceLaying.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"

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
    CHouseEditor* editor = g_houseEditor;
    if (!products || !editor || !g_house)
        return SurfaceMaterials::Outcome::NoSurface;
    CHouseEditor::PickNames names{};
    CVector3 hit(0.f, 0.f, 0.f);
    // Doors and windows take part: they fill their wall's hole, and a pick without them would
    // look through a door to whatever lies behind it (another room's floor).
    const int count = editor->hitTest(point.x(), point.y(), names, &hit,
                                      CHouseEditor::PickRooms | CHouseEditor::PickWalls |
                                          CHouseEditor::PickDoors | CHouseEditor::PickWindows);
    const bool opening = count >= 1 && (names[1] == KindDoor || names[1] == KindWindow);

    SurfaceLaying::Target target;
    SurfaceMaterials::Result result;
    // What to tell the user, shown once the document is free again.
    QString message;
    {
        DocumentLock lock;
        if (count >= 1 && names[1] == kRoomName && names[3] == kFloorName) {
            target.kind = SurfaceLaying::Target::Floor;
            target.room = names[2];
        } else if (count >= 1 && names[1] == kRoomName) {
            target.kind = SurfaceLaying::Target::RoomSide;
            target.room = names[2];
            target.edge = names[3];
        } else if (count >= 1 && names[1] == kWallName) {
            target.kind = SurfaceLaying::Target::WallSide;
            target.wall = names[2];
        }
        if (const CWall* wall = SurfaceLaying::wallOf(target))
            target.face = editor->getWallFaceRegion(wall, hit, nullptr);

        // A wall's top or end (all the plan view shows of a wall) has no side to cover.
        const bool wallTopOrEnd = SurfaceLaying::wallOf(target) && target.face != 1 && target.face != 2;
        result = SurfaceLaying::lay(target, *products, texture);
        // With the brush armed a press that lays nothing is not a mistake: the brush waits.
        const bool told = g_house->brushTextureId == 0;
        if (result.outcome == SurfaceMaterials::Outcome::Refused)
            message = result.message;
        else if (opening && told)
            message = QObject::tr("门窗上不能铺设材质：请把材质拖到地面或墙面上。");
        else if (target.kind == SurfaceLaying::Target::Nothing && told)
            message = QObject::tr("选择区域不是房间地板或者墙壁");
        else if (wallTopOrEnd && result.outcome == SurfaceMaterials::Outcome::NoSurface && told)
            message = QObject::tr("墙体的顶面和端面不能铺设材质：请在三维视图中把材质拖到墙面上。");
    }
    if (!message.isEmpty())
        m_view.showErrorInfo(message);
    return result.outcome;
}
