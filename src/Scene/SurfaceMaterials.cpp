/*
 * Turns a list of products and one texture into a surface finish on a floor or along a run of wall
 * sides, keeping the house's surface bill in step. Both paths first reject unsuitable products,
 * then build a material, store it on the surface and have the surface apply it. Only afterwards do
 * they read its area and tile count to work out quantities. The new list then joins the bill and
 * the surface's former list leaves it, so the caller's list comes back holding the quantities last
 * computed.
 */
#include "Scene/SurfaceMaterials.h"

#include "records/ProductCategories.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/MaterialCounter.h"
#include "plan/PlanPoint.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/SpliceShape.h"
#include "Scene/Wall.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The context string is part of the lookup key for translations, so changing it would detach these
// messages from their entries. Qt returns the source text when it finds no translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("SurfaceMaterials", text);
}

bool isOne(const QList<MaterialInfo>& products, const QString& category)
{
    // The size is tested first, so first() is never reached on an empty list. A list of several
    // products matches no category here, so refusals and the skirting or cornice handling concern
    // single products only.
    return products.size() == 1 && products.first().categoryname == category;
}

// Must run before computeQuantities, which overwrites count with a total. With 5 pieces and 10
// tiles the count becomes 50; using that as the next wall's pieces per tile would give 500.
QList<int> countsOf(const QList<MaterialInfo>& products)
{
    QList<int> counts;
    for (const MaterialInfo& m : products)
        counts.append(m.count);
    return counts;
}

}  // namespace

int SurfaceMaterials::piecesPerTile(int patternType)
{
    switch (patternType) {
    case 0: case -1: case 3: case 7: return 1;
    case 1: return 5;
    case 2: case 8: case 11: return 3;
    case 21: return 2;
    // A product that carries 0 pieces gets a total of 0 from computeQuantities, unless it is
    // counted as floor boards.
    default: return 0;
    }
}

void SurfaceMaterials::computeQuantities(QList<MaterialInfo>& products, const QList<int>& pieces,
                                         double area, int tileCount, bool onFloor,
                                         const SpliceShape& pattern)
{
    // The first product alone decides for the whole list, and only on a floor.
    const bool boards = onFloor && !products.isEmpty() &&
                        products.first().categoryname == ProductCategories::floorBoards();
    for (int i = 0; i < products.size(); ++i) {
        MaterialInfo& m = products[i];
        if (products.size() == 1) {
            m.area = area;
        } else {
            // Entry 0 is the denominator, so product i reads entry i + 1. With shares 4, 1, 3 and
            // an area of 80000, the two products get 20000 and 60000. The bound keeps the index
            // inside the array, and a product past the last entry gets area 0.
            const int denominator = pattern.areaShares[0];
            const int numerator = i + 1 < SpliceShape::maxRegions ? pattern.areaShares[i + 1] : 0;
            m.area = denominator != 0 ? numerator * area / denominator : 0.0;
        }
        if (boards) {
            // Each division by 10 turns one side from millimetres to centimetres. A board of 200
            // by 1000 covers 2000 cm², so an area of 101000 gives 50.5, stored as 50.
            const double boardArea = m.width * (m.length / 10.0) / 10.0;
            m.count = boardArea > 0 ? static_cast<int>(m.area / boardArea) : 0;
        } else {
            m.count = (i < pieces.size() ? pieces[i] : 0) * tileCount;
        }
    }
}

MATERIAL3D SurfaceMaterials::makeMaterial(const QString& texturePath)
{
    MATERIAL3D material;
    // fetch_add returns the number before the increment, so successive materials get different
    // names.
    material.setName(QStringLiteral("Mtl_%1").arg(g_materialCounter.fetch_add(1)).toUtf8().constData());
    // The texture name is for people reading a design: the product's own path, cut to fit
    // on a character boundary.
    QByteArray name = texturePath.toUtf8();
    if (name.size() > static_cast<int>(MATERIAL3D::maxTextBytes)) {
        // UTF-8 continuation bytes have the form 10xxxxxx. If the first byte to be dropped is one,
        // the cut would split a character, so it moves back to that character's lead byte and the
        // whole character goes. Reading name[cut] is in range because the name is longer than the
        // limit.
        int cut = static_cast<int>(MATERIAL3D::maxTextBytes);
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    material.texture = name.constData();
    material.hasTexture = true;
    return material;
}

SurfaceMaterials::Result SurfaceMaterials::applyToFloor(CHouse& house, int roomIndex,
                                                        QList<MaterialInfo>& products,
                                                        const SurfaceTexture& texture, double angle)
{
    Result result;
    // Nothing has been changed yet, so these exits leave the house as it was and return the
    // default outcome, NoSurface.
    if (roomIndex < 0 || roomIndex >= house.rooms.size() || !house.rooms[roomIndex] ||
        !house.rooms[roomIndex]->floor)
        return result;
    if (isOne(products, ProductCategories::wallpaper())) {
        result.outcome = Outcome::Refused;
        result.message = tr("墙纸不能铺设地板");
        return result;
    }
    CRoom* room = house.rooms[roomIndex];
    CFloor* floor = room->floor;
    MATERIAL3D material = makeMaterial(texture.path);

    // Floors within this one or partly over it go out of the scene and the bill.
    QList<int> takenOut;
    for (int i = 0; i < house.shownFloors.size(); ++i) {
        CFloor* other = house.shownFloors[i];
        if (!other || other == floor)
            continue;
        // Codes 0 and -3 select a floor for removal; with other codes it stays shown.
        const int relation = CHouse::compareFloorRegions(floor, other);
        if (relation == 0 || relation == -3)
            takenOut.append(i);
    }
    // Positions were collected in ascending order and are removed from the back, so each removeAt
    // leaves the remaining ones valid. The bill must be reduced before the floor's product list is
    // cleared, as that list says what to subtract.
    for (int k = takenOut.size() - 1; k >= 0; --k) {
        CFloor* other = house.shownFloors[takenOut[k]];
        house.surfaceBill.subtract(other->products);
        g_sceneMan->removeObject(other, false);
        house.shownFloors.removeAt(takenOut[k]);
        // Bare from now on: a later room detection does not show or bill it again, and a
        // saved design writes it without products.
        other->materialApplied = false;
        other->products.clear();
    }

    if (floor->textureIds.size() > 0)
        floor->textureIds[0] = texture.id;
    material.textureIndex = 0;
    room->floorMaterial = material;
    room->floorTexWidth = texture.width;
    room->floorTexHeight = texture.height;
    floor->setTileAngle(angle);
    room->applyFloorMaterial();

    const QList<int> pieces = countsOf(products);
    computeQuantities(products, pieces, floor->area, floor->tileCount, true, house.spliceShape);
    if (products.size() > 1)
        floor->spliceType = house.spliceShape.type();
    house.surfaceBill.add(products);
    // The old list is copied before being overwritten, because the bill still has to subtract its
    // quantities.
    const QList<MaterialInfo> previous = floor->products;
    floor->products = products;
    house.surfaceBill.subtract(previous);
    result.outcome = Outcome::Applied;
    return result;
}

bool SurfaceMaterials::wallMidpointLess(const CWall* a, const CWall* b)
{
    CPlanPoint a0, a1, b0, b1;
    a->getEndPoint(0, &a0);
    a->getEndPoint(1, &a1);
    b->getEndPoint(0, &b0);
    b->getEndPoint(1, &b1);
    // A wall with equal x at both ends is ordered by its midpoint y, since x would not tell it
    // from others on the same line. Dividing by 2.0 keeps halves: ends 0 and 5 give 2.5.
    if (a0.x == a1.x)
        return (a0.y + a1.y) / 2.0 < (b0.y + b1.y) / 2.0;
    return (a0.x + a1.x) / 2.0 < (b0.x + b1.x) / 2.0;
}

SurfaceMaterials::Result SurfaceMaterials::applyToWallRun(CHouse& house, const QVector<CWall*>& walls,
                                                          const QVector<int>& sides,
                                                          QList<MaterialInfo>& products,
                                                          const SurfaceTexture& texture, double angle)
{
    Result result;
    if (isOne(products, ProductCategories::woodBoards()))
        result.message = tr("木板不能铺设墙壁");
    else if (isOne(products, ProductCategories::tiles()))
        result.message = tr("墙地砖不能铺设墙壁");
    else if (isOne(products, ProductCategories::floorBoards()))
        result.message = tr("地板不能铺设墙壁");
    // The message doubles as the refusal flag, and the return comes before any wall is touched.
    if (!result.message.isEmpty()) {
        result.outcome = Outcome::Refused;
        return result;
    }

    std::vector<std::pair<CWall*, int>> run;
    // Walls and sides pair up by index, and surplus entries of the longer list are ignored.
    // Membership in the house is checked before a wall is dereferenced.
    for (int i = 0; i < walls.size() && i < sides.size(); ++i) {
        if (walls[i] && house.walls.contains(walls[i]))
            run.emplace_back(walls[i], sides[i]);
    }
    if (run.empty())
        return result;
    // Walls with equal midpoints keep the order they were given in. The sort must precede the
    // loop, because texture offsets build up in run order.
    std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) {
        return wallMidpointLess(a.first, b.first);
    });

    MATERIAL3D material = makeMaterial(texture.path);
    const bool skirting = isOne(products, ProductCategories::skirting());
    const bool cornice = isOne(products, ProductCategories::cornice());
    const QList<int> pieces = countsOf(products);
    double offset = 0.0;
    for (const auto& [wall, side] : run) {
        const int f = side == 1 ? 0 : 1;  // side 1 is face 1 (index 0), side 0 face 2
        if (products.size() > 1)
            wall->spliceType[f] = house.spliceShape.type();
        // Slots 0 and 1 are the two faces, 2 and 3 their skirting, 4 and 5 their cornice. The same
        // number goes into the material's textureIndex and picks the textureIds entry, so the two
        // must agree.
        int slot = f;
        if (skirting) {
            slot = 2 + f;
            material.textureIndex = slot;
            wall->skirtingMaterial[f] = material;
            wall->skirtingHeight[f] = static_cast<int>(products.first().height);
            wall->skirtingTexWidth[f] = texture.width;
            wall->skirtingTexHeight[f] = texture.height;
        } else if (cornice) {
            slot = 4 + f;
            material.textureIndex = slot;
            wall->corniceMaterial[f] = material;
            wall->corniceHeight[f] = static_cast<int>(products.first().height);
            wall->corniceTexWidth[f] = texture.width;
            wall->corniceTexHeight[f] = texture.height;
        } else {
            material.textureIndex = slot;
            wall->faceMaterial[f] = material;
            // The offset is the summed length of the walls before this one, letting the pattern
            // run on across joints. Walls of 300, 200 and 100 get offsets 0, 300 and 500.
            wall->texOffset[f] = offset;
            wall->texWidth[f] = texture.width;
            wall->texHeight[f] = texture.height;
            wall->textureAngle[f] = angle;
        }
        if (slot < wall->textureIds.size())
            wall->textureIds[slot] = texture.id;
        wall->textureCount = 6;
        wall->buildMesh();
        wall->materialApplied = true;

        // Quantities are recomputed for each wall from the unchanged pieces, so nothing carries
        // over from the previous one.
        computeQuantities(products, pieces, wall->area, wall->tileCount[f], false, house.spliceShape);
        house.surfaceBill.add(products);
        offset += wall->getLength();
        // This face's former list must leave the bill before the next line replaces it.
        house.surfaceBill.subtract(wall->faceProducts[f]);
        wall->faceProducts[f] = products;
    }
    result.outcome = Outcome::Applied;
    return result;
}
