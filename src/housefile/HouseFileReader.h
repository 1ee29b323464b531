#pragma once

#include "plan/PlanPoint.h"

#include <QString>

#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// The items of a house file read into plain records and checked, before anything of the
// house document changes. A file that does not read (a number that is not a number, more
// than ten openings on a wall, a value out of range: see maxMagnitude and maxDerived) is
// refused as a whole, so a failed load leaves the previous design as it was.
//
// Missing items get defined values:
//   - a missing `x` or `y` of a point keeps the value read before it (0 for the start point);
//   - a missing wall `thickness` is 15, `height` 300; a missing `length`, `normal`,
//     `sideSlope` or `cornerPoint` is computed from the end points (square ends);
//   - a missing `isMainWall` is false; a missing `doorOrWindowInWall` gives [0, length];
//   - a missing text of a door, window or piece of furniture reads as an empty text (0, or
//     an empty model path, which drops the object when its model is loaded);
//   - a missing `WallMaterial` attribute, or a missing ";" part of one, gives face i + 1,
//     type 0, no products, tile size 10000 (not tiled) and angle 0;
//   - a missing `texOffset` part gives offset 0; missing band attributes (`skirtingPath`,
//     `skirtingHeight`, `skirtingTexWidth`, `skirtingTexHeight`, the same for `cornice…`)
//     give no band; a missing `facePath` means the face's picture is its product list
//     (older files have none of these);
//   - a missing `Floor` attribute gives type 0, tile size 0 and angle 0;
//   - a missing `ViewCenter` or attribute of it gives 0.
// Every path read has '\\' turned into '/'.
class HouseFileReader
{
public:
    struct Opening
    {
        bool door = false;
        int line = 0;
        double position = 0.0;
        double halfWidth = 0.0;
        // Window: top and bottom; door: height and bottom.
        double top = 0.0;
        double bottom = 0.0;
        double height = 0.0;
        QString filePath;
    };

    struct WallMaterial
    {
        bool present = false;
        int face[2] = {1, 2};
        int type[2] = {0, 0};
        QString matPath[2];
        double texWidth[2] = {10000.0, 10000.0};
        double texHeight[2] = {10000.0, 10000.0};
        double angle[2] = {0.0, 0.0};
        double texOffset[2] = {0.0, 0.0};
        // The picture list of the face itself when its product list is a band line (the
        // band replaced the face's list, not its picture); unset in older files.
        bool hasFacePath = false;
        QString facePath[2];
        // The skirting and cornice bands: picture path, height and tile size. A face with
        // no band has an empty path.
        struct Band
        {
            QString path[2];
            int height[2] = {0, 0};
            double texWidth[2] = {10000.0, 10000.0};
            double texHeight[2] = {10000.0, 10000.0};
        };
        Band skirting;
        Band cornice;
    };

    struct Wall
    {
        int line = 0;
        CPlanPoint start;
        CPlanPoint end;
        int halfThickness = 15;
        bool hasLength = false;
        double length = 0.0;
        int cornerCount = 0;
        CPlanPoint corners[5];
        bool hasSlope[2] = {false, false};
        double slope[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
        int height = 300;
        bool hasNormal = false;
        double direction[2] = {0.0, 0.0};
        bool mainWall = false;
        // Empty: none stored.
        std::vector<double> bounds;
        WallMaterial material;
        std::vector<Opening> openings;
    };

    struct Furniture
    {
        int line = 0;
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        double angle = 0.0;
        // `width` element (the member CFurniture::depth), `bottom`, `length` (the member
        // CFurniture::width), `height`.
        double depth = 0.0;
        double elevation = 0.0;
        double width = 0.0;
        double height = 0.0;
        QString filePath;
    };

    struct Room
    {
        int line = 0;
        bool hasIds = false;
        QString ids;
        bool hasFloor = false;
        QString matPath;
        int type = 0;
        double texWidth = 0.0;
        double texHeight = 0.0;
        double angle = 0.0;
    };

    struct ViewCentre
    {
        double x = 0.0;
        double y = 0.0;
    };

    // Each reads its kind of element among the root's children. False, with *error
    // describing the first problem (its line), when the file is refused; the output is then
    // unspecified. A house beyond the bounds of housefile/HouseLimits.h is refused first,
    // with the user's message.
    static bool readWalls(const tinyxml2::XMLElement* root, std::vector<Wall>* out, QString* error);
    static bool readFurniture(const tinyxml2::XMLElement* root, std::vector<Furniture>* out,
                              QString* error);
    static bool readRooms(const tinyxml2::XMLElement* root, std::vector<Room>* out, QString* error);
    static bool readViewCentre(const tinyxml2::XMLElement* root, ViewCentre* out, QString* error);
    // All four: the whole file checked.
    static bool checkAll(const tinyxml2::XMLElement* root, QString* error);

    // Most openings a wall may hold.
    static constexpr int maxOpenings = 10;
    // Every number of a house file lies within +-maxMagnitude (100 km in centimetres): the
    // wall ends, thicknesses, heights, pieces, tiles, the view centre. What the program derives
    // from a wall's ends and thickness lies within +-maxDerived: its length (ends within
    // maxMagnitude are at most 2 sqrt 2 maxMagnitude apart), the positions of its openings
    // and their bounds along that length, and its corner points (an end moved by the half
    // thickness along an end cut, whose components lie within +-maxDirection: they are unit
    // vectors). So a house opened from a file within these bounds writes a file within them
    // (the save checks it all the same); and sums of two plan values still stay within int.
    static constexpr double maxMagnitude = 10000000.0;
    static constexpr double maxDirection = 2.0;
    static constexpr double maxDerived = maxMagnitude + maxDirection * maxMagnitude;
};
