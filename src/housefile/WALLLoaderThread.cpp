#include "housefile/WALLLoaderThread.h"

#include "housefile/HouseFileReader.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"

#include <tinyxml2.h>

void WALLLoaderThread::loadViewCenter(QString path)
{
    tinyxml2::XMLDocument doc;
    QString error;
    if (!openHouseFile(path, doc, &error)) {
        setError(error);
        emit WallLoadFailed(path);
        return;
    }
    WallXMLStrategy strategy;
    if (!HouseFileReader::checkAll(doc.RootElement(), &error)
        || !strategy.readViewCenter(doc.RootElement())) {
        if (error.isEmpty())
            error = strategy.errorString();
        printLoadFailure(error);
        setError(error);
        emit WallLoadFailed(path);
        return;
    }
    emit startLoadThread();
}

void WALLLoaderThread::loadWalls(QString path)
{
    tinyxml2::XMLDocument doc;
    QString error;
    if (!openHouseFile(path, doc, &error)) {
        setError(error);
        emit WallLoadFailed(path);
        return;
    }
    // Walls and rooms are checked before any wall is made, so a refused file changes nothing.
    tinyxml2::XMLElement* root = doc.RootElement();
    std::vector<HouseFileReader::Room> rooms;
    if (!HouseFileReader::readRooms(root, &rooms, &error)) {
        printLoadFailure(error);
        setError(error);
        emit WallLoadFailed(path);
        return;
    }
    WallXMLStrategy walls;
    walls.setStopFlag(stopFlag());
    if (!walls.read(root)) {
        printLoadFailure(walls.errorString());
        setError(walls.errorString());
        emit WallLoadFailed(path);
        return;
    }
    // Walls and their openings are in the scene manager's list already (each wall with its
    // openings, as it joined the house).
    RoomXMLStrategy roomReader;
    roomReader.setStopFlag(stopFlag());
    if (!roomReader.read(root)) {
        printLoadFailure(roomReader.errorString());
        setError(roomReader.errorString());
        emit WallLoadFailed(path);
        return;
    }
    emit WallLoadSuccess();
}
