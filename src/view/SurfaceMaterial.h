#pragma once
#include <QList>

class CFloor;
class CObject;
class CWall;
class MaterialInfo;

// The floor or wall side the texture panel was opened for.
//
// Kind 0 is a side of the wall at `index` of CHouse::walls (side 1 or 2); kind 1 the room
// floor at `index` of CHouse::shownFloors (the floors that carry a material and are drawn).
// The object named when the target was set is kept beside the index: a wall or floor
// deleted meanwhile (by Delete, a wall drawn, a material laid elsewhere, a cleared house)
// shifts the lists, and an index that no longer names that object names nothing.
struct SurfaceTarget
{
    enum Kind : int { WallSide = 0, RoomFloor = 1 };

    int kind = WallSide;
    int index = 0;
    int side = 0;
    const CObject* object = nullptr;

    // The target of that kind, index and side, bound to the object the house lists there now
    // (none when the index lies outside the list).
    static SurfaceTarget named(int kind, int index, int side);
    // The wall (floor) the target names while it still lists there; null otherwise.
    CWall* wall() const;
    CFloor* floor() const;
    // Index into a wall's two-element face arrays: 0 for side 1, 1 for side 2.
    int faceSlot() const { return side == 1 ? 0 : 1; }
};

// The texture panel's commands on the house document (g_house), under the document lock.
// Each returns false and changes nothing when the target names no wall or floor any more.
class SurfaceMaterial
{
public:
    // The side or floor loses its material: its products leave the surface bill and the
    // list; a wall side gets the default material ("defmat", untextured) at angle 0 and its
    // mesh is rebuilt; a floor leaves the drawing list and CHouse::shownFloors (its room
    // still owns it) and is no longer marked as laid.
    static bool remove(const SurfaceTarget& target);
    // Arms the material brush with the surface's texture name, tile size, products and angle.
    static bool copyIntoBrush(const SurfaceTarget& target);
    // Turns the surface's texture by a quarter of pi (kept below two pi) and rebuilds its
    // mesh; eight turns are a full turn.
    static bool turn(const SurfaceTarget& target);
    // The first product of the surface, when it has one.
    static bool firstProduct(const SurfaceTarget& target, MaterialInfo& out);
};

// The material brush of the house document: armed by the texture panel's copy, laid by the
// next press that the house editor takes in the view.
class MaterialBrush
{
public:
    static bool isArmed();
    static void disarm();
    // Pieces per tile of each product by its pattern kind before the brush is laid: kinds -1
    // and 0 one piece; kind 1 five for the first product and four for each other; 2 three;
    // 3 and 7 one; 8 and 11 three; 21 two; any other kind keeps its count.
    static void setLayingCounts(QList<MaterialInfo>& products);
};
