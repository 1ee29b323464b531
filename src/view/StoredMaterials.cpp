#include "view/StoredMaterials.h"

#include "RenderSystem/TextureFBO.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SurfaceMaterials.h"
#include "Scene/Wall.h"
#include "housefile/MaterialEventRelay.h"
#include "records/ModelInfoList.h"
#include "texture/Texture.h"
#include "utils/json/JsonUtils.h"

#include <QDebug>
#include <QOpenGLWidget>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

double number(const QMap<QString, QString>& values, const char* key)
{
    const QString text = values.value(QString::fromLatin1(key));
    return text.isEmpty() ? 0.0 : text.toDouble();
}

// The texture of a stored list: the single picture's, or a pattern rendered from the list.
// Width and height in millimetres for a pattern (as rendered), else the picture's tile size.
bool makeTexture(QWidget* view, const QList<MaterialInfo>& products, int patternType,
                 const QString& firstPath, SurfaceTexture* texture)
{
    CHouse& house = *g_house;
    texture->path = firstPath;
    if (products.size() == 1) {
        house.setGroundTexture(firstPath, &products.first());
        CTexture* picture = house.workTexture;
        if (!picture || picture->getTextureId() == 0)
            return false;
        texture->id = picture->getTextureId();
        picture->getTileSize(&texture->width, &texture->height);
        return true;
    }
    house.spliceShape.setShape(patternType);
    house.spliceShape.setPicturesFromProducts(products);
    auto renderer = std::make_unique<TextureFBO>(nullptr, &house.spliceShape);
    if (!renderer->isValid()) {
        qWarning().noquote() << renderer->errorText();
        return false;
    }
    texture->id = renderer->texture();
    texture->width = renderer->texWidth;
    texture->height = renderer->texHeight;
    Q_UNUSED(view);
    // The house owns every renderer it is given; the last stays its pattern texture.
    house.adoptPatternTexture(std::move(renderer));
    return true;
}

}  // namespace

void StoredMaterials::install(QWidget* view)
{
    MaterialEventRelay* relay = MaterialEventRelay::instance();
    QPointer<QWidget> guard(view);
    // Textures are made in the view's context.
    const auto makeCurrent = [](QWidget* widget) {
        if (auto* gl = qobject_cast<QOpenGLWidget*>(widget))
            gl->makeCurrent();
    };
    relay->setWallReceiver([guard, makeCurrent](WallEventPtr* pair) {
        if (guard) {
            makeCurrent(guard);
            onWallPaperLoaded(guard, pair);
        } else {
            WallEvent::release(pair);
        }
    });
    relay->setFloorReceiver([guard, makeCurrent](RoomEvent* event) {
        if (guard) {
            makeCurrent(guard);
            onFloorLoaded(guard, event);
        } else {
            delete event;
        }
    });
    relay->setRoomWallReceiver([](RoomEvent* event) { onRoomWallPaperLoaded(event); });
}

void StoredMaterials::uninstall()
{
    MaterialEventRelay* relay = MaterialEventRelay::instance();
    relay->setWallReceiver(nullptr);
    relay->setFloorReceiver(nullptr);
    relay->setRoomWallReceiver(nullptr);
}

void StoredMaterials::readProduct(MaterialInfo& record, const QString& path)
{
    JsonUtils json;
    json.loadFile(jsonPathFromModelPath(path));
    const QMap<QString, QString> values = json.values();
    const QString number = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    record.id = number;
    record.customcode = values.value(QStringLiteral("customcode"));
    record.name = values.value(QStringLiteral("name"));
    record.categoryname = values.value(QStringLiteral("categoryname"));
    record.brandname = values.value(QStringLiteral("brandname"));
    record.stylename = values.value(QStringLiteral("stylename"));
    record.color = values.value(QStringLiteral("color"));
    record.price = values.value(QStringLiteral("price"));
    record.spec = values.value(QStringLiteral("spec"));
    record.filePath = path;
    record.material = QObject::tr("待定...");
    record.width = ::number(values, "width");
    record.height = ::number(values, "height");
    record.length = ::number(values, "length");
    if (record.categoryname == QStringLiteral("墙地砖") && (record.length == 0 || record.width == 0)) {
        double length = record.length, width = record.width;
        std::sscanf(record.spec.toLatin1().constData(), "%lf*%lf", &length, &width);
        record.length = (length < 0 || length > 10000) ? 0 : length;
        record.width = (width < 0 || width > 10000) ? 0 : width;
    }
}

QList<MaterialInfo> StoredMaterials::readProducts(const QString& matPath, int patternType, bool floor)
{
    const QStringList parts = matPath.trimmed().split(QLatin1Char(','));
    QList<MaterialInfo> products;
    if (parts.isEmpty() || !QFileInfo(parts.first()).isFile())
        return products;
    MaterialInfo record;
    for (const QString& part : parts) {
        if (part.isEmpty() || !QFileInfo(part).isFile())
            continue;
        readProduct(record, part);
        if (floor) {
            JsonUtils json;
            json.loadFile(jsonPathFromModelPath(part));
            record.picphylen = number(json.values(), "picphylen");
            record.picphywid = number(json.values(), "picphywid");
        }
        g_modelInfoList.recordProduct(record.id, jsonPathFromModelPath(part), part);
        record.count = SurfaceMaterials::piecesPerTile(patternType);
        record.spliceType = patternType;
        products.append(record);
    }
    return products;
}

void StoredMaterials::onWallPaperLoaded(QWidget* view, WallEventPtr* pair)
{
    if (!pair)
        return;
    DocumentLock lock;
    CWall* wall = pair[0] ? pair[0]->wall : nullptr;
    // A wall deleted meanwhile (a cancelled load, a cleared house) takes nothing.
    if (!g_house || !wall || !g_house->walls.contains(wall)) {
        WallEvent::release(pair);
        return;
    }
    CHouse& house = *g_house;
    int sidesApplied = 0;
    for (int i = 0; i < 2; ++i) {
        const WallEvent& e = *pair[i];
        QList<MaterialInfo> products = readProducts(e.matPath, e.type, false);
        if (products.isEmpty())
            continue;
        SurfaceTexture texture;
        if (!makeTexture(view, products, e.type, products.first().filePath, &texture))
            continue;
        const bool pattern = products.size() > 1;
        double width = pattern ? texture.width / 10.0 : texture.width;
        double height = pattern ? texture.height / 10.0 : texture.height;
        // The file's own tile size wins for one product.
        if (!pattern && e.texWidth > 0 && e.texHeight > 0) {
            width = e.texWidth;
            height = e.texHeight;
        }
        const int slot = e.face == 1 ? 0 : 1;
        if (slot < wall->textureIds.size())
            wall->textureIds[slot] = texture.id;
        MATERIAL3D material = SurfaceMaterials::makeMaterial(e.matPath);
        material.textureIndex = slot;
        if (e.face == 1 || e.face == 2) {
            const int f = e.face - 1;
            wall->faceMaterial[f] = material;
            wall->texWidth[f] = width;
            wall->texHeight[f] = height;
            wall->textureAngle[f] = e.angle;
            ++sidesApplied;
        }
        wall->buildMesh(0, 0.0, 0.0);
        if (e.face == 1 || e.face == 2) {
            const int f = e.face - 1;
            QList<int> pieces;
            for (const MaterialInfo& m : products)
                pieces.append(m.count);
            SurfaceMaterials::computeQuantities(products, pieces, wall->area, wall->tileCount[f], false,
                                                house.spliceShape);
            wall->faceProducts[f] = products;
            if (pattern)
                wall->spliceType[f] = house.spliceShape.type();
        }
        house.surfaceBill.add(products);
    }
    wall->textureCount = std::max(wall->textureCount, 6);
    wall->materialApplied = wall->materialApplied || sidesApplied > 0;
    WallEvent::release(pair);
}

void StoredMaterials::onFloorLoaded(QWidget* view, RoomEvent* event)
{
    std::unique_ptr<RoomEvent> owned(event);
    if (!event || !g_house)
        return;
    DocumentLock lock;
    CHouse& house = *g_house;
    const int index = event->roomIndex;
    if (index < 0 || index >= house.rooms.size() || !house.rooms[index] || !house.rooms[index]->floor)
        return;
    CRoom* room = house.rooms[index];
    CFloor* floor = room->floor;
    QList<MaterialInfo> products = readProducts(event->matPath, event->type, true);
    if (products.isEmpty())
        return;
    SurfaceTexture texture;
    if (!makeTexture(view, products, event->type, products.first().filePath, &texture))
        return;
    const bool pattern = products.size() > 1;
    double width = event->texWidth, height = event->texHeight;
    if (pattern) {
        width = texture.width / 10.0;
        height = texture.height / 10.0;
    } else if (width <= 0 || height <= 0) {
        width = texture.width;
        height = texture.height;
    }
    if (floor->textureIds.size() > 0)
        floor->textureIds[0] = texture.id;
    MATERIAL3D material = SurfaceMaterials::makeMaterial(event->matPath);
    material.textureIndex = 0;
    room->floorMaterial = material;
    room->floorTexWidth = width;
    room->floorTexHeight = height;
    floor->setTileAngle(event->angle);
    room->applyFloorMaterial();
    QList<int> pieces;
    for (const MaterialInfo& m : products)
        pieces.append(m.count);
    SurfaceMaterials::computeQuantities(products, pieces, floor->area, floor->tileCount, true, house.spliceShape);
    if (pattern)
        floor->spliceType = house.spliceShape.type();
    house.surfaceBill.add(products);
    floor->products = products;
}

void StoredMaterials::onRoomWallPaperLoaded(RoomEvent* event)
{
    // No reader sends a room's wall material; an event that arrives anyway is released.
    delete event;
}
