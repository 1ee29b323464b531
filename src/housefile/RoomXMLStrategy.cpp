/*
 * Writes one element per room with its floor material and, on reading, sends that material to the
 * room it belongs to. The outlines of rooms are not written: build detects the rooms anew from the
 * walls in the house, so the walls have to be built first. Stored and detected rooms are linked by
 * the string of relatedWallIds, which both directions compute from positions in the wall list, so
 * that order has to survive saving and loading. The floors leave as events and are not applied
 * here.
 */
#include "housefile/RoomXMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseXml.h"
#include "housefile/MaterialEventRelay.h"
#include "rooms/RoomDetection.h"

#include <tinyxml2.h>

#include <vector>

using tinyxml2::XMLElement;

// The outer loop runs over the house's walls, so the result does not depend on the edge the room
// starts with: edges related to walls 2, 0 and 2 give "0 2 2 ". A null room or no house gives an
// empty string.
QString RoomXMLStrategy::relatedWallIds(const CRoom* room)
{
    QString ids;
    if (!room || !g_house)
        return ids;
    for (int i = 0; i < g_house->walls.size(); ++i) {
        const CWall* wall = g_house->walls.at(i);
        for (const CWall* related : room->relatedWalls) {
            if (related && related == wall)
                ids += QString::number(i) + QLatin1Char(' ');
        }
    }
    return ids;
}

QString RoomXMLStrategy::joinFloorMatPaths(const CFloor* floor)
{
    QString list;
    if (!floor)
        return list;
    for (const MaterialInfo& product : floor->products)
        list += product.filePath + QLatin1Char(',');
    return list;
}

XMLElement* RoomXMLStrategy::write(XMLElement* root)
{
    if (!root)
        return root;
    DocumentLock lock;
    if (!g_house)
        return root;
    for (CRoom* room : g_house->rooms) {
        if (!room)
            continue;
        XMLElement* e = root->GetDocument()->NewElement("Room");
        writeOne(room, e);
        root->InsertEndChild(e);
    }
    return root;
}

XMLElement* RoomXMLStrategy::writeOne(CObject* obj, XMLElement* element)
{
    if (auto* room = dynamic_cast<CRoom*>(obj))
        writeRoom(room, element);
    return element;
}

void RoomXMLStrategy::writeRoom(CRoom* room, XMLElement* element)
{
    // write inserts the element all the same, so a room without a floor appears as an empty Room.
    if (!room || !element || !room->floor)
        return;
    const CFloor* floor = room->floor;
    addChild(element, "RelatedWallIds")->SetAttribute("ids", relatedWallIds(room).toUtf8().constData());
    XMLElement* f = addChild(element, "Floor");
    // A floor with no material applied gets an empty path list, while its type, tile size and
    // angle are still written.
    const QString paths = floor->materialApplied ? joinFloorMatPaths(floor) : QString();
    f->SetAttribute("matPath", paths.toUtf8().constData());
    f->SetAttribute("Type", HouseXml::formatInt(floor->spliceType).constData());
    f->SetAttribute("texWidth", HouseXml::formatDouble(floor->tileWidth).constData());
    f->SetAttribute("texHeight", HouseXml::formatDouble(floor->tileHeight).constData());
    f->SetAttribute("angle", HouseXml::formatDouble(floor->tileAngle()).constData());
}

bool RoomXMLStrategy::read(XMLElement* root)
{
    std::vector<HouseFileReader::Room> records;
    if (!HouseFileReader::readRooms(root, &records, &m_error))
        return false;
    return build(records);
}

bool RoomXMLStrategy::build(const std::vector<HouseFileReader::Room>& records)
{
    // Unique, because a second build on the same object would otherwise queue each event twice,
    // and its receiver would own it twice.
    connect(this, &RoomXMLStrategy::emitFloorLoadFinished, MaterialEventRelay::instance(),
            &MaterialEventRelay::enqueueFloor,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(this, &RoomXMLStrategy::emitRoomWallPaperLoadFinished, MaterialEventRelay::instance(),
            &MaterialEventRelay::enqueueRoomWallPaper,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));

    {
        // Held for this check only and released before the long detection.
        DocumentLock lock;
        if (!houseIsOpen())
            return false;
    }
    // Detection takes the lock only to copy the walls and to put the rooms in place, so
    // the window stays responsive on a large house; a stop request ends it at once.
    if (stopRequested() || !RoomDetection::detectRooms([this] { return stopRequested(); }))
        return true;
    DocumentLock lock;
    // Asked again because the lock was free during detection and the house may have been closed
    // meanwhile.
    if (!houseIsOpen())
        return false;

    // The index strings of the rooms found, in the house's order.
    QStringList found;
    // A null room still takes an entry, so a position in found is also the index in the house's
    // rooms.
    for (const CRoom* room : g_house->rooms)
        found.append(room ? relatedWallIds(room) : QString());

    for (const HouseFileReader::Room& r : records) {
        if (!r.hasFloor || !r.hasIds)
            continue;
        const int index = found.indexOf(r.ids);
        if (index < 0)
            continue;
        auto* event = new RoomEvent;
        event->roomIndex = index;
        event->type = r.type;
        event->matPath = r.matPath;
        event->texWidth = r.texWidth;
        event->texHeight = r.texHeight;
        event->angle = r.angle;
        // The relay owns the event from here on. The direct call only queues it, so it is short
        // enough to make under the document lock.
        emit emitFloorLoadFinished(event);
    }
    return true;
}
