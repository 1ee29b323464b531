/*
 * Copies or deletes the furniture piece selected in the scene manager. Both commands take the
 * document lock before they look up the selection and hold it until they return, so the piece is
 * found and changed under one lock.
 */
#include "view/FurnitureCommands.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "document/FurniturePlacement.h"
#include "view/ObjectPicker.h"

#include <QDebug>

namespace FurnitureCommands {

namespace {

// Gives null for no selection, for another category and for an object that is not a CFurniture;
// g_sceneMan must exist.
CFurniture* selectedFurniture()
{
    CObject* selected = g_sceneMan->getSelectedObject();
    if (!selected || selected->getCategory() != CategoryFurniture)
        return nullptr;
    return dynamic_cast<CFurniture*>(selected);
}

} // namespace

CFurniture* copySelected()
{
    DocumentLock lock;
    CFurniture* source = selectedFurniture();
    if (!source || !g_house)
        return nullptr;
    CFurniture* copy = FurniturePlacement::placeCopy(*source);
    if (copy)
        qInfo("Furniture copied: %s at (%g, %g)", qPrintable(copy->getModelPath()), double(copy->positionX()),
              double(copy->positionZ()));
    return copy;
}

bool deleteSelected()
{
    DocumentLock lock;
    CFurniture* piece = selectedFurniture();
    if (!piece || !g_house)
        return false;
    // Copied now because the piece is gone by the time the log line needs its path.
    const QString path = piece->getModelPath();
    // The house takes it out of its lists, subtracts its bill records before the scene
    // manager destroys it, and lets the picker go.
    g_house->selection = piece;
    g_house->deleteSelection();
    // The deleted piece must not stay reachable, so the house's pointer and the picker's selection
    // are both dropped.
    g_house->selection = nullptr;
    if (CObjectPicker* picker = g_objectPicker)
        picker->clearSelection();
    qInfo("Furniture deleted: %s; %d pieces remain", qPrintable(path), int(g_house->furniture.size()));
    return true;
}

} // namespace FurnitureCommands
