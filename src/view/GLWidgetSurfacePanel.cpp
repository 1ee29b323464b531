// The texture panel over the floor or wall side under a double click.
#include "view/GLWidget.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "math/CVector3.h"
#include "view/HouseEditor.h"
#include "view/TextureFloatUI.h"

void GLWidget::setUpSurfacePanel()
{
    m_texturePanel = new TextureFloatUI(this);
    m_texturePanel->hide();
    if (g_house)
        g_house->surfacePanel = m_texturePanel;
    TextureFloatUI* panel = m_texturePanel;
    CHouse::viewHooks().resetSurfacePanel = [panel] { panel->resetPanel(); };
}

void GLWidget::releaseSurfacePanel()
{
    CHouse::viewHooks().resetSurfacePanel = nullptr;
    if (g_house && g_house->surfacePanel == m_texturePanel)
        g_house->surfacePanel = nullptr;
}

int GLWidget::showSurfacePanel(QPoint p)
{
    CHouseEditor* editor = CHouseEditor::instance();
    if (!editor || !g_house)
        return 0;
    // Room floors that carry a material are named one by one (kind 19 and their index in
    // the house's room floors) instead of the ground.
    CHouseEditor::PickNames names{};
    CVector3 hit;
    editor->setFloorPickMode(1);
    const int count = editor->hitTest(p.x(), p.y(), names, &hit,
                                      CHouseEditor::PickFloors | CHouseEditor::PickWalls | CHouseEditor::PickFurniture);
    editor->setFloorPickMode(0);
    if (count <= 0 || names[0] != CategoryBuildingElement)
        return count;

    DocumentLock lock;
    const auto showAt = [this, p] {
        m_texturePanel->show();
        m_texturePanel->setPosition(p.x() + 10, p.y() + 4);
        m_texturePanel->raise();
    };
    const int kind = names[1];
    const int index = names[2];
    if (kind == KindWall && count >= 3) {
        if (index < 0 || index >= g_house->walls.size() || !g_house->walls[index])
            return count;
        CWall* wall = g_house->walls[index];
        const int side = editor->getWallFaceRegion(wall, hit, nullptr);
        m_texturePanel->setTarget(0, index, side);
        if (side != 1 && side != 2)
            return count;
        const int slot = side == 1 ? 0 : 1;
        if (!wall->faceMaterial[slot].hasTexture)
            return count;
        showAt();
        if (!wall->faceProducts[slot].isEmpty())
            m_texturePanel->setMaterial(wall->faceProducts[slot].first());
    } else if (kind == KindFloor && count >= 3) {
        CFloor* floor = index >= 0 && index < g_house->roomFloors.size() ? g_house->roomFloors[index] : nullptr;
        // The panel works on the floors that are shown; the pick names them among all.
        const int shown = floor ? int(g_house->shownFloors.indexOf(floor)) : -1;
        if (!floor || shown < 0 || !floor->materialApplied)
            return count;
        m_texturePanel->setTarget(1, shown, 0);
        showAt();
        if (!floor->products.isEmpty())
            m_texturePanel->setMaterial(floor->products.first());
    }
    return count;
}
