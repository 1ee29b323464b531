#pragma once

#include <QString>

// One room's stored floor material, sent by the house-file reader to the material receiver
// (the 3D view), which applies it on the GUI thread and deletes the event.
//
// The tile size is the one stored in the file; the receiver keeps it for a surface of one
// product, so a design saved and opened again has the tile sizes it was saved with.
class RoomEvent
{
public:
    // Index in CHouse::rooms of the room whose floor is meant.
    int roomIndex = 0;
    // The room edge, for the room wall-material event (not set by floor events).
    int wallIndex = 0;
    // Tile-laying pattern type.
    int type = 0;
    double texWidth = 0.0;
    double texHeight = 0.0;
    // Radians.
    double angle = 0.0;
    // The floor's product list, each file path followed by ",".
    QString matPath;
};
