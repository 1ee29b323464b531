/*
 * Reads and switches the view mode and names each mode's picture. The scene manager must exist
 * before current() or switchTo() is called.
 */
#include "app/ViewModeCommand.h"

#include "Scene/SceneMan.h"
#include "view/GroundSlabView.h"

namespace ViewModeCommand
{

int current()
{
    return g_sceneMan->getViewMode();
}

int next(int mode)
{
    // The remainder wraps the last mode: (2 + 1) % 3 = 0.
    return (mode + 1) % 3;
}

int switchTo(int mode)
{
    GroundSlabView::switchTo(mode);
    return g_sceneMan->getViewMode();
}

QString pictureStem(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("shitu/ding");
    case 1:
        return QStringLiteral("shitu/sanwei");
    case 2:
        return QStringLiteral("shitu/manyou");
    default:
        return QString();
    }
}

} // namespace ViewModeCommand
