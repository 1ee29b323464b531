#pragma once

#include <QString>

class CWall;

// One wall face's stored material. The wall reader sends an array of two (face 1 first, as a
// written file holds them) to the material receiver (the 3D view), which applies them on the
// GUI thread and releases the records and the array (WallEvent::release).
//
// The tile size is the one stored in the file; the receiver keeps it for a face of one
// product, so a design saved and opened again has the tile sizes it was saved with.
class WallEvent
{
public:
    double texHeight = 0.0;
    double texWidth = 0.0;
    // Radians.
    double angle = 0.0;
    // Tile-laying pattern type.
    int type = 0;
    // 1 or 2: the face the record is for (other values: no face).
    int face = 0;
    // The face's product list, each file path followed by ",".
    QString matPath;
    // Where the face's texture starts along the wall (the run's offset), centimetres.
    double texOffset = 0.0;
    // With hasFacePath, the face's own picture list, when its product list is a band line
    // (empty: the face had no picture of its own); without, the picture is the product list.
    bool hasFacePath = false;
    QString facePath;
    // A skirting or cornice band of the face; an empty path is no band.
    struct Band
    {
        QString path;
        int height = 0;
        double texWidth = 10000.0;
        double texHeight = 10000.0;
    };
    Band skirting;
    Band cornice;
    // The wall the record belongs to; it is in CHouse::walls when the event is sent.
    CWall* wall = nullptr;

    // Deletes both records of an array the wall reader sent, and the array.
    static void release(WallEvent** pair);
};

using WallEventPtr = WallEvent*;
