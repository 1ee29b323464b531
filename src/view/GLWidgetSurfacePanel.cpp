// The texture panel over the floor or wall side under a double click, the brush it arms and
// the pattern it has laid.
#include "view/GLWidget.h"

#include "RenderSystem/FrameBufferObject.h"
#include "RenderSystem/TextureFBO.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "math/CVector3.h"
#include "Scene/SpliceShape.h"
#include "Scene/SurfaceMaterials.h"
#include "view/HouseEditor.h"
#include "view/MaterialAtPoint.h"
#include "view/StoredMaterials.h"
#include "view/SurfaceMaterial.h"
#include "view/TextureFloatUI.h"

#include <memory>

void GLWidget::setUpSurfacePanel()
{
    m_texturePanel = new TextureFloatUI(this);
    m_texturePanel->hide();
    connect(m_texturePanel, &TextureFloatUI::createSpliceShapeClicked, this, &GLWidget::createTexture);
    TextureFloatUI* panel = m_texturePanel;
    CHouse::viewHooks().resetSurfacePanel = [panel] { panel->resetPanel(); };
}

void GLWidget::releaseSurfacePanel()
{
    CHouse::viewHooks().resetSurfacePanel = nullptr;
}

int GLWidget::showSurfacePanel(QPoint p)
{
    CHouseEditor* editor = g_houseEditor;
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

void GLWidget::layBrushAt(QPoint p)
{
    if (!MaterialBrush::isArmed())
        return;
    QList<MaterialInfo> products;
    SurfaceTexture texture;
    {
        DocumentLock lock;
        MaterialBrush::setLayingCounts(g_house->brushItems);
        products = g_house->brushItems;
        texture.id = g_house->brushTextureId;
        texture.width = g_house->brushTileWidth;
        texture.height = g_house->brushTileHeight;
        if (!products.isEmpty())
            texture.path = products.first().filePath;
    }
    // Laying on a floor or wall side disarms the brush; a press beside every surface keeps it.
    MaterialAtPoint(*this).applyMaterialAt(&products, p, texture);
}

void GLWidget::createTexture()
{
    if (!g_house)
        return;
    makeCurrent();
    cFrameBufferObject::setDefaultFramebuffer(defaultFramebufferObject());
    QList<MaterialInfo> products;
    SurfaceTexture texture;
    {
        DocumentLock lock;
        const SpliceShape& pattern = g_house->spliceShape;
        auto renderer = std::make_unique<TextureFBO>(nullptr, &pattern);
        if (!renderer->isValid()) {
            doneCurrent();
            showErrorInfo(renderer->errorText());
            return;
        }
        texture.id = renderer->texture();
        // The rendered size is in millimetres; the surface takes centimetres.
        texture.width = double(renderer->texWidth / 10);
        texture.height = double(renderer->texHeight / 10);
        texture.path = pattern.pictureName(0);
        // Each region's tile picture names its product; region i's product is entry i.
        const int kind = pattern.type();
        for (int i = 0; i < pattern.regionCount(); ++i) {
            MaterialInfo product;
            StoredMaterials::readProduct(product, pattern.pictureName(i));
            product.count = SurfaceMaterials::piecesPerTile(kind);
            product.spliceType = kind;
            products.append(product);
        }
        g_house->adoptPatternTexture(std::move(renderer));
    }
    doneCurrent();
    update();
    MaterialAtPoint(*this).applyMaterialAt(&products, m_texturePanel->getPosition(), texture);
}
