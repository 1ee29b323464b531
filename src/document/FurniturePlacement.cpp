#include "document/FurniturePlacement.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "document/ProductListing.h"
#include "platform/NativePath.h"
#include "records/ModelInfoList.h"
#include "records/ProductDescription.h"

#include <QDebug>

#include <cmath>
#include <memory>

namespace FurniturePlacement {

namespace {

// Room left between a piece dropped on a wall and the wall.
constexpr double kWallGap = 1.0;

void logArrival(CFurniture* piece, const char* road)
{
    qInfo("Furniture arrived (%s): %s scale %g size %.1f x %.1f x %.1f cm at plan (%.1f, %.1f)", road,
          qUtf8Printable(piece->getModelPath()), double(piece->modelScale), double(piece->boxWidth()),
          double(piece->boxDepth()), double(piece->boxHeight()), double(piece->positionX()),
          double(piece->positionZ()));
}

void stand(CFurniture* piece, const Standing& at, const MaterialInfo* product)
{
    const double width = product ? product->width : 0.0;
    const double length = product ? product->length : 0.0;
    const double height = product ? product->height : 0.0;
    piece->setDepth(width > 0 ? width : piece->boxWidth());
    piece->setWidth(length > 0 ? length : piece->boxDepth());
    piece->setHeight(height > 0 ? height : piece->boxHeight());
    piece->setElevation(0.0);
    const float sign = at.hanging ? -1.0f : 1.0f;
    const VECTOR3D centre = piece->boxCenter();
    double x = at.x, z = at.z;
    if (at.againstWall) {
        // The box is upright and unturned: its half size along the normal, from its centre
        // (which need not be the model's origin), plus a centimetre so it does not touch.
        const double halfX = piece->boxWidth() / 2.0, halfZ = piece->boxDepth() / 2.0;
        const double reach = std::fabs(at.awayX) * halfX + std::fabs(at.awayZ) * halfZ + kWallGap;
        x += at.awayX * reach - centre.x;
        z += at.awayZ * reach - centre.z;
    }
    piece->setPlanPosition(x, z);
    piece->y = sign * (centre.y + piece->boxHeight() / 2 + 0.5f) + at.floorY;
}

void keepStored(CFurniture* piece, const Stored& s)
{
    piece->x = s.x;
    piece->y = s.y;
    piece->z = s.z;
    piece->angle = s.angle;
    piece->depth = s.depth;
    piece->elevation = s.elevation;
    piece->width = s.width;
    piece->height = s.height;
}

} // namespace

MaterialInfo productOf(const QString& modelPath, const QMap<QString, QString>& description)
{
    return ProductDescription::record(ModelInfoList::productNumberFromFileName(modelPath), description, modelPath);
}

std::unique_ptr<CFurniture> readModel(QString& modelPath, QString* error)
{
    // The model is read before the piece counts as a use of it, so a model that fails
    // leaves no use behind.
    auto piece = std::make_unique<CFurniture>();
    const QString asGiven = modelPath;
    if (modelPath.isEmpty() || !Utils::instance()->load3DS(piece.get(), modelPath)) {
        if (error)
            *error = QStringLiteral("the model %1 did not read").arg(asGiven);
        return nullptr;
    }
    return piece;
}

CFurniture* place(const Request& request, QString* error)
{
    {
        DocumentLock lock;
        if (!g_house) {
            if (error)
                *error = QStringLiteral("there is no house document");
            return nullptr;
        }
    }
    Request read = request;
    std::unique_ptr<CFurniture> piece = readModel(read.modelPath, error);
    if (!piece)
        return nullptr;
    return place(std::move(piece), read, error);
}

CFurniture* place(std::unique_ptr<CFurniture> owner, const Request& request, QString* error)
{
    if (!owner) {
        if (error)
            *error = QStringLiteral("no piece to place");
        return nullptr;
    }
    // Owned here until it joins the house: a failure part way must not leak it.
    CFurniture* piece = owner.get();
    const QString& path = request.modelPath;
    {
        DocumentLock lock;  // model use counts
        piece->setModelPath(path);
    }
    const QString descriptionPath = jsonPathFromModelPath(path);
    piece->setInfoFilePath(descriptionPath);
    const bool described = NativePath::isFile(descriptionPath);
    const QMap<QString, QString> description = described ? ProductDescription::readBeside(path) : QMap<QString, QString>();
    piece->setAttributes(description);

    std::optional<MaterialInfo> product = request.product;
    if (!product && described)
        product = productOf(path, description);

    const int scale = product ? ProductSizes::of(*product).placementScale() : ProductSizes().placementScale();
    piece->setScale(float(scale));
    piece->rebuildBoundingBox();
    if (request.stored)
        keepStored(piece, *request.stored);
    else
        stand(piece, request.standing, product ? &*product : nullptr);

    if (described)
        ProductListing::listDescribed(path, description);

    DocumentLock lock;
    if (!g_house) {
        if (error)
            *error = QStringLiteral("the house document closed");
        return nullptr;
    }
    g_house->furniture.append(owner.release());
    piece->updateTransform();
    if (CSceneMan* scene = g_sceneMan)
        scene->addObject(piece);
    if (product) {
        MaterialInfo item = *product;
        item.count = 1;
        item.area = 1.0;
        const QList<MaterialInfo> items{item};
        piece->usageItems = items;
        g_house->modelBill.add(items);
    }
    logArrival(piece, request.stored ? "house file" : "placed");
    return piece;
}

CFurniture* placeCopy(CFurniture& source)
{
    DocumentLock lock;
    if (!g_house)
        return nullptr;
    // The picker moves and turns the transform only: the source's placement follows it
    // first, so that the copy gets the angle it shows.
    source.syncFromTransform();
    auto* copy = new CFurniture();
    copy->copyFrom(source);
    g_house->furniture.append(copy);
    // The same mesh, sharing the source's texture names (the table counts its holders). It
    // arrives already scaled: the copy has the source's size, and the size dialog must see it so.
    copy->copyGeometry(source);
    copy->modelScale = source.modelScale;
    copy->rebuildBoundingBox();
    copy->setInfoFilePath(source.infoFilePath());
    copy->setAttributes(source.attributes());
    if (CSceneMan* scene = g_sceneMan)
        scene->addObject(copy);
    g_house->modelBill.add(copy->usageItems);
    logArrival(copy, "copy");
    return copy;
}

} // namespace FurniturePlacement
