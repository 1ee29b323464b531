/*
 * Parses a house file, checks it whole, clears the open house and then runs the wall, furniture
 * and room passes in turn over the same parsed tree. No pass starts unless the one before it
 * succeeded without a stop. The success signal goes out only after the third.
 */
#include "housefile/XMLLoaderThread.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseFileReader.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "Scene/House.h"

#include <tinyxml2.h>

void XMLLoaderThread::loadHouse(QString path)
{
    guarded(path, [&] { loadWhole(path); });
}

void XMLLoaderThread::loadWhole(const QString& path)
{
    tinyxml2::XMLDocument doc;
    if (!openHouseFile(path, doc))
        return;
    tinyxml2::XMLElement* root = doc.RootElement();
    QString error;
    if (!HouseFileReader::checkAll(root, &error)) {
        failLoad(path, error);
        return;
    }
    // The file is sound: only now does the open design give way to it.
    if (g_house)
        g_house->clear();
    WallXMLStrategy walls;
    // The place the views look at (checked above).
    walls.readViewCenter(root);
    FurnitureXMLStrategy furniture;
    RoomXMLStrategy rooms;
    XMLStrategy* passes[3] = {&walls, &furniture, &rooms};
    for (XMLStrategy* pass : passes) {
        pass->setStopFlag(stopFlag());
        const bool read = pass->read(root);
        // Collected before the result is looked at, so a failed or stopped pass still reports the
        // models it left out.
        addSkippedModels(pass->skippedModels());
        if (!read) {
            failLoad(path, pass->errorString());
            return;
        }
        // A stopped pass also returns true, so without this test the next pass would start.
        if (cancelIfStopped(path))
            return;
    }
    emit xmlLoadSuccess();
}
