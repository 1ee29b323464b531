#pragma once

// Identity codes of scene objects. Every object carries a pair of them; the program
// recognises objects by the pair (not by their class), and the codes also serve as the
// object's GL selection names.
enum ObjectCategory : int {
    CategoryCarpet = 10,
    CategoryFurniture = 11114,
    CategoryBuildingElement = 11115,
};

// Second identity code. Kind 19 is shared by furniture and floor slabs; the category
// tells them apart. 11126 is tested together with room floors and ceilings but never
// given to an object.
enum ObjectKind : int {
    KindWall = 13,
    KindDoor = 14,
    KindWindow = 15,
    KindFloor = 19,
    KindFurniture = 19,
    KindRoom = 20,
    KindCarpet = 78,
    KindSelectionBox = 100,
    KindCeiling = 105,
    KindRoomFloor = 11125,
    KindRoomSpare = 11126,
    KindRoomCeiling = 11127,
};

// The two codes as they stand in an object.
struct ObjectTypePair {
    int category = 0;
    int kind = 0;
};
