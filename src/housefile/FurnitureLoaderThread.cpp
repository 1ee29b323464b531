/*
 * Runs a furniture load in two phases: the file is parsed and checked into plain records, then the
 * pieces are built from those records. Success is signalled only when neither phase failed and the
 * last stop check passes.
 */
#include "housefile/FurnitureLoaderThread.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseLoadSteps.h"

#include <tinyxml2.h>

void FurnitureLoaderThread::loadFurniture(QString path)
{
    guarded(path, [&] {
        // The document goes before the pieces are built, which take its memory over.
        std::vector<HouseFileReader::Furniture> records;
        {
            tinyxml2::XMLDocument doc;
            if (!openHouseFile(path, doc))
                return;
            QString error;
            if (!HouseFileReader::readFurniture(doc.RootElement(), &records, &error)) {
                failLoad(path, error);
                return;
            }
        }
        HouseLoadSteps::reach(HouseLoadStep::FurnitureBegins, *stopFlag());
        FurnitureXMLStrategy furniture;
        furniture.setStopFlag(stopFlag());
        const bool read = furniture.build(records);
        addSkippedModels(furniture.skippedModels());
        if (!read) {
            failLoad(path, furniture.errorString());
            return;
        }
        // build() also returns true when a stop cut it short, so this check has to come before the
        // success signal.
        if (cancelIfStopped(path))
            return;
        emit FurnitureLoadSuccess();
    });
}
