#pragma once

#include "housefile/HouseFileReader.h"
#include "housefile/RoomEvent.h"
#include "housefile/XMLStrategy.h"

class CFloor;
class CRoom;

// Room floors of the house file. Reading finds the rooms again from the walls in the house
// (room detection, under the document lock), matches each stored room by its related-wall
// index string and sends its stored floor material (emitFloorLoadFinished, through
// MaterialEventRelay to the GUI thread). A stored room that matches no room is skipped.
class RoomXMLStrategy : public XMLStrategy
{
    Q_OBJECT

public:
    RoomXMLStrategy() = default;

    bool read(tinyxml2::XMLElement* root) override;
    // What read does once the rooms are read off the document.
    bool build(const std::vector<HouseFileReader::Room>& records);
    tinyxml2::XMLElement* write(tinyxml2::XMLElement* root) override;
    tinyxml2::XMLElement* writeOne(CObject* obj, tinyxml2::XMLElement* element) override;

    // RelatedWallIds and Floor; nothing for a room without a floor object.
    void writeRoom(CRoom* room, tinyxml2::XMLElement* element);
    // For each index i of the house's walls in ascending order, "i " once for every edge of
    // the room whose related wall is that wall. Hold the document lock.
    static QString relatedWallIds(const CRoom* room);
    // Every product's file path followed by ",".
    static QString joinFloorMatPaths(const CFloor* floor);

signals:
    void emitRoomWallPaperLoadFinished(RoomEvent* event);
    void emitFloorLoadFinished(RoomEvent* event);
};
