#pragma once

#include "housefile/HouseFileReader.h"
#include "housefile/WallEvent.h"
#include "housefile/XMLStrategy.h"

class CWall;
class CWallDoor;
class CWallWindow;

// Walls of the house file with their doors, windows and face materials, and the view centre.
//
// Reading builds each wall with its openings off the document (models are loaded without the
// lock), then puts the wall into CHouse::walls and its openings and the wall into the scene
// manager's list under the document lock, and then sends the wall's stored face materials
// (emitWallPaperLoadFinished, through MaterialEventRelay to the GUI thread). An opening whose
// model does not load is dropped and its span taken out of the wall's bounds, so the bounds
// always describe the openings the wall holds.
class WallXMLStrategy : public XMLStrategy
{
    Q_OBJECT

public:
    WallXMLStrategy() = default;

    bool read(tinyxml2::XMLElement* root) override;
    // What read does once the walls are read off the document: a loader reads the records
    // and lets the document go before building, so that the walls reuse its memory.
    bool build(const std::vector<HouseFileReader::Wall>& records);
    tinyxml2::XMLElement* write(tinyxml2::XMLElement* root) override;
    tinyxml2::XMLElement* writeOne(CObject* obj, tinyxml2::XMLElement* element) override;

    // Reads ViewCenter into viewCenterX/Y and the house's view centre (0, 0 without it).
    // False, with nothing changed, when its values are not numbers.
    bool readViewCenter(tinyxml2::XMLElement* root);

    void writeWall(CWall* wall, tinyxml2::XMLElement* element);
    void writeOpenings(CWall* wall, tinyxml2::XMLElement* element);
    void writeWindow(CWallWindow* window, tinyxml2::XMLElement* element);
    void writeDoor(CWallDoor* door, tinyxml2::XMLElement* element);
    // The face's product list: every product's file path followed by ",". Face 1 or 2.
    static QString joinFaceMatPaths(const CWall* wall, int face);
    // The faces' texture offsets, the skirting and cornice bands, and the face pictures that
    // a band line's list hides, as attributes of a WallMaterial element.
    static void writeFaceExtras(const CWall* wall, tinyxml2::XMLElement* m);

    // The box of wall end points while writing, and the view centre written or read.
    double maxX = -1000000;
    double maxY = -1000000;
    double minX = 1000000;
    double minY = 1000000;
    double viewCenterX = 0.0;
    double viewCenterY = 0.0;

signals:
    void emitWallPaperLoadFinished(WallEventPtr* pair);
    void widgetUpdateGL();

private:
    // A wall with its openings, not yet in the house.
    CWall* buildWall(const HouseFileReader::Wall& record);
    void readWallMaterial(CWall* wall, const HouseFileReader::WallMaterial& material);
    // The opening added to the wall (OpeningPlacement::placeStored), or false when its model
    // did not load.
    bool readOpening(CWall* wall, const HouseFileReader::Opening& record);
};
