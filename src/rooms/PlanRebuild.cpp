/*
 * Brings the meshes and rooms of g_house up to date after an edit. Each operation takes the
 * document lock before it tests g_house and holds it until it returns, so the house tested is the
 * house worked on, also across the nested call to detectRooms.
 */
#include "rooms/PlanRebuild.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"
#include "rooms/RoomDetection.h"

namespace PlanRebuild {

namespace {

void buildWallMeshes(CHouse& house)
{
    for (CWall* wall : house.walls)
        if (wall)
            wall->buildMesh();
}

void buildRoomMeshes(CHouse& house)
{
    for (CRoom* room : house.rooms)
        if (room)
            room->buildMesh();
}

} // namespace

void afterWallFacesChanged()
{
    DocumentLock lock;
    if (g_house)
        buildWallMeshes(*g_house);
}

void afterRoomOutlinesChanged()
{
    DocumentLock lock;
    if (g_house)
        buildRoomMeshes(*g_house);
}

void afterOpeningChanged()
{
    DocumentLock lock;
    if (!g_house)
        return;
    buildWallMeshes(*g_house);
    buildRoomMeshes(*g_house);
}

void afterWallPlanChanged()
{
    DocumentLock lock;
    if (!g_house)
        return;
    // Detection can replace entries in the house's room list, so it comes before the loop over the
    // rooms; run afterwards, it would leave new rooms out of that loop.
    RoomDetection::detectRooms();
    buildWallMeshes(*g_house);
    buildRoomMeshes(*g_house);
}

void afterWallChangedInPlace(CWall& wall)
{
    DocumentLock lock;
    if (!g_house)
        return;
    if (g_house->walls.contains(&wall))
        wall.buildMesh();
    RoomDetection::detectRooms();
}

void afterEveryWallChangedInPlace()
{
    DocumentLock lock;
    if (!g_house)
        return;
    buildWallMeshes(*g_house);
    RoomDetection::detectRooms();
}

} // namespace PlanRebuild
