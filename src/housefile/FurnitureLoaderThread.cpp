#include "housefile/FurnitureLoaderThread.h"

#include "housefile/FurnitureXMLStrategy.h"

#include <tinyxml2.h>

void FurnitureLoaderThread::loadFurniture(QString path)
{
    tinyxml2::XMLDocument doc;
    QString error;
    if (!openHouseFile(path, doc, &error)) {
        setError(error);
        emit FurnitureLoadFailed(path);
        return;
    }
    FurnitureXMLStrategy furniture;
    furniture.setStopFlag(stopFlag());
    if (!furniture.read(doc.RootElement())) {
        printLoadFailure(furniture.errorString());
        setError(furniture.errorString());
        emit FurnitureLoadFailed(path);
        return;
    }
    emit FurnitureLoadSuccess();
}
