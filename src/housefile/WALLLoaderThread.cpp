#include "housefile/WALLLoaderThread.h"

#include "housefile/HouseFileReader.h"
#include "housefile/HouseLoadSteps.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"

#include <tinyxml2.h>

void WALLLoaderThread::loadViewCenter(QString path)
{
    bool sound = false;
    guarded(path, [&] {
        tinyxml2::XMLDocument doc;
        if (!openHouseFile(path, doc))
            return;
        QString error;
        WallXMLStrategy strategy;
        if (!HouseFileReader::checkAll(doc.RootElement(), &error)
            || !strategy.readViewCenter(doc.RootElement())) {
            if (error.isEmpty())
                error = strategy.errorString();
            failLoad(path, error);
            return;
        }
        sound = true;
    });
    // Outside the guard: the slots that run the whole load are the caller's.
    if (sound)
        emit startLoadThread();
}

void WALLLoaderThread::loadWalls(QString path)
{
    guarded(path, [&] {
        // Walls and rooms are checked before any wall is made, so a refused file changes nothing.
        // The document goes before the walls are built: on a large house its nodes weigh as
        // much as a few hundred walls, and the walls take their memory over.
        std::vector<HouseFileReader::Room> rooms;
        std::vector<HouseFileReader::Wall> wallRecords;
        {
            tinyxml2::XMLDocument doc;
            if (!openHouseFile(path, doc))
                return;
            tinyxml2::XMLElement* root = doc.RootElement();
            QString error;
            if (!HouseFileReader::readRooms(root, &rooms, &error) ||
                !HouseFileReader::readWalls(root, &wallRecords, &error)) {
                failLoad(path, error);
                return;
            }
        }
        WallXMLStrategy walls;
        walls.setStopFlag(stopFlag());
        const bool wallsRead = walls.build(wallRecords);
        addSkippedModels(walls.skippedModels());
        if (!wallsRead) {
            failLoad(path, walls.errorString());
            return;
        }
        HouseLoadSteps::reach(HouseLoadStep::WallsBuilt, *stopFlag());
        if (cancelIfStopped(path))
            return;
        // Walls and their openings are in the scene manager's list already (each wall with its
        // openings, as it joined the house).
        RoomXMLStrategy roomReader;
        roomReader.setStopFlag(stopFlag());
        if (!roomReader.build(rooms)) {
            failLoad(path, roomReader.errorString());
            return;
        }
        if (cancelIfStopped(path))
            return;
        emit WallLoadSuccess();
    });
}
