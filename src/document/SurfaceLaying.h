#pragma once

#include "Scene/SurfaceMaterials.h"
#include "records/MaterialInfo.h"

#include <QList>

class CFloor;
class CWall;

// Lays surface products (tiles, wallpaper, boards, skirting and cornice lines) on a surface of
// the open design (g_house), whichever road brings them: a catalogue drop, the material brush,
// the tile-laying dialog, a house file. The laying itself and its quantities are
// SurfaceMaterials'; here is what every road shares around it: the document lock, which
// surface a hit names, the brush angle and its disarming, the surface's product list and the
// house's surface bill. No GL and no widget work: the caller brings the texture.
namespace SurfaceLaying {

// A surface as the view's hit test names it.
struct Target
{
    enum Kind { Nothing, Floor, RoomSide, WallSide };
    Kind kind = Nothing;
    // Floor and RoomSide: the room's index in CHouse::rooms.
    int room = -1;
    // RoomSide: the index of the wall along the room's edge (CRoom::relatedWalls).
    int edge = -1;
    // WallSide: the wall's index in CHouse::walls.
    int wall = -1;
    // RoomSide and WallSide: the side hit (1 or 2); anything else (a wall's top or end)
    // names no side.
    int face = 0;
};

// The wall a RoomSide or WallSide target names (null when it names none).
CWall* wallOf(const Target& target);

// Lays the list with the texture on the target at the house's brush angle: a floor; or a wall
// side with the walls that continue it in a straight line (a wall side) or along the room (a
// room side). Anything laid, and a hit that names nothing, disarms the brush; a refusal (the
// message says why), a side that is no side and Nothing leave it armed.
SurfaceMaterials::Result lay(const Target& target, QList<MaterialInfo>& products, const SurfaceTexture& texture);

// The list one catalogue product lays: floor boards ("地板") two pieces a tile, laid as boards
// (pattern -1); anything else one piece.
QList<MaterialInfo> dropped(MaterialInfo product);

// A house file's list for a wall side, its texture already set: the wall is rebuilt, and on
// side 1 or 2 the quantities come from the side's area and tiles and the side lists the
// products (a pattern of several takes the house's pattern kind). The list is booked in the
// surface bill in any case. True when the list was laid on a side.
bool layStoredOnWall(CWall& wall, int face, QList<MaterialInfo> products);

// A house file's list for a floor, its texture already laid (CRoom::applyFloorMaterial): the
// quantities come from the floor's area and tiles, the floor lists the products and they are
// booked in the surface bill.
void layStoredOnFloor(CFloor& floor, QList<MaterialInfo> products);

} // namespace SurfaceLaying
