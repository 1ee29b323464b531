/*
 * Sets one view mode in the scene manager and the house editor under the document lock, and finds
 * out whether the ground slab is drawn by searching the drawing list.
 */
#include "view/GroundSlabView.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "view/HouseEditor.h"

#include <algorithm>

namespace GroundSlabView
{

void switchTo(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    DocumentLock lock;
    g_sceneMan->setViewMode(mode);
    // Without an editor only the house's mode number changes, and the slab is neither added nor
    // removed.
    if (CHouseEditor* editor = g_houseEditor)
        editor->setViewMode(mode);
    else if (g_house)
        g_house->viewMode = mode;
}

bool isSlabShown()
{
    DocumentLock lock;
    if (!g_house || !g_house->groundFloor)
        return false;
    const auto& list = g_sceneMan->objectListRef();
    return std::find(list.begin(), list.end(), g_house->groundFloor) != list.end();
}

} // namespace GroundSlabView
