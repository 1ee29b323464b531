#include "view/WallPropertiesTool.h"

#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "view/HouseEditor.h"
#include "view/WMDialog.h"

#include <utility>

CWallPropertiesTool::CWallPropertiesTool(Hooks hooks)
    : m_hooks(std::move(hooks)), m_changes(m_hooks.refitPickBox)
{
}

CWallPropertiesTool::Hooks CWallPropertiesTool::hooksFor(CHouseEditor& editor)
{
    Hooks hooks;
    CHouseEditor* e = &editor;
    hooks.wallAt = [e](int x, int y) -> CWall* {
        CHouseEditor::PickNames names{};
        const int count = e->hitTest(x, y, names, nullptr, CHouseEditor::PickWalls);
        if (count < 3 || names[0] != CategoryBuildingElement || names[1] != KindWall || !g_house)
            return nullptr;
        const int index = names[2];
        return index >= 0 && index < g_house->walls.size() ? g_house->walls[index] : nullptr;
    };
    hooks.refitPickBox = [e](CWall* wall) { e->fitPickBox(wall); };
    return hooks;
}

void CWallPropertiesTool::connectDialog(WMDialog& dialog, CWall* wall)
{
    dialog.setValues(int(wall->getLength()), 2 * wall->getHalfThickness(), wall->getHeight(), wall->isMainWall);
    WallPropertyChanges* changes = &m_changes;
    QObject::connect(&dialog, &WMDialog::changeWallLength, &dialog,
                     [changes, wall](int length) { changes->changeWallLength(wall, length); });
    QObject::connect(&dialog, &WMDialog::changeWallWidth, &dialog,
                     [changes, wall](int width, bool all) { changes->changeWallWidth(wall, width, all); });
    QObject::connect(&dialog, &WMDialog::changeWallHeight, &dialog,
                     [changes, wall](int height, bool all) { changes->changeWallHeight(wall, height, all); });
    QObject::connect(&dialog, &WMDialog::changeWallFlag, &dialog,
                     [changes, wall](bool loadBearing) { changes->changeWallFlag(wall, loadBearing); });
}

bool CWallPropertiesTool::doubleClick(int x, int y)
{
    CWall* wall = m_hooks.wallAt ? m_hooks.wallAt(x, y) : nullptr;
    if (!wall)
        return false;
    m_propertiesWall = wall;
    WMDialog dialog;
    connectDialog(dialog, wall);
    if (m_hooks.runDialog)
        m_hooks.runDialog(dialog);
    else
        dialog.exec();
    return true;
}
