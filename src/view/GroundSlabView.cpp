#include "view/GroundSlabView.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"

#include <algorithm>

namespace GroundSlabView
{

void switchTo(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    DocumentLock lock;
    g_sceneMan.setViewMode(mode);
    if (!g_house)
        return;
    g_house->viewMode = mode;
    CFloor* slab = g_house->groundFloor;
    if (!slab)
        return;
    g_sceneMan.removeObject(slab, false);
    if (mode == 0)
        return;
    // The slab covers the walls with a margin (a 10 m square without walls).
    slab->setShadowsEnabled(false);
    slab->fitToWalls();
    slab->updateTransform();
    slab->buildGroundMesh(10000.0, 1000.0);
    g_sceneMan.objectListRef().push_front(slab);
}

bool isSlabShown()
{
    DocumentLock lock;
    if (!g_house || !g_house->groundFloor)
        return false;
    const auto& list = g_sceneMan.objectListRef();
    return std::find(list.begin(), list.end(), g_house->groundFloor) != list.end();
}

} // namespace GroundSlabView
