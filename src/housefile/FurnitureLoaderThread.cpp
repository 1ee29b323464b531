#include "housefile/FurnitureLoaderThread.h"

#include "housefile/FurnitureXMLStrategy.h"

#include <tinyxml2.h>

void FurnitureLoaderThread::loadFurniture(QString path)
{
    tinyxml2::XMLDocument doc;
    if (!openHouseFile(path, doc))
        return;
    FurnitureXMLStrategy furniture;
    furniture.setStopFlag(stopFlag());
    if (!furniture.read(doc.RootElement())) {
        failLoad(path, furniture.errorString());
        return;
    }
    emit FurnitureLoadSuccess();
}
