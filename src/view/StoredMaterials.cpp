#include "view/StoredMaterials.h"

#include "RenderSystem/TextureFBO.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SurfaceMaterials.h"
#include "Scene/Wall.h"
#include "document/SurfaceLaying.h"
#include "housefile/MaterialEventRelay.h"
#include "records/ModelInfoList.h"
#include "records/ProductCategories.h"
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

// What could not be restored since the last takeFailures(), one line per surface part.
QStringList& failures()
{
    static QStringList list;
    return list;
}

void noteFailure(const QString& surface, const QString& reason)
{
    failures().append(QObject::tr("%1：%2").arg(surface, reason));
}

// The texture of a stored list: the single picture's, or a pattern rendered from the list.
// Width and height in millimetres for a pattern (as rendered), else the picture's tile size.
// False, with *why for the user, when no texture could be made.
bool makeTexture(const QList<MaterialInfo>& products, int patternType, const QString& firstPath,
                 SurfaceTexture* texture, QString* why)
{
    CHouse& house = *g_house;
    texture->path = firstPath;
    if (products.size() == 1) {
        house.setGroundTexture(firstPath, &products.first());
        CTexture* picture = house.workTexture;
        if (!picture || picture->getTextureId() == 0) {
            *why = QObject::tr("图片无法读取：%1").arg(firstPath);
            return false;
        }
        texture->id = picture->getTextureId();
        picture->getTileSize(&texture->width, &texture->height);
        return true;
    }
    house.spliceShape.setShape(patternType);
    house.spliceShape.setPicturesFromProducts(products);
    auto renderer = std::make_unique<TextureFBO>(nullptr, &house.spliceShape);
    if (!renderer->isValid()) {
        qWarning().noquote() << renderer->errorText();
        *why = renderer->errorText();
        return false;
    }
    texture->id = renderer->texture();
    texture->width = renderer->texWidth;
    texture->height = renderer->texHeight;
    // The house owns every renderer it is given; the last stays its pattern texture.
    house.adoptPatternTexture(std::move(renderer));
    return true;
}

// Products of a stored list, noting for the user a missing first file (nothing restored) and
// later files left out.
QList<MaterialInfo> readNoting(const QString& surface, const QString& matPath, int patternType, bool floor)
{
    QStringList missing;
    QList<MaterialInfo> products = StoredMaterials::readProducts(matPath, patternType, floor, &missing);
    if (products.isEmpty() && !missing.isEmpty())
        noteFailure(surface, QObject::tr("找不到文件 %1").arg(missing.first()));
    else if (!missing.isEmpty())
        noteFailure(surface, QObject::tr("缺少产品文件 %1").arg(missing.join(QStringLiteral("、"))));
    return products;
}

// A skirting or cornice band of one face from its stored picture (slot 2 + f or 4 + f).
// The file's band height and tile size are kept.
void restoreBand(CWall* wall, int f, const WallEvent::Band& band, bool skirting, const QString& surface)
{
    if (band.path.isEmpty() || band.height <= 0)
        return;
    const QString name = surface + (skirting ? QObject::tr("踢脚线") : QObject::tr("石膏线"));
    const QString path = band.path.section(QLatin1Char(','), 0, 0).trimmed();
    if (!QFileInfo(path).isFile()) {
        noteFailure(name, QObject::tr("找不到文件 %1").arg(path));
        return;
    }
    MaterialInfo product;
    StoredMaterials::readProduct(product, path);
    g_house->setGroundTexture(path, &product);
    CTexture* picture = g_house->workTexture;
    if (!picture || picture->getTextureId() == 0) {
        noteFailure(name, QObject::tr("图片无法读取：%1").arg(path));
        return;
    }
    const int slot = (skirting ? 2 : 4) + f;
    MATERIAL3D material = SurfaceMaterials::makeMaterial(path);
    material.textureIndex = slot;
    if (slot < wall->textureIds.size())
        wall->textureIds[slot] = picture->getTextureId();
    if (skirting) {
        wall->skirtingMaterial[f] = material;
        wall->skirtingHeight[f] = band.height;
        wall->skirtingTexWidth[f] = band.texWidth;
        wall->skirtingTexHeight[f] = band.texHeight;
    } else {
        wall->corniceMaterial[f] = material;
        wall->corniceHeight[f] = band.height;
        wall->corniceTexWidth[f] = band.texWidth;
        wall->corniceTexHeight[f] = band.texHeight;
    }
}

// A tile size read from a file that can stand for a surface's repeat.
bool usableSize(double width, double height)
{
    return width > 0 && height > 0 && width < CWall::untiled && height < CWall::untiled;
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
    if (record.categoryname == ProductCategories::tiles() && (record.length == 0 || record.width == 0)) {
        double length = record.length, width = record.width;
        std::sscanf(record.spec.toLatin1().constData(), "%lf*%lf", &length, &width);
        record.length = (length < 0 || length > 10000) ? 0 : length;
        record.width = (width < 0 || width > 10000) ? 0 : width;
    }
}

QList<MaterialInfo> StoredMaterials::readProducts(const QString& matPath, int patternType, bool floor,
                                                 QStringList* missing)
{
    const QStringList parts = matPath.trimmed().split(QLatin1Char(','));
    QList<MaterialInfo> products;
    if (parts.isEmpty() || !QFileInfo(parts.first()).isFile()) {
        if (missing && !parts.isEmpty() && !parts.first().trimmed().isEmpty())
            missing->append(parts.first());
        return products;
    }
    MaterialInfo record;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!QFileInfo(part).isFile()) {
            if (missing)
                missing->append(part);
            continue;
        }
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
    Q_UNUSED(view);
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
    const int wallNumber = house.walls.indexOf(wall) + 1;
    bool anyLaid = false;
    for (int i = 0; i < 2; ++i) {
        const WallEvent& e = *pair[i];
        const QString surface = QObject::tr("墙 %1 第 %2 面").arg(wallNumber).arg(e.face);
        QList<MaterialInfo> products = readNoting(surface, e.matPath, e.type, false);
        const bool face = e.face == 1 || e.face == 2;
        const int f = e.face == 1 ? 0 : 1;
        // The face's own picture: its product list, or the list a band line hid.
        const QString picturePath = e.hasFacePath ? e.facePath : e.matPath;
        QList<MaterialInfo> pictured = e.hasFacePath ? QList<MaterialInfo>() : products;
        if (e.hasFacePath && !e.facePath.trimmed().isEmpty())
            pictured = readNoting(surface, e.facePath, e.type, false);
        bool textured = false;
        if (!pictured.isEmpty()) {
            SurfaceTexture texture;
            QString why;
            if (makeTexture(pictured, e.type, pictured.first().filePath, &texture, &why)) {
                textured = true;
                const bool pattern = pictured.size() > 1;
                double width = pattern ? texture.width / 10.0 : texture.width;
                double height = pattern ? texture.height / 10.0 : texture.height;
                // The file's own tile size wins: a reopened design keeps the sizes it was
                // saved with, patterns included.
                if (usableSize(e.texWidth, e.texHeight) || (!pattern && e.texWidth > 0 && e.texHeight > 0)) {
                    width = e.texWidth;
                    height = e.texHeight;
                }
                const int slot = e.face == 1 ? 0 : 1;
                if (slot < wall->textureIds.size())
                    wall->textureIds[slot] = texture.id;
                MATERIAL3D material = SurfaceMaterials::makeMaterial(picturePath);
                material.textureIndex = slot;
                if (face) {
                    wall->faceMaterial[f] = material;
                    wall->texWidth[f] = width;
                    wall->texHeight[f] = height;
                    wall->textureAngle[f] = e.angle;
                    wall->texOffset[f] = e.texOffset;
                    if (pattern)
                        wall->spliceType[f] = g_house->spliceShape.type();
                    anyLaid = true;
                }
            } else {
                noteFailure(surface, why);
            }
        }
        if (face) {
            restoreBand(wall, f, e.skirting, true, surface);
            restoreBand(wall, f, e.cornice, false, surface);
        }
        // A list whose picture failed is not laid (its products stay out of the bill); a band
        // line's list is laid whatever became of the face's own picture.
        if (products.isEmpty() || (!textured && !e.hasFacePath))
            continue;
        if (SurfaceLaying::layStoredOnWall(*wall, e.face, products))
            anyLaid = true;
    }
    wall->buildMesh();
    wall->textureCount = std::max(wall->textureCount, 6);
    wall->materialApplied = wall->materialApplied || anyLaid;
    WallEvent::release(pair);
}

void StoredMaterials::onFloorLoaded(QWidget* view, RoomEvent* event)
{
    Q_UNUSED(view);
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
    const QString surface = QObject::tr("房间 %1 地面").arg(index + 1);
    // A floor stored without products keeps the tile data the file gives it, so it is saved
    // again as it was read.
    if (event->matPath.trimmed().isEmpty()) {
        if (!floor->materialApplied) {
            floor->tileWidth = event->texWidth;
            floor->tileHeight = event->texHeight;
            floor->setTileAngle(event->angle);
            floor->spliceType = event->type;
        }
        return;
    }
    QList<MaterialInfo> products = readNoting(surface, event->matPath, event->type, true);
    if (products.isEmpty())
        return;
    SurfaceTexture texture;
    QString why;
    if (!makeTexture(products, event->type, products.first().filePath, &texture, &why)) {
        noteFailure(surface, why);
        return;
    }
    const bool pattern = products.size() > 1;
    double width = event->texWidth, height = event->texHeight;
    // The file's own tile size wins, patterns included (a rendered pattern's millimetres
    // are the fallback for a file that has none).
    if (pattern && !usableSize(width, height)) {
        width = double(int(texture.width) / 10);
        height = double(int(texture.height) / 10);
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
    SurfaceLaying::layStoredOnFloor(*floor, products);
}

QStringList StoredMaterials::takeFailures()
{
    QStringList taken;
    taken.swap(failures());
    return taken;
}

void StoredMaterials::onRoomWallPaperLoaded(RoomEvent* event)
{
    // No reader sends a room's wall material; an event that arrives anyway is released.
    delete event;
}
