/*
 * Carries out the texture panel's commands on the house's walls and laid floors, and handles the
 * brush state kept in g_house. SurfaceTarget::named() binds an index to an object once; each
 * command then takes the document lock and resolves the target again through wall() and floor().
 * Each of these rejects the other's kind, so at most one branch of a command runs. copyIntoBrush()
 * fills the brush fields, and the brush counts as armed for as long as brushTextureId is not 0.
 */
#include "view/SurfaceMaterial.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "records/MaterialInfo.h"

SurfaceTarget SurfaceTarget::named(int kind, int index, int side)
{
    DocumentLock lock;
    SurfaceTarget t;
    t.kind = kind;
    t.index = index;
    t.side = side;
    // The object stays null here, so wall() and floor() find nothing for this target later.
    if (!g_house || index < 0)
        return t;
    if (kind == WallSide && index < g_house->walls.size())
        t.object = g_house->walls[index];
    else if (kind == RoomFloor && index < g_house->shownFloors.size())
        t.object = g_house->shownFloors[index];
    return t;
}

CWall* SurfaceTarget::wall() const
{
    // Takes no lock itself, so the caller must hold DocumentLock for as long as it uses the
    // result. The kept object pointer is only compared, never dereferenced, so it may outlive the
    // object.
    if (kind != WallSide || !g_house || !object || index < 0 || index >= g_house->walls.size())
        return nullptr;
    CWall* w = g_house->walls[index];
    return w == object ? w : nullptr;
}

CFloor* SurfaceTarget::floor() const
{
    if (kind != RoomFloor || !g_house || !object || index < 0 || index >= g_house->shownFloors.size())
        return nullptr;
    CFloor* f = g_house->shownFloors[index];
    return f == object ? f : nullptr;
}

bool SurfaceMaterial::remove(const SurfaceTarget& target)
{
    DocumentLock lock;
    if (CWall* w = target.wall()) {
        const int i = target.faceSlot();
        // The bill must be reduced while the list is still filled; clearing it first would leave
        // nothing to subtract.
        g_house->surfaceBill.subtract(w->faceProducts[i]);
        w->faceProducts[i].clear();
        w->faceMaterial[i] = MATERIAL3D();
        w->textureAngle[i] = 0.0;
        w->buildMesh();
        return true;
    }
    if (CFloor* f = target.floor()) {
        g_house->surfaceBill.subtract(f->products);
        f->products.clear();
        g_sceneMan->removeObject(f, false);
        f->materialApplied = false;
        // The index is valid because floor() has just found f there. Later floors move down by
        // one, so targets bound to them stop resolving.
        g_house->shownFloors.removeAt(target.index);
        return true;
    }
    return false;
}

bool SurfaceMaterial::copyIntoBrush(const SurfaceTarget& target)
{
    DocumentLock lock;
    if (CWall* w = target.wall()) {
        const int i = target.faceSlot();
        g_house->brushTextureId = w->textureIds.at(i);
        g_house->brushTileWidth = w->texWidth[i];
        g_house->brushTileHeight = w->texHeight[i];
        g_house->brushItems = w->faceProducts[i];
        g_house->brushAngle = w->textureAngle[i];
        return true;
    }
    if (CFloor* f = target.floor()) {
        g_house->brushTextureId = f->textureIds.at(0);
        g_house->brushTileWidth = f->tileWidth;
        g_house->brushTileHeight = f->tileHeight;
        g_house->brushItems = f->products;
        g_house->brushAngle = f->tileAngle();
        return true;
    }
    return false;
}

bool SurfaceMaterial::turn(const SurfaceTarget& target)
{
    DocumentLock lock;
    if (CWall* w = target.wall()) {
        if (target.side == 1)
            w->turnSide1Texture();
        else
            w->turnSide2Texture();
        w->buildMesh();
        return true;
    }
    if (CFloor* f = target.floor()) {
        f->rotateTiles45();
        f->buildTiledMesh();
        return true;
    }
    return false;
}

bool SurfaceMaterial::firstProduct(const SurfaceTarget& target, MaterialInfo& out)
{
    DocumentLock lock;
    // Points into the live list, so the product is copied to out before the lock is released.
    const QList<MaterialInfo>* products = nullptr;
    if (CWall* w = target.wall())
        products = &w->faceProducts[target.faceSlot()];
    else if (CFloor* f = target.floor())
        products = &f->products;
    if (!products || products->isEmpty())
        return false;
    out = products->first();
    return true;
}

bool MaterialBrush::isArmed()
{
    DocumentLock lock;
    return g_house && g_house->brushTextureId != 0;
}

void MaterialBrush::disarm()
{
    DocumentLock lock;
    // Only the texture name is reset; tile size, products and angle keep their last values.
    if (g_house)
        g_house->brushTextureId = 0;
}

void MaterialBrush::setLayingCounts(QList<MaterialInfo>& products)
{
    for (qsizetype i = 0; i < products.size(); ++i) {
        MaterialInfo& p = products[i];
        switch (p.spliceType) {
        case -1:
        case 0:
        case 3:
        case 7:
            p.count = 1;
            break;
        case 1:
            // Only the position in the list matters, not the kinds of the other products: three
            // products of kind 1 get 5, 4 and 4.
            p.count = i == 0 ? 5 : 4;
            break;
        case 2:
        case 8:
        case 11:
            p.count = 3;
            break;
        case 21:
            p.count = 2;
            break;
        default:
            break;
        }
    }
}
