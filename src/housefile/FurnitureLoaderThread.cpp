#include "housefile/FurnitureLoaderThread.h"

#include "housefile/FurnitureXMLStrategy.h"

#include <tinyxml2.h>

void FurnitureLoaderThread::loadFurniture(QString path)
{
    guarded(path, [&] {
        tinyxml2::XMLDocument doc;
        if (!openHouseFile(path, doc))
            return;
        FurnitureXMLStrategy furniture;
        furniture.setStopFlag(stopFlag());
        const bool read = furniture.read(doc.RootElement());
        addSkippedModels(furniture.skippedModels());
        if (!read) {
            failLoad(path, furniture.errorString());
            return;
        }
        if (cancelIfStopped(path))
            return;
        emit FurnitureLoadSuccess();
    });
}
