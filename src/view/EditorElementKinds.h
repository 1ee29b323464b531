#pragma once
#include "Scene/Object.h"
#include "Scene/ObjectType.h"

// The building elements the house editor tells apart when it picks, selects and outlines.
namespace editorelements {

inline bool isBuildingElement(const CObject* obj)
{
    return obj && obj->getCategory() == CategoryBuildingElement;
}

inline bool isWall(const CObject* obj)
{
    return isBuildingElement(obj) && obj->getKind() == KindWall;
}

inline bool isOpening(const CObject* obj)
{
    return isBuildingElement(obj) && (obj->getKind() == KindDoor || obj->getKind() == KindWindow);
}

} // namespace editorelements
