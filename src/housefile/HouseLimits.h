#pragma once

#include <QString>

namespace tinyxml2 {
class XMLElement;
}

// How large a house may be. Saving and opening honour the same bounds, so every file the
// program writes opens again, and a hostile or runaway file is refused before the loaders
// build anything from it (a file of a million minimal walls would exhaust memory long before
// room detection finished).
//
//   walls               20,000
//   doors and windows   40,000 in all (and at most ten on one wall)
//   furniture           20,000 pieces
//   stored rooms        20,000
//   file                32 MiB
//
// Each piece's model has its own bounds (file 64 MiB, a million faces and vertices, 10,000
// meshes, 1,000 materials), in models/ModelLimits.h, below this folder, where the 3DS readers
// see them; a piece beyond them is left out and the house opens with the rest.
//
// A real flat has tens of walls and a few hundred pieces; a whole floor of an office block
// stays far below these. The file bound keeps the parsed document (tinyxml2 holds a node of
// about a hundred bytes for every element, and two loaders parse the file at once) within a
// few hundred megabytes.
namespace HouseLimits
{
constexpr long long maxWalls = 20000;
constexpr long long maxOpenings = 40000;
constexpr long long maxFurniture = 20000;
constexpr long long maxRooms = 20000;
constexpr long long maxFileBytes = 32LL * 1024 * 1024;

struct Counts
{
    long long walls = 0;
    long long openings = 0;
    long long furniture = 0;
    long long rooms = 0;
};

// The elements of a house document counted as the readers see them (the root's Wall,
// Furniture and Room children, the WallDoor and WallWindow children of each Wall). Cheap: no
// value is read. A null root counts nothing.
Counts count(const tinyxml2::XMLElement* root);

// The user's message for the first count beyond its bound (walls, openings, furniture,
// rooms); empty when the house is within all of them.
QString refusal(const Counts& counts);
// The user's message for a file of `bytes` bytes beyond maxFileBytes; empty when within.
QString fileRefusal(long long bytes);
} // namespace HouseLimits
